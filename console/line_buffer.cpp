/*
 * Refills the stream with one edited line, whose ending becomes a newline, a one-time eof or a
 * lasting one.
 */
#include "line_buffer.h"

namespace console::detail {

LineBuffer::int_type LineBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (ended_) return traits_type::eof();
  EditedLine line = editor_.readLine();
  line_ = std::move(line.text);
  if (line.end == LineEnd::kEnter) line_ += '\n';
  if (line.end == LineEnd::kEndKey) end_key_ = true;
  // Text typed before the input ended is still handed out; the next refill returns eof.
  if (line.end == LineEnd::kEndOfInput) ended_ = true;
  setg(line_.data(), line_.data(), line_.data() + line_.size());
  if (line_.empty()) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

}  // namespace console::detail
