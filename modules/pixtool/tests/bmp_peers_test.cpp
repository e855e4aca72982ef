// BMP files against netpbm and ImageMagick: the files BmpWriteFile writes
// (1, 4, 8, 24 and 32 bits) decoded by bmptopnm and by convert, and the files
// ppmtobmp and convert write read by BmpReadFile; pixels compared exactly.
#include "bitmap_test_support.h"
#include "pnm_image.h"
#include "temp_folder.h"

namespace {

using pxt_test::Bitmap;
using pxt_test::Bytes;

// At this width a row ends inside a byte at 1 bit (2 bytes, 5 pixels in the last) and at 4 bits (7
// bytes, the last half used). At 8 and 24 bits it takes 13 and 39 bytes, so padding follows; at 32
// bits its 52 bytes need none.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

// The pixels of a bitmap as red, green, blue, top row first.
Bytes RgbOfBitmap(HPXTBMP b) {
  const int width = BmpGetWidth(b), height = BmpGetHeight(b), bits = BmpGetBPP(b);
  RGBQUAD table[256] = {};
  // Only depths up to 8 bits have a table; for deeper bitmaps it stays zero and is not read.
  if (bits <= 8) BmpGetRgbColors(b, table);
  Bytes out;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up: with 5 rows, y = 0 reads stored row 4.
    const std::uint8_t* row = BmpGetBits(b) + (height - 1 - y) * BmpGetScanLineWidth(b);
    for (int x = 0; x < width; ++x) {
      // Stays -1 for 24 and 32 bits, which append their colour directly, so the table lookup after
      // the switch is skipped.
      int index = -1;
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
        case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F; break;
        case 8: index = row[x]; break;
        // Stored as blue, green, red, so the three bytes are taken in reverse.
        case 24: out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]}); break;
        case 32: out.insert(out.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x]}); break;
        default: ADD_FAILURE() << "no decoder for " << bits << " bits"; return out;
      }
      if (index >= 0) out.insert(out.end(), {table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue});
    }
  }
  return out;
}

// A bitmap of the depth with a pattern of every colour its table has.
HPXTBMP PatternBitmap(int bits) {
  // The caller owns the handle; the test hands it to a Bitmap.
  HPXTBMP b = BmpCreate(kWidth, kHeight, bits, nullptr);
  const int colours = BmpBppToColors(bits);
  for (int i = 0; i < colours; ++i) {
    // The initializer order is blue, green, red. The products wrap at 256 (i = 3 gives green 273 -
    // 256 = 17), but blue, 255 - i, differs for each entry, so no two entries share a colour.
    RGBQUAD c{static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 91), static_cast<BYTE>(i * 37), 0};
    BmpSetRgbColor(b, &c, i);
  }
  const int stride = BmpGetScanLineWidth(b);
  const int used = (kWidth * bits + 7) / 8;  // bytes of pixels in a row, the padding left 0
  for (int row = 0; row < kHeight; ++row)
    for (int i = 0; i < used; ++i) {
      std::uint8_t v = static_cast<std::uint8_t>(row * 53 + i * 29 + 7);
      if (bits == 1 && i == used - 1) v &= 0xF8;  // 13 pixels: the last byte holds 5
      if (bits == 4 && i == used - 1) v &= 0xF0;
      // The fourth byte of a 32-bit pixel is no colour; RgbOfBitmap leaves it out as well.
      if (bits == 32 && i % 4 == 3) v = 0;
      BmpGetBits(b)[row * stride + i] = v;
    }
  return b;
}

::testing::AssertionResult SameRgbPixels(const Bytes& got, const Bytes& want) {
  // The sizes must agree first, because the loop indexes `want` by the size of `got`.
  if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() / 3 << " pixels, not " << want.size() / 3;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      // Three bytes make a pixel: byte 44 is pixel 14, channel 2, reported as (1, 1) blue. This
      // holds only for pictures kWidth wide.
      const std::size_t pixel = i / 3;
      return ::testing::AssertionFailure() << "pixel (" << pixel % kWidth << ", " << pixel / kWidth << ") channel "
                                           << i % 3 << " is " << int(got[i]) << ", not " << int(want[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

class BmpPeers : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
  suite_test::TempFolder folder_{"pxtpeer"};
};

TEST_F(BmpPeers, OurFilesDecodeAlikeInNetpbmAndImageMagick) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    Bitmap b(PatternBitmap(bits));
    // Taken from memory before the file is written, so BmpReadFile has no part in this comparison.
    const Bytes want = RgbOfBitmap(b);
    const std::string bmp = Path("ours.bmp"), pnm = Path("peer.pnm");
    ASSERT_EQ(BmpWriteFile(bmp.c_str(), b), 1);
    ASSERT_NO_FATAL_FAILURE(pxt_test::CheckPeerReadings(bmp, pnm, [&](const pnm_test::PnmImage& image) {
      EXPECT_EQ(image.width, kWidth);
      EXPECT_EQ(image.height, kHeight);
      EXPECT_TRUE(SameRgbPixels(pnm_test::RgbOf(image), want));
    }));
  }
}

// A PPM picture of kWidth x kHeight in `colours` colours (all when 0).
Bytes PeerPicture(int colours) {
  std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  Bytes f(head.begin(), head.end());
  for (int i = 0; i < kWidth * kHeight; ++i) {
    // With 0 colours each of the 65 pixels gets its own number; with 60 the first five colours
    // come twice.
    const int c = colours ? i % colours : i;
    if (colours == 2) {
      f.insert(f.end(), 3, static_cast<std::uint8_t>(c ? 255 : 0));
    } else {
      // Red and green may wrap, but blue runs from 250 down to 58 at c = 64 without wrapping, so
      // different c give different colours.
      f.insert(f.end(), {static_cast<std::uint8_t>(c * 17 + 3), static_cast<std::uint8_t>(c * 5), static_cast<std::uint8_t>(250 - c * 3)});
    }
  }
  return f;
}

TEST_F(BmpPeers, NetpbmAndImageMagickFilesReadPixelForPixel) {
  struct Case {
    const char* what;
    int colours;
    int bits;
    std::vector<std::string> command;  // "IN" and "OUT" stand for the files
  };
  const Case cases[] = {
      {"ppmtobmp 1 bit", 2, 1, {"/usr/bin/ppmtobmp", "-windows", "-bpp", "1", "IN"}},
      {"ppmtobmp 4 bits", 16, 4, {"/usr/bin/ppmtobmp", "-windows", "-bpp", "4", "IN"}},
      {"ppmtobmp 8 bits", 60, 8, {"/usr/bin/ppmtobmp", "-windows", "-bpp", "8", "IN"}},
      {"ppmtobmp 24 bits", 0, 24, {"/usr/bin/ppmtobmp", "-windows", "-bpp", "24", "IN"}},
      {"convert 8 bits", 60, 8, {"/usr/bin/convert", "IN", "-type", "Palette", "-compress", "none", "BMP3:OUT"}},
      {"convert 24 bits", 0, 24, {"/usr/bin/convert", "IN", "-type", "TrueColor", "BMP3:OUT"}},
      {"convert 32 bits", 0, 32, {"/usr/bin/convert", "IN", "-type", "TrueColorAlpha", "-alpha", "on", "BMP:OUT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = Path("in.ppm"), bmp = Path("peer.bmp");
    pxt_test::WriteBytes(in, PeerPicture(c.colours));
    std::vector<std::string> command;
    for (const std::string& a : c.command) {
      std::string arg = a;
      if (auto at = arg.find("IN"); at != std::string::npos) arg.replace(at, 2, in);
      // Searched inside the argument, not compared with it, because convert takes a format prefix:
      // "BMP3:OUT" becomes "BMP3:" and the path.
      if (auto at = arg.find("OUT"); at != std::string::npos) arg.replace(at, 3, bmp);
      command.push_back(arg);
    }
    // ppmtobmp writes the bitmap to standard output, which is therefore sent to the BMP file;
    // convert writes that file itself and its output goes elsewhere.
    const bool toStdout = c.command[0] == "/usr/bin/ppmtobmp";
    ASSERT_TRUE(pxt_test::RunProgram(command, toStdout ? bmp : Path("peer.out")));
    Bitmap b(pxt_test::ReadBmp(bmp));
    ASSERT_NE(b.get(), nullptr);
    // Equal pixels alone would not show that the tool wrote the depth this case is meant to read.
    EXPECT_EQ(BmpGetBPP(b), c.bits);
    pnm_test::PnmImage picture;
    // PeerPicture gives the same bytes for the same count, so this is the picture the tool was
    // given.
    ASSERT_TRUE(pnm_test::ReadPnmBytes(PeerPicture(c.colours), picture));
    EXPECT_TRUE(SameRgbPixels(RgbOfBitmap(b), pnm_test::RgbOf(picture)));
  }
}

}  // namespace
