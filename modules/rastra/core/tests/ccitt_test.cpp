// The CCITT line encoder of the printer drivers: blocks of K lines, end of
// line codes, tiles, output limits and line conversion.
#include "printers/ccitt.h"

#include <gtest/gtest.h>

#include "grp4_test_util.h"
#include "codecs/grp4fr.h"

using namespace g4test;

namespace {

// A run-length line over run bytes with their terminator.
ci_line runLine(std::vector<uint8_t>& runs) {
  ci_line line{};
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_RUNS;
  line.length = int(runs.size() - 1);
  line.buffer = runs.data();
  line.capacity = int(runs.size());
  return line;
}

// Codes an image; the bytes of all calls one after the other.
std::vector<uint8_t> encodeImage(const Image& img) {
  std::vector<uint8_t> all, out(1 << 20);
  int index = 0;
  for (const Pixels& px : img) {
    std::vector<uint8_t> runs = runsOf(px);
    ci_line line = runLine(runs);
    const int n = ccitt_encode(out.data(), int(out.size()), &line, index++);
    EXPECT_GE(n, 0);
    all.insert(all.end(), out.begin(), out.begin() + std::max(n, 0));
  }
  ci_line end{};
  const int n = ccitt_encode(out.data(), int(out.size()), &end, index);
  EXPECT_GE(n, 0);
  all.insert(all.end(), out.begin(), out.begin() + std::max(n, 0));
  return all;
}

// Decodes `lines` 2-D lines from a white reference line, then expects the
// end of facsimile block and moves past it to the next byte.
Image decodeBlock(g4_source& src, int width, int lines) {
  g4_line ref, cur;
  EXPECT_TRUE(g4_line_white(ref, width));
  Image img;
  for (int y = 0; y < lines; ++y) {
    EXPECT_EQ(g4_decode_2d(src, ref, cur, width), 0) << "line " << y;
    std::vector<uint8_t> runs(size_t(width) + 8);
    img.push_back(pixelsOfRuns(runs.data(), g4_line_runs(cur, 0, runs.data(), int(runs.size()))));
    std::swap(ref, cur);
  }
  // The end of facsimile block: the decoder stops at its first end-of-line
  // code; the second one and the zero fill follow.
  EXPECT_EQ(g4_decode_2d(src, ref, cur, width), -1) << "end of facsimile block";
  EXPECT_EQ(g4_source_find_eol(src), 0);
  g4_source_align(src);
  g4_line_free(ref);
  g4_line_free(cur);
  return img;
}

Image rows(const Image& img, int first, int count) {
  return Image(img.begin() + first, img.begin() + std::min<int>(int(img.size()), first + count));
}

}  // namespace

TEST(Ccitt, BlocksOfKLinesRestartOnWhite) {
  const Image img = drawing(500, 10, 4);
  ccitt_setup(256, 256, 2, 0, 4, 0, 1);
  const std::vector<uint8_t> data = encodeImage(img);
  g4_source src;
  g4_source_memory(src, data.data(), int64_t(data.size()), false);
  EXPECT_EQ(firstDifference(decodeBlock(src, 500, 4), rows(img, 0, 4)), -1);
  EXPECT_EQ(firstDifference(decodeBlock(src, 500, 4), rows(img, 4, 4)), -1);
  EXPECT_EQ(firstDifference(decodeBlock(src, 500, 2), rows(img, 8, 2)), -1);
  EXPECT_EQ(g4_source_tell(src), int64_t(data.size()) * 8);
  g4_source_free(src);
}

TEST(Ccitt, OneBlockWithoutEndCodesWhenAskedSo) {
  // K = 0: one block; EOFB off: the image ends with zero fill only. Four
  // white lines are four V0 bits in one byte.
  ccitt_setup(256, 256, 2, 0, 0, 0, 0);
  EXPECT_EQ(encodeImage(Image(4, Pixels(100, 1))), std::vector<uint8_t>{0xF0});
  ccitt_setup(256, 256, 2, 0, 0, 0, 1);
  const std::vector<uint8_t> data = encodeImage(Image(4, Pixels(100, 1)));
  EXPECT_EQ(bitString(data.data(), data.size() * 8), "1111" + codeString(ci_eol) + codeString(ci_eol) + "0000");
}

TEST(Ccitt, OneDimensionalLinesAreByteAlignedWithOptionalEol) {
  const Pixels line = {0, 0, 1, 1, 1};  // starts black: white 0 first
  for (int eol : {0, 1}) {
    ccitt_setup(256, 256, 1, 0, 0, eol, 1);
    const std::vector<uint8_t> data = encodeImage(Image(2, line));
    std::string one = runString(true, {}, 0) + runString(false, {}, 2) + runString(true, {}, 3);
    if (eol) one += codeString(ci_eol);
    one.resize((one.size() + 7) / 8 * 8, '0');
    EXPECT_EQ(bitString(data.data(), data.size() * 8), one + one) << "eol " << eol;
  }
}

TEST(Ccitt, TilesEndWithEofbAndTheLastRowIsPaddedWhite) {
  const Image img = drawing(300, 40, 6);
  ccitt_setup(256, 16, 2, 1, 0, 0, 0);  // EOFB flag off: tiles end with it anyway
  const std::vector<uint8_t> data = encodeImage(img);
  g4_source src;
  g4_source_memory(src, data.data(), int64_t(data.size()), false);
  for (int row = 0; row < 3; ++row) {
    for (int t = 0; t < 2; ++t) {
      Image expect;
      for (int y = row * 16; y < row * 16 + 16; ++y) {
        Pixels px(256, 1);
        if (y < 40)
          for (int x = 0; x < 256 && t * 256 + x < 300; ++x) px[size_t(x)] = img[size_t(y)][size_t(t * 256 + x)];
        expect.push_back(px);
      }
      EXPECT_EQ(firstDifference(decodeBlock(src, 256, 16), expect), -1) << "tile row " << row << " column " << t;
    }
  }
  EXPECT_EQ(g4_source_tell(src), int64_t(data.size()) * 8);
  g4_source_free(src);
}

TEST(Ccitt, TiledOneDimensionalCodingHasNoEndCodes) {
  ccitt_setup(16, 2, 1, 1, 0, 1, 1);
  // Two lines of 20 white: two tiles of 16, each line byte-aligned: tile 0
  // holds two white-16 lines, tile 1 two (white 4 + pad 12 = white 16) ones.
  const std::vector<uint8_t> data = encodeImage(Image(2, Pixels(20, 1)));
  std::string w16 = runString(true, {}, 16);
  w16.resize(8, '0');
  EXPECT_EQ(bitString(data.data(), data.size() * 8), w16 + w16 + w16 + w16);
}

TEST(Ccitt, OutputThatDoesNotFitIsRefused) {
  ccitt_setup(256, 256, 1, 0, 0, 1, 1);
  std::vector<uint8_t> runs = runsOf(drawing(1000, 1, 3)[0]);
  ci_line line = runLine(runs);
  uint8_t out[4];
  EXPECT_EQ(ccitt_encode(out, sizeof out, &line, 0), ci_err(CI_E_COMPLEX));
}

TEST(Ccitt, PackedLinesAreConvertedInTheCallersBuffer) {
  ccitt_setup(256, 256, 1, 0, 0, 0, 1);
  // 16 pixels: 8 black, 8 white, packed.
  uint8_t buffer[16] = {0x00, 0xFF};
  ci_line line{};
  line.pixdesc.kind = CI_KIND_BILEVEL;
  line.pixdesc.form = CI_FORM_PACKED;
  line.length = 2;
  line.buffer = buffer;
  line.capacity = sizeof buffer;
  uint8_t out[16];
  const int n = ccitt_encode(out, sizeof out, &line, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(line.pixdesc.form, CI_FORM_RUNS);
  EXPECT_EQ(line.length, 2);
  EXPECT_EQ(buffer[0], 0x08);
  EXPECT_EQ(buffer[1], 0x88);
  EXPECT_EQ(buffer[2], 0x00);
  std::string bits = runString(true, {}, 0) + runString(false, {}, 8) + runString(true, {}, 8);
  EXPECT_EQ(bitString(out, bits.size()), bits);
  ci_line end{};
  EXPECT_EQ(ccitt_encode(out, sizeof out, &end, 1), 0);
}
