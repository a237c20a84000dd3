// Turns the bytes a terminal sends into key presses. Kept apart from the
// terminal itself so that the decoding can be fed any bytes, with timeouts
// placed where a test wants them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console.h"

namespace console::detail {

// How long the byte source may wait for the byte asked for.
enum class Wait {
  kForever,       // the first byte of a key press, or of a character: as long as it takes
  kEscapeGap,     // the byte after ESC: if none comes in time, the ESC was the Esc key
  kSequenceByte,  // a further byte of an escape sequence already started
  kNow            // only a byte that is there already
};

// The byte source returns a byte (0 to 255), kEndOfInput, or kTimedOut when
// nothing came within the wait (never for Wait::kForever).
inline constexpr int kTimedOut = -2;

// Reads key presses from a byte source. A byte that turns out not to belong
// to the key being read is kept and starts the next key.
class KeyDecoder {
 public:
  using ByteSource = std::function<int(Wait)>;

  explicit KeyDecoder(ByteSource source) : source_(std::move(source)) {}

  // The next key: a character code (0 to 255), kEscape for a lone ESC,
  // kOtherKey for a whole escape sequence or mouse report, or kEndOfInput.
  int nextKey();

  // Whether the next key has begun to arrive: a byte is there without
  // waiting (or the input has ended).
  bool byteAtHand();

  // The bytes of the key nextKey returned last: all bytes of a UTF-8
  // character or of an escape sequence.
  const std::string& keyBytes() const { return key_bytes_; }

  // Forgets the bytes kept for the next key, as when typed input is dropped.
  void forgetKept() { kept_.clear(); }

 private:
  int take(Wait wait);
  // Gives back the byte taken last, for the next take.
  void keep(int byte);
  int afterEscape();
  int sequenceBody(bool csi);
  void mouseReportValues();
  void skipUtf8Continuation(int lead);

  ByteSource source_;
  std::string key_bytes_;
  // Bytes given back, the next one to take last.
  std::vector<int> kept_;
};

}  // namespace console::detail
