#include "line_editor.h"

#include <utility>

#include "utf8.h"

namespace console::detail {

namespace {

constexpr int kCtrlD = 0x04;
constexpr int kCtrlH = 0x08;
constexpr int kTab = 0x09;
constexpr int kCtrlU = 0x15;
constexpr int kDel = 0x7F;
// What the Delete key sends.
constexpr std::string_view kDeleteKey = "\x1b[3~";
// Back one column, blank it, back again: erases one character of the echo.
constexpr std::string_view kRubOut = "\b \b";

// A well-formed character of more than one byte with all of its bytes.
bool isCompleteUtf8(const std::string& bytes) {
  const utf8::Decoded decoded = utf8::decode(bytes);
  return decoded.valid && decoded.length > 1 && decoded.length == bytes.size();
}

}  // namespace

EditedLine LineEditor::readLine() {
  text_.clear();
  lengths_.clear();
  for (;;) {
    const int key = keys_.nextKey();
    if (key == kEndOfInput) return {std::exchange(text_, {}), LineEnd::kEndOfInput};
    if (key == '\r' || key == '\n') {
      echo_("\n");
      return {std::exchange(text_, {}), LineEnd::kEnter};
    }
    if (key == kCtrlD) {
      if (text_.empty()) return {{}, LineEnd::kEndKey};
    } else if (key == kDel || key == kCtrlH ||
               (key == kOtherKey && keys_.keyBytes() == kDeleteKey)) {
      eraseLast();
    } else if (key == kCtrlU) {
      eraseAll();
    } else if (key == kTab) {
      add(" ");
    } else if ((key >= 0x20 && key < kDel) ||
               (key >= 0x80 && key <= 0xFF && isCompleteUtf8(keys_.keyBytes()))) {
      add(keys_.keyBytes());
    }
  }
}

void LineEditor::add(const std::string& character) {
  text_ += character;
  lengths_.push_back(character.size());
  echo_(character);
}

void LineEditor::eraseLast() {
  if (lengths_.empty()) return;
  text_.resize(text_.size() - lengths_.back());
  lengths_.pop_back();
  echo_(kRubOut);
}

void LineEditor::eraseAll() {
  std::string rub_out;
  for (std::size_t i = 0; i < lengths_.size(); ++i) rub_out += kRubOut;
  text_.clear();
  lengths_.clear();
  if (!rub_out.empty()) echo_(rub_out);
}

}  // namespace console::detail
