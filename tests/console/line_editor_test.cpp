// The line editor fed scripted bytes: the line it hands over, how the line
// ended, what it echoed, and the key that follows the line.
#include "line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_script.h"
#include "console.h"
#include "line_buffer.h"

namespace {

using console::detail::EditedLine;
using console::detail::KeyDecoder;
using console::detail::LineBuffer;
using console::detail::LineEditor;
using console::detail::LineEnd;
using console::detail::Wait;

constexpr int kEsc = console::kEscape;
constexpr int kBackspace = 0x7F;
constexpr int kCtrlD = 0x04;
constexpr int kCtrlH = 0x08;
constexpr int kCtrlU = 0x15;

std::vector<int> bytesOf(const std::string& text) {
  std::vector<int> bytes;
  for (char c : text) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

TEST(LineEditor, ScriptsOfLines) {
  struct Case {
    const char* name;
    std::vector<int> bytes;
    std::string line;
    LineEnd end;
    std::string echo;
    int next_key;  // the key read after the line
  };
  const Case cases[] = {
      {"a word and Enter", bytesOf("two.txt\n"), "two.txt", LineEnd::kEnter, "two.txt\n",
       console::kEndOfInput},
      {"CR ends a line too", bytesOf("0.5\r"), "0.5", LineEnd::kEnter, "0.5\n",
       console::kEndOfInput},
      {"Backspace over a two-byte letter", bytesOf("ая\x7f" "б\n"), "аб", LineEnd::kEnter,
       "ая\b \bб\n", console::kEndOfInput},
      {"Ctrl+H and the Delete key erase as Backspace",
       {'a', 'b', 'c', kCtrlH, kEsc, '[', '3', '~', 'x', '\n'}, "ax", LineEnd::kEnter,
       "abc\b \b\b \bx\n", console::kEndOfInput},
      {"Backspace on an empty line does nothing", {kBackspace, 'a', '\n'}, "a", LineEnd::kEnter,
       "a\n", console::kEndOfInput},
      {"Ctrl+U erases the line", {'1', 0xD0, 0xB6, '2', kCtrlU, '3', '\n'}, "3",
       LineEnd::kEnter, "1ж2\b \b\b \b\b \b3\n", console::kEndOfInput},
      {"a paste spanning two lines leaves the second as keys", bytesOf("0.5\n2x\n"), "0.5",
       LineEnd::kEnter, "0.5\n", '2'},
      {"Esc and an arrow inside a line show nothing",
       {'a', kEsc, kPause, 'b', kEsc, '[', 'A', 'c', '\n'}, "abc", LineEnd::kEnter, "abc\n",
       console::kEndOfInput},
      {"other control keys show nothing", {'a', 0x01, 0x07, 0x1A, 'b', '\n'}, "ab",
       LineEnd::kEnter, "ab\n", console::kEndOfInput},
      {"Tab is a blank", bytesOf("1\t2\n"), "1 2", LineEnd::kEnter, "1 2\n",
       console::kEndOfInput},
      {"a broken UTF-8 character is dropped", {0xD1, 'a', 0x8F, '\n'}, "a", LineEnd::kEnter,
       "a\n", console::kEndOfInput},
      {"characters at the edges of the lead-byte ranges are kept",
       bytesOf("\xDF\xBF\xE0\xA0\x80\xEF\xBC\xA1\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\n"),
       "\xDF\xBF\xE0\xA0\x80\xEF\xBC\xA1\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", LineEnd::kEnter,
       "\xDF\xBF\xE0\xA0\x80\xEF\xBC\xA1\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\n",
       console::kEndOfInput},
      {"overlong forms and bytes that start nothing are dropped",
       {0xC0, 0x80, 0xE0, 0x9F, 0xBF, 0xF5, 0x80, 0x80, 0x80, 'a', '\n'}, "a", LineEnd::kEnter,
       "a\n", console::kEndOfInput},
      {"Backspace erases both columns of a fullwidth letter", bytesOf("\uFF21\uFF22\x7f\n"),
       "\uFF21", LineEnd::kEnter, "\uFF21\uFF22\b \b\b \b\n", console::kEndOfInput},
      {"Backspace erases a letter with its combining accent", bytesOf("xe\u0301\x7f\n"), "x",
       LineEnd::kEnter, "xe\u0301\b \b\n", console::kEndOfInput},
      {"a comma is a comma", bytesOf("0,5\n"), "0,5", LineEnd::kEnter, "0,5\n",
       console::kEndOfInput},
      {"Ctrl+D on an empty line ends the read", {kCtrlD, '5'}, "", LineEnd::kEndKey, "", '5'},
      {"Ctrl+D inside a line is ignored", {'1', kCtrlD, '2', '\n'}, "12", LineEnd::kEnter,
       "12\n", console::kEndOfInput},
      {"Ctrl+D after erasing all is the end key", {'1', kBackspace, kCtrlD}, "",
       LineEnd::kEndKey, "1\b \b", console::kEndOfInput},
      {"the input ends inside a line", bytesOf("abc"), "abc", LineEnd::kEndOfInput, "abc",
       console::kEndOfInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteScript script(c.bytes);
    KeyDecoder keys([&script](Wait wait) { return script(wait); });
    std::string echo;
    LineEditor editor(keys, [&echo](std::string_view text) { echo += text; });
    const EditedLine line = editor.readLine();
    EXPECT_EQ(line.text, c.line);
    EXPECT_EQ(line.end, c.end);
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(keys.nextKey(), c.next_key);
  }
}

// A stream reading through the line buffer keeps the rest of a line for
// the next read; Ctrl+D fails only the read that met it, and once the stream
// is cleared the next line is read.
TEST(LineBuffer, WordsOfEditedLines) {
  ByteScript script(bytesOf("abc def\n\x04x\n"));
  KeyDecoder keys([&script](Wait wait) { return script(wait); });
  LineEditor editor(keys, [](std::string_view) {});
  LineBuffer buffer(editor);
  std::istream in(&buffer);
  std::string word;
  EXPECT_TRUE(in >> word);
  EXPECT_EQ(word, "abc");
  EXPECT_TRUE(in >> word);
  EXPECT_EQ(word, "def");
  EXPECT_FALSE(buffer.takeEndKey());
  EXPECT_FALSE(in >> word);
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(buffer.takeEndKey());
  in.clear();
  EXPECT_TRUE(in >> word);
  EXPECT_EQ(word, "x");
  EXPECT_FALSE(in >> word);
  EXPECT_FALSE(buffer.takeEndKey()) << "the end of the input is not the end key";
}

// An editor fed a script, on a terminal `columns` wide (0: not known), after
// `prompt`; each echo it writes is kept apart.
struct EditRun {
  EditRun(std::vector<int> bytes, int columns, std::string_view prompt, bool decimal_comma = false)
      : script(std::move(bytes)),
        keys([this](Wait wait) { return script(wait); }),
        editor(
            keys, [this](std::string_view text) { echoes.emplace_back(text); },
            [columns] { return columns; }) {
    editor.setPrompt(prompt, decimal_comma);
  }
  std::string echo() const {
    std::string all;
    for (const std::string& piece : echoes) all += piece;
    return all;
  }

  ByteScript script;
  KeyDecoder keys;
  std::vector<std::string> echoes;
  LineEditor editor;
};

// Where the screen cannot be erased in place, the row the line now ends on
// and the rows below are drawn again, from the prompt's row when the line
// ends there: when the character began its row, when the cursor waits at
// the right edge, when a wide character did not fit at the edge, and for a
// character whose width terminals differ on. Within a row of a wrapped line
// the character is rubbed out.
TEST(LineEditor, ErasesWhatTheScreenShows) {
  struct Case {
    const char* name;
    int columns;
    std::string typed;
    std::string echo;  // of the erase that follows what was typed
  };
  const Case cases[] = {
      {"within the row", 10, "abc", "\b \b"},
      {"the terminal's width not known", 0, "abc", "\b \b"},
      {"the cursor at the right edge", 5, "abc", "\r\x1b[J> ab"},
      {"one row down", 5, "abcd", "\x1b[1A\r\x1b[J> abc"},
      {"within the second row", 5, "abcdef", "\b \b"},
      {"at the right edge two rows down", 3, "abcdefg", "\r\x1b[Jef"},
      {"the first character of the third row", 3, "abcdefgh", "\x1b[1A\r\x1b[Jefg"},
      {"a fullwidth letter gone to the next row", 4, "a\uFF21", "\x1b[1A\r\x1b[J> a"},
      {"an emoji", 80, "a\U0001F600", "\r\x1b[J> a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRun run(bytesOf(c.typed + "\x7f"), c.columns, "ask\n> ");
    run.editor.readLine();
    const std::string echo = run.echo();
    ASSERT_EQ(echo.substr(0, c.typed.size()), c.typed);
    EXPECT_EQ(echo.substr(c.typed.size()), c.echo);
  }
  EditRun all(bytesOf("abcd\x15x\n"), 5, "> ");
  EXPECT_EQ(all.editor.readLine().text, "x");
  EXPECT_EQ(all.echo(), "abcd\x1b[1A\r\x1b[J> x\n") << "Ctrl+U on a wrapped line";
  EditRun batch({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', kPause, kBackspace, kBackspace,
                 kBackspace, kBackspace, kBackspace, kPause, '\n'},
                3, "> ");
  EXPECT_EQ(batch.editor.readLine().text, "abc");
  EXPECT_EQ(batch.echoes, (std::vector<std::string>{"abcdefgh", "\x1b[2A\r\x1b[Jbc", "\n"}))
      << "erases that come together are drawn once";
  EditRun second(bytesOf("\na\U0001F600\x7f\n"), 0, "> ");
  second.editor.readLine();
  EXPECT_EQ(second.editor.readLine().text, "a");
  EXPECT_EQ(second.echo(), "\na\U0001F600\r\x1b[Ja\n") << "a line after the prompt's own";
}

// Follows what a terminal of `columns` shows for the editor's echo of
// ASCII text: printing with the wrap at the right edge put off until the
// next character, and the controls the editor writes.
class ScreenModel {
 public:
  explicit ScreenModel(int columns) : columns_(columns), rows_(1) {}

  void write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        std::size_t end = bytes.find_first_of("AJHK", i);
        const std::string_view sequence = bytes.substr(i + 2, end - i - 2);
        if (bytes[end] == 'A') row_ -= std::stoi(std::string(sequence));
        if (bytes[end] == 'J') {
          rows_[row_].resize(std::min(rows_[row_].size(), static_cast<std::size_t>(column_)));
          rows_.resize(static_cast<std::size_t>(row_) + 1);
        }
        ASSERT_TRUE(bytes[end] == 'A' || bytes[end] == 'J') << sequence;
        pending_wrap_ = false;
        i = end;
      } else if (c == '\r') {
        column_ = 0;
        pending_wrap_ = false;
      } else if (c == '\n') {
        newRow();
      } else if (c == '\b') {
        ASSERT_FALSE(pending_wrap_) << "a backspace at the right edge";
        ASSERT_GT(column_, 0) << "a backspace at the row's start";
        --column_;
      } else {
        if (pending_wrap_) newRow();
        std::string& row = rows_[row_];
        if (row.size() <= static_cast<std::size_t>(column_)) row.resize(column_ + 1, ' ');
        row[column_] = c;
        if (column_ + 1 == columns_) {
          pending_wrap_ = true;
        } else {
          ++column_;
        }
      }
    }
  }

  // The rows, blanks at their ends cut.
  std::vector<std::string> rows() const {
    std::vector<std::string> shown = rows_;
    for (std::string& row : shown) row.erase(row.find_last_not_of(' ') + 1);
    return shown;
  }

 private:
  void newRow() {
    ++row_;
    column_ = 0;
    pending_wrap_ = false;
    if (rows_.size() <= static_cast<std::size_t>(row_)) rows_.resize(row_ + 1);
  }

  const int columns_;
  std::vector<std::string> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pending_wrap_ = false;
};

// `text` cut into rows of `columns`.
std::vector<std::string> rowsOf(const std::string& text, std::size_t columns) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size() || rows.empty(); at += columns)
    rows.push_back(text.substr(at, columns));
  return rows;
}

// A line of 64 KiB typed and erased on an 80-column terminal writes a
// bounded number of bytes for each erase, with each key arriving on its own
// and in bursts as a terminal hands them over, and the screen shows the
// line that is left.
TEST(LineEditor, ErasingALongLineCostsWhatItShows) {
  const std::string prompt = "(10000): ";
  const std::size_t length = LineEditor::kMaxLineBytes;
  for (const std::size_t burst : {std::size_t{1}, std::size_t{4096}}) {
    SCOPED_TRACE(burst);
    std::vector<int> bytes;
    auto type = [&](std::size_t count, int byte) {
      for (std::size_t i = 1; i <= count; ++i) {
        bytes.push_back(byte);
        if (i % burst == 0) bytes.push_back(kPause);
      }
      bytes.push_back(kPause);
    };
    type(length, '7');
    type(length - 1000, kBackspace);
    type(1, '5');
    EditRun run(std::move(bytes), 80, prompt);
    run.editor.readLine();
    ScreenModel screen(80);
    screen.write(prompt);
    for (const std::string& piece : run.echoes) ASSERT_NO_FATAL_FAILURE(screen.write(piece));
    const std::size_t erase_bytes = run.echo().size() - length - 1;
    EXPECT_LE(erase_bytes, 8 * (length - 1000)) << "more than a few bytes an erase";
    EXPECT_EQ(screen.rows(), rowsOf(prompt + std::string(1000, '7') + "5", 80));
  }
}

// At a prompt for a number with a decimal comma, a comma typed is the
// decimal point; the screen shows it as typed.
TEST(LineEditor, DecimalComma) {
  EditRun run(bytesOf("0,001\n"), 80, "(1e-07): ", true);
  EXPECT_EQ(run.editor.readLine().text, "0.001");
  EXPECT_EQ(run.echo(), "0,001\n");
  EditRun redrawn(bytesOf("0,5\U0001F600\x7f\n"), 80, "(1e-07): ", true);
  EXPECT_EQ(redrawn.editor.readLine().text, "0.5");
  EXPECT_EQ(redrawn.echo(), "0,5\U0001F600\r\x1b[J(1e-07): 0,5\n") << "a redraw shows the comma";
}

// A line longer than 64 KiB is dropped whole, as if it were empty, and the
// notice runs once; what is typed past the limit is not echoed, and no
// erase brings the line back, but Ctrl+U starts it afresh. The key after
// the line stays for the next read.
TEST(LineEditor, DropsALineLongerThan64KiB) {
  const std::string full(LineEditor::kMaxLineBytes, ' ');
  const std::string almost(LineEditor::kMaxLineBytes - 1, 'a');
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
    LineEnd end;
    std::string echo_end;  // the end of the echo
    int notices;
  };
  const Case cases[] = {
      {"blanks and a number", std::string(65534, ' ') + "500\n1", "", LineEnd::kEnter, " 50\n", 1},
      {"a letter that does not fit", almost + "\u8868\n1", "", LineEnd::kEnter, "a\n", 1},
      {"erased after it grew too long", almost + "cd\x7f" "ef\n1", "", LineEnd::kEnter,
       "c\b \b\n", 1},
      {"the input ends", almost + "cd", "", LineEnd::kEndOfInput, "ac", 1},
      {"erased whole and typed again", almost + "cd\x15" "5\n1", "5", LineEnd::kEnter,
       "\b \b5\n", 0},
      {"64 KiB fit", full + "\n1", full, LineEnd::kEnter, " \n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRun run(bytesOf(c.typed), 0, "");
    int notices = 0;
    std::size_t echoed_before_notice = 0;
    run.editor.onDroppedLine([&] {
      ++notices;
      echoed_before_notice = run.echo().size();
    });
    const EditedLine line = run.editor.readLine();
    EXPECT_EQ(line.text, c.line);
    EXPECT_EQ(line.end, c.end);
    EXPECT_EQ(notices, c.notices);
    const std::string echo = run.echo();
    EXPECT_EQ(echo.substr(echo.size() - c.echo_end.size()), c.echo_end);
    if (notices > 0) {
      EXPECT_EQ(echoed_before_notice, echo.size()) << "the echo came after the notice";
    }
    if (c.end == LineEnd::kEnter) {
      EXPECT_EQ(run.keys.nextKey(), '1');
    }
  }
}

// Keys that arrive together are echoed together: a run of them with one
// write, the keys after a pause with another.
TEST(LineEditor, EchoesARunOfKeysAtOnce) {
  EditRun run({'a', 'b', 'c', kPause, 'd', kBackspace, '\n'}, 0, "");
  run.editor.readLine();
  EXPECT_EQ(run.echoes, (std::vector<std::string>{"abc", "d\b \b\n"}));
}

// After a stop the prompt, its earlier rows too, and the line typed so far
// are shown again, once, on a blank screen; between lines nothing is.
TEST(LineEditor, ShowsTheLineAgainAfterAStop) {
  constexpr int kStop = -10;
  ByteScript script(bytesOf("ab"));
  script.bytes.push_back(kStop);
  for (int byte : bytesOf("c\n")) script.bytes.push_back(byte);
  LineEditor* editor = nullptr;
  KeyDecoder keys([&](Wait wait) {
    int byte = script(wait);
    if (byte == kStop) {
      editor->showAgain();
      byte = script(wait);
    }
    return byte;
  });
  std::string echo;
  LineEditor stopped(keys, [&echo](std::string_view text) { echo += text; });
  editor = &stopped;
  stopped.setPrompt("Name:\n", false);
  EXPECT_EQ(stopped.readLine().text, "abc");
  EXPECT_EQ(echo, "\x1b[2J\x1b[HName:\nabc\n") << "the echo not yet written is drawn with the page";
  echo.clear();
  EXPECT_FALSE(stopped.showAgain());
  EXPECT_EQ(echo, "");
}

}  // namespace
