// The line editor fed scripted bytes: the line it hands over, how the line
// ended, what it echoed, and the key that follows the line.
#include "line_editor.h"

#include <gtest/gtest.h>

#include <istream>
#include <string>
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

}  // namespace
