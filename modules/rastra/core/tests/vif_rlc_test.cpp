// VIF and overlay RLC files byte for byte: records as pairs counted from the
// right edge, the overlay file's head, description block and directory, and
// the resolution the reader takes from them.
#include <cmath>
#include <cstring>

#include "damaged_file.h"
#include "run_pair_test_util.h"

namespace raster_test {
namespace {

using VifRlcTest = rastra_test::CoreTest;

const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);

// The description block and directory the overlay writer appends after
// records ending at `blockAt`, from the format's tables.
Bytes Trailer(uint32_t blockAt, int lines, int width, double dpi) {
  Bytes block(208, 0);
  auto le16 = [](Bytes& b, size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  };
  auto le32 = [&](Bytes& b, size_t at, uint32_t v) {
    le16(b, at, int(v & 0xFFFF));
    le16(b, at + 2, int(v >> 16));
  };
  auto real = [](Bytes& b, size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(bits >> (8 * i));
  };
  le16(block, 0, 0x4D4D);
  le16(block, 4, lines);
  le16(block, 6, width);
  real(block, 24, 1.0);
  real(block, 32, dpi);
  le16(block, 48, 0xFFFF);
  le16(block, 54, 1);
  le16(block, 56, 7);
  Bytes dir(344, 0);
  const uint8_t signature[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x1A, 0x55, 0x64, 0x73, 0x82, 0x43, 0x4A};
  std::memcpy(dir.data(), signature, 16);
  le16(dir, 16, 0x4949);
  le16(dir, 18, 0xFFFF);
  le16(dir, 20, 2);
  le16(dir, 22, 2);
  // Entry 0: the records; entry 1: the description block.
  le16(dir, 24, 1), le16(dir, 26, 2), le16(dir, 28, 2), le16(dir, 30, 0), le32(dir, 32, 0), le32(dir, 36, blockAt);
  le16(dir, 40, 2), le16(dir, 42, 0), le16(dir, 44, 2), le16(dir, 46, 1), le32(dir, 48, blockAt), le32(dir, 52, 208);
  return Cat({block, dir});
}

TEST_F(VifRlcTest, RecordsAreWrittenAsTheFormatSays) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> black;
    Bytes vif;   // the VIF record
    Bytes rlc;   // the overlay record
  };
  const std::vector<Case> cases = {
      {"one black run from 10 to 19", {{10, 20}}, {0x01, 0x00, 0x50, 0x00, 0x5A, 0x00}, {0x00, 0x01, 0x00, 0x50, 0x00, 0x5A}},
      {"black runs 0-9 and 50-59, the rightmost first",
       {{0, 10}, {50, 60}},
       {0x02, 0x00, 0x28, 0x00, 0x32, 0x00, 0x5A, 0x00, 0x64, 0x00},
       {0x00, 0x02, 0x00, 0x28, 0x00, 0x32, 0x00, 0x5A, 0x00, 0x64}},
      {"a white line is the single word 0", {}, {0x00, 0x00}, {0x00, 0x00}},
      {"a black line", {{0, 100}}, {0x01, 0x00, 0x00, 0x00, 0x64, 0x00}, {0x00, 0x01, 0x00, 0x00, 0x00, 0x64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes line = SpansLine(100, c.black);
    ASSERT_EQ(0, WriteImage(Path("golden.vif"), CI_TYPE_VIF, kRuns, {line}));
    EXPECT_EQ(Cat({{0x01, 0x00, 0x64, 0x00}, c.vif}), ReadAll(Path("golden.vif")));
    ASSERT_EQ(0, WriteImage(Path("golden.rlc"), CI_TYPE_RLC, kRuns, {line}, -1, 300));
    const uint32_t blockAt = uint32_t(4 + c.rlc.size());
    EXPECT_EQ(Cat({{0x00, 0x01, 0x00, 0x64}, c.rlc, Trailer(blockAt, 1, 100, 300.0)}), ReadAll(Path("golden.rlc")));
  }
}

// A record of W = 100 is read back as runs over 104 pixels: white up to the
// next whole byte; an end past the width is cut at it.
TEST_F(VifRlcTest, RecordsAreReadBackToAWholeByte) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pairs;
    Bytes runs;
  };
  const std::vector<Case> cases = {
      {"black 10 to 19", {{80, 90}}, {0x8A, 0x0A, 0xD4}},
      {"black 0-9 and 50-59", {{40, 50}, {90, 100}}, {0x0A, 0xA8, 0x0A, 0xAC}},
      {"a pair past the width cut at it", {{10, 120}}, {0x5A, 0x8E}},
      {"no black", {}, {0xE8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool big : {false, true}) {
      Bytes file = Words({1, 100, int(c.pairs.size())}, big);
      for (auto [s, e] : c.pairs) {
        const Bytes w = Words({s, e}, big);
        file.insert(file.end(), w.begin(), w.end());
      }
      const std::string path = Path(big ? "read.rlc" : "read.vif");
      WriteAll(path, file);
      const ReadResult r = ReadImage(path, big ? CI_TYPE_RLC : CI_TYPE_VIF);
      ASSERT_EQ(1u, r.lines.size());
      EXPECT_EQ(c.runs, r.lines[0].bytes);
      EXPECT_EQ(CI_FORM_RUNS, r.lines[0].desc.form);
      EXPECT_EQ(-1, r.end);
      // Neither file states a resolution.
      EXPECT_EQ(300, r.info.resolution);
      EXPECT_EQ(0, r.info.res_known);
    }
  }
}

TEST_F(VifRlcTest, OverlayResolutionComesFromTheDirectory) {
  const std::string path = Path("dpi.rlc");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RLC, kRuns, {SpansLine(50, {{1, 2}})}, -1, 400));
  ReadResult r = ReadImage(path, CI_TYPE_RLC);
  EXPECT_EQ(400, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  const Bytes whole = ReadAll(path);
  // Without its directory the file reads at 300 dpi.
  WriteAll(path, CutTo(whole, whole.size() - 552));
  r = ReadImage(path, CI_TYPE_RLC);
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(0, r.info.res_known);
  EXPECT_EQ(1u, r.lines.size());
  // A resolution that is no number of dots is not taken.
  for (double dpi : {0.0, -72.0, 1e300, double(NAN)}) {
    Bytes copy = whole;
    uint64_t bits;
    std::memcpy(&bits, &dpi, 8);
    for (int i = 0; i < 8; ++i) copy[whole.size() - 552 + 32 + size_t(i)] = uint8_t(bits >> (8 * i));
    WriteAll(path, copy);
    r = ReadImage(path, CI_TYPE_RLC);
    EXPECT_EQ(300, r.info.resolution) << dpi;
    EXPECT_EQ(1u, r.lines.size());
  }
}

// With the directory there, the records end where its image entry says: a
// head that states more lines than the records hold fails at the first
// missing line instead of reading the trailer as records.
TEST_F(VifRlcTest, OverlayRecordsEndAtTheDirectorysImageEntry) {
  const std::string path = Path("bounded.rlc");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RLC, kRuns, {SpansLine(16, {{0, 3}}), SpansLine(16, {})}));
  const Bytes whole = ReadAll(path);
  WriteAll(path, WithField(whole, 0, 3, 2, true));
  const DamagedRead r = ReadDamaged(path, CI_TYPE_RLC);
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(2, r.delivered);
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
  // An image entry or description block past the file's end is corrupt.
  const size_t dir = whole.size() - 344;
  for (size_t field : {dir + 24 + 12, dir + 40 + 8}) {
    WriteAll(path, WithField(whole, field, 0x7FFFFFFF, 4, false));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), OpenRead(path, CI_TYPE_RLC).error);
  }
}

TEST_F(VifRlcTest, FilesAreRecognisedByName) {
  ASSERT_EQ(0, WriteImage(Path("name.vif"), CI_TYPE_VIF, kRuns, {SpansLine(9, {{2, 4}})}));
  EXPECT_EQ(CI_TYPE_VIF, ci_filetype(Path("name.vif").c_str()));
  EXPECT_EQ(CI_TYPE_VIF, ci_recognize(Path("name.vif").c_str()));
  ASSERT_EQ(0, WriteImage(Path("name.rlc"), CI_TYPE_RLC, kRuns, {SpansLine(9, {{2, 4}})}));
  EXPECT_EQ(CI_TYPE_RLC, ci_recognize(Path("name.rlc").c_str()));
}

}  // namespace
}  // namespace raster_test
