// The bitmap input device: rows of a DIB in memory, top row first, for each
// bit count; the colour table by biClrUsed; bitmaps read from ppmtobmp's
// files against bmptopnm's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "raster_test_util.h"
#include "rastra_bitmapinputdevice.h"

namespace {

using raster_test::Pnm;
using rastra_test::Bytes;

// A DIB in memory: header and colour table in aligned storage, the bits.
struct Dib {
  // Held as words so that the header reached through the cast in info() is aligned for its 32-bit
  // fields.
  std::vector<uint32_t> head;
  Bytes bits;
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(head.data()); }
};

// The head has room for 256 table entries whatever the bit count, so colours must not exceed 256.
// Entry i is blue i + 1, green i + 2, red i + 3, each wrapping at 256. Only the magnitude of a
// negative height sizes the bits, but the width must not be negative, as it is cast to an unsigned
// size.
Dib MakeDib(int width, int height, int bitCount, int colours, uint32_t clrUsed) {
  Dib d;
  d.head.assign((40 + 4 * 256) / 4, 0);
  BITMAPINFOHEADER& h = d.info()->bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biClrUsed = clrUsed;
  for (int i = 0; i < colours; ++i) d.info()->bmiColors[i] = RGBQUAD{BYTE(i + 1), BYTE(i + 2), BYTE(i + 3), 0};
  const int rows = height < 0 ? -height : height;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  d.bits.resize(stride * static_cast<std::size_t>(rows));
  // Every byte of stored row y is y * 16 + its position in the row (the
  // padding included).
  for (int y = 0; y < rows; ++y)
    for (std::size_t i = 0; i < stride; ++i) d.bits[y * stride + i] = static_cast<uint8_t>(y * 16 + i);
  return d;
}

TEST(BitmapInputDevice, A24BitRowIsItsBytesBlueGreenRedWithoutThePadding) {
  Dib dib = MakeDib(3, 1, 24, 0, 0);
  CIBitmapInputDevice device(dib.info(), dib.bits.data());
  EXPECT_EQ(device.GetDataType(), CI_DT_BGR);
  EXPECT_EQ(device.GetWidth(), 3);
  EXPECT_EQ(device.GetHeight(), 1);
  EXPECT_EQ(device.GetPalette(), nullptr);
  ASSERT_EQ(device.Open(0), 1);
  unsigned char buffer[64];
  std::memset(buffer, 0xEE, sizeof buffer);
  CIImageData line;
  ASSERT_EQ(device.Read(buffer, sizeof buffer, &line), 1);
  // Stride 12: 9 pixel bytes and 3 of padding, of which none is copied.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(buffer[i], i) << i;
  EXPECT_EQ(buffer[9], 0xEE);
  EXPECT_EQ(line.GetDataType(), CI_DT_BGR);
  EXPECT_EQ(line.GetWidth(), 3);
  EXPECT_EQ(line.GetDistance(), 3);
  // The line points into the caller's buffer, not at a copy.
  EXPECT_EQ(&line.B(), buffer);
  EXPECT_EQ(&line.G(), buffer + 1);
  EXPECT_EQ(&line.R(), buffer + 2);
  // The end of the image and a failed read both return 0; only the error, still CI_ERR_NONE here,
  // tells them apart.
  EXPECT_EQ(device.Read(buffer, sizeof buffer, &line), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
}

// With biHeight 4 the stored row 0 is the bottom of the image, with -4 it is the top. Stored row y
// starts with the byte y * 16, so dividing the first byte by 16 gives the stored row back: 48 is
// row 3.
TEST(BitmapInputDevice, RowsComeTopFirstWhicheverWayTheyAreStored) {
  for (const int height : {4, -4}) {
    SCOPED_TRACE(height);
    Dib dib = MakeDib(4, height, 8, 256, 0);
    CIBitmapInputDevice device(dib.info(), dib.bits.data());
    EXPECT_EQ(device.GetHeight(), 4);
    // Nothing before the open.
    unsigned char buffer[512];
    EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 0);
    ASSERT_EQ(device.Open(0), 1);
    std::vector<int> rows;
    CIImageData line;
    while (device.Read(buffer, sizeof buffer, &line)) rows.push_back(buffer[0] / 16);
    EXPECT_EQ(rows, height > 0 ? (std::vector<int>{3, 2, 1, 0}) : (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
    // Closed, then opened again: from the top once more.
    EXPECT_EQ(device.Close(), 1);
    EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 0);
    ASSERT_EQ(device.Open(0), 1);
    ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(buffer[0] / 16, height > 0 ? 3 : 0);
  }
}

struct BitCount {
  int bits;
  int dataType;
  int distance;
  // The pixel bits rounded up to whole bytes, without padding: 13 pixels of 4 bits are 52 bits, so
  // 7 bytes out of a stride of 8.
  int rowBytes;  // for width 13
};

TEST(BitmapInputDevice, EachBitCountGivesItsDataTypeAndRowBytes) {
  const BitCount kCounts[] = {
      {1, CI_DT_PACKED, 1, 2}, {4, CI_DT_PAL16_BGR, 1, 7}, {8, CI_DT_PAL256_BGR, 1, 13},
      {24, CI_DT_BGR, 3, 39},  {32, CI_DT_BGR, 4, 52},
  };
  for (const BitCount& c : kCounts) {
    SCOPED_TRACE(c.bits);
    // For 1 bit, entry 0 of this table is darker than entry 1, so the row is expected with its
    // bits unchanged.
    Dib dib = MakeDib(13, 2, c.bits, 256, 0);
    CIBitmapInputDevice device(dib.info(), dib.bits.data());
    EXPECT_EQ(device.GetDataType(), c.dataType);
    ASSERT_EQ(device.Open(0), 1);
    unsigned char buffer[128];
    std::memset(buffer, 0xEE, sizeof buffer);
    CIImageData line;
    ASSERT_EQ(device.Read(buffer, sizeof buffer, &line), 1);
    // The height is positive, so the first row read is stored row 1, whose bytes count up from 16.
    // The 0xEE right behind the last pixel byte must survive, which shows that the copy stops
    // there.
    EXPECT_EQ(buffer[c.rowBytes - 1], 16 + c.rowBytes - 1);
    EXPECT_EQ(buffer[c.rowBytes], 0xEE);
    EXPECT_EQ(line.GetDistance(), c.distance);
    EXPECT_EQ(line.GetDataType(), c.dataType);
    EXPECT_EQ(line.GetWidth(), 13);
  }
}

TEST(BitmapInputDevice, TheColourTableHoldsBiClrUsedEntriesAtMostTwoToTheBits) {
  struct Table {
    int bits;
    uint32_t clrUsed;
    int size;
  };
  // A biClrUsed of 0 stands for the full table, and a count beyond what the bits can index is cut:
  // 300 at 8 bits gives 256.
  const Table kTables[] = {{8, 0, 256}, {8, 3, 3}, {8, 256, 256}, {8, 300, 256},
                           {4, 0, 16},  {4, 2, 2}, {4, 16, 16},   {4, 17, 16}};
  for (const Table& t : kTables) {
    SCOPED_TRACE(std::to_string(t.bits) + " bits, biClrUsed " + std::to_string(t.clrUsed));
    Dib dib = MakeDib(5, 1, t.bits, t.size, t.clrUsed);
    CIBitmapInputDevice device(dib.info(), dib.bits.data());
    ASSERT_NE(device.GetPalette(), nullptr);
    EXPECT_EQ(device.GetPalette()->GetSize(), t.size);
    // The last colour shows that the right entries were taken, not just the right number. With 3
    // entries it is blue 3 and red 5; with 256 the bytes wrap to blue 0 and red 2.
    const RGBTRIPLE last = device.GetPalette()->GetColor(t.size - 1);
    EXPECT_EQ(last.rgbtBlue, BYTE(t.size));
    EXPECT_EQ(last.rgbtRed, BYTE(t.size + 2));
  }
  Dib one = MakeDib(5, 1, 1, 2, 0);
  EXPECT_EQ(CIBitmapInputDevice(one.info(), one.bits.data()).GetPalette(), nullptr);
}

// Packed rows come without a palette, so the table has to be accounted for in the bits themselves:
// with white as the first entry the row is inverted, and F0 0F is delivered as 0F F0.
TEST(BitmapInputDevice, OneBitRowsAreWhiteForOneWhicheverEntryOfTheTableIsWhite) {
  for (const bool whiteFirst : {false, true}) {
    SCOPED_TRACE(whiteFirst ? "white, black" : "black, white");
    Dib dib = MakeDib(16, 1, 1, 0, 2);
    const BYTE first = whiteFirst ? 255 : 0;
    dib.info()->bmiColors[0] = RGBQUAD{first, first, first, 0};
    dib.info()->bmiColors[1] = RGBQUAD{BYTE(255 - first), BYTE(255 - first), BYTE(255 - first), 0};
    dib.bits[0] = 0xF0;
    dib.bits[1] = 0x0F;
    CIBitmapInputDevice device(dib.info(), dib.bits.data());
    ASSERT_EQ(device.Open(0), 1);
    unsigned char buffer[64];
    ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(buffer[0], whiteFirst ? 0x0F : 0xF0);
    EXPECT_EQ(buffer[1], whiteFirst ? 0xF0 : 0x0F);
  }
}

TEST(BitmapInputDevice, BitmapsItCannotReadHaveNoDataTypeAndDoNotOpen) {
  Dib sixteen = MakeDib(4, 2, 16, 0, 0);
  Dib compressed = MakeDib(4, 2, 8, 256, 0);
  compressed.info()->bmiHeader.biCompression = 1;
  Dib noWidth = MakeDib(4, 2, 8, 256, 0);
  // Changed only after MakeDib has sized the bits, because a negative width there would turn into
  // a huge unsigned stride.
  noWidth.info()->bmiHeader.biWidth = -4;
  for (Dib* dib : {&sixteen, &compressed, &noWidth}) {
    CIBitmapInputDevice device(dib->info(), dib->bits.data());
    EXPECT_EQ(device.GetDataType(), -1);
    EXPECT_EQ(device.Open(0), 0);
    unsigned char buffer[64];
    EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 0);
  }
  // Null pointers are accepted by the constructor and lead to the same refusal as an unreadable
  // header.
  CIBitmapInputDevice none(nullptr, nullptr);
  EXPECT_EQ(none.GetDataType(), -1);
  EXPECT_EQ(none.Open(0), 0);
}

// Seeking is refused even on an open device with rows left; closing and opening again is the way
// back to the top.
TEST(BitmapInputDevice, SeekFailsWithError11) {
  Dib dib = MakeDib(4, 2, 24, 0, 0);
  CIBitmapInputDevice device(dib.info(), dib.bits.data());
  ASSERT_EQ(device.Open(0), 1);
  EXPECT_EQ(device.Seek(1, 0), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_SEEK);
}

TEST(BitmapInputDevice, ABufferSmallerThanTheRowFailsWithError6AndKeepsTheRow) {
  Dib dib = MakeDib(10, 2, 24, 0, 0);
  CIBitmapInputDevice device(dib.info(), dib.bits.data());
  ASSERT_EQ(device.Open(0), 1);
  unsigned char buffer[64];
  std::memset(buffer, 0xEE, sizeof buffer);
  // The row has 10 * 3 = 30 pixel bytes in a stride of 32. The limit is the pixel bytes, so 29
  // fails and 30 is enough. A refused read neither writes to the buffer nor moves on, so the
  // caller can repeat it with a larger buffer.
  EXPECT_EQ(device.Read(buffer, 29, nullptr), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_READ);
  EXPECT_EQ(buffer[0], 0xEE);
  ASSERT_EQ(device.Read(buffer, 30, nullptr), 1);
  EXPECT_EQ(buffer[0], 16);  // still the top row
}

TEST(BitmapInputDevice, WideFourBytePixelsFitTheDevicesOwnBuffer) {
  // 4 x 2000 bytes a row: more than the 3 x (width + 200) of a colour line.
  Dib dib = MakeDib(2000, 2, 32, 0, 0);
  CIBitmapInputDevice device(dib.info(), dib.bits.data());
  EXPECT_GE(device.GetMaxBufferSize(), 8000);
  ASSERT_EQ(device.Open(0), 1);
  CIImageData line;
  // With a null buffer the device reads into its own, which must hold 8000 bytes here where 3 x
  // (2000 + 200) would give only 6600.
  ASSERT_EQ(device.Read(nullptr, 0, &line), 1);
  EXPECT_EQ(line.GetDistance(), 4);
  // The last byte of the row: 16 + 7999 = 8015, which is 79 as a byte.
  EXPECT_EQ((&line.B())[7999], uint8_t(16 + 7999));
}

// ---- Against netpbm.

const std::string kPpmToBmp = "/usr/bin/ppmtobmp";
const std::string kBmpToPnm = "/usr/bin/bmptopnm";

class BitmapPeers : public rastra_test::CoreTest {
 protected:
  ::testing::AssertionResult Run(const std::vector<std::string>& args, const std::string& out) {
    const std::string err = Path("peer.err");
    const int status = suite_test::RunPeer(args, "", out, err);
    if (status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << args[0] << " ended with " << status << ": " << raster_test::TextOf(err);
  }
};

// A .bmp file loaded as a program holds a DIB: the header with its colour
// table, and the bits.
bool LoadDib(const Bytes& file, Dib& dib) {
  // The file header takes 14 bytes and the info header 40, so nothing below 54 bytes can hold
  // both.
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
  // The offset of the bits is little-endian and put together byte by byte, so neither alignment
  // nor the host's byte order matters.
  const uint32_t offset = uint32_t(file[10]) | uint32_t(file[11]) << 8 | uint32_t(file[12]) << 16 | uint32_t(file[13]) << 24;
  if (offset < 54 || offset > file.size()) return false;
  // Rounded up to whole words, with 256 zero words to spare, so that looking up any 8-bit index
  // stays inside the buffer even when the file stores a shorter table. An offset of 118 gives 26 +
  // 256 = 282 words.
  dib.head.assign((offset - 14 + 3) / 4 + 256, 0);
  std::memcpy(dib.head.data(), file.data() + 14, offset - 14);
  dib.bits.assign(file.begin() + offset, file.end());
  return true;
}

// The image the bitmap device delivers, as RGB bytes.
::testing::AssertionResult ReadByDevice(Dib& dib, int& width, int& height, Bytes& rgb) {
  CIBitmapInputDevice device(dib.info(), dib.bits.data());
  if (!device.Open(0)) return ::testing::AssertionFailure() << "does not open, data type " << device.GetDataType();
  width = device.GetWidth();
  height = device.GetHeight();
  const CIPalette* palette = device.GetPalette();
  CIImageData line;
  int rows = 0;
  // The loop stops at the end of the image and on an error alike; the check behind it separates
  // the two. Pixels are only appended to rgb, so the caller passes it in empty.
  while (device.Read(nullptr, 0, &line)) {
    ++rows;
    const unsigned char* p = line.GetBuffer();
    for (int x = 0; x < width; ++x) {
      // Stays -1 for rows that carry their colours themselves, which skips the palette lookup
      // below.
      int index = -1;
      switch (line.GetDataType()) {
        case CI_DT_PACKED: {
          // The leftmost pixel is the highest bit and a set bit is white: x = 10 is bit 5 of byte
          // 1.
          const uint8_t v = ((p[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
          rgb.insert(rgb.end(), {v, v, v});
          break;
        }
        // Even pixels sit in the high half of their byte, odd ones in the low half: x = 5 is the
        // low half of byte 2.
        case CI_DT_PAL16_BGR: index = (x % 2 ? p[x / 2] : p[x / 2] >> 4) & 0x0F; break;
        case CI_DT_PAL256_BGR: index = p[x]; break;
        case CI_DT_BGR: {
          // Stepping by the line's distance passes over the fourth byte of 32-bit pixels.
          const unsigned char* px = &line.B() + std::size_t(x) * line.GetDistance();
          rgb.insert(rgb.end(), {px[2], px[1], px[0]});
          break;
        }
        default: return ::testing::AssertionFailure() << "data type " << line.GetDataType();
      }
      if (index >= 0) {
        if (!palette || index >= palette->GetSize()) return ::testing::AssertionFailure() << "index " << index;
        const RGBTRIPLE c = palette->GetColor(index);
        rgb.insert(rgb.end(), {c.rgbtRed, c.rgbtGreen, c.rgbtBlue});
      }
    }
  }
  if (rows != height || device.GetLastError() != CI_ERR_NONE)
    return ::testing::AssertionFailure() << rows << " of " << height << " rows, error " << device.GetLastError();
  return ::testing::AssertionSuccess();
}

TEST_F(BitmapPeers, EqualsBmptopnmOnPpmtobmpFilesOfEveryBitCount) {
  SUITE_NEED_PEER(kPpmToBmp.c_str());
  SUITE_NEED_PEER(kBmpToPnm.c_str());
  struct Size {
    int width, height;
  };
  // The odd widths leave partly used bytes at 1 and 4 bits and padded rows at 24.
  const Size kSizes[] = {{1, 1}, {7, 3}, {13, 7}, {101, 37}};
  for (const int bpp : {1, 4, 8, 24}) {
    for (const Size s : kSizes) {
      SCOPED_TRACE(std::to_string(bpp) + " bits, " + std::to_string(s.width) + "x" + std::to_string(s.height));
      Pnm image{bpp == 1 ? '4' : '6', s.width, s.height, {}};
      // Keeps the image within what a table of the wanted bit count can hold; 0 means no limit,
      // for 24 bits.
      const int colours = bpp == 4 ? 16 : bpp == 8 ? 200 : 0;
      for (int y = 0; y < s.height; ++y) {
        if (bpp == 1) {
          for (int b = 0; b < image.RowBytes(); ++b) image.data.push_back(uint8_t(y * 37 + b * 91 + 5));
          continue;
        }
        for (int x = 0; x < s.width; ++x) {
          const int k = colours ? (x * 3 + y * 5) % colours : x * 7 + y * 11;
          // With a limited palette the colour depends on k alone. Adding y to the blue there would
          // make more colours than the table has room for.
          image.data.insert(image.data.end(), {uint8_t(k * 17), uint8_t(255 - k * 3), uint8_t(k * 71 + (colours ? 0 : y))});
        }
      }
      const std::string pnm = Path("in.pnm"), bmp = Path("in.bmp"), back = Path("back.pnm");
      rastra_test::WriteAll(pnm, raster_test::PnmBytes(image));
      ASSERT_TRUE(Run({kPpmToBmp, "-bpp", std::to_string(bpp), pnm}, bmp));
      // The expected pixels come from converting the bitmap back, not from the generated image, so
      // both readers are compared on the same file.
      ASSERT_TRUE(Run({kBmpToPnm, bmp}, back));
      Pnm expect;
      ASSERT_TRUE(raster_test::ParsePnm(rastra_test::ReadAll(back), expect));
      Dib dib;
      ASSERT_TRUE(LoadDib(rastra_test::ReadAll(bmp), dib));
      // Makes sure that the file has the bit count this round is meant to test.
      ASSERT_EQ(dib.info()->bmiHeader.biBitCount, bpp);
      int width = 0, height = 0;
      Bytes got;
      ASSERT_TRUE(ReadByDevice(dib, width, height, got));
      EXPECT_EQ(width, expect.width);
      EXPECT_EQ(height, expect.height);
      EXPECT_TRUE(got == RgbOf(expect)) << "the pixels differ";
    }
  }
}

}  // namespace
