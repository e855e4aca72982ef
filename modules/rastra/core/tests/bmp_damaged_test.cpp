// The Windows bitmap reader on damaged copies of whole files: cut at
// several points, the data offset and the sizes raised past the file, bytes
// spoiled. Each is refused, or fails at the first row it cannot deliver, or
// (where the damage cannot be told from an image) reads as a whole image;
// never a shorter image, a crash or a hang.
#include "damaged_file.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using BmpDamage = rastra_test::CoreTest;

uint32_t Le32At(const Bytes& b, size_t at) { return rastra_test::Le32(b.data() + at); }

// Stores the rows top-down (the writer's option) or bottom-up.
void SetTopDown(bool topDown) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BMP;
  block.words[2] = topDown ? 1 : 0;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
}

// A whole file of our writer (damaged_file.h).
Bytes WholeFile(const std::string& path, const ci_pixdesc& desc, int bytes, int height, int width, uint32_t seed) {
  return raster_test::WholeFile(path, CI_TYPE_BMP, desc, bytes, height, width, seed);
}

using Fixture = WholeFileCase;

TEST_F(BmpDamage, EveryDamagedCopyIsReported) {
  ci_pixdesc palette16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  Noise noise(8);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) palette.palette[i][c] = palette16.palette[i][c] = noise.Next();
  const Fixture fixtures[] = {
      {"1 bit, 101 x 9", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), 13, 9, 101},
      {"4 bits, 13 x 7", palette16, 7, 7, 13},
      {"8-bit grey, 101 x 9", Desc(CI_KIND_GREY), 101, 9, 0},
      {"256 colours, 9 x 5", palette, 9, 5, 0},
      {"24 bits, 13 x 7", Desc(CI_KIND_COLOUR, CI_FORM_RGB), 39, 7, 0},
  };
  uint32_t seed = 1;
  for (bool topDown : {false, true}) {
    for (const Fixture& fx : fixtures) {
      SCOPED_TRACE(std::string(fx.what) + (topDown ? ", top-down" : ", bottom-up"));
      SetTopDown(topDown);
      const std::string path = Path("whole.bmp");
      const Bytes whole = WholeFile(path, fx.desc, fx.bytes, fx.height, fx.width, seed++);
      ASSERT_GT(whole.size(), 54u);
      const DamagedRead good = ReadDamaged(path, CI_TYPE_BMP);
      ASSERT_TRUE(good.opened);
      ASSERT_EQ(fx.height, good.delivered);
      ASSERT_EQ(-1, good.end);

      const uint32_t offset = Le32At(whole, 10);
      const int32_t height = static_cast<int32_t>(Le32At(whole, 22));
      const uint32_t width = Le32At(whole, 18);
      const uint32_t size = static_cast<uint32_t>(whole.size());
      std::vector<Damaged> fails = CutCopies(whole, offset);
      fails.push_back({"cut inside the information header", CutTo(whole, 30)});
      fails.push_back({"cut at the data offset", CutTo(whole, offset)});
      fails.push_back({"a data offset past the file", WithField(whole, 10, size + 16, 4, false)});
      fails.push_back({"a data offset at the file's end", WithField(whole, 10, size, 4, false)});
      fails.push_back({"a data offset one row late", WithField(whole, 10, offset + 4, 4, false)});
      fails.push_back({"one row more than the file holds",
                       WithField(whole, 22, uint32_t(height < 0 ? height - 1 : height + 1), 4, false)});
      fails.push_back({"many rows more than the file hold",
                       WithField(whole, 22, uint32_t(height < 0 ? -100000 : 100000), 4, false)});
      fails.push_back({"rows wider than the file holds", WithField(whole, 18, width * 4, 4, false)});
      fails.push_back({"a depth the reader does not know", WithField(whole, 28, 16, 2, false)});
      fails.push_back({"a compression the reader does not know", WithField(whole, 30, 1, 4, false)});
      fails.push_back({"an information header of another size", WithField(whole, 14, 12, 4, false)});
      fails.push_back({"no width", WithField(whole, 18, 0, 4, false)});
      ExpectDamageReported(Path("damaged"), CI_TYPE_BMP, fails);

      // Damage the reader cannot tell from an image: other pixels, a file
      // length or an image size that the rows do not use.
      const std::vector<Damaged> others = {
          {"rows spoiled", Spoiled(whole, offset + (size - offset) / 2, 16, 0x5A)},
          {"a file length past the file", WithField(whole, 2, size * 2, 4, false)},
          {"an image size past the file", WithField(whole, 34, size * 2, 4, false)},
          {"colours used beyond the depth", WithField(whole, 46, 100000, 4, false)},
      };
      ExpectDamageReported(Path("damaged"), CI_TYPE_BMP, others, false);
    }
  }
  SetTopDown(false);
}

// 24-bit rows of 16 bytes (5 pixels and one byte of padding): a file cut
// inside row 6 of 10, or by the last row's padding alone, is refused at the
// open as a corrupted image, top-down or bottom-up; the whole file reads.
TEST_F(BmpDamage, ACutFileIsRefusedAtTheOpen) {
  std::vector<Bytes> lines;
  for (int y = 0; y < 10; ++y) lines.push_back(Bytes(15, static_cast<uint8_t>(y)));
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    SetTopDown(topDown);
    const std::string path = Path("rows.bmp");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_BMP, Desc(CI_KIND_COLOUR, CI_FORM_RGB), lines));
    const Bytes whole = ReadAll(path);
    ASSERT_EQ(54u + 10 * 16, whole.size());
    for (size_t cut : {54 + 6 * 16 + size_t{1}, 54 + 6 * 16 + size_t{15}, whole.size() - 1}) {
      WriteAll(path, CutTo(whole, cut));
      const ReadResult r = ReadImage(path, CI_TYPE_BMP);
      EXPECT_EQ(ci_err(CI_E_CORRUPT), r.info.error) << cut;
      EXPECT_TRUE(r.lines.empty()) << cut;
    }
    WriteAll(path, whole);
    const ReadResult r = ReadImage(path, CI_TYPE_BMP);
    ASSERT_EQ(0, r.info.error);
    ASSERT_EQ(10u, r.lines.size());
    EXPECT_EQ(-1, r.end);
  }
  SetTopDown(false);
}

}  // namespace
}  // namespace raster_test
