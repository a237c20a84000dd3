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

bool KeyDecoder::byteAtHand() {
  if (!kept_.empty()) return true;
  const int byte = source_(Wait::kNow);
  if (byte == kTimedOut) return false;
  kept_.push_back(byte);
  return true;
}

int KeyDecoder::take(Wait wait) {
  int byte = 0;
  if (kept_.empty()) {
    byte = source_(wait);
  } else {
    byte = kept_.back();
    kept_.pop_back();
  }
  if (byte >= 0) key_bytes_ += static_cast<char>(byte);
  return byte;
}

void KeyDecoder::keep(int byte) {
  kept_.push_back(byte);
  if (byte >= 0) key_bytes_.pop_back();
}

// An ESC with nothing after it within the gap is the Esc key. Anything that
// follows at once is part of the same key press: a control sequence
// (ESC [ ... or ESC O ...) or a key pressed with Alt, which sends ESC and
// the key's own bytes. A second ESC is the Esc key pressed again, unless a
// sequence follows it at once (Alt with an arrow key).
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
    const int after = take(Wait::kSequenceByte);
    if (after == '[' || after == 'O') return sequenceBody(after == '[');
    // Kept in reverse, the second ESC to be taken first; a timeout is kept
    // too, so that the second ESC is not waited after again.
    keep(after);
    keep(next);
    return kEscape;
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
  } else if (csi && byte == 'M') {
    mouseReportValues();
    return kOtherKey;
  } else {
    while (isParameterOrIntermediate(byte)) byte = take(Wait::kSequenceByte);
  }
  if (!isFinal(byte) && byte != kTimedOut) keep(byte);
  return kOtherKey;
}

// A mouse report of the X10 and normal tracking modes, left on by some other
// program: after ESC [ M three values (button, column, row), any of which
// may look like a key. Each is one raw byte, or in the UTF-8 form (mode
// 1005) a value past 95 is two bytes; a lead byte with a continuation byte
// after it is taken as one value, which in the raw form would misread only
// a click at once past column 161 and row 95. The SGR (ESC [ < ... M or m)
// and urxvt (ESC [ ... M) forms are sequences with parameters like any
// other.
void KeyDecoder::mouseReportValues() {
  for (int value = 0; value < 3; ++value) {
    int byte = take(Wait::kSequenceByte);
    if (byte >= 0xC2 && byte <= 0xDF) {
      byte = take(Wait::kSequenceByte);
      if (byte >= 0 && isUtf8Continuation(static_cast<unsigned char>(byte))) continue;
      if (byte >= 0) {
        keep(byte);  // the next raw value
        continue;
      }
    }
    if (byte == kEndOfInput) keep(byte);
    if (byte < 0) return;
  }
}

// The bytes of one character come in one write, so nothing but a slow link
// parts them: they are waited for as long as it takes. A byte that cannot
// continue the character ends it and is kept for the next key.
void KeyDecoder::skipUtf8Continuation(int lead) {
  const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(lead));
  for (std::size_t taken = 1; taken < length; ++taken) {
    const int byte = take(Wait::kForever);
    if (byte >= 0 && isUtf8Continuation(static_cast<unsigned char>(byte))) continue;
    if (byte != kTimedOut) keep(byte);
    return;
  }
}

}  // namespace console::detail
