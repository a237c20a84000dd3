// The parallel reader of a matrix file's numbers. Every thread of the
// executor runs the same loop: under one lock it takes the next piece of
// the stream, cut after its last whitespace (the cut-off word starts the
// next piece); it parses the piece on its own; then whichever thread finds
// the oldest pieces parsed copies their numbers into the elements, in the
// order of the file. Since no number contains whitespace and the reader
// skips it before every number, the pieces' numbers are the stream's.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "in_order.h"
#include "number_read.h"
#include "task_executor.h"

namespace numtext {

namespace {

using Traits = std::char_traits<char>;

// The text held in memory, then the rest of another stream buffer one
// character at a time: how a number longer than a piece is read, by the
// stream reader, in memory that does not grow with its length.
class PrefixedBuffer : public std::streambuf {
 public:
  PrefixedBuffer(char* begin, char* end, std::streambuf* rest) : rest_(rest) {
    setg(begin, begin, end);
  }

  // The held text not consumed.
  const char* heldNext() const { return gptr(); }
  const char* heldEnd() const { return egptr(); }

 protected:
  int_type underflow() override {
    if (gptr() != egptr()) return Traits::to_int_type(*gptr());
    setg(nullptr, nullptr, nullptr);
    return rest_->sgetc();
  }

  int_type uflow() override {
    if (gptr() != egptr()) {
      const int_type c = Traits::to_int_type(*gptr());
      gbump(1);
      return c;
    }
    setg(nullptr, nullptr, nullptr);
    return rest_->sbumpc();
  }

 private:
  std::streambuf* rest_;
};

class ParallelReader {
 public:
  ParallelReader(std::streambuf* sb, double* const* rows, std::size_t cols, std::size_t count,
                 std::size_t piece, int participants)
      : sb_(sb), rows_(rows), cols_(cols), count_(count), piece_(piece),
        slots_(static_cast<std::size_t>(2 * participants + 1)) {
    // All the memory the reading takes, before it takes anything from the
    // stream. A piece holds at most piece_ characters, and a number and
    // what ends it take two at least.
    const std::size_t room = std::min(count_, piece_ / 2 + 1);
    for (Slot& slot : slots_) {
      slot.text.reset(new char[piece_]);
      slot.numbers.reset(new double[room]);
      slot.room = room;
    }
    carry_.reserve(piece_);
  }

  void participate() {
    for (;;) {
      std::uint64_t seen = 0;
      Slot* slot = nullptr;
      {
        const std::lock_guard<std::mutex> lock(read_mutex_);
        const Take take = takePiece(seen);
        if (take == Take::kNothing) return;
        if (take == Take::kPiece) slot = &slots_[(next_piece_ - 1) % slots_.size()];
      }
      if (slot == nullptr) {
        // Nothing to do before an older piece is done.
        committed_.wait(seen, std::memory_order_acquire);
        continue;
      }
      if (!slot->parsed_ahead) {
        const char* stop_at = nullptr;
        slot->parsed = readDoublesInText(slot->text.get(), slot->text.get() + slot->length,
                                         slot->numbers.get(), slot->room, slot->stopped, &stop_at);
        if (slot->stopped) slot->stop_index = static_cast<std::size_t>(stop_at - slot->text.get());
      }
      slot->ready.store(slot->piece + 1, std::memory_order_release);
      commit();
    }
  }

  std::size_t stored() const { return stored_; }

  // Adds the numbers stored and where the reading stopped at text that is
  // no number.
  void tell(ReadStop& stop) const {
    stop.stored += stored_;
    if (!stopped_at_text_) return;
    stop.at_text = true;
    stop.offset = stop_offset_;
    stop.text = stop_text_;
  }

  std::ios_base::iostate state() const {
    std::ios_base::iostate state = std::ios_base::goodbit;
    if (stored_ < count_) state |= std::ios_base::failbit;
    if (at_end_) state |= std::ios_base::eofbit;
    if (read_error_) state |= std::ios_base::badbit;
    return state;
  }

 private:
  struct Slot {
    std::unique_ptr<char[]> text;       // room for a piece
    std::unique_ptr<double[]> numbers;  // room for as many as a piece holds
    std::size_t room = 0;
    std::size_t length = 0;
    std::size_t parsed = 0;
    bool stopped = false;       // reading stopped at text that is no number
    bool parsed_ahead = false;  // a long number, read while the piece was taken
    std::uint64_t piece = 0;
    std::uint64_t offset = ReadStop::kUnknown;  // the stream's position of the text's start
    std::size_t held = 0;        // characters of text kept
    std::size_t stop_index = 0;  // where in text the reading stopped, when stopped
    std::atomic<std::uint64_t> ready{0};  // piece + 1 once its numbers are parsed
  };

  enum class Take { kPiece, kLater, kNothing };

  std::streambuf* const sb_;
  double* const* const rows_;
  const std::size_t cols_;
  const std::size_t count_;
  const std::size_t piece_;
  std::vector<Slot> slots_;  // piece k in slot k % size, free once piece k - size is committed

  // Under read_mutex_: the stream and what has been taken from it.
  std::mutex read_mutex_;
  std::string carry_;  // the start of a word cut off at the end of the last piece
  std::uint64_t next_piece_ = 0;
  bool ended_ = false;
  bool at_end_ = false;
  bool read_error_ = false;

  // Written by the thread that hands the pieces on: the elements.
  std::atomic<std::uint64_t> commit_calls_{0};
  std::size_t stored_ = 0;
  bool stopped_at_text_ = false;
  std::uint64_t stop_offset_ = ReadStop::kUnknown;
  std::string stop_text_;

  std::atomic<std::uint64_t> committed_{0};  // pieces whose numbers are in the elements
  std::atomic<bool> finished_{false};       // every number needed is stored, or reading stopped

  Slot& prepare(std::uint64_t piece) {
    Slot& slot = slots_[piece % slots_.size()];
    slot.piece = piece;
    slot.parsed_ahead = false;
    slot.stopped = false;
    slot.parsed = 0;
    slot.stop_index = 0;
    // The piece starts with the word carried from the last one.
    const auto position = sb_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    slot.offset = position == std::streampos(std::streamoff(-1))
                      ? ReadStop::kUnknown
                      : static_cast<std::uint64_t>(std::streamoff(position)) - carry_.size();
    return slot;
  }

  // The slot of next_piece_ is filled: the next piece goes to the next.
  void emit() {
    ++next_piece_;
  }

  // Takes the next piece into its slot, or tells why there is none: kLater
  // when it must wait for an older piece (its slot is still in use, or
  // the stream has nothing at hand while older pieces are unparsed),
  // kNothing when the reading is over. seen is the count of committed
  // pieces the decision saw.
  Take takePiece(std::uint64_t& seen) {
    seen = committed_.load(std::memory_order_acquire);
    if (finished_.load(std::memory_order_acquire) || ended_) return Take::kNothing;
    if (next_piece_ >= seen + slots_.size()) return Take::kLater;
    Slot& slot = prepare(next_piece_);
    std::size_t size = takeCarry(slot);
    try {
      if (const std::optional<Take> take = fill(slot, size, seen)) return *take;
    } catch (...) {
      // A read error: the input ends here. The word it cut is no number
      // read, as for the stream reader, which stores a number only once
      // the character after it is known.
      ended_ = read_error_ = true;
      size = afterLastSpace(slot.text.get(), 0, size);
    }
    // The input has ended: what the slot holds is the last piece.
    if (size == 0) return Take::kNothing;
    return handOver(slot, size, size);
  }

  // Starts the slot's text with the word carried from the last piece and
  // returns its length.
  std::size_t takeCarry(Slot& slot) {
    std::copy(carry_.begin(), carry_.end(), slot.text.get());
    const std::size_t size = carry_.size();
    carry_.clear();
    return size;
  }

  // Reads into the slot's text after its first size characters until a
  // piece is cut after whitespace, a piece's worth holds none, or the piece
  // must wait; returns what was taken. Returns nothing when the input has
  // ended, size then counting the characters the slot holds.
  std::optional<Take> fill(Slot& slot, std::size_t& size, std::uint64_t seen) {
    char* const text = slot.text.get();
    for (;;) {
      // A piece's worth with no whitespace: one long number.
      if (size >= piece_) return takeLongNumber(slot, size);
      const std::streamsize available = charactersAtHand(seen);
      if (available == 0) {
        if (at_end_) return std::nullopt;
        carry_.assign(text, size);
        return Take::kLater;
      }
      const auto wanted = std::min(static_cast<std::size_t>(available), piece_ - size);
      const auto got = static_cast<std::size_t>(
          sb_->sgetn(text + size, static_cast<std::streamsize>(wanted)));
      if (got == 0) {
        ended_ = at_end_ = true;
        return std::nullopt;
      }
      // The carried word holds no whitespace, so the cut is in what came.
      const std::size_t cut = afterLastSpace(text, size, size + got);
      const bool cut_found = cut > size;
      size += got;
      if (cut_found) return handOver(slot, cut, size);
    }
  }

  // How many characters to ask the stream for, at least 1; 0 when there is
  // nothing to read now: at the stream's end (at_end_ is then set), or
  // while it has nothing at hand and older pieces are unparsed.
  std::streamsize charactersAtHand(std::uint64_t seen) {
    // Only the stream's own end ends the reading: a count it cannot tell
    // (0) or a negative one is waited for as the next piece.
    const std::streamsize available = std::max<std::streamsize>(sb_->in_avail(), 0);
    if (available > 0) return available;
    if (next_piece_ > seen) return 0;
    // Every piece before is done: this text is needed now, and the read
    // may wait for it.
    if (Traits::eq_int_type(sb_->sgetc(), Traits::eof())) {
      ended_ = at_end_ = true;
      return 0;
    }
    return std::max<std::streamsize>(sb_->in_avail(), 1);
  }

  // The position in text just after the last whitespace in [from, to), or
  // from where there is none.
  static std::size_t afterLastSpace(const char* text, std::size_t from, std::size_t to) {
    while (to > from && !isSpace(text[to - 1])) --to;
    return to;
  }

  // The slot's piece is its first length characters; what follows them, of
  // the size read, starts the next piece.
  Take handOver(Slot& slot, std::size_t length, std::size_t size) {
    slot.length = slot.held = length;
    carry_.assign(slot.text.get() + length, size - length);
    emit();
    return Take::kPiece;
  }

  // The text held is a piece's worth with no whitespace: the number it
  // starts is read by the stream reader, on through the stream as far as
  // it goes, and what of the held text follows it is carried on.
  Take takeLongNumber(Slot& slot, std::size_t size) {
    char* const text = slot.text.get();
    PrefixedBuffer prefixed(text, text + size, sb_);
    std::istream stream(&prefixed);
    double value = 0.0;
    const bool read = readDoubles(stream, &value, 1) == 1;
    if (stream.bad()) ended_ = read_error_ = true;
    if (stream.eof()) ended_ = at_end_ = true;
    carry_.assign(prefixed.heldNext(), prefixed.heldEnd());
    slot.parsed_ahead = true;
    slot.parsed = read ? 1 : 0;
    slot.numbers[0] = value;
    slot.stopped = !read;
    slot.stop_index = 0;
    slot.length = 0;
    slot.held = size;
    emit();
    return Take::kPiece;
  }

  // Copies the numbers of the oldest parsed pieces into the elements, in
  // order.
  void commit() {
    tasks::handOnInOrder(
        commit_calls_, committed_,
        [this](std::uint64_t piece) {
          return slots_[piece % slots_.size()].ready.load(std::memory_order_acquire) == piece + 1;
        },
        [this](std::uint64_t piece) {
          if (!finished_.load(std::memory_order_relaxed)) store(slots_[piece % slots_.size()]);
        });
  }

  void store(const Slot& slot) {
    const std::size_t take = std::min(slot.parsed, count_ - stored_);
    for (std::size_t k = 0; k < take;) {
      const std::size_t row = stored_ / cols_;
      const std::size_t col = stored_ % cols_;
      const std::size_t run = std::min(take - k, cols_ - col);
      std::copy(slot.numbers.get() + k, slot.numbers.get() + k + run, rows_[row] + col);
      k += run;
      stored_ += run;
    }
    if (slot.stopped && stored_ < count_) {
      stopped_at_text_ = true;
      if (slot.offset != ReadStop::kUnknown) stop_offset_ = slot.offset + slot.stop_index;
      const char* const text = slot.text.get() + slot.stop_index;
      const char* end = text;
      const char* const limit = text + std::min(ReadStop::kTextBytes, slot.held - slot.stop_index);
      while (end != limit && !isSpace(*end)) ++end;
      stop_text_.assign(text, end);
    }
    if (slot.stopped || stored_ == count_) finished_.store(true, std::memory_order_release);
  }
};

}  // namespace

std::size_t readDoublesInParallel(std::istream& in, double* const* rows, std::size_t cols,
                                  std::size_t count, tasks::Executor& executor, std::size_t piece) {
  const std::istream::sentry usable(in, true);
  if (!usable || count == 0 || cols == 0) return 0;
  const int participants = std::max(1, executor.concurrency());
  std::optional<ParallelReader> reader;
  try {
    reader.emplace(in.rdbuf(), rows, cols, count, std::max<std::size_t>(piece, 1), participants);
  } catch (const std::bad_alloc&) {
    // Without room for the pieces, the calling thread reads as ever.
    std::size_t stored = 0;
    for (std::size_t row = 0; stored < count; ++row) {
      const std::size_t got = readDoubles(in, rows[row], cols);
      stored += got;
      if (got < cols) break;
    }
    return stored;
  }
  executor.run(participants, [&reader](int) { reader->participate(); });
  in.setstate(reader->state());
  if (ReadStop* const stop = attachedReadStop(in); stop != nullptr)
    reader->tell(*stop);
  return reader->stored();
}

}  // namespace numtext
