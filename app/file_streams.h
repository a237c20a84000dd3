// The system file and the result file, opened so that neither can block
// the program for good and read and written through their descriptors, so
// that a read error ends the input like its end and a failed write is
// known.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

namespace files {

// A file opened for reading, or not opened: a name that cannot be opened,
// a directory, or a FIFO that no writer opens within a short wait.
class InputFile : public std::istream {
 public:
  explicit InputFile(const std::string& name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool isOpen() const { return buffer_.fd >= 0; }

  // Called after every read from the file with the bytes read so far and
  // the file's size (0 when it has none, as a FIFO), from whichever thread
  // reads; empty for no calls.
  void onRead(std::function<void(std::uint64_t done, std::uint64_t size)> told) {
    buffer_.told = std::move(told);
  }

 private:
  // Refills with read(2); a read error ends the input as its end does.
  // Tells how much can be read without waiting, so that a reader may read
  // ahead of its need without blocking on a FIFO whose writer pauses.
  struct Buffer : std::streambuf {
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t done = 0;
    std::function<void(std::uint64_t, std::uint64_t)> told;
    char data[1 << 16];
    int_type underflow() override;
    std::streamsize showmanyc() override;
  };
  Buffer buffer_;
};

// A file created or emptied for writing, or not opened: a name that cannot
// be opened for writing, or a FIFO that nobody reads.
class OutputFile : public std::ostream {
 public:
  explicit OutputFile(const std::string& name);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isOpen() const { return buffer_.fd >= 0; }

  // Flushes what is written and closes the file: true when every write and
  // the close succeeded.
  bool close();

 private:
  // Writes with write(2); after a failed write nothing more is written and
  // the stream goes bad.
  struct Buffer : std::streambuf {
    Buffer() { setp(data, data + sizeof(data)); }
    int fd = -1;
    bool failed = false;
    char data[1 << 12];
    int_type overflow(int_type c) override;
    int sync() override;
  };
  Buffer buffer_;
};

}  // namespace files
