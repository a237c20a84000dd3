// Input stream buffers that hand out a text in pieces, so that readers meet
// the end of the get area inside numbers and between them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

// Serves the text in get areas of `chunk` characters each. A chunk of 0
// keeps no get area at all: every character comes through underflow and
// uflow, as with an unbuffered stream.
class ChunkedStreambuf : public std::streambuf {
 public:
  ChunkedStreambuf(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

 protected:
  int_type underflow() override {
    if (chunk_ == 0) return next_ < text_.size() ? traits_type::to_int_type(text_[next_]) : traits_type::eof();
    if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= text_.size()) return traits_type::eof();
    char* begin = text_.data() + next_;
    const std::size_t size = std::min(chunk_, text_.size() - next_);
    next_ += size;
    setg(begin, begin, begin + size);
    return traits_type::to_int_type(*gptr());
  }

  int_type uflow() override {
    if (chunk_ != 0) return std::streambuf::uflow();
    if (next_ >= text_.size()) return traits_type::eof();
    return traits_type::to_int_type(text_[next_++]);
  }

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t next_ = 0;
};

// The chunk sizes a reader test runs over: no get area, single characters,
// a few small odd sizes, and the whole text at once.
inline constexpr std::size_t kChunkSizes[] = {0, 1, 2, 3, 7, 1 << 20};
