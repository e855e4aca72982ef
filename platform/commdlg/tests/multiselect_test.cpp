// The multiple-selection result: parsed within its block, built back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pf/commdlg.h"

namespace {

// Parses multiple-selection blocks from a table and builds such blocks into buffers of different
// sizes. A block is either one full path or a folder followed by names, each ended by a NUL, with
// an empty string to close it. Parsing gets the block's length and must fail when the closing is
// missing; building returns the size needed whether or not it could write.
struct ParseCase {
  std::string block;
  bool ok;
  std::string folder;
  std::vector<std::string> names;
};

TEST(MultiSelection, ParsesFolderAndNamesOrOnePathWithinTheBlock) {
  using S = std::string;
  const ParseCase cases[] = {
      {S("/d/a.tif\0\0", 10), true, "", {"/d/a.tif"}},
      {S("/d\0a.tif\0b.pcx\0\0", 16), true, "/d", {"a.tif", "b.pcx"}},
      {S("/d\0a.tif\0\0", 10), true, "/d", {"a.tif"}},
      {S("\0\0", 2), false, "", {}},
      {S("/d/a.tif\0", 9), false, "", {}},   // no closing empty string
      {S("/d/a.tif", 8), false, "", {}},     // no NUL at all
      {S("", 0), false, "", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.block));
    // An exact copy, so that a read past the block is seen by the sanitizer.
    std::vector<char> block(c.block.begin(), c.block.end());
    PfMultiSelection out;
    EXPECT_EQ(PfParseMultiSelection(block.data(), block.size(), &out), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(out.folder, c.folder);
    EXPECT_EQ(out.names, c.names);
  }
}

TEST(MultiSelection, BuildsTheResultOrOnlyTheNeededSize) {
  const std::vector<std::string> two = {"a.tif", "b.tif"};
  const std::string expect("/d\0a.tif\0b.tif\0\0", 16);
  // A null buffer of size 0 just asks for the size.
  EXPECT_EQ(PfBuildMultiSelection("/d", two, nullptr, 0), expect.size());
  std::vector<char> exact(expect.size());
  EXPECT_EQ(PfBuildMultiSelection("/d", two, exact.data(), exact.size()), expect.size());
  EXPECT_EQ(std::string(exact.begin(), exact.end()), expect);

  // One byte short: the needed size, 16, goes into the first two bytes, low byte first, and the
  // third keeps its 'z'.
  std::vector<char> small(expect.size() - 1, 'z');
  EXPECT_EQ(PfBuildMultiSelection("/d", two, small.data(), small.size()), expect.size());
  EXPECT_EQ(small[0], static_cast<char>(expect.size()));
  EXPECT_EQ(small[1], 0);
  EXPECT_EQ(small[2], 'z');

  char one[32];
  // A single name is joined to its folder: 8 characters and two NULs make 10.
  EXPECT_EQ(PfBuildMultiSelection("/d", {"a.tif"}, one, sizeof one), 10u);
  EXPECT_EQ(std::string(one, 10), std::string("/d/a.tif\0\0", 10));
}

}  // namespace
