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
// wide character, a letter with the marks combined with it. When the prompt
// and the line have wrapped past the terminal's right edge, or the width of
// the character erased is not known, the line is drawn again from the start
// of the prompt's row instead.
//
// A line keeps at most kMaxLineBytes; what is typed beyond is read and
// dropped without echo until an erase makes room. The echo of keys that
// arrive together goes out in one piece.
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
  // begins. With `decimal_comma` a comma typed is taken as the decimal
  // point: the line gets a point, the echo shows the comma.
  void setPrompt(std::string_view prompt, bool decimal_comma);

  // While a line is being read, shows the prompt and the line typed so far
  // again from the start of the cursor's row, as is needed after the
  // program was stopped and its shell wrote to the terminal. Otherwise
  // does nothing.
  void showAgain();

 private:
  // What the screen shows as one character: a character and the marks that
  // combine with it.
  struct Cluster {
    std::uint32_t bytes;
    int columns;
    bool known;
  };

  EditedLine editLine();
  // Adds `bytes` to the line and `shown`, of the same length, to the screen.
  void add(std::string_view bytes, std::string_view shown, int columns, bool known);
  void eraseLast();
  void eraseAll();
  // How many rows below the prompt's last row the cursor stands, and
  // whether the prompt and line fill more than the cursor's row.
  int cursorRow() const;
  bool wrapped() const;
  // Draws the prompt's last row and the line again; the cursor stands
  // `cursor_row` rows below the row where they begin.
  void redraw(int cursor_row);
  void echo(std::string_view text);
  void flushEcho();

  KeyDecoder& keys_;
  Echo echo_;
  Columns columns_;
  std::string prompt_;
  bool decimal_comma_ = false;
  std::string text_;
  // The line as the screen shows it: as text_, but with a comma where a
  // decimal comma went in as a point.
  std::string shown_;
  std::vector<Cluster> clusters_;
  bool full_ = false;  // a character did not fit: the rest is dropped
  bool reading_ = false;
  std::string pending_echo_;
};

}  // namespace console::detail
