#include "line_editor.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "char_width.h"
#include "page.h"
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

// The prompt's part on the row where the line begins.
std::string_view lastRowOf(std::string_view prompt) {
  const std::size_t newline = prompt.rfind('\n');
  return newline == std::string_view::npos ? prompt : prompt.substr(newline + 1);
}

}  // namespace

void LineEditor::setPrompt(std::string_view prompt, bool decimal_comma) {
  prompt_ = prompt;
  decimal_comma_ = decimal_comma;
  fresh_row_ = false;
}

EditedLine LineEditor::readLine() {
  text_.clear();
  shown_.clear();
  clusters_.clear();
  full_ = false;
  reading_ = true;
  layOut();
  EditedLine line = editLine();
  reading_ = false;
  flushEcho();
  if (line.end == LineEnd::kEnter) fresh_row_ = true;
  return line;
}

EditedLine LineEditor::editLine() {
  for (;;) {
    // The echo of a run of keys waits until the keys stop coming.
    if ((!pending_echo_.empty() || redraw_row_ >= 0) && !keys_.byteAtHand()) flushEcho();
    const int key = keys_.nextKey();
    if (key == kEndOfInput) {
      if (full_) return dropLine(LineEnd::kEndOfInput);
      return {std::exchange(text_, {}), LineEnd::kEndOfInput};
    }
    if (key == '\r' || key == '\n') {
      drawPendingRows();
      echo("\n");
      if (full_) return dropLine(LineEnd::kEnter);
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
      const DecodedUtf8 decoded = decodeUtf8(bytes);
      if (!decoded.valid || decoded.length != bytes.size()) continue;
      const CharWidth width = charWidth(decoded.code_point);
      add(bytes, bytes, width.columns, width.known);
    }
  }
}

// Nothing of a line cut short reaches the reader: its kept part could read
// as another number or name than the one typed.
EditedLine LineEditor::dropLine(LineEnd end) {
  flushEcho();
  dropped_line_();
  text_.clear();
  return {{}, end};
}

void LineEditor::add(std::string_view bytes, std::string_view shown, int columns, bool known) {
  if (full_ || text_.size() + bytes.size() > kMaxLineBytes) {
    full_ = true;
    return;
  }
  followWidth();
  text_ += bytes;
  shown_ += shown;
  const auto end = static_cast<std::uint32_t>(text_.size());
  if (columns == 0 && !clusters_.empty()) {
    clusters_.back().end = end;
  } else {
    clusters_.push_back({end, columns, known, advance(endPosition(), columns)});
  }
  if (redraw_row_ >= 0) return;  // the redraw shows it
  echo(shown);
  cursor_row_ = endPosition().row;
}

void LineEditor::eraseLast() {
  if (clusters_.empty()) return;
  followWidth();
  const Cluster last = clusters_.back();
  clusters_.pop_back();
  text_.resize(clusters_.empty() ? 0 : clusters_.back().end);
  shown_.resize(text_.size());
  const Position now = endPosition();
  // "\b" goes no further than the row's start, and from the right edge it
  // lands a column short on some terminals.
  if (redraw_row_ < 0 && last.known && now.row == last.after.row && !atEdge(last.after)) {
    echo(rubOut(last.columns));
  } else {
    redrawFrom(now.row);
  }
}

void LineEditor::eraseAll() {
  full_ = false;
  if (clusters_.empty()) return;
  followWidth();
  const bool known = std::all_of(clusters_.begin(), clusters_.end(),
                                 [](const Cluster& cluster) { return cluster.known; });
  const Position end = endPosition();
  int columns = 0;
  for (const Cluster& cluster : clusters_) columns += cluster.columns;
  text_.clear();
  shown_.clear();
  clusters_.clear();
  if (redraw_row_ < 0 && known && end.row == start_.row && !atEdge(end)) {
    echo(rubOut(columns));
  } else {
    redrawFrom(start_.row);
  }
}

LineEditor::Position LineEditor::endPosition() const {
  return clusters_.empty() ? start_ : clusters_.back().after;
}

// A character that does not fit in what is left of the row goes to the next
// one, and a filled row wraps only when the next character comes.
LineEditor::Position LineEditor::advance(Position at, int width) const {
  if (width_ <= 0 || width <= 0) return at;
  if (at.column + width > width_) {
    ++at.row;
    at.column = 0;
  }
  at.column += width;
  return at;
}

bool LineEditor::atEdge(Position at) const { return width_ > 0 && at.column >= width_; }

void LineEditor::followWidth() {
  if (columns_() == width_) return;
  layOut();
  // What the terminal made of the rows on screen is not known: a redraw
  // due starts at the prompt's row.
  if (redraw_row_ >= 0) redraw_row_ = 0;
}

// The prompt's last row, a character of unknown width taken at its likely
// width, then the line.
void LineEditor::layOut() {
  width_ = columns_();
  start_ = {};
  std::string_view prompt = fresh_row_ ? std::string_view() : lastRowOf(prompt_);
  while (!prompt.empty()) {
    const DecodedUtf8 decoded = decodeUtf8(prompt);
    start_ = advance(start_, decoded.valid ? charWidth(decoded.code_point).columns : 1);
    prompt.remove_prefix(decoded.length);
  }
  Position at = start_;
  for (Cluster& cluster : clusters_) {
    at = advance(at, cluster.columns);
    cluster.after = at;
  }
  if (redraw_row_ < 0) cursor_row_ = endPosition().row;
}

void LineEditor::redrawFrom(int row) {
  redraw_row_ = redraw_row_ < 0 ? row : std::min(redraw_row_, row);
}

// Up to the row, blank it and all below, and write it afresh: from the
// prompt's last row when the row holds part of it.
void LineEditor::drawPendingRows() {
  if (redraw_row_ < 0) return;
  int row = redraw_row_;
  redraw_row_ = -1;
  std::string_view rest = shown_;
  std::string_view prompt;
  if (row <= start_.row) {
    row = 0;
    if (!fresh_row_) prompt = lastRowOf(prompt_);
  } else {
    const auto first = std::partition_point(
        clusters_.begin(), clusters_.end(),
        [row](const Cluster& cluster) { return cluster.after.row < row; });
    if (first != clusters_.begin()) rest.remove_prefix(std::prev(first)->end);
  }
  std::string text;
  if (cursor_row_ > row) text += "\x1b[" + std::to_string(cursor_row_ - row) + "A";
  text += "\r\x1b[J";
  text += prompt;
  text += rest;
  echo(text);
  cursor_row_ = endPosition().row;
}

bool LineEditor::showAgain() {
  if (!reading_) return false;
  pending_echo_.clear();
  redraw_row_ = -1;
  fresh_row_ = false;
  layOut();
  echo_(std::string(kClearScreen) + prompt_ + shown_);
  return true;
}

void LineEditor::echo(std::string_view text) {
  pending_echo_ += text;
  if (pending_echo_.size() >= kMaxLineBytes) flushEcho();
}

void LineEditor::flushEcho() {
  drawPendingRows();
  if (pending_echo_.empty()) return;
  echo_(pending_echo_);
  pending_echo_.clear();
}

}  // namespace console::detail
