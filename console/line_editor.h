// A small line editor: collects one typed line from the keys of a
// KeyDecoder, echoing it, for the prompts that read text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "key_decoder.h"

namespace console::detail {

// How an edited line ended.
enum class LineEnd {
  kEnter,      // Enter: the line is complete
  kEndKey,     // Ctrl+D on an empty line: no line, the read ends here
  kEndOfInput  // the input is gone: the text typed so far, if any, and no more
};

struct EditedLine {
  std::string text;  // the line without its end
  LineEnd end;
};

// Printable text (UTF-8 characters whole, a Tab as a blank) is added and
// echoed; Backspace (DEL or Ctrl+H) and the Delete key erase the last
// character, Ctrl+U the whole line; Enter (CR or LF) ends the line and
// echoes the line end; Ctrl+D ends the read on an empty line and is ignored
// inside one. Esc, other escape sequences, broken UTF-8 and other control
// keys are ignored and show nothing. Keys after the line's end stay in the
// decoder's byte source for whoever reads next.
//
// An erase takes what the screen shows as one character: both columns of a
// wide character, a letter with the marks combined with it. Where the
// character cannot be rubbed out in place (it began its row, the cursor
// waits at the right edge, or its width is not known), the rows from the
// one the line now ends on are drawn again, once the keys that came
// together are handled: an erase costs about a row, whatever the line's
// length.
//
// A line keeps at most kMaxLineBytes. A line that grows beyond is dropped
// whole at its end, as if it were empty, and the editor says so through its
// notice; what is typed beyond is read without echo. Ctrl+U starts the line
// afresh. The echo of keys that arrive together goes out in one piece.
class LineEditor {
 public:
  using Echo = std::function<void(std::string_view)>;
  // The terminal's width in columns, 0 when it is not known.
  using Columns = std::function<int()>;

  static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 10;

  LineEditor(KeyDecoder& keys, Echo echo, Columns columns = [] { return 0; })
      : keys_(keys), echo_(std::move(echo)), columns_(std::move(columns)) {}

  EditedLine readLine();

  // The text shown in front of the next lines read, until it is set again:
  // its part after the last newline stands on the row where the line
  // begins; a line read after one that Enter ended begins a row of its own.
  // With `decimal_comma` a comma typed is taken as the decimal point: the
  // line gets a point, the echo shows the comma.
  void setPrompt(std::string_view prompt, bool decimal_comma);

  // Runs, after the echo of the line's end, each time a line too long is
  // dropped.
  void onDroppedLine(std::function<void()> notice) { dropped_line_ = std::move(notice); }

  // While a line is being read, blanks the screen and shows the prompt and
  // the line typed so far on it, as is needed after the program was
  // stopped and its shell wrote to the terminal; a prompt begins a page of
  // its own. Otherwise does nothing and returns false.
  bool showAgain();

 private:
  // Where the cursor stands after a piece of the prompt or the line: rows
  // below the prompt's last row, and the column.
  struct Position {
    int row = 0;
    int column = 0;
  };
  // What the screen shows as one character: a character and the marks that
  // combine with it, and where the cursor stands after it.
  struct Cluster {
    std::uint32_t end;  // the byte of text_ after it
    int columns;
    bool known;
    Position after;
  };

  EditedLine editLine();
  EditedLine dropLine(LineEnd end);
  // Adds `bytes` to the line and `shown`, of the same length, to the screen.
  void add(std::string_view bytes, std::string_view shown, int columns, bool known);
  void eraseLast();
  void eraseAll();
  // Where the line ends, and where the cursor goes after `width` columns more.
  Position endPosition() const;
  Position advance(Position at, int width) const;
  bool atEdge(Position at) const;
  // Takes the positions again when the terminal's width has changed.
  void followWidth();
  void layOut();
  // Marks the rows from `row` on to be drawn again at the end of the batch.
  void redrawFrom(int row);
  void drawPendingRows();
  void echo(std::string_view text);
  void flushEcho();

  KeyDecoder& keys_;
  Echo echo_;
  Columns columns_;
  std::function<void()> dropped_line_ = [] {};
  std::string prompt_;
  bool decimal_comma_ = false;
  // The line begins a row of its own, not the prompt's.
  bool fresh_row_ = false;
  std::string text_;
  // The line as the screen shows it: as text_, but with a comma where a
  // decimal comma went in as a point.
  std::string shown_;
  std::vector<Cluster> clusters_;
  int width_ = -1;  // the terminal's width the positions are taken for
  Position start_;  // where the line begins
  int cursor_row_ = 0;  // the row the terminal's cursor stands on
  int redraw_row_ = -1;  // the first row to draw again, -1: none
  bool full_ = false;  // a character did not fit: the line is dropped
  bool reading_ = false;
  std::string pending_echo_;
};

}  // namespace console::detail
