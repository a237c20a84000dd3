#include "file_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "number_read.h"

namespace app {

namespace {

// How long a FIFO opened for reading may stay without a writer. A program
// that writes into it is normally waiting in its own open already, and
// writes or closes within milliseconds of ours.
constexpr int kWriterWaitMs = 500;

// U+FEFF in UTF-8, which some editors put before the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What a file starts with when gzip has compressed it.
constexpr std::string_view kGzipMagic = "\x1F\x8B";

// Why a compressed file's text stopped where the file did.
constexpr std::string_view kCompressedCut = "сжатые данные обрываются";

// Opening a FIFO blocks until its other end is opened too; O_NONBLOCK
// returns at once, after which the descriptor is made blocking again for
// the reads and writes.
bool makeBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Whether a writer shows on a FIFO opened for reading: it writes, or has
// been and gone.
bool writerShows(int fd) {
  pollfd fifo{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&fifo, 1, kWriterWaitMs);
    if (ready > 0) return (fifo.revents & (POLLIN | POLLHUP)) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

int openForReading(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  const bool usable = fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode) &&
                      (!S_ISFIFO(status.st_mode) || writerShows(fd)) && makeBlocking(fd);
  if (usable) return fd;
  ::close(fd);
  return -1;
}

// A FIFO without a reader refuses a non-blocking open for writing (ENXIO).
int openForWriting(const std::string& name) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (makeBlocking(fd)) return fd;
  ::close(fd);
  return -1;
}

// Writes all of [data, data + size). A FIFO whose reader has gone raises
// SIGPIPE on a write, which would end the program; the signal is held back
// for the write and a SIGPIPE the write raised is taken away, so that the
// write simply fails.
bool writeAll(int fd, const char* data, std::size_t size) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  bool written = true;
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put < 0 && errno == EPIPE && !was_pending) {
        const timespec no_wait{};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
      }
      written = false;
      break;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return written;
}

}  // namespace

InputFile::InputFile(const std::string& name) : std::istream(nullptr) {
  buffer_.fd = openForReading(name);
  buffer_.named_gz = name.ends_with(".gz");
  struct stat status {};
  if (buffer_.fd >= 0 && fstat(buffer_.fd, &status) == 0 && S_ISREG(status.st_mode)) {
    buffer_.regular = true;
    buffer_.size = static_cast<std::uint64_t>(status.st_size);
  }
  rdbuf(&buffer_);
}

// Standard input may have been read before, so its start is not where it
// would be read again from: it is read once, as a FIFO is.
InputFile::InputFile(StandardInput) : std::istream(nullptr) {
  buffer_.fd = STDIN_FILENO;
  buffer_.owned = false;
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at >= 0 && at <= status.st_size)
      buffer_.size = static_cast<std::uint64_t>(status.st_size - at);
  }
  rdbuf(&buffer_);
}

InputFile::~InputFile() {
  if (buffer_.fd >= 0 && buffer_.owned) ::close(buffer_.fd);
}

bool InputFile::readAgain() {
  if (!canReadAgain() || lseek(buffer_.fd, 0, SEEK_SET) != 0) {
    setstate(std::ios_base::failbit);
    return false;
  }
  buffer_.restart();
  clear();
  return true;
}

void InputFile::Buffer::restart() {
  done = text_done = text_start = 0;
  at_start = true;
  error = 0;
  compressed = false;
  compression_failure.clear();
  inflater.reset();
  setg(nullptr, nullptr, nullptr);
}

std::size_t InputFile::Buffer::readSome(char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd, into, room);
    if (got >= 0) {
      done += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      error = errno;
      return 0;
    }
  }
}

std::size_t InputFile::Buffer::readFirst(char* into, std::size_t room) {
  std::size_t got = readSome(into, room);
  // A FIFO may bring the magic a byte at a time.
  while (got > 0 && got < kGzipMagic.size() &&
         kGzipMagic.starts_with(std::string_view(into, got))) {
    const std::size_t more = readSome(into + got, room - got);
    if (more == 0) break;
    got += more;
  }
  if (got == 0 || (!named_gz && !std::string_view(into, got).starts_with(kGzipMagic)))
    return got;
  compressed = true;
  inflater = std::make_unique<GzipInflater>();
  const std::size_t kept = std::min(got, sizeof(packed));
  std::memcpy(packed, into, kept);
  inflater->give(packed, kept);
  return readText(into, room);
}

std::size_t InputFile::Buffer::readText(char* into, std::size_t room) {
  if (!compressed) return readSome(into, room);
  for (;;) {
    if (inflater->needsInput()) {
      const std::size_t got = readSome(packed, sizeof(packed));
      if (got == 0) {
        if (error == 0 && !inflater->atMemberEnd()) compression_failure = kCompressedCut;
        return 0;
      }
      inflater->give(packed, got);
    }
    const std::size_t made = inflater->inflate(into, room);
    if (!inflater->failure().empty()) {
      compression_failure = inflater->failure();
      return 0;
    }
    if (made > 0) return made;
  }
}

InputFile::Buffer::int_type InputFile::Buffer::underflow() {
  if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
  if (fd < 0 || error != 0 || !compression_failure.empty()) return traits_type::eof();
  for (;;) {
    const bool first = at_start;
    std::size_t got = first ? readFirst(data, sizeof(data)) : readText(data, sizeof(data));
    if (got == 0) return traits_type::eof();
    std::size_t skipped = 0;
    if (first) {
      // A FIFO may bring the mark a byte at a time.
      while (got < kByteOrderMark.size() &&
             kByteOrderMark.starts_with(std::string_view(data, got))) {
        const std::size_t more = readText(data + got, sizeof(data) - got);
        if (more == 0) break;
        got += more;
      }
      at_start = false;
      if (std::string_view(data, got).starts_with(kByteOrderMark)) skipped = kByteOrderMark.size();
      text_start = skipped;
    }
    text_done += got;
    if (told) told(done, size);
    if (got == skipped) continue;
    setg(data, data + skipped, data + got);
    return traits_type::to_int_type(*gptr());
  }
}

InputFile::Buffer::pos_type InputFile::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                       std::ios_base::openmode which) {
  // Only telling the position: the file is read once, from its start.
  if (off != 0 || dir != std::ios_base::cur || (which & std::ios_base::in) == 0)
    return pos_type(off_type(-1));
  return pos_type(static_cast<off_type>(text_done) - (egptr() - gptr()));
}

std::string_view InputFile::held() {
  if (traits_type::eq_int_type(buffer_.sgetc(), traits_type::eof())) return {};
  return buffer_.held();
}

std::optional<TextPlace> InputFile::placeOf(std::uint64_t offset) const {
  if (!canReadAgain() || buffer_.compressed) return std::nullopt;
  TextPlace place;
  char chunk[1 << 16];
  std::uint64_t at = buffer_.text_start;
  while (at < offset) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof(chunk), offset - at));
    const ssize_t got = pread(buffer_.fd, chunk, wanted, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    const char* const end = chunk + got;
    const char* line = chunk;
    for (const void* newline;
         (newline = std::memchr(line, '\n', static_cast<std::size_t>(end - line))) != nullptr;) {
      ++place.line;
      place.column = 1;
      line = static_cast<const char*>(newline) + 1;
    }
    // A character starts at every byte but UTF-8's continuation bytes.
    place.column += static_cast<std::uint64_t>(std::count_if(
        line, end, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    at += static_cast<std::uint64_t>(got);
  }
  return place;
}

std::optional<std::string> InputFile::wordAt(std::uint64_t offset, std::size_t most) const {
  if (!canReadAgain() || buffer_.compressed) return std::nullopt;
  std::string word(most, '\0');
  ssize_t got = -1;
  do {
    got = pread(buffer_.fd, word.data(), most, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::nullopt;
  word.resize(static_cast<std::size_t>(got));
  word.resize(static_cast<std::size_t>(
      std::find_if(word.begin(), word.end(), numtext::isSpace) - word.begin()));
  return word;
}

// A regular file has its size less what is read left, counted in 64 bits:
// FIONREAD gives that count as an int, negative or wrapped beyond 2 GiB. A
// file that has shrunk says nothing (0), and the next read finds its end.
// A FIFO holds at most its pipe's buffer, which an int counts.
// A compressed regular file never makes a read wait: a buffer's worth is
// told while the file has bytes left, however many they inflate to. A
// compressed FIFO tells nothing, since its bytes at hand may inflate to
// nothing.
std::streamsize InputFile::Buffer::showmanyc() {
  if (fd < 0) return 0;
  if (compressed)
    return regular && size > done ? static_cast<std::streamsize>(sizeof(data)) : 0;
  if (size > 0) return size > done ? static_cast<std::streamsize>(size - done) : 0;
  int ready = 0;
  if (ioctl(fd, FIONREAD, &ready) != 0 || ready < 0) return 0;
  return ready;
}

OutputFile::OutputFile(const std::string& name) : std::ostream(nullptr) {
  buffer_.fd = openForWriting(name);
  rdbuf(&buffer_);
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::close() {
  if (buffer_.fd < 0) return false;
  flush();
  buffer_.writeHeld();
  const bool closed = ::close(buffer_.fd) == 0;
  buffer_.fd = -1;
  return closed && !buffer_.failed && good();
}

OutputFile::Buffer::Buffer() : held(new (std::nothrow) char[kHeld]) {
  if (held) {
    start = held.get();
    size = kHeld;
  }
  setp(start, start + size);
}

bool OutputFile::Buffer::writeHeld() {
  if (failed || fd < 0) return false;
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  if (pending > 0 && !writeAll(fd, pbase(), pending)) failed = true;
  setp(start, start + size);
  return !failed;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
  if (!writeHeld()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputFile::Buffer::xsputn(const char* text, std::streamsize count) {
  const auto bytes = static_cast<std::size_t>(count);
  if (bytes > static_cast<std::size_t>(epptr() - pptr())) {
    if (!writeHeld()) return 0;
    if (bytes >= kLeastWrite || bytes > size) {
      if (!writeAll(fd, text, bytes)) failed = true;
      return failed ? 0 : count;
    }
  }
  std::memcpy(pptr(), text, bytes);
  pbump(static_cast<int>(bytes));
  return count;
}

int OutputFile::Buffer::sync() {
  if (failed || fd < 0) return -1;
  if (static_cast<std::size_t>(pptr() - pbase()) < kLeastWrite) return 0;
  return writeHeld() ? 0 : -1;
}

}  // namespace app
