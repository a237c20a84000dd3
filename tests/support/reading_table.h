// One runner for the tables of number-reader cases. Every case is read over
// each buffer of kChunkSizes, so that the fast path over a whole get area
// and the character-wise path must agree; after the read the runner checks
// the result, the end conditions and what is left in the stream, and the
// table's own check looks at the value.
#pragma once

#include <gtest/gtest.h>

#include <istream>
#include <iterator>
#include <string>

#include "chunked_streambuf.h"

// A case has at least: input (text), ok (the read succeeds), rest (what the
// stream holds after it) and eof (whether it reached the end). read(in, c)
// reads from in, checks the value it got against c and returns the reader's
// result.
template <class Case, std::size_t N, class Read>
void runReadingTable(const Case (&cases)[N], Read read) {
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunkSizes) {
      const std::string input(c.input);
      const std::string shown = input.size() <= 80 ? input + "\""
                                                   : input.substr(0, 80) + "...\" (" +
                                                         std::to_string(input.size()) + " characters)";
      SCOPED_TRACE("input \"" + shown + ", chunk " + std::to_string(chunk));
      ChunkedStreambuf buffer(input, chunk);
      std::istream in(&buffer);
      EXPECT_EQ(read(in, c), c.ok);
      EXPECT_EQ(in.fail(), !c.ok);
      EXPECT_EQ(in.eof(), c.eof);
      in.clear();
      const std::string rest(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
      EXPECT_EQ(rest, c.rest);
    }
  }
}
