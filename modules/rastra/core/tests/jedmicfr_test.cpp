// The JEDMICS C4 reader: headers it takes and refuses, a file built by hand
// with a raw and a coded tile, the tile grid without a count byte, seeking,
// and damaged copies of the writer's files.
#include "formats/cad/jedmicfr.h"

#include "damaged_file.h"
#include "grp4_test_util.h"
#include "formats/cad/jedmic_format.h"

namespace raster_test {
namespace {

using g4test::Image;
using g4test::Pixels;
using JedmicReader = rastra_test::CoreTest;

const ci_pixdesc kPacked = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

std::vector<Bytes> PackedLines(const Image& img) {
  std::vector<Bytes> lines;
  for (const Pixels& px : img) lines.push_back(g4test::packedOf(px));
  return lines;
}

// A drawing whose second tile of the first row is noise (stored raw).
Image DrawingWithNoise(int width, int height, unsigned seed) {
  Image img = g4test::drawing(width, height, seed);
  uint32_t state = seed;
  for (size_t y = 0; y < 512 && y < img.size(); ++y)
    for (size_t x = 512; x < 1024 && x < img[y].size(); ++x) {
      state = state * 1103515245u + 12345u;
      img[y][x] = uint8_t((state >> 16) & 1);
    }
  return img;
}

// The bits of a code string as bytes, zero bits to the byte.
Bytes BytesOfBits(const std::string& bits) {
  Bytes out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

// A header of one image: index at 128, data behind `tiles` entries.
Bytes Header(uint32_t lines, uint32_t lineBytes, int tiles, uint32_t resolution) {
  Bytes h(128, 0);
  jedmic::Image im;
  im.index_at = 128;
  im.lines = lines;
  im.line_bytes = lineBytes;
  im.data_at = 128 + 4 * uint32_t(tiles);
  im.count = uint32_t(tiles);
  jedmic::PutImage(h.data(), im);
  h[28] = 0;
  h[29] = 1;
  h[36] = 4;
  h[38] = uint8_t(resolution);
  h[39] = uint8_t(resolution >> 8);
  return h;
}

// Two lines of 1024 pixels in two tiles made by hand: tile 1 raw (rows of
// 0xF0 and 0x3C bytes, 1 = black), tile 2 coded (a black line, then white).
TEST_F(JedmicReader, ARawAndACodedTileMadeByHand) {
  Bytes raw(32768, 0);
  std::fill_n(raw.begin(), 64, 0xF0);
  std::fill_n(raw.begin() + 64, 64, 0x3C);
  const std::string h = g4test::codeString(ci_horizontal);
  std::string bits = h + g4test::runString(true, {}, 0) + g4test::runString(false, {512}, 0);
  bits += h + g4test::runString(true, {512}, 0) + g4test::runString(false, {}, 0);
  bits += std::string(510, '1') + g4test::codeString(ci_eol) + g4test::codeString(ci_eol);
  Bytes coded = BytesOfBits(bits);
  coded.resize((coded.size() + 3) / 4 * 4, 0);
  Bytes f = Header(2, 128, 2, 0);
  const uint8_t entries[] = {1, 0x80, 0x00, 0x80, 2, 0, uint8_t(coded.size()), uint8_t(coded.size() >> 8)};
  f.insert(f.end(), std::begin(entries), std::end(entries));
  f.insert(f.end(), raw.begin(), raw.end());
  f.insert(f.end(), coded.begin(), coded.end());
  const std::string path = Path("hand.c4");
  WriteAll(path, f);

  const ReadResult r = ReadImage(path, CI_TYPE_JEDMICS);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(1024, r.info.width);
  EXPECT_EQ(2, r.info.height);
  EXPECT_EQ(300, r.info.resolution) << "resolution 0 is taken as 300";
  EXPECT_EQ(0, r.info.res_known);
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  EXPECT_EQ(CI_KIND_BILEVEL, r.info.pixdesc.kind);
  EXPECT_EQ(CI_FORM_RUNS, r.info.pixdesc.form);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  std::vector<int> first, second;
  for (int x = 0; x < 512; ++x) {
    first.push_back((x % 8) < 4 ? 1 : 0);
    second.push_back((x % 8) >= 2 && (x % 8) < 6 ? 1 : 0);
  }
  first.insert(first.end(), 512, 1);
  second.insert(second.end(), 512, 0);
  for (const Line& line : r.lines) EXPECT_EQ(CI_FORM_RUNS, line.desc.form);
  EXPECT_EQ(first, BlackPixels(r.lines[0], 1024));
  EXPECT_EQ(second, BlackPixels(r.lines[1], 1024));
}

// A header that is not the format's is refused as such (core error 1); one
// that is, but cannot describe its image, as a corrupted image (8).
TEST_F(JedmicReader, HeadersItRefuses) {
  const std::string path = Path("good.c4");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JEDMICS, kPacked, PackedLines(g4test::drawing(3000, 2000, 2))));
  const Bytes whole = ReadAll(path);
  struct Case {
    const char* what;
    Bytes file;
    int error;
  };
  const Case cases[] = {
      {"100 bytes", CutTo(whole, 100), ci_err(CI_E_HEADER)},
      {"index at 127", WithField(whole, 0, 127, 4, false), ci_err(CI_E_HEADER)},
      {"the word at 28 little-endian", WithField(whole, 28, 1, 2, false), ci_err(CI_E_HEADER)},
      {"kind 5", Spoiled(whole, 36, 1, 5), ci_err(CI_E_HEADER)},
      {"kind 0", Spoiled(whole, 36, 1, 0), ci_err(CI_E_HEADER)},
      {"no lines", WithField(whole, 4, 0, 2, false), ci_err(CI_E_CORRUPT)},
      {"no bytes per line", WithField(whole, 6, 0, 2, false), ci_err(CI_E_CORRUPT)},
      {"a count of 23 for 24 tiles", Spoiled(whole, 12, 1, 23), ci_err(CI_E_CORRUPT)},
      {"an index past the end", WithField(whole, 0, uint32_t(whole.size()) - 8, 4, false), ci_err(CI_E_CORRUPT)},
      {"an index at 4 GiB - 1", WithField(whole, 0, 0xFFFFFFFFu, 4, false), ci_err(CI_E_CORRUPT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = Path("bad.c4");
    WriteAll(bad, c.file);
    const o_i req = OpenRead(bad, CI_TYPE_JEDMICS);
    EXPECT_EQ(0, req.handle);
    EXPECT_EQ(c.error, req.error);
  }
  // Kind 6 and a count byte of 0 are the format's: the grid comes from the
  // lines and bytes per line.
  Bytes unnumbered = Spoiled(Spoiled(whole, 36, 1, 6), 12, 1, 0);
  WriteAll(path, unnumbered);
  const ReadResult r = ReadImage(path, CI_TYPE_JEDMICS);
  EXPECT_EQ(0, r.info.error);
  EXPECT_EQ(2000u, r.lines.size());
  EXPECT_EQ(-1, r.end);
}

// Seeking forward across tile rows and back gives the lines that reading
// through gives.
TEST_F(JedmicReader, SeekingGivesTheLinesReadingThroughGives) {
  const Image src = DrawingWithNoise(1600, 1700, 5);
  const std::string path = Path("seek.c4");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JEDMICS, kPacked, PackedLines(src)));
  OpenedImage image(path, CI_TYPE_JEDMICS);
  ASSERT_TRUE(image.ok());
  for (int target : {700, 701, 1535, 1536, 100, 0, 511, 512, 1699, 3, 1024}) {
    SCOPED_TRACE("line " + std::to_string(target));
    Line line;
    ASSERT_EQ(0, image.SeekRead(target, line));
    std::vector<int> expect(1600);
    for (int x = 0; x < 1600; ++x) expect[size_t(x)] = src[size_t(target)][size_t(x)] ? 0 : 1;
    EXPECT_EQ(expect, BlackPixels(line, 1600));
  }
  EXPECT_EQ(0, image.Seek(1700));
  Line line;
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(-1, image.error());
}

// A buffer too small for a line's runs fails with error 19.
TEST_F(JedmicReader, ALineLargerThanTheBufferIsError19) {
  const std::string path = Path("small.c4");
  Image src(1, Pixels(1024, 1));
  for (size_t x = 0; x < 1024; x += 2) src[0][x] = 0;
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JEDMICS, kPacked, PackedLines(src)));
  OpenedImage image(path, CI_TYPE_JEDMICS, 100);
  ASSERT_TRUE(image.ok());
  Line line;
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), image.error());
}

// Damaged copies of a writer's file: cut, tiles made longer or shorter, a
// coded tile flagged raw, a coded tile overwritten. Data that ends before
// the image is an error, never a shorter image.
TEST_F(JedmicReader, DamagedFilesAreReported) {
  const std::string path = Path("whole.c4");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JEDMICS, kPacked, PackedLines(DrawingWithNoise(1100, 1300, 8))));
  const Bytes whole = ReadAll(path);
  const jedmic::Header h = jedmic::HeaderOf(whole.data());
  ASSERT_EQ(9u, h.main.count);  // 3 x 3 tiles, the second raw
  ASSERT_EQ(0x80, whole[128 + 4 + 1]);
  const size_t e0 = 128, e2 = 128 + 8;
  const uint32_t len0 = uint32_t(whole[e0 + 2] | whole[e0 + 3] << 8);
  const size_t tile0 = h.main.data_at;
  std::vector<Damaged> copies = CutCopies(whole, 128);
  // The last of them is cut in the overview, which the reader does not read
  // (below); the main image's last tile ends where the overview begins.
  copies.pop_back();
  copies.push_back({"cut inside the last main tile", CutTo(whole, h.overview.index_at - 1)});
  copies.push_back({"the first tile 4 bytes longer", WithField(whole, e0 + 2, len0 + 4, 2, false)});
  copies.push_back({"the first tile 4 bytes shorter", WithField(whole, e0 + 2, len0 - 4, 2, false)});
  copies.push_back({"the raw tile one byte shorter", WithField(whole, e0 + 4 + 2, 32767, 2, false)});
  copies.push_back({"a coded tile flagged raw", Spoiled(whole, e2 + 1, 1, 0x80)});
  copies.push_back({"the first tile's code overwritten", Spoiled(whole, tile0 + 8, 24, 0x00)});
  copies.push_back({"the first tile empty", WithField(whole, e0 + 2, 0, 2, false)});
  copies.push_back({"the last tile past the end", WithField(whole, 128 + 8 * 4 + 2, 0xFFFF, 2, false)});
  ExpectDamageReported(Path("damaged"), CI_TYPE_JEDMICS, copies);

  // A file cut in its overview still holds the whole main image.
  const std::string cut = Path("overview-cut.c4");
  WriteAll(cut, CutTo(whole, whole.size() - 1));
  const DamagedRead r = ReadDamaged(cut, CI_TYPE_JEDMICS);
  EXPECT_EQ(-1, r.end);
  EXPECT_EQ(1300, r.delivered);
}

}  // namespace
}  // namespace raster_test
