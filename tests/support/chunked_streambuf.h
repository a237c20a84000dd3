// An input stream buffer that hands out its text a few characters at a
// time (in get areas of `chunk` characters), so that the readers meet the end of their buffer inside a number as
// well as between numbers. A chunk of 0 keeps no buffer at all: every
// character comes through underflow and uflow, as from an unbuffered stream.
// With tells_available, in_avail() counts the characters left, as a file's
// buffer does; without it, it knows of none beyond the get area, as a
// pipe's may not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>
#include <string_view>

class ChunkedStreambuf : public std::streambuf {
 public:
  ChunkedStreambuf(std::string_view text, std::size_t chunk, bool tells_available = false)
      : text_(text), chunk_(chunk), tells_available_(tells_available) {}

  // How many characters have been consumed.
  std::size_t position() const {
    return next_ - static_cast<std::size_t>(egptr() - gptr());
  }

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
    return next_ < text_.size() ? traits_type::to_int_type(text_[next_++]) : traits_type::eof();
  }

  std::streamsize showmanyc() override {
    if (next_ >= text_.size()) return -1;
    return tells_available_ ? static_cast<std::streamsize>(text_.size() - next_) : 0;
  }

  // Only the query of the current position is served.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (off != 0 || dir != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(position()));
  }

 private:
  std::string text_;
  std::size_t chunk_;
  bool tells_available_;
  std::size_t next_ = 0;
};

// The chunk sizes a reader test runs over: no get area, single characters,
// a few small odd sizes, and the whole text at once.
inline constexpr std::size_t kChunkSizes[] = {0, 1, 2, 3, 7, 1 << 20};
