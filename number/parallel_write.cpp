// The parallel writer of a matrix's rows. Every thread of the executor
// takes the next group of rows and formats it into a slot of its own;
// whichever thread finds the oldest groups formatted writes them, in order.
// A thread runs at most a ring of slots ahead of the row being written, so
// memory stays a few groups however large the matrix.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <ostream>
#include <vector>

#include "in_order.h"
#include "number_text.h"
#include "task_executor.h"

namespace numtext {

namespace {

// A group of rows holds at least this much text, so that a small matrix's
// rows are not handed over one by one.
constexpr std::size_t kGroupText = std::size_t{1} << 16;

class ParallelWriter {
 public:
  ParallelWriter(std::ostream& out, std::size_t rows, std::size_t room,
                 const std::function<char*(std::size_t, char*)>& format, int participants)
      : out_(out), rows_(rows), room_(room),
        group_rows_(std::max<std::size_t>(1, kGroupText / room)),
        groups_((rows + group_rows_ - 1) / group_rows_), format_(format),
        slots_(static_cast<std::size_t>(2 * participants + 1)) {
    // All the memory the writing takes, before it writes anything.
    for (Slot& slot : slots_) {
      slot.text.reset(new char[group_rows_ * room_]);
      slot.ends.reserve(group_rows_);
    }
  }

  void participate() {
    for (;;) {
      const std::uint64_t group = next_group_.fetch_add(1, std::memory_order_relaxed);
      if (group >= groups_) return;
      // The group's slot is free once the group a ring before it is written.
      for (std::uint64_t w = written_.load(std::memory_order_acquire); group >= w + slots_.size();
           w = written_.load(std::memory_order_acquire))
        written_.wait(w, std::memory_order_acquire);
      Slot& slot = slots_[group % slots_.size()];
      if (!failed_.load(std::memory_order_relaxed)) formatGroup(group, slot);
      slot.ready.store(group + 1, std::memory_order_release);
      writeReady();
    }
  }

 private:
  struct Slot {
    std::unique_ptr<char[]> text;
    std::vector<std::size_t> ends;  // where each row's text ends
    std::atomic<std::uint64_t> ready{0};  // group + 1 once formatted
  };

  std::ostream& out_;
  const std::size_t rows_;
  const std::size_t room_;
  const std::size_t group_rows_;
  const std::uint64_t groups_;
  const std::function<char*(std::size_t, char*)>& format_;
  std::vector<Slot> slots_;  // group k in slot k % size

  std::atomic<std::uint64_t> next_group_{0};
  std::atomic<std::uint64_t> written_{0};
  std::atomic<bool> failed_{false};
  std::atomic<std::uint64_t> write_calls_{0};  // the stream is written by the thread that hands on

  void formatGroup(std::uint64_t group, Slot& slot) {
    slot.ends.clear();
    const std::size_t first = group * group_rows_;
    const std::size_t last = std::min(rows_, first + group_rows_);
    char* p = slot.text.get();
    for (std::size_t row = first; row < last; ++row) {
      p = format_(row, p);
      slot.ends.push_back(static_cast<std::size_t>(p - slot.text.get()));
    }
  }

  // Writes the oldest formatted groups, in order.
  void writeReady() {
    tasks::handOnInOrder(
        write_calls_, written_,
        [this](std::uint64_t group) {
          return group < groups_ &&
                 slots_[group % slots_.size()].ready.load(std::memory_order_acquire) == group + 1;
        },
        [this](std::uint64_t group) {
          if (!failed_.load(std::memory_order_relaxed)) writeGroup(slots_[group % slots_.size()]);
        });
  }

  void writeGroup(const Slot& slot) {
    std::size_t begin = 0;
    for (std::size_t end : slot.ends) {
      out_.write(slot.text.get() + begin, static_cast<std::streamsize>(end - begin));
      out_.flush();
      begin = end;
    }
    if (out_.fail()) failed_.store(true, std::memory_order_relaxed);
  }
};

}  // namespace

void writeRowsInParallel(std::ostream& out, std::size_t rows, std::size_t room,
                         const std::function<char*(std::size_t row, char* buffer)>& format,
                         tasks::Executor& executor) {
  if (rows == 0) return;
  const int participants = std::max(1, executor.concurrency());
  std::optional<ParallelWriter> writer;
  try {
    writer.emplace(out, rows, room, format, participants);
  } catch (const std::bad_alloc&) {
    // Without room for the groups, the calling thread writes row by row.
    std::string line(room, '\0');
    for (std::size_t row = 0; row < rows && !out.fail(); ++row) {
      const char* end = format(row, line.data());
      out.write(line.data(), end - line.data());
      out.flush();
    }
    return;
  }
  executor.run(participants, [&writer](int) { writer->participate(); });
}

}  // namespace numtext
