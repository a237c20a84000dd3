// The result file's stream holds what is written until it can go out in a
// big write: whatever mix of short lines, flushes and long rows is
// written, the file holds those bytes in their order.
#include "file_streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

TEST(OutputFile, KeepsTheBytesAndTheirOrderAcrossEveryWrite) {
  constexpr std::size_t kLeast = std::size_t{1} << 16;
  struct Case {
    const char* name;
    std::vector<std::size_t> pieces;  // each written, then flushed
  };
  const Case cases[] = {
      {"short lines past the least write and the room", std::vector<std::size_t>(20000, 37)},
      {"a piece that fills the room exactly", {kLeast - 1, 1, 3 * kLeast, 5}},
      {"rows longer than the room", {10, 5 * kLeast, 7, 9 * kLeast + 3, 1}},
      {"pieces just under and over the least write", {kLeast - 1, kLeast, kLeast + 1, 2, kLeast}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    const std::filesystem::path path = dir.path() / "result.txt";
    std::string want;
    {
      app::OutputFile out(path.string());
      ASSERT_TRUE(out.isOpen());
      for (std::size_t k = 0; k < c.pieces.size(); ++k) {
        std::string piece(c.pieces[k], static_cast<char>('a' + k % 26));
        if (!piece.empty()) piece.back() = '\n';
        out << piece << std::flush;
        want += piece;
      }
      EXPECT_TRUE(out.close());
    }
    const std::string got = dir.read("result.txt");
    EXPECT_TRUE(got == want) << got.size() << " bytes, not " << want.size();
  }
}

}  // namespace
