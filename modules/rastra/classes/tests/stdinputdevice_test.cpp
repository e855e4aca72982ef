// The standard input device: files read through the core's reading channel,
// the data type and palette of each kind of pixels, the checks of Read, the
// end of the data, seeking, the device options, and files of libtiff's and
// netpbm's tools against their own readers' pixels.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "raster_test_util.h"
#include "rastra_stddeviceoptions.h"
#include "rastra_stdinputdevice.h"

namespace {

using raster_test::Pnm;
using rastra_test::Bytes;
using rastra_test::Desc;

// Appends the low 16 bits of v, low byte first; higher bits are dropped by the casts.
void Le16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Built from two Le16 calls, low half first, so 1078 (0x436) is stored as the bytes 36 04 00 00.
void Le32(Bytes& b, uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}

// A .bmp file of `bits` (4 or 8) with a grey colour table of levels
// level(i), bottom-up; stored row y holds the indexes index(x, y).
Bytes GreyBmp(int width, int height, int bits, uint8_t (*level)(int), int (*index)(int, int)) {
  const int entries = 1 << bits;
  // Rows of a bitmap are padded to a multiple of four bytes. Five pixels of 4 bits are 20 bits,
  // (20 + 31) / 32 = 1 word, so 4 bytes, although the pixels fill only two and a half of them.
  const uint32_t stride = (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4;
  // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per colour
  // table entry: 118 for 16 entries, 1078 for 256.
  const uint32_t offset = 14 + 40 + 4 * uint32_t(entries);
  Bytes b = {'B', 'M'};
  Le32(b, offset + stride * uint32_t(height));
  Le32(b, 0);
  Le32(b, offset);
  Le32(b, 40);
  Le32(b, uint32_t(width));
  // A positive height marks the rows as stored from the bottom up, so index(x, 0) describes the
  // bottom line of the picture and index(x, height - 1) the first line a reader delivers.
  Le32(b, uint32_t(height));
  Le16(b, 1);
  Le16(b, uint32_t(bits));
  Le32(b, 0);
  Le32(b, stride * uint32_t(height));
  Le32(b, 11811);  // 300 dpi
  Le32(b, 11811);
  Le32(b, uint32_t(entries));
  Le32(b, 0);
  for (int i = 0; i < entries; ++i) b.insert(b.end(), {level(i), level(i), level(i), 0});
  for (int y = 0; y < height; ++y) {
    // The row starts as zeros because the 4-bit case ORs its halves into it, and because the
    // padding up to the stride must hold something defined.
    Bytes row(stride, 0);
    for (int x = 0; x < width; ++x) {
      const int v = index(x, y);
      // At 4 bits the even pixel takes the high half of the byte and the odd one the low half:
      // indexes 5 and 6 become 0x56. The index must stay below 16, else an odd pixel would spill
      // into its neighbour.
      if (bits == 8) row[std::size_t(x)] = uint8_t(v);
      else row[std::size_t(x / 2)] |= uint8_t(x % 2 ? v : v << 4);
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

class StdInputDevice : public rastra_test::CoreTest {
 protected:
  // A grey TIFF of the core's writer: byte (x, y) = y * 16 + x.
  std::string GreyTiff(int width, int height, const std::string& name = "grey.tif") {
    std::vector<Bytes> lines;
    for (int y = 0; y < height; ++y) {
      Bytes row;
      for (int x = 0; x < width; ++x) row.push_back(uint8_t(y * 16 + x));
      lines.push_back(row);
    }
    const std::string path = Path(name);
    // An EXPECT and not an ASSERT, since the fatal checks of gtest return without a value and
    // cannot stand in a function that returns a string.
    EXPECT_EQ(raster_test::WriteImage(path, CI_TYPE_TIFF, Desc(CI_KIND_GREY), lines), 0);
    return path;
  }
  // A Group 4 TIFF of the core's writer: bilevel rows of `height` lines.
  std::string G4Tiff(int width, int height) {
    // The current write settings are fetched before the change, so that the SET alters just the
    // compression word and hands the rest back as it was.
    ci_ioctl_cmd cmd{};
    cmd.type = CI_TYPE_TIFF;
    EXPECT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &cmd), 0);
    cmd.words[1] = 2;  // Group 4
    EXPECT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
    std::vector<Bytes> lines;
    for (int y = 0; y < height; ++y) {
      Bytes row(std::size_t((width + 7) / 8), 0xFF);
      row[0] = uint8_t(0x0F >> (y % 4));  // a few black pixels at the left
      lines.push_back(row);
    }
    const std::string path = Path("g4.tif");
    // The pixel width is handed over as well, because packed rows cannot tell it: 5 bytes hold
    // anything from 33 to 40 pixels.
    EXPECT_EQ(raster_test::WriteImage(path, CI_TYPE_TIFF, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines, -1, 300,
                                      width),
              0);
    return path;
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = Path(name);
    rastra_test::WriteAll(path, bytes);
    return path;
  }
};

// The extension decides, in either case of letters, and the file need not exist. Without a known
// extension the code is -1, and width and data type are also -1 until an open succeeds.
TEST_F(StdInputDevice, TheTypeCodeComesFromTheNameAtConstruction) {
  EXPECT_EQ(CIStdInputDevice(CXString(Path("image").c_str())).GetTypeCode(), -1);
  EXPECT_EQ(CIStdInputDevice(CXString("a.tif")).GetTypeCode(), CI_TYPE_TIFF);
  EXPECT_EQ(CIStdInputDevice(CXString("a.BMP")).GetTypeCode(), CI_TYPE_BMP);
  CIStdInputDevice device(CXString("/nowhere/in.tif"));
  EXPECT_STREQ(device.GetTitle(), "/nowhere/in.tif");
  EXPECT_EQ(device.GetWidth(), -1);
  EXPECT_EQ(device.GetDataType(), -1);
}

TEST_F(StdInputDevice, AFileThatCannotBeOpenedFailsWithError4) {
  CIStdInputDevice missing(CXString(Path("missing.tif").c_str()));
  EXPECT_EQ(missing.Open(), 0);
  EXPECT_EQ(missing.GetLastError(), CI_ERR_OPEN_READ);
  // A read after the failed open must fail too, without needing a line to describe.
  unsigned char buffer[64];
  EXPECT_EQ(missing.Read(buffer, sizeof buffer, nullptr), 0);

  // A BMP given later keeps the TIFF type code of the construction.
  const std::string bmp = Write("grey.bmp", GreyBmp(4, 2, 8, [](int i) { return uint8_t(i); },
                                                    [](int x, int) { return x; }));
  CIStdInputDevice device(CXString(Path("other.tif").c_str()));
  // The path given to Open replaces the title even though the open fails: the bitmap's bytes are
  // offered to the TIFF reader, which refuses them.
  EXPECT_EQ(device.Open(bmp.c_str()), 0);
  EXPECT_EQ(device.GetOpenInfo().type, CI_TYPE_TIFF);
  EXPECT_STREQ(device.GetTitle(), bmp.c_str());
  EXPECT_EQ(device.GetLastError(), CI_ERR_OPEN_READ);
}

// Files whose headers state a width near two billion pixels in a few bytes:
// a 4-bit bitmap of 60 data bytes, refused at the open (its row would need
// a gigabyte), and a Group 4 GTX file of one white line, whose coded data
// do state that line. Neither open allocates a line buffer of that width.
std::string Fixture(const char* name) { return std::string(SUITE_TEST_SOURCE_DIR) + "/classes/tests/fixtures/" + name; }

// The bytes allocated and not freed: the sanitizer's count where there is
// one, else the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
std::size_t AllocatedBytes() {
  // The weak declaration makes the function's address null when no sanitizer runtime is linked, so
  // this tests for its presence and does not call it.
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 m = mallinfo2();
  // Large blocks are mapped on their own by the C library and are counted in hblkhd, not in
  // uordblks. Without the second term a huge line buffer would go unnoticed.
  return m.uordblks + m.hblkhd;
}

// One mebibyte leaves room for the ordinary work of an open and is still far below a buffer for a
// row of the stated width.
constexpr std::size_t kMostOpenBytes = std::size_t{1} << 20;

TEST_F(StdInputDevice, AWidthTheDataCannotHoldIsRefusedAtTheOpen) {
  // Measured before the device is constructed, so that the memory of the device itself counts too.
  const std::size_t before = AllocatedBytes();
  CIStdInputDevice device(CXString(Fixture("wide_width.bmp").c_str()));
  EXPECT_EQ(device.Open(), 0);
  // The min keeps the unsigned difference from wrapping when memory was freed meanwhile: with 500
  // bytes before and 300 now it gives 300 - 300 = 0 and not a huge number.
  EXPECT_LT(AllocatedBytes() - std::min(before, AllocatedBytes()), kMostOpenBytes);
  EXPECT_EQ(device.GetLastError(), CI_ERR_OPEN_READ);
  // The device reports the general open error, while the open info keeps the core's own reason.
  // Both must survive the failure.
  EXPECT_EQ(device.GetOpenInfo().error, ci_err(CI_E_CORRUPT));
  EXPECT_EQ(device.Read(nullptr, 0, nullptr), 0);
}

TEST_F(StdInputDevice, AWideCodedLineAllocatesNothingAtTheOpen) {
  const std::size_t before = AllocatedBytes();
  CIStdInputDevice device(CXString(Fixture("wide_width_gtx.g4").c_str()));
  ASSERT_EQ(device.Open(), 1);
  EXPECT_LT(AllocatedBytes() - std::min(before, AllocatedBytes()), kMostOpenBytes);
  EXPECT_EQ(device.GetWidth(), 2000000000);
  EXPECT_EQ(device.GetHeight(), 1);
  ASSERT_EQ(device.GetDataType(), CI_DT_RUNLENGTH);
  // The device's own line buffer takes the white line: 2000000000 pixels in
  // runs of 127, and the zero byte.
  CIImageData line;
  ASSERT_EQ(device.Read(nullptr, 0, &line), 1);
  // 2000000000 / 127 is 15748031 full runs with 63 pixels left over. One more byte holds that rest
  // and another the closing zero, 15748033 in all.
  EXPECT_EQ(line.GetBufferLength(), 2000000000 / 127 + 2);
  // The image has a single line, so this is the regular end of the data: the result is 0 but no
  // error is set.
  EXPECT_EQ(device.Read(nullptr, 0, &line), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
}

// Reading that line without a buffer of the caller's: the largest line, and
// the device's line buffer made with it, are what the file's 186 bytes can
// fill as runs, not the two gigabytes the stated width would need.
TEST_F(StdInputDevice, AWideCodedLineIsReadIntoBuffersTheDataCanFill) {
  constexpr int kLineBytes = 2000000000 / 127 + 2;
  // The line takes about 15 MiB. The 64 MiB leave room for the line buffer and the reader's
  // working memory, and are still far below the two gigabytes of one byte per pixel.
  constexpr std::size_t kMostReadBytes = std::size_t{64} << 20;
  const std::size_t before = AllocatedBytes();
  CIStdInputDevice device(CXString(Fixture("wide_width_gtx.g4").c_str()));
  ASSERT_EQ(device.Open(), 1);
  // The size must hold the whole run-length line, yet stay under twice that, which shows that it
  // follows the coded data and not the pixel width.
  EXPECT_GE(device.GetMaxBufferSize(), kLineBytes);
  EXPECT_LT(device.GetMaxBufferSize(), 2 * kLineBytes);
  CIImageData line;
  ASSERT_EQ(device.Read(nullptr, 0, &line), 1);
  EXPECT_EQ(line.GetBufferLength(), kLineBytes);
  EXPECT_LT(AllocatedBytes() - std::min(before, AllocatedBytes()), kMostReadBytes);
}

TEST_F(StdInputDevice, AGreyTiffIsAPaletteImageWithAGreyRampAndEndsWithoutAnError) {
  const std::string path = GreyTiff(12, 3);
  CIStdInputDevice device(CXString(path.c_str()));
  ASSERT_EQ(device.Open(), 1) << device.GetLastError();
  EXPECT_EQ(device.GetWidth(), 12);
  EXPECT_EQ(device.GetHeight(), 3);
  EXPECT_EQ(device.GetResolution(), 300);
  EXPECT_EQ(device.GetDataType(), CI_DT_PAL256_RGB);
  ASSERT_NE(device.GetPalette(), nullptr);
  // Grey pixels are delivered as palette indexes, so the palette must map each index to the grey
  // level of the same value.
  EXPECT_EQ(*device.GetPalette(), CIPalette(0, 255));
  // The device asks for 200 bytes more than the 12 the line needs. Read itself accepts a buffer of
  // exactly the line's size, as the next test shows.
  EXPECT_EQ(device.GetMaxBufferSize(), 12 + 200);
  unsigned char buffer[512];
  CIImageData line;
  for (int y = 0; y < 3; ++y) {
    ASSERT_EQ(device.Read(buffer, sizeof buffer, &line), 1) << y;
    EXPECT_EQ(line.GetWidth(), 12);
    EXPECT_EQ(line.GetDistance(), 1);
    EXPECT_EQ(line.GetDataType(), CI_DT_PAL256_RGB);
    // The line refers to the caller's buffer itself, so the pixels are valid just as long as that
    // buffer and are overwritten by the next read into it.
    EXPECT_EQ(&line.R(), buffer);
    EXPECT_EQ(buffer[11], y * 16 + 11);
  }
  EXPECT_EQ(device.Read(buffer, sizeof buffer, &line), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
  // Reading on after the end must stay a quiet end: a second try may not turn into a read error.
  EXPECT_EQ(device.Read(buffer, sizeof buffer, &line), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
  EXPECT_EQ(device.Close(), 1);
}

TEST_F(StdInputDevice, ABufferSmallerThanTheLineFailsWithError6AndCopiesNothing) {
  const std::string path = GreyTiff(12, 3);
  CIStdInputDevice device(CXString(path.c_str()));
  ASSERT_EQ(device.Open(), 1);
  unsigned char buffer[64];
  // The filler 0xEE is not a value of the first line, which holds 0 to 11, so any byte the device
  // writes shows up.
  std::memset(buffer, 0xEE, sizeof buffer);
  // One byte less than the 12 of the line. The null line pointer is allowed: the caller then gets
  // the pixels without their description.
  EXPECT_EQ(device.Read(buffer, 11, nullptr), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_READ);
  for (unsigned char b : buffer) ASSERT_EQ(b, 0xEE);
  // The line was not taken: it comes with the next read that fits.
  ASSERT_EQ(device.Read(buffer, 12, nullptr), 1);
  EXPECT_EQ(buffer[11], 11);
  EXPECT_EQ(buffer[12], 0xEE);
  // And into the device's own buffer.
  CIImageData line;
  ASSERT_EQ(device.Read(nullptr, 0, &line), 1);
  EXPECT_EQ((&line.R())[11], 16 + 11);
}

TEST_F(StdInputDevice, GreyBitmapsKeepTheirOwnLevels) {
  // 16 levels, four bits a pixel: data type 64 with the levels.
  const std::string four = Write("grey4.bmp", GreyBmp(5, 2, 4, [](int i) { return uint8_t(i * 17); },
                                                      [](int x, int y) { return (x + y * 5) % 16; }));
  CIStdInputDevice device(CXString(four.c_str()));
  ASSERT_EQ(device.Open(), 1) << device.GetLastError();
  EXPECT_EQ(device.GetDataType(), CI_DT_PAL16_RGB);
  ASSERT_NE(device.GetPalette(), nullptr);
  ASSERT_EQ(device.GetPalette()->GetSize(), 16);
  for (int i = 0; i < 16; ++i) {
    const RGBTRIPLE c = device.GetPalette()->GetColor(i);
    EXPECT_EQ(c.rgbtRed, i * 17);
    EXPECT_EQ(c.rgbtGreen, i * 17);
    EXPECT_EQ(c.rgbtBlue, i * 17);
  }
  unsigned char buffer[64];
  std::memset(buffer, 0xEE, sizeof buffer);
  CIImageData line;
  ASSERT_EQ(device.Read(buffer, sizeof buffer, &line), 1);
  // The top row is stored row 1: indexes 5, 6, 7, 8, 9 two a byte.
  EXPECT_EQ(buffer[0], 0x56);
  EXPECT_EQ(buffer[1], 0x78);
  // Five pixels end in the middle of the third byte. Its low half belongs to no pixel, so just the
  // high half is compared.
  EXPECT_EQ(buffer[2] & 0xF0, 0x90);
  // The stored row has four bytes, but three hold the pixels; the padding of the file is not
  // copied to the caller.
  EXPECT_EQ(buffer[3], 0xEE);
  EXPECT_EQ(line.GetDataType(), CI_DT_PAL16_RGB);
  EXPECT_EQ(line.GetDistance(), 1);
  // The close has to come before the second bitmap is opened, because the process has one reading
  // channel and `device` lives until the end of the test.
  ASSERT_EQ(device.Close(), 1);

  // An inverted 8-bit table: data type 128 with the inverted levels.
  const std::string eight = Write("inverted.bmp", GreyBmp(3, 1, 8, [](int i) { return uint8_t(255 - i); },
                                                          [](int x, int) { return x; }));
  CIStdInputDevice inverted(CXString(eight.c_str()));
  ASSERT_EQ(inverted.Open(), 1) << inverted.GetLastError();
  EXPECT_EQ(inverted.GetDataType(), CI_DT_PAL256_RGB);
  ASSERT_NE(inverted.GetPalette(), nullptr);
  // The table runs backwards, so index 0 is white and index 200 is 255 - 200 = 55. A reader that
  // put a plain ramp in its place would give 0 and 200.
  EXPECT_EQ(inverted.GetPalette()->GetColor(0).rgbtRed, 255);
  EXPECT_EQ(inverted.GetPalette()->GetColor(200).rgbtGreen, 55);
}

TEST_F(StdInputDevice, RunLengthLinesComeWithTheirZeroByteAndABlackAndWhitePalette) {
  const std::string path = G4Tiff(40, 4);
  CIStdInputDevice device(CXString(path.c_str()));
  ASSERT_EQ(device.Open(), 1) << device.GetLastError();
  EXPECT_EQ(device.GetDataType(), CI_DT_RUNLENGTH);
  ASSERT_NE(device.GetPalette(), nullptr);
  EXPECT_EQ(device.GetPalette()->GetSize(), 2);
  // Entry 0 is black and entry 1 white, matching the top bit of a run byte, which is 0 for black
  // and 1 for white.
  EXPECT_EQ(device.GetPalette()->GetColor(0).rgbtRed, 0);
  EXPECT_EQ(device.GetPalette()->GetColor(1).rgbtRed, 255);
  unsigned char buffer[256];
  std::memset(buffer, 0xEE, sizeof buffer);
  CIImageData line;
  ASSERT_EQ(device.Read(buffer, sizeof buffer, &line), 1);
  // Black 4, white 36, and the 0 byte.
  EXPECT_EQ(line.GetBufferLength(), 3);
  EXPECT_EQ(buffer[0], 0x04);
  // The low seven bits hold the length and the top bit the colour: 36 white pixels are 0x80 + 0x24
  // = 0xA4.
  EXPECT_EQ(buffer[1], 0x80 | 36);
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(buffer[3], 0xEE);
  // Too small for the runs of the next line (black 5, white 35) and their
  // 0 byte.
  EXPECT_EQ(device.Read(buffer, 2, nullptr), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_READ);
}

TEST_F(StdInputDevice, APixelKindWithoutADataTypeFailsWithError12AndFreesTheChannel) {
  ci_standin raw = rastra_test::kGreyReader;
  // The grey reader's own info runs first and fills the whole request; then the pixel kind alone
  // is replaced by one for which the device has no data type. The open itself therefore succeeds
  // in the core and fails in the device.
  raw.info = [](o_i* req) {
    rastra_test::GreyInfo(req);
    req->pixdesc = Desc(CI_KIND_RAW);
  };
  ci_call_standin(CI_TYPE_TIFF, &raw);
  const std::string path = Write("raw.tif", rastra_test::GreyImage(6, 2));
  CIStdInputDevice device(CXString(path.c_str()));
  EXPECT_EQ(device.Open(), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_DATA_TYPE);
  // The process's reading channel is free again.
  ci_call_standin(CI_TYPE_TIFF, &rastra_test::kGreyReader);
  // `device` is still alive here, so this open can succeed only if the failed one released the
  // channel itself and did not leave that to the destructor.
  CIStdInputDevice next(CXString(path.c_str()));
  EXPECT_EQ(next.Open(), 1) << next.GetLastError();
  EXPECT_EQ(next.GetDataType(), CI_DT_PAL256_RGB);
}

TEST_F(StdInputDevice, SeeksThroughTheCoreAndReportsFailuresAsError11) {
  const std::string path = GreyTiff(8, 5);
  CIStdInputDevice device(CXString(path.c_str()));
  unsigned char buffer[256];
  EXPECT_EQ(device.Seek(0, 0), 0);  // not open
  EXPECT_EQ(device.GetLastError(), CI_ERR_SEEK);
  ASSERT_EQ(device.Open(), 1);
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  ASSERT_EQ(device.Seek(0, 0), 1);
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(buffer[0], 0);
  ASSERT_EQ(device.Seek(3, 0), 1);
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(buffer[0], 3 * 16);
  // The error is cleared so that the check below sees the code set by this failing seek and not
  // the one left by the first.
  device.SetLastError(CI_ERR_NONE);
  EXPECT_EQ(device.Seek(-5, 0), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_SEEK);
}

TEST_F(StdInputDevice, HandsOutTheFormatsDriverOptionsWithDataTypeAndPath) {
  ci_ioctl_cmd set{};
  set.type = CI_TYPE_TIFF;
  ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &set), 0);
  set.words[0] = 48;  // rows per strip
  set.words[1] = 4;   // LZW
  ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &set), 0);
  // The settings are read back after the SET, so the comparison below is with what the core really
  // holds and not with what was asked for.
  ci_ioctl_cmd held{};
  held.type = CI_TYPE_TIFF;
  ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &held), 0);
  const std::string path = GreyTiff(8, 2);
  CIStdInputDevice device(CXString(path.c_str()));
  ASSERT_EQ(device.Open(), 1);
  // The caller owns the returned options and has to delete them.
  std::unique_ptr<CIDeviceOptions> options(device.GetDeviceOptions());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->GetDataType(), CI_DT_PAL256_RGB);
  // The variable hides nothing in std::memcmp below, because the lookup of a name before :: passes
  // over variables.
  auto* std = dynamic_cast<CIStdDeviceOptions*>(options.get());
  ASSERT_NE(std, nullptr);
  EXPECT_STREQ(std->GetDeviceName(), path.c_str());
  // The complete command is compared, not just the two words changed above, so a setting lost on
  // the way would also show.
  EXPECT_EQ(std::memcmp(std->GetOptions(), &held, sizeof held), 0);
  EXPECT_EQ(device.GetOpenInfo().width, 8);
}

TEST_F(StdInputDevice, TheReadingChannelIsGivenBackWhenTheDeviceGoes) {
  const std::string path = GreyTiff(8, 2);
  {
    CIStdInputDevice first(CXString(path.c_str()));
    ASSERT_EQ(first.Open(), 1);
    // The core has one reading channel for the process, so a second device must fail while the
    // first holds it, even on the same file.
    CIStdInputDevice busy(CXString(path.c_str()));
    EXPECT_EQ(busy.Open(), 0);
    EXPECT_EQ(busy.GetLastError(), CI_ERR_OPEN_READ);
    // Opened again: the device lets its own earlier channel go first.
    EXPECT_EQ(first.Open(), 1);
  }
  // No Close was called on `first`: its destructor at the end of the block has to give the channel
  // back.
  CIStdInputDevice second(CXString(path.c_str()));
  EXPECT_EQ(second.Open(), 1);
}

// ---- Against libtiff's and netpbm's tools.

const std::string kPnmToTiff = "/usr/bin/pnmtotiff";
const std::string kTiffcp = "/usr/bin/tiffcp";
const std::string kTiffset = "/usr/bin/tiffset";
const std::string kTiffToPnm = "/usr/bin/tifftopnm";
const std::string kPpmToBmp = "/usr/bin/ppmtobmp";
const std::string kBmpToPnm = "/usr/bin/bmptopnm";

// The pixels of one line of the device as RGB bytes.
::testing::AssertionResult AppendRgb(const CIImageData& line, const CIPalette* palette, Bytes& rgb) {
  const int width = line.GetWidth();
  const unsigned char* p = line.GetBuffer();
  const int type = line.GetDataType();
  if (type == CI_DT_RUNLENGTH) {
    int x = 0;
    // The zero byte ends the line. The checks against the width keep the number of pixels appended
    // within the line.
    for (const unsigned char* run = p; *run && x < width; ++run)
      for (int n = 0; n < (*run & 0x7F) && x < width; ++n, ++x) {
        const uint8_t v = (*run & 0x80) ? 255 : 0;
        rgb.insert(rgb.end(), {v, v, v});
      }
    if (x != width) return ::testing::AssertionFailure() << "runs of " << x << " pixels for " << width;
    return ::testing::AssertionSuccess();
  }
  for (int x = 0; x < width; ++x) {
    // Stays -1 for the kinds that append their colour directly; the palette kinds set it and share
    // the lookup after the switch.
    int index = -1;
    switch (type) {
      case CI_DT_PACKED: {
        // The leftmost pixel is the top bit: pixel 10 is bit 5 of byte 1. A set bit is white.
        const uint8_t v = ((p[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
        rgb.insert(rgb.end(), {v, v, v});
        break;
      }
      case CI_DT_RGB: rgb.insert(rgb.end(), {p[3 * x], p[3 * x + 1], p[3 * x + 2]}); break;
      case CI_DT_BGR: rgb.insert(rgb.end(), {p[3 * x + 2], p[3 * x + 1], p[3 * x]}); break;
      case CI_DT_PAL16_RGB:
      // The RGB and BGR types need no separate cases here, because the palette returns its colours
      // by name.
      case CI_DT_PAL16_BGR: index = (x % 2 ? p[x / 2] : p[x / 2] >> 4) & 0x0F; break;
      case CI_DT_PAL256_RGB:
      case CI_DT_PAL256_BGR: index = p[x]; break;
      default: return ::testing::AssertionFailure() << "data type " << type;
    }
    if (index >= 0) {
      // An index beyond the palette is reported as a failure before the lookup, which expects a
      // valid one.
      if (!palette || index >= palette->GetSize()) return ::testing::AssertionFailure() << "index " << index;
      const RGBTRIPLE c = palette->GetColor(index);
      rgb.insert(rgb.end(), {c.rgbtRed, c.rgbtGreen, c.rgbtBlue});
    }
  }
  return ::testing::AssertionSuccess();
}

class StdInputPeers : public StdInputDevice {
 protected:
  ::testing::AssertionResult Run(const std::vector<std::string>& args, const std::string& out = "") {
    // The tool's error output goes to a file, so that a failing run can be reported with its
    // command line and its own message.
    const std::string err = Path("peer.err");
    const int status = suite_test::RunPeer(args, "", out, err);
    if (status == 0) return ::testing::AssertionSuccess();
    std::string command;
    for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    return ::testing::AssertionFailure() << command << " ended with " << status << ": " << raster_test::TextOf(err);
  }
  // The file read through the device equals the peer's reading of it.
  void ExpectSameAsPeer(const std::string& file, const std::string& reader, int dataType) {
    // The fatal checks in here end this function alone. The calling test goes on with its next
    // case, and the trace names the one that failed.
    const std::string back = Path("back.pnm");
    ASSERT_TRUE(Run({reader, file}, back));
    Pnm expect;
    ASSERT_TRUE(raster_test::ParsePnm(rastra_test::ReadAll(back), expect));
    CIStdInputDevice device(CXString(file.c_str()));
    ASSERT_EQ(device.Open(), 1) << "error " << device.GetLastError();
    EXPECT_EQ(device.GetDataType(), dataType);
    ASSERT_EQ(device.GetWidth(), expect.width);
    ASSERT_EQ(device.GetHeight(), expect.height);
    Bytes got;
    CIImageData line;
    int rows = 0;
    // One read beyond the expected height is allowed. With 37 lines a device that delivers too
    // many stops at 38 and fails the count below, where a loop without this limit might not end.
    while (rows <= expect.height && device.Read(nullptr, 0, &line)) {
      ++rows;
      ASSERT_TRUE(AppendRgb(line, device.GetPalette(), got)) << "row " << rows - 1;
    }
    EXPECT_EQ(rows, expect.height);
    // The last Read returned 0, and this tells the end of the data from a read that failed.
    EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
    const Bytes want = RgbOf(expect);
    // The sizes must agree before the loop, which indexes both by the length of one.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(got[i], want[i]) << "pixel " << i / 3 << " of row width " << expect.width;
  }
  std::string WritePnm(const Pnm& p) {
    const std::string path = Path(p.kind == '4' ? "in.pbm" : p.kind == '5' ? "in.pgm" : "in.ppm");
    rastra_test::WriteAll(path, raster_test::PnmBytes(p));
    return path;
  }
};

Pnm Image(char kind, int width, int height, int colours = 0) {
  Pnm p{kind, width, height, {}};
  for (int y = 0; y < height; ++y) {
    if (kind == '4') {
      // A pattern that changes from byte to byte and from line to line, so that swapped, shifted
      // or repeated rows and tiles do not compare equal. Spare bits of the last byte are filled
      // too, but AppendRgb stops at the width.
      for (int b = 0; b < p.RowBytes(); ++b) p.data.push_back(uint8_t(y * 37 + b * 91 + 5));
      continue;
    }
    for (int x = 0; x < width; ++x) {
      if (kind == '5') {
        p.data.push_back(uint8_t(x * 7 + y * 13));
        continue;
      }
      // With a limit, k takes at most `colours` values, so the tools can build a palette. Without
      // one, red and blue together differ for each pixel up to 256 by 256: 101 by 37 gives 3737
      // colours, too many for a palette of 256.
      const int k = colours ? (x * 3 + y * 5) % colours : x * 7 + y * 11;
      const int red = colours && colours <= 16 ? 17 * k : k;
      // The casts wrap at 256. For 16 colours, k = 15 gives red 255, green 255 - 195 = 60 and blue
      // 1065 - 1024 = 41.
      p.data.insert(p.data.end(), {uint8_t(red), uint8_t(255 - 13 * k), uint8_t(k * 71 + (colours ? 0 : y))});
    }
  }
  return p;
}

TEST_F(StdInputPeers, ReadsTiffCopiedByTiffcpAsTifftopnmDoes) {
  SUITE_NEED_PEER(kPnmToTiff.c_str());
  SUITE_NEED_PEER(kTiffcp.c_str());
  SUITE_NEED_PEER(kTiffset.c_str());
  SUITE_NEED_PEER(kTiffToPnm.c_str());
  // `make` holds the options for creating the file and `copy` those for rewriting it in another
  // layout; the data type is what the device must state for the result.
  struct Case {
    const char* what;
    Pnm image;
    std::vector<std::string> make, copy;
    int dataType;
  };
  // Group 4 files come as run lengths and the other bilevel ones as packed bits. Tiles of 16 by 16
  // do not divide the sizes: 37 by 19 needs 3 by 2 tiles, whose right and bottom ones are partly
  // outside the image and must be cropped.
  const Case kCases[] = {
      {"bilevel, strips", Image('4', 101, 37), {}, {"-c", "none", "-r", "3"}, CI_DT_PACKED},
      {"bilevel, G4", Image('4', 101, 37), {}, {"-c", "g4"}, CI_DT_RUNLENGTH},
      {"bilevel, G4 tiles", Image('4', 13, 7), {}, {"-c", "g4", "-t", "-w", "16", "-l", "16"}, CI_DT_RUNLENGTH},
      {"bilevel, LZW tiles", Image('4', 37, 19), {}, {"-c", "lzw", "-t", "-w", "16", "-l", "16"}, CI_DT_PACKED},
      {"grey, LZW strips", Image('5', 101, 37), {}, {"-c", "lzw", "-r", "5"}, CI_DT_PAL256_RGB},
      {"grey, tiles", Image('5', 37, 19), {}, {"-c", "none", "-t", "-w", "16", "-l", "16"}, CI_DT_PAL256_RGB},
      {"palette, LZW", Image('6', 57, 23, 200), {}, {"-c", "lzw", "-r", "4"}, CI_DT_PAL256_RGB},
      {"palette of 16, tiles", Image('6', 33, 17, 16), {"-indexbits=4"}, {"-c", "none", "-t", "-w", "16", "-l", "16"},
       CI_DT_PAL16_RGB},
      {"RGB, LZW", Image('6', 101, 37), {"-truecolor"}, {"-c", "lzw", "-r", "7"}, CI_DT_RGB},
      {"RGB, tiles", Image('6', 37, 19), {"-truecolor"}, {"-c", "none", "-t", "-w", "16", "-l", "16"}, CI_DT_RGB},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string in = WritePnm(c.image), made = Path("made.tif"), copied = Path("copied.tif");
    std::vector<std::string> args = {kPnmToTiff};
    args.insert(args.end(), c.make.begin(), c.make.end());
    args.push_back(in);
    ASSERT_TRUE(Run(args, made));
    args = {kTiffcp};
    args.insert(args.end(), c.copy.begin(), c.copy.end());
    args.insert(args.end(), {made, copied});
    // Removes the copy of the case before, so that what is read below comes from this run. On the
    // first pass there is nothing to remove, and the result is ignored.
    std::remove(copied.c_str());
    ASSERT_TRUE(Run(args));
    // The tools write no resolution, which the core's reader needs.
    for (const char* tag : {"282", "283"}) ASSERT_TRUE(Run({kTiffset, "-s", tag, "300", copied}));
    // Tags 282 and 283 are the horizontal and vertical resolution and 296 is their unit, where 2
    // stands for the inch.
    ASSERT_TRUE(Run({kTiffset, "-s", "296", "2", copied}));
    ExpectSameAsPeer(copied, kTiffToPnm, c.dataType);
  }
}

TEST_F(StdInputPeers, ReadsBmpOfPpmtobmpAsBmptopnmDoes) {
  SUITE_NEED_PEER(kPpmToBmp.c_str());
  SUITE_NEED_PEER(kBmpToPnm.c_str());
  struct Case {
    int bpp;
    Pnm image;
    int dataType;
  };
  // Colour tables of bitmaps give the BGR palette types, but a purely grey table gives the RGB
  // one, as in the test of grey bitmaps above.
  const Case kCases[] = {
      {1, Image('4', 101, 37), CI_DT_PACKED},
      {4, Image('6', 33, 17, 16), CI_DT_PAL16_BGR},
      {8, Image('6', 57, 23, 200), CI_DT_PAL256_BGR},
      {24, Image('6', 101, 37), CI_DT_BGR},
      {8, Image('5', 13, 7), CI_DT_PAL256_RGB},  // grey: its levels as palette
  };
  for (const Case& c : kCases) {
    // Two cases have 8 bits, so the trace also names the kind of the source image.
    SCOPED_TRACE(std::to_string(c.bpp) + " bits, P" + c.image.kind);
    const std::string in = WritePnm(c.image), bmp = Path("in.bmp");
    ASSERT_TRUE(Run({kPpmToBmp, "-bpp", std::to_string(c.bpp), in}, bmp));
    ExpectSameAsPeer(bmp, kBmpToPnm, c.dataType);
  }
}

}  // namespace
