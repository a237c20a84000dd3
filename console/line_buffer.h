// The stream buffer that std::cin reads through on a terminal: each time it
// runs dry it asks the line editor for the next line.
#pragma once

#include <streambuf>
#include <string>
#include <utility>

#include "line_editor.h"

namespace console::detail {

// Hands out edited lines with their newline, so that the rest of a line
// after a word stays for the next read. Ctrl+D on an empty line is the end
// of input for the read that asked, and only for it; once the terminal is
// gone every read meets the end.
class LineBuffer : public std::streambuf {
 public:
  explicit LineBuffer(LineEditor& editor) : editor_(editor) {}

  // Whether Ctrl+D ended a read since the last call: the reader's stream is
  // then to be made usable again.
  bool takeEndKey() { return std::exchange(end_key_, false); }

 protected:
  int_type underflow() override;

 private:
  LineEditor& editor_;
  std::string line_;
  bool end_key_ = false;
  bool ended_ = false;
};

}  // namespace console::detail
