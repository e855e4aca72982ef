// Damaged copies of JPEG files: cut at several points, a block of the
// entropy-coded data spoiled, a marker length past the end of the file, a
// frame that states more lines than the data holds. Each is refused at the
// open or fails at a line, never passes for a shorter or a whole image,
// never delivers a line that differs from the intact file's, and the
// library writes nothing to standard error.
#include <map>

#include "damaged_file.h"
#include "jpeg_test_util.h"

namespace raster_test {
namespace {

class JpegDamaged : public rastra_test::CoreTest {};

Bytes Pattern(int width, int height, int components) {
  Bytes s;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        s.push_back(static_cast<uint8_t>((x * 7 + y * 5 + c * 80 + ((x / 5 + y / 3) % 2) * 60) & 0xFF));
  return s;
}

// Offset of the first marker `code` in the file's header part.
size_t MarkerAt(const Bytes& f, int code) {
  size_t at = 2;
  while (at + 4 <= f.size() && f[at] == 0xFF) {
    if (f[at + 1] == code) return at;
    at += 2 + size_t(f[at + 2] << 8 | f[at + 3]);
  }
  return 0;
}

TEST_F(JpegDamaged, EveryDamagedCopyIsReportedAndNoDamagedLineDelivered) {
  // 101 x 37 pixels. Where the table names a count, it is the lines
  // delivered before the error:
  //   - one byte short of the end, only the end marker is cut: every line
  //     is whole but the last, which reports the damage. The arithmetic
  //     decoder cannot tell data that was all there from data that ended, so
  //     there the last iMCU row fails (from its first line, 32 - 2 with the
  //     2 x 2 chroma taken as context);
  //   - a frame of 74 lines over the data of 37: the data holds whole MCU
  //     rows (40 lines of 8, 48 of 16 for 2 x 2 chroma, less the 2 lines
  //     that take the next row as context); a progressive colour file codes
  //     its luma plane alone, in block rows of 8 lines, so its third MCU
  //     row (lines 32 to 47) lacks its second half. Arithmetic-coded data
  //     that ends at a marker is to be decoded from zero data, which the
  //     coding allows: that copy is a valid file of 74 lines.
  struct Kind {
    const char* what;
    int components;
    bool progressive, arithmetic;
    int oneShort, frame;
  } kinds[] = {
      {"grey", 1, false, false, 36, 40},
      {"colour", 3, false, false, 36, 46},
      {"colour, arithmetic coding", 3, false, true, 30, 74},
      {"colour, progressive", 3, true, false, 36, 30},
      {"grey, progressive", 1, true, false, 36, 40},
  };
  for (const Kind& k : kinds) {
    JpegSpec s;
    s.width = 101;
    s.height = 37;
    s.components = k.components;
    s.space = k.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    s.progressive = k.progressive;
    s.arithmetic = k.arithmetic;
    s.samples = Pattern(s.width, s.height, k.components);
    const std::string good = Path("whole.jpg");
    ASSERT_TRUE(MakeJpeg(good, s)) << k.what;
    const Bytes whole = ReadAll(good);
    const ReadResult intact = ReadImage(good, CI_TYPE_JPEG);
    ASSERT_EQ(size_t(s.height), intact.lines.size()) << k.what;
    const std::vector<Scan> scans = ScansOf(whole);
    ASSERT_FALSE(scans.empty()) << k.what;
    const size_t dqt = MarkerAt(whole, 0xDB), sos = MarkerAt(whole, 0xDA);
    ASSERT_NE(0u, dqt) << k.what;
    ASSERT_NE(0u, sos) << k.what;

    std::vector<Damaged> copies = CutCopies(whole, scans[0].begin);
    copies.push_back(
        {"a block of the data spoiled with 0xFF", Spoiled(whole, (scans[0].begin + scans[0].end) / 2, 8, 0xFF)});
    copies.push_back({"a table length past the end", WithField(whole, dqt + 2, 0xFFFF, 2, true)});
    copies.push_back({"a scan header length past the end", WithField(whole, sos + 2, 0xFFFF, 2, true)});
    copies.push_back(
        {"a frame of twice the lines", WithField(whole, size_t(FrameOf(whole).height_at), 2u * 37u, 2, true)});
    const std::map<std::string, int> counts = {{"cut one byte short of the end", k.oneShort},
                                               {"a frame of twice the lines", k.frame}};

    for (const Damaged& d : copies) {
      const std::string what = std::string(k.what) + ", " + d.what;
      const std::string path = Path("damaged.jpg");
      WriteAll(path, d.bytes);
      StderrCapture capture(Path("stderr.txt"));
      const DamagedRead r = ReadDamaged(path, CI_TYPE_JPEG);
      const std::string messages = capture.Finish();
      EXPECT_EQ("", messages) << what;
      EXPECT_TRUE(DamageReported(r)) << what;
      const auto count = counts.find(d.what);
      const bool valid = count != counts.end() && count->second == r.height;
      if (!valid) {
        EXPECT_FALSE(r.opened && r.end == -1) << what << ": read as a whole image";
      }
      if (count != counts.end()) {
        EXPECT_EQ(count->second, r.delivered) << what;
      }
      if (r.opened) ExpectIntactLines(intact, ReadCaught(path, Path("stderr.txt")), what);
    }
  }
}

}  // namespace
}  // namespace raster_test
