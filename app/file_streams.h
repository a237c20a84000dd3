// The system file and the result file, opened so that neither can block
// the program for good and read and written through their descriptors, so
// that a read error ends the input like its end and a failed write is
// known.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "gzip_inflater.h"

namespace app {

// Where a character stands in a text file, both counted from 1: the
// column in characters of UTF-8.
struct TextPlace {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

// A file opened for reading, or not opened: a name that cannot be opened,
// a directory, or a FIFO that no writer opens within a short wait. A file
// whose name ends in ".gz" or that starts with gzip's magic bytes is read
// as the text it inflates to. A UTF-8 byte order mark at the text's start
// is skipped, as no part of the text. The stream's position (tellg) is the
// offset in the text.
class InputFile : public std::istream {
 public:
  explicit InputFile(const std::string& name);
  // Standard input, which is not closed.
  struct StandardInput {};
  explicit InputFile(StandardInput);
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

  // The characters read from the file and not yet taken from the stream:
  // at least the next one, unless the input has ended.
  std::string_view held();

  // The error that ended the input early, 0 when it ended at the end.
  int readError() const { return buffer_.error; }

  // Whether the file is compressed, and why its compressed text could not
  // be inflated to the end: empty while it could. A broken compressed text
  // ends the input as its end does.
  bool isCompressed() const { return buffer_.compressed; }
  const std::string& compressionFailure() const { return buffer_.compression_failure; }

  // Whether the file can be read again from its start: a regular file.
  bool canReadAgain() const { return buffer_.fd >= 0 && buffer_.regular; }
  // Goes back to the file's start, as freshly opened; false, with the
  // stream failed, when it cannot.
  bool readAgain();

  // The place of the character at `offset` (a position of the stream),
  // found by reading the file again from its start; nothing when it
  // cannot be read again (a FIFO, a compressed file) or the reading fails.
  std::optional<TextPlace> placeOf(std::uint64_t offset) const;

  // The text at `offset` up to the next whitespace, at most `most` bytes,
  // read from the file again; nothing when it cannot be read again.
  std::optional<std::string> wordAt(std::uint64_t offset, std::size_t most) const;

 private:
  // Refills with read(2); a read error ends the input as its end does.
  // Tells how much can be read without waiting, so that a reader may read
  // ahead of its need without blocking on a FIFO whose writer pauses.
  struct Buffer : std::streambuf {
    int fd = -1;
    bool owned = true;       // closed with the file
    bool regular = false;
    bool named_gz = false;
    std::uint64_t size = 0;
    std::uint64_t done = 0;  // bytes read from the file
    std::uint64_t text_done = 0;  // bytes of text: done, unless compressed
    bool at_start = true;    // nothing read yet: gzip's magic or a byte order mark may come
    std::uint64_t text_start = 0;  // the offset after a byte order mark
    int error = 0;
    bool compressed = false;
    std::string compression_failure;
    std::unique_ptr<GzipInflater> inflater;
    std::function<void(std::uint64_t, std::uint64_t)> told;
    char data[1 << 16];
    char packed[1 << 16];  // compressed bytes not yet inflated
    // read(2) into [into, into + room): the bytes read, 0 at the end or
    // on an error, which is kept.
    std::size_t readSome(char* into, std::size_t room);
    // readSome of the text: the file's bytes, or what they inflate to.
    std::size_t readText(char* into, std::size_t room);
    // As freshly opened, the file being at its start.
    void restart();
    // The first read: tells a compressed file by its name or its start.
    std::size_t readFirst(char* into, std::size_t room);
    std::string_view held() const {
      return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
    }
    int_type underflow() override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;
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
  // Writes with write(2), in writes of at least kLeastWrite bytes but the
  // last: a flush (each line's end) keeps what is held until there is that
  // much, and text longer than the room left goes out in one write. After
  // a failed write nothing more is written and the stream goes bad.
  struct Buffer : std::streambuf {
    static constexpr std::size_t kLeastWrite = std::size_t{1} << 16;
    static constexpr std::size_t kHeld = 4 * kLeastWrite;
    Buffer();
    int fd = -1;
    bool failed = false;
    // kHeld bytes, or `fallback` when they cannot be had.
    std::unique_ptr<char[]> held;
    char fallback[1 << 12];
    char* start = fallback;
    std::size_t size = sizeof(fallback);
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
    // Writes everything held; false once a write failed.
    bool writeHeld();
  };
  Buffer buffer_;
};

}  // namespace app
