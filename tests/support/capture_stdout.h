// Captures what is written to std::cout while an object of this class lives.
#pragma once

#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

class CoutCapture {
 public:
  CoutCapture() : saved_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(saved_); }
  CoutCapture(const CoutCapture&) = delete;
  CoutCapture& operator=(const CoutCapture&) = delete;

  std::string text() const { return buffer_.str(); }

  // What has been written so far; the capture then starts afresh.
  std::string take() {
    std::string written = buffer_.str();
    buffer_.str("");
    return written;
  }

 private:
  std::ostringstream buffer_;
  std::streambuf* saved_;
};

// The lines the matrix library prints for the given error codes, in order.
inline std::string errorLines(std::initializer_list<int> codes) {
  std::string text;
  for (int code : codes) text += "TMatrix ERROR: #" + std::to_string(code) + "\n";
  return text;
}
