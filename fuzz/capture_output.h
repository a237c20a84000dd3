// Catches what is written on std::cout while it lives (the matrix library
// writes its error lines there) and gives std::cout its buffer back at the
// end.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class CaptureOutput {
 public:
  CaptureOutput() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CaptureOutput() { std::cout.rdbuf(saved_); }
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

  // What has been written so far; the next call starts afresh.
  std::string take() {
    std::string written = text_.str();
    text_.str("");
    return written;
  }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};
