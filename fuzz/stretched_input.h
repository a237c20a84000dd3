// Inputs of any length from short ones: one character of the fuzzer's text
// repeated many times where it stands, so that numbers, exponents and names
// run to millions of characters. A stream buffer serves the stretched text
// piece by piece without holding it, so that a reader that keeps what it
// reads meets the fuzzer's memory cap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <streambuf>
#include <string>
#include <string_view>

struct Stretch {
  std::size_t at = 0;       // the character repeated
  std::uint64_t times = 1;  // how often it stands there
};

// The stretched text itself, for the inputs short enough to hold.
inline std::string stretchedText(std::string_view text, const Stretch& stretch) {
  std::string out(text.substr(0, stretch.at));
  out.append(static_cast<std::size_t>(stretch.times), text[stretch.at]);
  out.append(text.substr(stretch.at + 1));
  return out;
}

class StretchedStreambuf : public std::streambuf {
 public:
  // A stretch outside the text leaves it as it is.
  StretchedStreambuf(std::string_view text, const Stretch& stretch)
      : text_(text), stretch_(stretch.at < text.size() ? stretch : Stretch{text.size(), 0}) {}

 protected:
  int_type underflow() override {
    if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
    // Before the run, then pieces of the run, then after it.
    std::size_t size = 0;
    if (next_ < stretch_.at) {
      size = std::min(sizeof(piece_), stretch_.at - next_);
      std::copy_n(text_.data() + next_, size, piece_);
      next_ += size;
    } else if (repeated_ < stretch_.times) {
      const std::uint64_t left = stretch_.times - repeated_;
      size = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof(piece_), left));
      std::fill_n(piece_, size, text_[stretch_.at]);
      repeated_ += size;
      if (repeated_ == stretch_.times) next_ = stretch_.at + 1;
    } else if (next_ < text_.size()) {
      size = std::min(sizeof(piece_), text_.size() - next_);
      std::copy_n(text_.data() + next_, size, piece_);
      next_ += size;
    }
    if (size == 0) return traits_type::eof();
    served_ += size;
    setg(piece_, piece_, piece_ + size);
    return traits_type::to_int_type(*gptr());
  }

  // Only the query of the current position is served.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (off != 0 || dir != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(served_ - static_cast<std::uint64_t>(egptr() - gptr())));
  }

 private:
  std::string_view text_;
  Stretch stretch_;
  std::size_t next_ = 0;
  std::uint64_t repeated_ = 0;
  std::uint64_t served_ = 0;  // characters put into get areas so far
  char piece_[4096];
};
