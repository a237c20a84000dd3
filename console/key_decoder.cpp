#include "key_decoder.h"

#include <cstddef>

#include "utf8.h"

namespace console::detail {

namespace {

// Between the introducer and the final byte of a control sequence.
bool isParameterOrIntermediate(int byte) { return byte >= 0x20 && byte <= 0x3F; }

bool isFinal(int byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

int KeyDecoder::nextKey() {
  key_bytes_.clear();
  int first = take(Wait::kForever);
  while (first == kTimedOut) first = take(Wait::kForever);
  if (first == kEscape) return afterEscape();
  if (first >= 0x80) skipUtf8Continuation(first);
  return first;
}

int KeyDecoder::take(Wait wait) {
  int byte = kept_;
  if (byte == kNothingKept) {
    byte = source_(wait);
  } else {
    kept_ = kNothingKept;
  }
  if (byte >= 0) key_bytes_ += static_cast<char>(byte);
  return byte;
}

// An ESC with nothing after it within the gap is the Esc key. Anything that
// follows at once is part of the same key press: a control sequence
// (ESC [ ... or ESC O ...) or a key pressed with Alt, which sends ESC and
// the key's own bytes.
int KeyDecoder::afterEscape() {
  const int next = take(Wait::kEscapeGap);
  if (next == kTimedOut) return kEscape;
  if (next == kEndOfInput) {
    keep(next);
    return kEscape;
  }
  if (next == '[') return sequenceBody(true);
  if (next == 'O') return sequenceBody(false);
  if (next == kEscape) {
    // Alt+Esc, or Alt with a key that sends a sequence of its own.
    const int after = take(Wait::kSequenceByte);
    if (after == '[' || after == 'O') return sequenceBody(after == '[');
    if (after != kTimedOut) keep(after);
    return kOtherKey;
  }
  if (next >= 0x80) skipUtf8Continuation(next);
  return kOtherKey;
}

// Reads the rest of ESC [ ... or ESC O ...: parameter and intermediate bytes
// up to the final byte. A sequence cut short (a timeout, the end of input, or
// a byte that cannot belong to it) is still one key; the foreign byte is kept
// for the next key.
int KeyDecoder::sequenceBody(bool csi) {
  int byte = take(Wait::kSequenceByte);
  if (csi && byte == '[') {
    // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
    byte = take(Wait::kSequenceByte);
  } else {
    while (isParameterOrIntermediate(byte)) byte = take(Wait::kSequenceByte);
  }
  if (!isFinal(byte) && byte != kTimedOut) keep(byte);
  return kOtherKey;
}

void KeyDecoder::skipUtf8Continuation(int lead) {
  const std::size_t length = utf8::sequenceLength(static_cast<unsigned char>(lead));
  for (std::size_t taken = 1; taken < length; ++taken) {
    const int byte = take(Wait::kSequenceByte);
    if (byte >= 0 && utf8::isContinuation(static_cast<unsigned char>(byte))) continue;
    if (byte != kTimedOut) keep(byte);
    return;
  }
}

}  // namespace console::detail
