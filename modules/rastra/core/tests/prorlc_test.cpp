// Pro Scan RLC files byte for byte: the 24-byte header, records as start and
// end pixels, the validity test and the ".rlc" probe.
#include "damaged_file.h"
#include "formats/runlength/prorlcfr.h"
#include "run_pair_test_util.h"

namespace raster_test {
namespace {

using ProRlcTest = rastra_test::CoreTest;

const ci_pixdesc kRuns = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);

// Builds the expected header with the high byte first: magic and version (8 bytes), lines and
// width as 16-bit words, the resolution, the extension count at offset 16, the extension records,
// then the last word. Without extensions that is 24 bytes. The count is stored in a single byte,
// so it holds at most 255 records.
Bytes Header(int lines, int width, uint32_t dpi, std::initializer_list<Bytes> extensions = {}, uint32_t last = 0) {
  Bytes h = Cat({{'R', 'L', 'C', 0, 0, 0, 0, 1}, Words({lines, width}, true),
                 {uint8_t(dpi >> 24), uint8_t(dpi >> 16), uint8_t(dpi >> 8), uint8_t(dpi)},
                 {0, 0, 0, uint8_t(extensions.size())}});
  for (const Bytes& e : extensions) h.insert(h.end(), e.begin(), e.end());
  const Bytes l = {uint8_t(last >> 24), uint8_t(last >> 16), uint8_t(last >> 8), uint8_t(last)};
  h.insert(h.end(), l.begin(), l.end());
  return h;
}

// A record is a count of black runs, then a start and an end for each as 16-bit words. The end is
// the pixel after the run: black from 10 to 19 is stored as 0x0A and 0x14, which is 10 and 20.
TEST_F(ProRlcTest, FilesAreWrittenAsTheHeaderTableSays) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> black;
    Bytes record;
  };
  const std::vector<Case> cases = {
      {"black from 10 to 19", {{10, 20}}, {0x00, 0x01, 0x00, 0x0A, 0x00, 0x14}},
      {"two runs, left to right", {{0, 10}, {50, 60}}, {0x00, 0x02, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x32, 0x00, 0x3C}},
      {"a white line is the single word 0", {}, {0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("golden.rlc");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_PRO_RLC, kRuns, {SpansLine(100, c.black)}, -1, 300));
    EXPECT_EQ(Cat({Header(1, 100, 300), c.record}), ReadAll(path));
  }
}

// In the expected runs the top bit marks white and the low seven bits hold the length. 0x8A, 0x0A,
// 0xD4 is 10 white, 10 black and 84 white: 104 pixels, the width of 100 rounded up to 13 whole
// bytes.
TEST_F(ProRlcTest, RecordsAreReadBackToAWholeByte) {
  struct Case {
    const char* what;
    Bytes record;
    Bytes runs;
  };
  const std::vector<Case> cases = {
      {"black from 10 to 19", {0x00, 0x01, 0x00, 0x0A, 0x00, 0x14}, {0x8A, 0x0A, 0xD4}},
      {"an end of 120 cut at 100, then white to 104", {0x00, 0x01, 0x00, 0x5A, 0x00, 0x78}, {0xDA, 0x0A, 0x84}},
      {"a run over 127 pixels is split", {0x00, 0x01, 0x00, 0x00, 0x00, 0x64}, {0x64, 0x84}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("read.rlc");
    WriteAll(path, Cat({Header(1, 100, 200), c.record}));
    const ReadResult r = ReadImage(path, CI_TYPE_PRO_RLC);
    EXPECT_EQ(200, r.info.resolution);
    EXPECT_EQ(1, r.info.res_known);
    ASSERT_EQ(1u, r.lines.size());
    EXPECT_EQ(c.runs, r.lines[0].bytes);
    EXPECT_EQ(-1, r.end);
  }
  // The end 0x012C is 300, more than one run byte can hold, so the black comes back as 127 + 127 +
  // 46, and 4 white pixels fill the line up to 304.
  WriteAll(Path("long.rlc"), Cat({Header(1, 300, 0), {0x00, 0x01, 0x00, 0x00, 0x01, 0x2C}}));
  const ReadResult r = ReadImage(Path("long.rlc"), CI_TYPE_PRO_RLC);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ((Bytes{0x7F, 0x7F, 0x2E, 0x84}), r.lines[0].bytes);
  // A resolution of 0 is taken as 300, not known.
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(0, r.info.res_known);
}

// Extension records are passed over, but a file with any is not valid.
TEST_F(ProRlcTest, ExtensionRecordsAndTheLastWord) {
  const Bytes record = {0x00, 0x00};
  struct Case {
    const char* what;
    Bytes file;
    int opened;  // prorlcfr_open's result
    int valid;
  };
  // An open that succeeds returns the offset of the first record: 24, or 32 behind one 8-byte
  // extension record. A wrong magic, version or last word still opens and is caught only by the
  // validity test. The cut at 18 bytes falls inside the extension count, which occupies offsets 16
  // to 19.
  const std::vector<Case> cases = {
      {"no extension", Cat({Header(1, 8, 300), record}), 24, 1},
      {"one extension record", Cat({Header(1, 8, 300, {Bytes(8, 0)}), record}), 32, 0},
      {"a last word that is not 0", Cat({Header(1, 8, 300, {}, 5), record}), 24, 0},
      {"another magic", Spoiled(Cat({Header(1, 8, 300), record}), 2, 1, 'E'), 24, 0},
      {"another version", WithField(Cat({Header(1, 8, 300), record}), 4, 2, 4, true), 24, 0},
      {"more extension records than the file holds", WithField(Cat({Header(1, 8, 300), record}), 16, 0x7FFFFFFF, 4, true), ci_err(CI_E_CORRUPT), 0},
      {"cut inside the header", CutTo(Header(1, 8, 300), 18), ci_err(CI_E_CORRUPT), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("ext.rlc");
    WriteAll(path, c.file);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    // The validity test takes no argument and judges the header read by the last open, so it has
    // to run after this call and before prorlcfr_free.
    EXPECT_EQ(c.opened, prorlcfr_open(f));
    if (c.opened > 0) {
      EXPECT_EQ(c.valid, prorlcfr_valid());
    }
    std::fclose(f);
    prorlcfr_free();
    // A file this reader refuses is not taken for Pro Scan by its name.
    if (!c.valid) {
      EXPECT_NE(CI_TYPE_PRO_RLC, ci_filetype(path.c_str()));
    }
  }
}

// Both formats are written to the same path, so the name cannot tell them apart and the probe has
// to decide by content. The second half checks that a plain RLC file is still recognised once the
// Pro Scan test has turned it down.
TEST_F(ProRlcTest, TheRlcProbeTakesProScanFirst) {
  ASSERT_EQ(0, WriteImage(Path("probe.rlc"), CI_TYPE_PRO_RLC, kRuns, {SpansLine(9, {{2, 4}})}));
  EXPECT_EQ(CI_TYPE_PRO_RLC, ci_filetype(Path("probe.rlc").c_str()));
  EXPECT_EQ(CI_TYPE_PRO_RLC, ci_recognize(Path("probe.rlc").c_str()));
  ASSERT_EQ(0, WriteImage(Path("probe.rlc"), CI_TYPE_RLC, kRuns, {SpansLine(9, {{2, 4}})}));
  EXPECT_EQ(CI_TYPE_RLC, ci_filetype(Path("probe.rlc").c_str()));
}

}  // namespace
}  // namespace raster_test
