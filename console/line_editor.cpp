#include "line_editor.h"

#include <algorithm>
#include <utility>

#include "char_width.h"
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
// Back one column, blank it, back again: erases one column of the echo,
// also half of a wide character, which the terminal then blanks whole.
constexpr std::string_view kRubOut = "\b \b";

std::string rubOut(int columns) {
  std::string text;
  for (int i = 0; i < columns; ++i) text += kRubOut;
  return text;
}

// Follows the cursor of a terminal `columns` wide as text is written from
// the left edge: a character that does not fit in what is left of the row
// goes to the next one, and a filled row wraps only when the next character
// comes.
class CursorTrack {
 public:
  explicit CursorTrack(int columns) : columns_(columns) {}
  void place(int width) {
    if (columns_ <= 0 || width <= 0) return;
    if (column_ + width > columns_) {
      ++row_;
      column_ = 0;
    }
    column_ += width;
  }
  int row() const { return row_; }
  bool atEdge() const { return columns_ > 0 && column_ >= columns_; }

 private:
  const int columns_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

void LineEditor::setPrompt(std::string_view prompt, bool decimal_comma) {
  prompt_ = prompt;
  decimal_comma_ = decimal_comma;
}

EditedLine LineEditor::readLine() {
  text_.clear();
  shown_.clear();
  clusters_.clear();
  full_ = false;
  reading_ = true;
  EditedLine line = editLine();
  reading_ = false;
  flushEcho();
  return line;
}

EditedLine LineEditor::editLine() {
  for (;;) {
    // The echo of a run of keys waits until the keys stop coming.
    if (!pending_echo_.empty() && !keys_.byteAtHand()) flushEcho();
    const int key = keys_.nextKey();
    if (key == kEndOfInput) return {std::exchange(text_, {}), LineEnd::kEndOfInput};
    if (key == '\r' || key == '\n') {
      echo("\n");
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
      add(" ", " ", 1, true);
    } else if (key == ',' && decimal_comma_) {
      add(".", ",", 1, true);
    } else if (key >= 0x20 && key < kDel) {
      add(keys_.keyBytes(), keys_.keyBytes(), 1, true);
    } else if (key >= 0x80 && key <= 0xFF) {
      const std::string& bytes = keys_.keyBytes();
      const utf8::Decoded decoded = utf8::decode(bytes);
      if (!decoded.valid || decoded.length != bytes.size()) continue;
      const CharWidth width = charWidth(decoded.code_point);
      add(bytes, bytes, width.columns, width.known);
    }
  }
}

void LineEditor::add(std::string_view bytes, std::string_view shown, int columns, bool known) {
  if (full_ || text_.size() + bytes.size() > kMaxLineBytes) {
    full_ = true;
    return;
  }
  text_ += bytes;
  shown_ += shown;
  const auto length = static_cast<std::uint32_t>(bytes.size());
  if (columns == 0 && !clusters_.empty()) {
    clusters_.back().bytes += length;
  } else {
    clusters_.push_back({length, columns, known});
  }
  echo(shown);
}

void LineEditor::eraseLast() {
  if (clusters_.empty()) return;
  full_ = false;
  const Cluster last = clusters_.back();
  const bool in_place = last.known && !wrapped();
  const int row = in_place ? 0 : cursorRow();
  text_.resize(text_.size() - last.bytes);
  shown_.resize(text_.size());
  clusters_.pop_back();
  if (in_place) {
    echo(rubOut(last.columns));
  } else {
    redraw(row);
  }
}

void LineEditor::eraseAll() {
  if (clusters_.empty()) return;
  full_ = false;
  const bool known = std::all_of(clusters_.begin(), clusters_.end(),
                                 [](const Cluster& cluster) { return cluster.known; });
  const bool in_place = known && !wrapped();
  const int row = in_place ? 0 : cursorRow();
  int columns = 0;
  for (const Cluster& cluster : clusters_) columns += cluster.columns;
  text_.clear();
  shown_.clear();
  clusters_.clear();
  if (in_place) {
    echo(rubOut(columns));
  } else {
    redraw(row);
  }
}

namespace {

// The prompt's part on the row where the line begins.
std::string_view lastRowOf(std::string_view prompt) {
  const std::size_t newline = prompt.rfind('\n');
  return newline == std::string_view::npos ? prompt : prompt.substr(newline + 1);
}

// Follows the cursor over UTF-8 text, a character of unknown width taken
// at its likely width.
void placeText(CursorTrack& cursor, std::string_view text) {
  while (!text.empty()) {
    const utf8::Decoded decoded = utf8::decode(text);
    cursor.place(decoded.valid ? charWidth(decoded.code_point).columns : 1);
    text.remove_prefix(decoded.length);
  }
}

}  // namespace

int LineEditor::cursorRow() const {
  CursorTrack cursor(columns_());
  placeText(cursor, lastRowOf(prompt_));
  for (const Cluster& cluster : clusters_) cursor.place(cluster.columns);
  return cursor.row();
}

bool LineEditor::wrapped() const {
  CursorTrack cursor(columns_());
  placeText(cursor, lastRowOf(prompt_));
  for (const Cluster& cluster : clusters_) {
    cursor.place(cluster.columns);
    if (cursor.row() > 0) return true;
  }
  return cursor.row() > 0 || cursor.atEdge();
}

// Up to the prompt's row, blank it and all below, and write it afresh.
void LineEditor::redraw(int cursor_row) {
  std::string text;
  if (cursor_row > 0) text += "\x1b[" + std::to_string(cursor_row) + "A";
  text += "\r\x1b[J";
  text += lastRowOf(prompt_);
  text += shown_;
  echo(text);
}

void LineEditor::showAgain() {
  if (!reading_) return;
  flushEcho();
  echo_("\r\x1b[K" + prompt_ + shown_);
}

void LineEditor::echo(std::string_view text) {
  pending_echo_ += text;
  if (pending_echo_.size() >= kMaxLineBytes) flushEcho();
}

void LineEditor::flushEcho() {
  if (pending_echo_.empty()) return;
  echo_(pending_echo_);
  pending_echo_.clear();
}

}  // namespace console::detail
