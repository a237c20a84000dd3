// Inflates gzip data as it comes, member after member, for a stream that
// reads a compressed file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace app {

class GzipInflater {
 public:
  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  // Starts again before the first member, with no input held.
  void reset();

  // Whether all the compressed bytes given have been taken.
  bool needsInput() const;
  // Compressed bytes that must stay valid until needsInput().
  void give(const char* data, std::size_t size);

  // Inflates what it holds into [into, into + room) and returns the bytes
  // written; 0 when it needs input or has failed.
  std::size_t inflate(char* into, std::size_t room);

  // Whether the input so far ends where a member ends (where the file
  // may end), and what went wrong, empty while nothing has.
  bool atMemberEnd() const { return at_member_end_; }
  const std::string& failure() const { return failure_; }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  bool at_member_end_ = false;
  std::string failure_;
};

}  // namespace app
