// BMP files: what is written, what is read back, and damaged or foreign
// files refused without reading past their end.
#include <cstring>

#include "bitmap/bmp_record.h"
#include "bitmap_test_support.h"
#include "pf/file_io.h"
#include "pf/win_errors.h"
#include "temp_folder.h"

namespace {

using pxt_test::Bitmap;
using pxt_test::Bytes;
using pxt_test::Le32;

// The parts of a BMP file made up byte by byte.
struct BmpFileSpec {
  // The defaults describe a sound 2 x 2 file at 8 bits with a full colour table, so a test case
  // names only what differs.
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t bits = 8;
  std::uint32_t compression = BI_RGB;
  std::uint32_t used = 0;
  // Ignored above 8 bits, where no table is written.
  std::size_t tableEntries = 256;
  std::vector<std::uint32_t> masks{};
  // 64 bits wide, so that -1 stays apart from every 32-bit offset, 0xFFFFFFF0 included.
  std::int64_t offset = -1;  // -1: right behind the table
  std::size_t cut = 0;       // bytes taken off the end
  char first = 'B';
};

void PutFileLe32(Bytes& f, std::size_t at, std::uint32_t v) {
  // Low byte first: 1078, or 0x436, is stored as 36 04 00 00. The four bytes must already exist in
  // f.
  for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Pixels: byte i of the pixel block is (i * 7 + 1) & 0xFF.
Bytes MakeBmpFile(const BmpFileSpec& s) {
  // Room for at least 40 header bytes is made first, because the fields below are written up to
  // byte 49 even when a 12-byte header is asked for. The resize after them cuts the header to its
  // stated size.
  Bytes f(14 + std::max<std::uint32_t>(s.headerSize, 40), 0);
  f[0] = static_cast<std::uint8_t>(s.first);
  f[1] = 'M';
  PutFileLe32(f, 14, s.headerSize);
  PutFileLe32(f, 18, static_cast<std::uint32_t>(s.width));
  PutFileLe32(f, 22, static_cast<std::uint32_t>(s.height));
  f[26] = 1;
  f[28] = static_cast<std::uint8_t>(s.bits);
  PutFileLe32(f, 30, s.compression);
  PutFileLe32(f, 46, s.used);
  f.resize(14 + s.headerSize);
  for (std::size_t i = 0; i < s.masks.size(); ++i) {
    // A larger header has room for the masks at byte 54, right after its first 40 bytes; behind a
    // 40-byte header, they are added to the file.
    if (s.headerSize > 40) {
      PutFileLe32(f, 54 + 4 * i, s.masks[i]);
    } else {
      f.resize(f.size() + 4);
      PutFileLe32(f, f.size() - 4, s.masks[i]);
    }
  }
  for (std::size_t i = 0; i < s.tableEntries && s.bits <= 8; ++i) {
    // Entry i is blue i, green 255 - i, red 9, so each entry can be told from the others and from
    // black.
    f.insert(f.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 9, 0});
  }
  const std::uint32_t offset = s.offset < 0 ? static_cast<std::uint32_t>(f.size()) : static_cast<std::uint32_t>(s.offset);
  PutFileLe32(f, 10, offset);
  // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
  // bytes. Sizes below 1 count as 1, so that files with a bad width or height still get some
  // pixels.
  const std::size_t stride = (static_cast<std::size_t>(std::max(s.width, 1)) * s.bits + 31) / 32 * 4;
  const std::size_t image = stride * static_cast<std::size_t>(std::max(s.height, 1));
  // A gap before the pixels is filled with zeros, but an offset of 16 MiB or more is only written
  // in the header and the file stays small.
  if (offset < (1u << 24)) f.resize(std::max<std::size_t>(f.size(), offset), 0);
  // An image of 16 MiB or more gets no pixel bytes at all; the header alone claims them.
  for (std::size_t i = 0; i < image && image < (1u << 24); ++i) f.push_back(static_cast<std::uint8_t>(i * 7 + 1));
  // The cut is held to the file size, since a larger one would wrap the unsigned subtraction.
  f.resize(f.size() - std::min(s.cut, f.size()));
  return f;
}

class BmpFile : public ::testing::Test {
 protected:
  std::string Write(const Bytes& bytes, const std::string& name = "in.bmp") {
    const std::string path = folder_.path() + "/" + name;
    pxt_test::WriteBytes(path, bytes);
    return path;
  }
  suite_test::TempFolder folder_{"pxtbmp"};
};

TEST_F(BmpFile, AnEightBitFourByFourBitmapHasTheWholeTable) {
  Bitmap b(BmpCreate(4, 4, 8, nullptr));
  const std::string path = folder_.path() + "/out.bmp";
  ASSERT_EQ(BmpWriteFile(path.c_str(), b), 1);
  const Bytes f = pxt_test::ReadBytes(path);
  // File header, info header, 256 table entries of 4 bytes, and 4 rows of 4 bytes: 1094 in all,
  // with the pixels at 14 + 40 + 1024 = 1078.
  ASSERT_EQ(f.size(), 14u + 40 + 1024 + 16);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(Le32(f, 2), 1094u);
  EXPECT_EQ(Le32(f, 6), 0u);
  EXPECT_EQ(Le32(f, 10), 1078u);
  EXPECT_EQ(Le32(f, 14), 40u);
}

TEST_F(BmpFile, EveryDepthReadsBackAsWritten) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    Bitmap b(BmpCreate(7, 3, bits, nullptr));
    const int image = BmpGetScanLineWidth(b) * 3;
    // The pattern covers whole scan lines, so the comparison below includes the padding bytes.
    for (int i = 0; i < image; ++i) BmpGetBits(b)[i] = static_cast<std::uint8_t>(i * 13 + 5);
    RGBQUAD colour{1, 2, 3, 0};
    if (bits <= 8) BmpSetRgbColor(b, &colour, 1);
    const std::string path = folder_.path() + "/depth.bmp";
    ASSERT_EQ(BmpWriteFile(path.c_str(), b), 1);
    HPALETTE palette = nullptr;
    Bitmap back(pxt_test::ReadBmp(path, &palette));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(BmpGetBPP(back), bits);
    EXPECT_EQ(BmpGetWidth(back), 7);
    EXPECT_EQ(BmpGetHeight(back), 3);
    EXPECT_EQ(std::memcmp(BmpGetBits(back), BmpGetBits(b), static_cast<std::size_t>(image)), 0);
    // A palette comes back only at the depths that have a colour table.
    EXPECT_EQ(palette != nullptr, bits <= 8);
    if (palette) {
      // The palette has the full count for the depth, such as 16 at 4 bits.
      EXPECT_EQ(PalGetColorCount(palette), 1 << bits);
      RGBQUAD table[256] = {};
      ASSERT_NE(PalGetColor(palette, table), nullptr);
      EXPECT_EQ(table[1].rgbRed, 3);
      EXPECT_EQ(table[1].rgbBlue, 1);
      PaletteDestroy(palette);
    }
  }
}

TEST_F(BmpFile, SoundVariantsAreRead) {
  struct Case {
    const char* what;
    BmpFileSpec spec;
  };
  // In the last case, the headers end at byte 54 and the pixels begin at 200, so a reader that
  // ignores the offset field would compare zeros from the gap.
  Case cases[] = {
      {"a larger header with masks inside", {.headerSize = 124, .bits = 32, .compression = BI_BITFIELDS,
                                             .masks = {0xFF0000, 0xFF00, 0xFF}}},
      {"16-bit bit fields behind the header", {.bits = 16, .compression = BI_BITFIELDS, .masks = {0xF800, 0x7E0, 0x1F}}},
      {"a short colour table", {.bits = 8, .used = 3, .tableEntries = 3}},
      {"pixels after a gap", {.bits = 24, .offset = 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes f = MakeBmpFile(c.spec);
    Bitmap b(pxt_test::ReadBmp(Write(f)));
    ASSERT_NE(b.get(), nullptr);
    EXPECT_EQ(BmpGetBPP(b), c.spec.bits);
    const std::size_t image = static_cast<std::size_t>(BmpGetScanLineWidth(b) * BmpGetHeight(b));
    // The pixels are looked up through the offset at byte 10 of the file, which holds for all the
    // layouts above.
    EXPECT_EQ(std::memcmp(BmpGetBits(b), f.data() + Le32(f, 10), image), 0);
  }
  // A short table: the entries past it are black, not pixel bytes.
  Bitmap b(pxt_test::ReadBmp(Write(MakeBmpFile({.bits = 8, .used = 3, .tableEntries = 3}))));
  // Left unfilled on purpose of the check: the zeros expected in entry 3 have to come from the
  // call.
  RGBQUAD table[256];
  ASSERT_NE(BmpGetRgbColors(b, table), nullptr);
  // Entry 2 is the last one in the file, with green 255 - 2 = 253.
  EXPECT_EQ(table[2].rgbGreen, 253);
  EXPECT_EQ(table[3].rgbGreen + table[3].rgbBlue + table[3].rgbRed, 0);
}

TEST_F(BmpFile, DamagedAndForeignFilesAreRefused) {
  struct Case {
    const char* what;
    BmpFileSpec spec;
  };
  // The sizes are chosen to cross one bound each. A 4000-byte header makes a file of 5046 bytes,
  // and the cut leaves 2046, less than the header claims. In the last case, one row is 0x40000000
  // * 3 = 3221225472 bytes, more than a signed 32-bit number holds.
  const Case cases[] = {
      {"not BM", {.first = 'X'}},
      {"a 12-byte header", {.headerSize = 12}},
      {"a header past the file", {.headerSize = 4000, .cut = 3000}},
      {"no width", {.width = 0}},
      {"no height", {.height = 0}},
      {"rows top-down", {.height = -2}},
      {"2 bits", {.bits = 2, .tableEntries = 4}},
      {"run-length coded", {.compression = BI_RLE8}},
      {"bit fields at 8 bits", {.compression = BI_BITFIELDS}},
      {"bit fields past the end", {.bits = 32, .compression = BI_BITFIELDS, .offset = 54, .cut = 10000}},
      {"a table past the end", {.cut = 2000}},
      {"one pixel byte short", {.cut = 1}},
      {"pixels behind the end", {.offset = 0xFFFFFFF0}},
      {"pixels inside the file header", {.offset = 2}},
      {"a size past any memory", {.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .bits = 32, .tableEntries = 0}},
      {"rows past the file", {.width = 0x40000000, .height = 1, .bits = 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a non-null dummy, so the test sees that a refused file sets the palette to null.
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(pxt_test::ReadBmp(Write(MakeBmpFile(c.spec)), &palette), nullptr);
    EXPECT_EQ(palette, nullptr);
  }
  // 53 bytes is one short of the two headers, 14 + 40.
  for (std::size_t size : {0u, 1u, 2u, 53u}) {
    Bytes f = MakeBmpFile({});
    f.resize(size);
    EXPECT_EQ(pxt_test::ReadBmp(Write(f)), nullptr) << size << " bytes";
  }
  EXPECT_EQ(BmpReadFile(nullptr, nullptr), nullptr);
  EXPECT_EQ(BmpReadFile(INVALID_HANDLE_VALUE, nullptr), nullptr);
}

// The file handles are the kernel layer's: one from CreateFileA is read from
// its start whatever its file pointer, and DibOpenFile's handle shares nothing.
TEST_F(BmpFile, KernelFileHandlesAreRead) {
  const std::string path = Write(MakeBmpFile({.width = 3, .height = 2, .bits = 8}), "kernel.bmp");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // With the file pointer at the end, a read from the current position would find nothing.
  ASSERT_NE(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  Bitmap b(BmpReadFile(file, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  ASSERT_NE(b.get(), nullptr);
  EXPECT_EQ(BmpGetWidth(b), 3);
  EXPECT_EQ(BmpGetHeight(b), 2);
  EXPECT_EQ(BmpGetBits(b)[1], 8);  // pixel byte i is (i * 7 + 1) & 0xFF

  HANDLE exclusive = DibOpenFile(path.c_str());
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  // This open offers to share both reading and writing, so the refusal comes from the handle
  // already held.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(CloseHandle(exclusive));
}

TEST_F(BmpFile, WriteFailuresAnswerZero) {
  Bitmap b(BmpCreate(64, 64, 24, nullptr));
  // On Linux, /dev/full can be opened but fails each write for lack of space, so this reaches the
  // write itself and not just the open.
  EXPECT_EQ(BmpWriteFile("/dev/full", b), 0);
  const std::string missing = folder_.path() + "/no/such/folder.bmp";
  EXPECT_EQ(BmpWriteFile(missing.c_str(), b), 0);
  const std::string path = folder_.path() + "/x.bmp";
  EXPECT_EQ(BmpWriteFile(path.c_str(), nullptr), 0);
  EXPECT_EQ(BmpWriteFile(nullptr, b), 0);
}

TEST_F(BmpFile, VerifyOpenAndAddFiles) {
  EXPECT_EQ(DibVerifyFile((folder_.path() + "/missing.bmp").c_str()), 0);
  EXPECT_EQ(DibVerifyFile(Write({'B'}, "one.bmp").c_str()), 0);
  // The two letters alone are enough: the check does not ask for a whole header.
  EXPECT_EQ(DibVerifyFile(Write({'B', 'M'}, "two.bmp").c_str()), 1);
  EXPECT_EQ(DibVerifyFile(Write({'M', 'B', 0}, "swapped.bmp").c_str()), 0);
  EXPECT_EQ(DibOpenFile((folder_.path() + "/missing.bmp").c_str()), INVALID_HANDLE_VALUE);

  const std::string path = Write(MakeBmpFile({.width = 3, .height = 2, .bits = 8}), "eight.bmp");
  HPALETTE palette = nullptr;
  HPXTDIB dib = DibAddFile(nullptr, path.c_str(), &palette);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(DibGetWidth(dib), 3);
  // The caller receives the same palette handle that the DIB uses, which is why destroying the DIB
  // must not take it along.
  EXPECT_EQ(DibGetPalette(dib), palette);
  EXPECT_EQ(PalGetColorCount(palette), 256);
  DibDestroyHandle(dib);  // leaves the palette
  EXPECT_EQ(PalGetColorCount(palette), 256);
  PaletteDestroy(palette);
  EXPECT_EQ(DibAddFile(nullptr, (folder_.path() + "/missing.bmp").c_str(), &palette), nullptr);
  // The variable still held the destroyed handle, so a failed call must have set it to null.
  EXPECT_EQ(palette, nullptr);
}

}  // namespace
