// The BMP file class: row order and line numbers, row sizes, the headers it
// writes, refused and accepted headers, palettes, the 32-bit file size
// limit, copies, and the netpbm and ImageMagick peers in both directions.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "peer_process.h"
#include "pnm_image.h"
#include "vengine_bitmap.h"
#include "vengine_bmpfile.h"
#include "vengine_palette.h"
#include "vengine_sys.h"
#include "whole_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

// ---- Files and methods.

std::string TempPath(const std::string& leaf) {
  // An empty TMPDIR counts as unset. The process id keeps test programs running side by side
  // apart, while equal leaf names within one process give the same path, so tests remove their
  // files.
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/vbmp_" + std::to_string(::getpid()) + "_" + leaf;
}

void WriteAll(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes ReadAll(const std::string& path) { return suite_test::ReadWholeFile<Bytes>(path); }

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  // The top byte is made unsigned before the shift, because shifting a byte of 0x80 or more by 24
  // would not fit a signed int. The bounds are not checked, so callers assert the file size first.
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

template <class F, class... A>
auto Call(OCHANDLE o, const char* name, A... args) {
  // The object serves for the lookup and again as the method's first argument. The result type
  // follows from F.
  return ocMethodAs<F>(o, name)(o, args...);
}

// A read value of 1 opens for reading and 0 for writing. Writing needs mSetInfo first.
std::int32_t Open(OCHANDLE b, std::int32_t read) { return Call<OcBmpOpenFn>(b, "mOpen", read); }
std::int32_t Close(OCHANDLE b) { return Call<OcBmpCloseFn>(b, "mClose"); }
std::int32_t SetInfo(OCHANDLE b, std::int32_t w, std::int32_t t) { return Call<OcBmpSetInfoFn>(b, "mSetInfo", w, t); }
// n is the pixel count and s the distance between pixels in the source. One-plane data (1-bit,
// 8-bit and run-length rows) passes just the first pointer.
std::int32_t Insert(OCHANDLE b, std::int32_t n, std::int32_t s, const std::uint8_t* r, const std::uint8_t* g = nullptr,
                    const std::uint8_t* bl = nullptr) {
  return Call<OcBmpInsertFn>(b, "mInsert", n, s, r, g, bl);
}

struct Row {
  // The starting values are ones no good row has, so an output that mExport leaves unset shows up
  // in a comparison.
  std::int32_t line = -99, width = -1, step = -1;
  std::uint8_t *red = nullptr, *green = nullptr, *blue = nullptr;
  std::int32_t result = -1;
};

Row Export(OCHANDLE b) {
  Row r;
  r.result = Call<OcBmpExportFn>(b, "mExport", &r.line, &r.width, &r.step, &r.red, &r.green, &r.blue);
  return r;
}

struct Info {
  std::int32_t type = -1, width = -1, height = -1, result = -1;
};

Info GetInfo(OCHANDLE b) {
  Info i;
  i.result = Call<OcBmpGetInfoFn>(b, "mGetInfo", &i.type, &i.width, &i.height);
  return i;
}

// Destroys the object when it goes out of scope.
struct Bmp {
  OCHANDLE h;
  // Creating the object does not need the file to be valid: the refusal test builds it on a broken
  // file and expects the failure from mOpen.
  explicit Bmp(const std::string& path) : h(ocCreateBmpFile(path.c_str())) {}
  Bmp() : h(ocCreateBmpFile(nullptr)) {}
  ~Bmp() {
    if (ocIsObject(h)) ocDestroy(h);
  }
  operator OCHANDLE() const { return h; }
};

// ---- Files made up byte by byte.

struct BmpSpec {
  // The defaults describe a plain uncompressed 8-bit file with a 40-byte header, so a test sets
  // just the fields it is about. The file size field and the padding are worked out by MakeBmp.
  std::uint32_t headerSize = 40;
  std::uint16_t bits = 8;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top-down
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;  // written behind a 40-byte header, inside a larger one
  std::vector<Rgb> palette;
  std::uint32_t used = 0;
  std::int32_t perMetre = 2835;
  std::vector<Bytes> rows;  // top row first, padded here
  std::int64_t offset = -1;  // -1: right behind the colour table
  std::size_t cut = 0;       // bytes taken off the end
};

// Rounds the row up to whole 32-bit words: width 3 at 24 bits is 72 bits, so 3 words or 12 bytes.
// The width is widened before the multiplication, so large widths do not overflow an int.
std::size_t Stride(std::int32_t width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

Bytes MakeBmp(const BmpSpec& s) {
  // The fixed fields reach up to byte 53. The buffer starts at that size or more, so put32 stays
  // in bounds even for a 12-byte header, and is trimmed to the asked size afterwards.
  Bytes f(std::max<std::size_t>(14 + s.headerSize, 54), 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(14, s.headerSize);
  put32(18, static_cast<std::uint32_t>(s.width));
  put32(22, static_cast<std::uint32_t>(s.height));
  f[26] = 1;
  f[28] = static_cast<std::uint8_t>(s.bits);
  put32(30, s.compression);
  put32(38, static_cast<std::uint32_t>(s.perMetre));
  put32(42, static_cast<std::uint32_t>(s.perMetre));
  put32(46, s.used);
  f.resize(14 + s.headerSize);  // a header too small for its fields loses them
  // Masks in a larger header overwrite bytes 54 onwards, which lie inside it. With a 40-byte
  // header they are appended, so they move the colour table and the default offset back by 12
  // bytes.
  for (std::size_t i = 0; i < s.masks.size(); ++i) {
    if (s.headerSize > 40) {
      put32(54 + 4 * i, s.masks[i]);
    } else {
      f.resize(f.size() + 4);
      put32(f.size() - 4, s.masks[i]);
    }
  }
  // Colour table entries are stored blue, green, red and a zero byte, the reverse of Rgb.
  for (const Rgb& c : s.palette) f.insert(f.end(), {c[2], c[1], c[0], 0});
  const std::uint32_t offset = s.offset < 0 ? static_cast<std::uint32_t>(f.size()) : static_cast<std::uint32_t>(s.offset);
  put32(10, offset);
  // The file is grown to the offset but never shrunk to it. A false offset such as 4 or 50
  // therefore sits in the header field while the pixels still follow the table.
  f.resize(std::max<std::size_t>(f.size(), offset), 0);
  std::vector<Bytes> stored = s.rows;
  // A positive height means that the bottom row is stored first. The rows in the spec are top row
  // first for either sign.
  if (s.height > 0) std::reverse(stored.begin(), stored.end());
  for (Bytes row : stored) {
    // A width of -3 at 8 bits wraps to a sum of 7 and gives a stride of 0, so such a file carries
    // no pixel bytes and is refused for its width, without a huge allocation here.
    row.resize(Stride(s.width, s.bits), 0);
    f.insert(f.end(), row.begin(), row.end());
  }
  f.resize(f.size() - s.cut);
  // Written last, after the cut, so the size field matches the real length and a short file is not
  // given away by a wrong size.
  put32(2, static_cast<std::uint32_t>(f.size()));
  return f;
}

std::vector<Rgb> GreyRamp(int n) {
  std::vector<Rgb> p;
  for (int i = 0; i < n; ++i) {
    // n must be at least 2, or this divides by zero. For 16 entries the steps are 17, and the last
    // entry comes out as 255 for any n up to 256.
    const auto v = static_cast<std::uint8_t>(i * 255 / (n - 1));
    p.push_back({v, v, v});
  }
  return p;
}

// ---- Images read through the class, as RGB with rows placed by line number.

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  // Compares size and pixels together, so equal pixels in another shape do not pass.
  bool operator==(const Image&) const = default;
};

::testing::AssertionResult ReadOurs(const std::string& path, Image& out) {
  Bmp b(path);
  if (Open(b, 1) != 1) return ::testing::AssertionFailure() << "mOpen(1) refused " << path;
  const Info info = GetInfo(b);
  std::int32_t count = 0, pstep = 0;
  std::uint8_t *pr = nullptr, *pg = nullptr, *pb = nullptr;
  Call<OcBmpGetPaletteFn>(b.h, "mGetPalette", &count, &pstep, &pr, &pg, &pb);
  // The rows are filled in by line number, so on a failure part way through, out is left with
  // black rows. Callers use it only after success.
  out = Image{info.width, info.height, std::vector<Rgb>(static_cast<std::size_t>(info.width) * info.height)};
  // The palette comes as three pointers with a step between entries, so entry i of a channel is at
  // i * pstep. For 16, 24 and 32 bits this is not called.
  auto colour = [&](int index) {
    return Rgb{pr[index * pstep], pg[index * pstep], pb[index * pstep]};
  };
  for (int n = 0; n < info.height; ++n) {
    const Row r = Export(b);
    if (r.result != 1) return ::testing::AssertionFailure() << "mExport failed at row " << n;
    // The line number is used as an index below, so one outside the image has to stop the read
    // here.
    if (r.line < 0 || r.line >= info.height) return ::testing::AssertionFailure() << "line " << r.line;
    for (int x = 0; x < info.width; ++x) {
      // Placed by the reported line, not by the loop count: a bottom-up file delivers its last
      // line first.
      Rgb& p = out.pixels[static_cast<std::size_t>(r.line) * info.width + x];
      switch (info.type) {
        // The leftmost pixel is the highest bit. Pixel 9 is in byte 1, shifted down by 6.
        case OCBMP_1BIT: p = colour((r.red[x / 8] >> (7 - x % 8)) & 1); break;
        // Two pixels share a byte, with the even column in the high half.
        case OCBMP_4BIT: p = colour((r.red[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case OCBMP_8BIT: p = colour(r.red[x]); break;
        case OCBMP_16BIT: {
          const int v = r.red[2 * x] | r.red[2 * x + 1] << 8;
          // Repeating the top three bits at the bottom spreads 0 to 31 over the full byte: 31
          // becomes 248 + 7 = 255, where a plain shift would stop at 248.
          auto five = [](int c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
          p = {five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31)};
          break;
        }
        default: p = {r.red[x * r.step], r.green[x * r.step], r.blue[x * r.step]};
      }
    }
  }
  if (Close(b) != 1) return ::testing::AssertionFailure() << "mClose failed";
  return ::testing::AssertionSuccess();
}

// ---- Order, row sizes and line numbers.

TEST(BmpFileRead, BottomUpAndTopDownRowsComeWithTheirLineNumbers) {
  BmpSpec s;
  s.width = 2;
  s.palette = GreyRamp(256);
  s.rows = {{10, 11}, {20, 21}, {30, 31}};
  for (const std::int32_t height : {3, -3}) {
    SCOPED_TRACE(height);
    s.height = height;
    const std::string path = TempPath("order.bmp");
    WriteAll(path, MakeBmp(s));
    Bmp b(path);
    ASSERT_EQ(Open(b, 1), 1);
    const Info info = GetInfo(b);
    EXPECT_EQ(info.type, OCBMP_8BIT);
    EXPECT_EQ(info.width, 2);
    // mGetInfo reports the height without its sign, so -3 also reads as 3. The direction shows in
    // the line numbers, and mGetDimension keeps the sign.
    EXPECT_EQ(info.height, 3);
    const std::vector<std::int32_t> want = height > 0 ? std::vector<std::int32_t>{2, 1, 0} : std::vector<std::int32_t>{0, 1, 2};
    for (std::int32_t expected : want) {
      const Row r = Export(b);
      ASSERT_EQ(r.result, 1);
      EXPECT_EQ(r.line, expected);
      EXPECT_EQ(r.width, 2);
      EXPECT_EQ(r.step, 1);
      EXPECT_EQ(r.red[0], s.rows[static_cast<std::size_t>(expected)][0]);
      EXPECT_EQ(r.red[1], s.rows[static_cast<std::size_t>(expected)][1]);
    }
    EXPECT_EQ(Export(b).result, 0) << "no row past the image";
    EXPECT_EQ(Close(b), 1);
    EXPECT_EQ(GetInfo(b).result, 0) << "mGetInfo answers only while open";
    std::remove(path.c_str());
  }
}

TEST(BmpFileRead, RowsArePaddedToFourBytes) {
  struct Case {
    std::uint16_t bits;
    std::int32_t width;
    std::size_t stride;
  };
  for (const Case c : {Case{4, 9, 8}, Case{4, 1, 4}, Case{1, 33, 8}, Case{8, 5, 8}, Case{24, 3, 12}, Case{32, 3, 12},
                       Case{16, 3, 8}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, width " + std::to_string(c.width));
    ASSERT_EQ(Stride(c.width, c.bits), c.stride);
    BmpSpec s;
    s.bits = c.bits;
    s.width = c.width;
    s.height = 3;
    if (c.bits <= 8) s.palette = GreyRamp(1 << c.bits);
    for (std::uint8_t y = 0; y < 3; ++y) {
      Bytes row(c.stride);
      // The strides go up to 12, so the rows hold the separate ranges 16 to 27, 32 to 43 and 48 to
      // 59. A reader that is off by even one byte cannot match.
      for (std::size_t i = 0; i < c.stride; ++i) row[i] = static_cast<std::uint8_t>(16 * (y + 1) + i);
      s.rows.push_back(row);
    }
    const std::string path = TempPath("stride.bmp");
    WriteAll(path, MakeBmp(s));
    Bmp b(path);
    ASSERT_EQ(Open(b, 1), 1);
    for (int n = 0; n < 3; ++n) {
      const Row r = Export(b);
      ASSERT_EQ(r.result, 1);
      // Each row starts where the padded row before it ends.
      const std::uint8_t* start = c.bits >= 24 ? r.blue : r.red;
      // The whole stride is compared, padding included. At 24 and 32 bits the blue pointer is the
      // lowest address of the row, so it stands for the row's start.
      EXPECT_EQ(0, std::memcmp(start, s.rows[static_cast<std::size_t>(r.line)].data(), c.stride)) << "row " << r.line;
    }
    std::remove(path.c_str());
  }
}

TEST(BmpFileRead, PixelStepsAndChannelPointers) {
  BmpSpec s;
  s.bits = 24;
  s.width = 2;
  s.height = -1;
  s.rows = {{1, 2, 3, 4, 5, 6}};
  const std::string path = TempPath("steps.bmp");
  WriteAll(path, MakeBmp(s));
  Bmp b(path);
  ASSERT_EQ(Open(b, 1), 1);
  const Row r = Export(b);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.step, 3);
  // The bytes 1 to 6 are blue, green, red of two pixels. The three pointers start one byte apart,
  // and step 3 leads from red 3 to the second pixel's red, 6.
  EXPECT_EQ(r.blue[0], 1);
  EXPECT_EQ(r.green[0], 2);
  EXPECT_EQ(r.red[0], 3);
  EXPECT_EQ(r.red[3], 6);
  std::remove(path.c_str());
}

// ---- Refused and accepted headers.

struct HeaderCase {
  // A case edits the spec before the file is built or the bytes afterwards. Patching is for damage
  // that MakeBmp would undo or not produce, such as a wrong signature; either function may be
  // null.
  const char* what;
  std::function<void(BmpSpec&)> change;
  std::function<void(Bytes&)> patch;  // applied to the made file
};

// The valid starting point for the header cases: 14 + 40 bytes of headers, 1024 of colour table
// and two rows of 4 bytes, 1086 bytes in all.
BmpSpec SmallEightBit() {
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.palette = GreyRamp(256);
  s.rows = {{1, 2, 3}, {4, 5, 6}};
  return s;
}

TEST(BmpFileRead, RefusedHeaders) {
  // In the case with its offset past the end, the patched bytes a0 86 01 read as 100000, far
  // beyond the 1086 bytes of the small file.
  const std::vector<HeaderCase> cases = {
      {"no BM signature", nullptr, [](Bytes& f) { f[1] = 'A'; }},
      {"file shorter than its file header", nullptr, [](Bytes& f) { f.resize(10); }},
      {"file shorter than its information header", nullptr, [](Bytes& f) { f.resize(30); }},
      {"12-byte core header", [](BmpSpec& s) { s.headerSize = 12; }, nullptr},
      {"64-byte header", [](BmpSpec& s) { s.headerSize = 64; }, nullptr},
      {"header size 0", nullptr, [](Bytes& f) { f[14] = 0; }},
      {"header size 2^32 - 1", nullptr, [](Bytes& f) { f[14] = f[15] = f[16] = f[17] = 0xff; }},
      {"width 0", [](BmpSpec& s) { s.width = 0; }, nullptr},
      {"width -3", [](BmpSpec& s) { s.width = -3; }, nullptr},
      {"height 0", [](BmpSpec& s) { s.height = 0; }, nullptr},
      {"height -2^31", [](BmpSpec& s) { s.height = INT32_MIN; }, nullptr},
      {"RLE8 compression", [](BmpSpec& s) { s.compression = 1; }, nullptr},
      {"RLE4 compression", [](BmpSpec& s) { s.compression = 2; }, nullptr},
      {"JPEG compression", [](BmpSpec& s) { s.compression = 4; }, nullptr},
      {"bit fields on 8 bits", [](BmpSpec& s) {
         s.compression = 3;
         s.masks = {0xe0, 0x1c, 0x03};
       }, nullptr},
      {"bit fields 5-6-5 on 16 bits", [](BmpSpec& s) {
         s.bits = 16;
         s.palette.clear();
         s.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
         s.compression = 3;
         // The 5-6-5 layout is refused, while 5-5-5 masks at 16 bits are accepted in the next
         // test, since those describe the plain 16-bit layout.
         s.masks = {0xf800, 0x07e0, 0x001f};
       }, nullptr},
      {"bit fields R and B swapped on 32 bits", [](BmpSpec& s) {
         s.bits = 32;
         s.palette.clear();
         s.rows = {Bytes(12, 1), Bytes(12, 2)};
         s.compression = 3;
         s.masks = {0xff, 0xff00, 0xff0000};
       }, nullptr},
      {"offset below the file header", [](BmpSpec& s) { s.offset = 4; }, nullptr},
      {"offset inside the information header", [](BmpSpec& s) { s.offset = 50; }, nullptr},
      {"offset inside the bit fields", [](BmpSpec& s) {
         s.bits = 32;
         s.palette.clear();
         s.rows = {Bytes(12, 1), Bytes(12, 2)};
         s.compression = 3;
         s.masks = {0xff0000, 0xff00, 0xff};
         // The three masks take bytes 54 to 65, so 60 lies behind the 40-byte header but still
         // inside the masks.
         s.offset = 60;
       }, nullptr},
      {"offset past the end", nullptr, [](Bytes& f) { f[10] = 0xa0, f[11] = 0x86, f[12] = 0x01; }},
      {"pixel data one byte short", [](BmpSpec& s) { s.cut = 1; }, nullptr},
      {"rows of 8 GiB", [](BmpSpec& s) {
         s.bits = 32;
         s.palette.clear();
         // The rows must go, or MakeBmp would pad each one to nearly 8 GiB. The header alone makes
         // the claim.
         s.rows.clear();
         s.width = INT32_MAX;
         s.height = 1;
       }, nullptr},
      {"image larger than the file", [](BmpSpec& s) { s.height = 1000000; }, nullptr},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the valid file, so nothing carries over from the case before.
    BmpSpec s = SmallEightBit();
    if (c.change) c.change(s);
    Bytes file = MakeBmp(s);
    if (c.patch) c.patch(file);
    const std::string path = TempPath("refused.bmp");
    WriteAll(path, file);
    Bmp b(path);
    EXPECT_EQ(Open(b, 1), 0);
    EXPECT_EQ(GetInfo(b).result, 0);
    EXPECT_EQ(Export(b).result, 0);
    EXPECT_EQ(Close(b), 0) << "nothing was open";
    // A refused file leaves the object closed and usable.
    WriteAll(path, MakeBmp(SmallEightBit()));
    // The same object now opens the valid file under the same path, so a refusal must release the
    // file and leave no state that blocks a second mOpen.
    EXPECT_EQ(Open(b, 1), 1);
    EXPECT_EQ(Close(b), 1);
    std::remove(path.c_str());
  }
}

TEST(BmpFileRead, LargerHeadersWithFullColourTablesAndRawBitFields) {
  struct Case {
    const char* what;
    std::function<void(BmpSpec&)> change;
  };
  // A palette whose entries differ from any ramp.
  std::vector<Rgb> odd;
  // Each channel follows a different rule, so swapped channels, a shifted table or a default grey
  // ramp would all give wrong colours.
  for (int i = 0; i < 256; ++i)
    odd.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i ^ 0x5a)});
  const std::vector<Case> cases = {
      {"40-byte header", nullptr},
      {"52-byte header", [](BmpSpec& s) { s.headerSize = 52; }},
      {"56-byte header", [](BmpSpec& s) { s.headerSize = 56; }},
      {"108-byte header", [](BmpSpec& s) { s.headerSize = 108; }},
      {"124-byte header", [](BmpSpec& s) { s.headerSize = 124; }},
      {"124-byte header, a gap before the pixels", [](BmpSpec& s) {
         s.headerSize = 124;
         // Headers and table end at 14 + 124 + 1024 = 1162, and the pixels start 300 zero bytes
         // later. A reader that assumes the pixels follow the table would read zeros.
         s.offset = 14 + 124 + 1024 + 300;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BmpSpec s = SmallEightBit();
    s.palette = odd;
    s.rows = {{0, 128, 255}, {17, 200, 99}};
    if (c.change) c.change(s);
    const std::string path = TempPath("larger.bmp");
    WriteAll(path, MakeBmp(s));
    Image got;
    ASSERT_TRUE(ReadOurs(path, got));
    Image want{3, 2, {}};
    for (const Bytes& row : s.rows)
      for (std::uint8_t v : row) want.pixels.push_back(odd[v]);
    EXPECT_EQ(got, want);
    std::remove(path.c_str());
  }

  // Bit fields that describe the raw layout read as uncompressed pixels.
  for (const std::uint32_t headerSize : {40u, 124u}) {
    SCOPED_TRACE(headerSize);
    BmpSpec s;
    s.headerSize = headerSize;
    s.width = 2;
    s.height = 1;
    s.bits = 32;
    s.compression = 3;
    // Red is the third byte of the little-endian pixel, which is the usual blue, green, red,
    // unused order. The fourth byte, 0xff here, must not affect the colour.
    s.masks = {0xff0000, 0xff00, 0xff};
    s.rows = {{1, 2, 3, 0xff, 4, 5, 6, 0xff}};
    const std::string path = TempPath("fields.bmp");
    WriteAll(path, MakeBmp(s));
    Image got;
    ASSERT_TRUE(ReadOurs(path, got));
    EXPECT_EQ(got, (Image{2, 1, {Rgb{3, 2, 1}, Rgb{6, 5, 4}}}));
    s.bits = 16;
    s.masks = {0x7c00, 0x03e0, 0x001f};
    s.rows = {{0x1f, 0x7c, 0xe0, 0x03}};  // red 31 then green 31... as 5-5-5
    WriteAll(path, MakeBmp(s));
    ASSERT_TRUE(ReadOurs(path, got));
    // The first pixel is 0x7c1f, with red 31 and blue 31; the second is 0x03e0, with green 31.
    // Each 31 becomes 255 in ReadOurs.
    EXPECT_EQ(got, (Image{2, 1, {Rgb{255, 0, 255}, Rgb{0, 255, 0}}}));
    std::remove(path.c_str());
  }
}

TEST(BmpFileRead, ColourTableStopsAtTheOffsetAndAtColoursUsed) {
  // Two entries in the file of an 8-bit image: the rest keep what they held.
  BmpSpec s = SmallEightBit();
  // With just two entries the pixels begin at 54 + 8 = 62. A reader that took 256 entries
  // regardless would load pixel bytes as colours.
  s.palette = {{9, 8, 7}, {6, 5, 4}};
  s.used = 2;
  const std::string path = TempPath("short_table.bmp");
  WriteAll(path, MakeBmp(s));
  Bmp b(path);
  ASSERT_EQ(Open(b, 1), 1);
  std::int32_t count = 0, step = 0;
  std::uint8_t *r = nullptr, *g = nullptr, *bl = nullptr;
  ASSERT_EQ(Call<OcBmpGetPaletteFn>(b.h, "mGetPalette", &count, &step, &r, &g, &bl), 1);
  EXPECT_EQ(count, 256) << "the count follows the bit count";
  EXPECT_EQ(step, 4);
  EXPECT_EQ((Rgb{r[0], g[0], bl[0]}), (Rgb{9, 8, 7}));
  EXPECT_EQ((Rgb{r[4], g[4], bl[4]}), (Rgb{6, 5, 4}));
  // Entry 2 lies behind the colours in the file and is still black, as the new object had it.
  EXPECT_EQ((Rgb{r[8], g[8], bl[8]}), (Rgb{0, 0, 0}));
  EXPECT_EQ(Close(b), 1);
  std::remove(path.c_str());
}

TEST(BmpFileRead, UnknownBitCountDeliversLineNumbersOnly) {
  BmpSpec s;
  // No reader type exists for 2 bits, yet the file is well formed, so mOpen accepts it. A caller
  // must look at the type before using pixel pointers.
  s.bits = 2;
  s.width = 4;
  s.height = 2;
  s.rows = {{0xff}, {0xff}};
  const std::string path = TempPath("twobit.bmp");
  WriteAll(path, MakeBmp(s));
  Bmp b(path);
  ASSERT_EQ(Open(b, 1), 1);
  EXPECT_EQ(GetInfo(b).type, OCBMP_UNKNOWN);
  Row r = Export(b);
  EXPECT_EQ(r.line, 1);
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.step, 0);
  EXPECT_EQ(Export(b).line, 0);
  EXPECT_EQ(Close(b), 1);
  std::remove(path.c_str());
}

// ---- Writing.

TEST(BmpFileWrite, TwentyFourBitRowsMakeATopDownFile) {
  const std::string path = TempPath("w24.bmp");
  {
    Bmp b(path);
    // mSetInfo fixes width and data type before mOpen. The height is not given; it comes from the
    // number of rows inserted.
    ASSERT_EQ(SetInfo(b, 3, OCBMP_24BIT), 1);
    ASSERT_EQ(Open(b, 0), 1);
    const Info info = GetInfo(b);
    EXPECT_EQ(info.type, OCBMP_24BIT);
    EXPECT_EQ(info.width, 3);
    for (std::uint8_t y = 0; y < 5; ++y) {
      // Interleaved RGB, step 3.
      const std::uint8_t px[9] = {y, 1, 2, 3, 4, 5, 6, 7, 8};
      ASSERT_EQ(Insert(b, 3, 3, px, px + 1, px + 2), 1) << "row " << int(y);
    }
    ASSERT_EQ(Close(b), 1);
  }
  const Bytes f = ReadAll(path);
  // Three pixels take 9 bytes, padded to 12, so five rows and the 54 header bytes make 114.
  ASSERT_EQ(f.size(), 5u * 12 + 54);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(Le32(f, 2), 114u);
  EXPECT_EQ(Le32(f, 10), 54u);
  EXPECT_EQ(Le32(f, 14), 40u);
  EXPECT_EQ(Le32(f, 18), 3u);
  // The rows are written in the order they arrive, top first, which a BMP file marks by a negative
  // height.
  EXPECT_EQ(static_cast<std::int32_t>(Le32(f, 22)), -5);
  EXPECT_EQ(f[26] | f[27] << 8, 1);
  EXPECT_EQ(f[28] | f[29] << 8, 24);
  EXPECT_EQ(Le32(f, 30), 0u);
  EXPECT_EQ(Le32(f, 38), 11811u);
  EXPECT_EQ(Le32(f, 42), 11811u);
  // First row: blue, green, red per pixel, three padding bytes of zero.
  const Bytes first(f.begin() + 54, f.begin() + 66);
  EXPECT_EQ(first, (Bytes{2, 1, 0, 5, 4, 3, 8, 7, 6, 0, 0, 0}));
  // The fifth row starts at 54 + 48, and its third byte is the red of the first pixel, which held
  // the row number 4.
  EXPECT_EQ(f[54 + 4 * 12 + 2], 4) << "the last row written is the bottom one";

  Bmp again(path);
  ASSERT_EQ(Open(again, 1), 1);
  double perMetre = 0;
  EXPECT_EQ(Call<OcBmpGetResolutionFn>(again.h, "mGetResolution", &perMetre), 1);
  EXPECT_EQ(perMetre, 11811.0);
  std::int32_t bits = 0, w = 0, h = 0;
  EXPECT_EQ(Call<OcBmpGetBitCountFn>(again.h, "mGetBitCount", &bits), 1);
  EXPECT_EQ(bits, 24);
  EXPECT_EQ(Call<OcBmpGetDimensionFn>(again.h, "mGetDimension", &w, &h), 1);
  EXPECT_EQ(w, 3);
  // mGetDimension returns the height as stored, sign included, unlike mGetInfo.
  EXPECT_EQ(h, -5);
  for (std::int32_t y = 0; y < 5; ++y) {
    const Row r = Export(again);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.line, y);
    EXPECT_EQ(r.red[0], y);
  }
  EXPECT_EQ(Close(again), 1);
  std::remove(path.c_str());
}

TEST(BmpFileWrite, EightBitsWithAPaletteObject) {
  OCHANDLE palCls = ocInitPaletteClass();
  OCHANDLE palette = ocMethodAs<OcPaletteCreateFn>(palCls, "mCreateGraytone")(palCls);
  ASSERT_NE(palette, nullptr);
  // Entry 255 of the grey table is replaced by a colour with three different channels, so the
  // channel order in the file can be checked.
  Call<OcPaletteSetRGBFn>(palette, "mSetIndexRGB", 255, 10, 20, 30);
  const std::string path = TempPath("w8.bmp");
  {
    Bmp b(path);
    ASSERT_EQ(SetInfo(b, 5, OCBMP_8BIT), 1);
    ASSERT_EQ(Open(b, 0), 1);
    EXPECT_EQ(Call<OcBmpSetPaletteHandleFn>(b.h, "mSetPaletteHandle", OCHANDLE{}), 0);
    // The palette is set after mOpen and must still reach the file's colour table. The null handle
    // refused before it must not have disturbed the object.
    ASSERT_EQ(Call<OcBmpSetPaletteHandleFn>(b.h, "mSetPaletteHandle", palette), 1);
    // Every second byte of the source (step 2).
    const std::uint8_t px[10] = {1, 0, 2, 0, 3, 0, 4, 0, 255, 0};
    ASSERT_EQ(Insert(b, 5, 2, px), 1);
    // A short row: the pixels it lacks are 0, not the row before.
    ASSERT_EQ(Insert(b, 2, 1, px + 8), 1);
    // Refused rows must add nothing: the file ends up with a height of -2 and two rows of 8 bytes.
    EXPECT_EQ(Insert(b, 0, 1, px), 0);
    EXPECT_EQ(Insert(b, -1, 1, px), 0);
    ASSERT_EQ(Close(b), 1);
  }
  ocDestroy(palette);
  const Bytes f = ReadAll(path);
  // 54 header bytes and 256 entries of 4 bytes put the pixels at 1078. A row of 5 bytes is padded
  // to 8.
  ASSERT_EQ(f.size(), 1078u + 2 * 8);
  EXPECT_EQ(Le32(f, 10), 1078u);
  EXPECT_EQ(static_cast<std::int32_t>(Le32(f, 22)), -2);
  EXPECT_EQ(Bytes(f.begin() + 54 + 4 * 7, f.begin() + 54 + 4 * 8), (Bytes{7, 7, 7, 0}));
  EXPECT_EQ(Bytes(f.begin() + 54 + 4 * 255, f.begin() + 54 + 4 * 256), (Bytes{30, 20, 10, 0}));
  // The second row has two given pixels, 255 and 0, followed by zeros. A row buffer that was not
  // cleared would still show the 3, 4, 255 of the first row.
  EXPECT_EQ(Bytes(f.begin() + 1078, f.end()), (Bytes{1, 2, 3, 4, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}));
  std::remove(path.c_str());
}

TEST(BmpFileWrite, RunLengthAndOneBitRows) {
  const std::string path = TempPath("wrlc.bmp");
  {
    Bmp b(path);
    ASSERT_EQ(SetInfo(b, 10, OCBMP_RLC), 1);
    const std::uint8_t bw[6] = {0, 255, 0, 255, 0, 255};
    // Two entries with step 1, the same array for each channel: index 0 becomes black and index 1
    // white. The palette is set before mOpen here, which works as well.
    ASSERT_EQ(Call<OcBmpSetPaletteFn>(b.h, "mSetPalette", 2, 1, bw, bw, bw), 1);
    ASSERT_EQ(Open(b, 0), 1);
    const std::uint8_t first[] = {0x83, 0x02, 0x85, 0};  // 3 set, 2 clear, 5 set
    const std::uint8_t second[] = {0x81, 0};             // 1 set; the rest is clear
    ASSERT_EQ(Insert(b, 0, 0, first), 1) << "the count is not used for run-length rows";
    ASSERT_EQ(Insert(b, 10, 0, second), 1);
    ASSERT_EQ(Close(b), 1);
    // The same object writes packed 1-bit rows after a new mSetInfo.
    ASSERT_EQ(SetInfo(b, 10, OCBMP_1BIT), 1);
    // Without a new name the second mOpen would write over the first file, which is still to be
    // checked.
    ASSERT_EQ(Call<OcBmpSetNameFn>(b.h, "mSetName", (path + "2").c_str()), 1);
    ASSERT_EQ(Open(b, 0), 1);
    const std::uint8_t packed[2] = {0xa5, 0xff};
    ASSERT_EQ(Insert(b, 10, 1, packed), 1);
    ASSERT_EQ(Close(b), 1);
  }
  Bytes f = ReadAll(path);
  // 54 header bytes and two colour entries of 4 bytes make 62. Each row of 10 pixels takes 2
  // bytes, padded to 4.
  ASSERT_EQ(f.size(), 62u + 8);
  EXPECT_EQ(Le32(f, 10), 62u);
  EXPECT_EQ(f[28], 1);
  // The first line decodes to 111 00 11111, which packs to 0xe7 0xc0. The second sets one pixel,
  // 0x80, and must clear what the first row left in the rest.
  EXPECT_EQ(Bytes(f.begin() + 62, f.end()), (Bytes{0xe7, 0xc0, 0, 0, 0x80, 0, 0, 0}));
  f = ReadAll(path + "2");
  ASSERT_EQ(f.size(), 62u + 4);
  // Bits of the last byte past the width are copied as given.
  EXPECT_EQ(Bytes(f.begin() + 62, f.end()), (Bytes{0xa5, 0xff, 0, 0}));
  std::remove(path.c_str());
  std::remove((path + "2").c_str());
}

TEST(BmpFileWrite, InfoAndPaletteArgumentsOutsideTheirRangeAreRefused) {
  Bmp b;
  // 4-bit and 16-bit files can be read but not written, so their types are refused along with
  // numbers that are no type.
  for (const std::int32_t type : {-1, 0, OCBMP_4BIT, OCBMP_16BIT, 8}) EXPECT_EQ(SetInfo(b, 4, type), 0) << type;
  EXPECT_EQ(SetInfo(b, 0, OCBMP_8BIT), 0);
  EXPECT_EQ(SetInfo(b, -1, OCBMP_8BIT), 0);
  // The width alone would fit, but at 4 bytes a pixel the row would take close to 8 GiB.
  EXPECT_EQ(SetInfo(b, INT32_MAX, OCBMP_32BIT), 0) << "rows over 2^31 bytes";
  EXPECT_EQ(Open(b, 0), 0) << "nothing to write without info";

  const std::uint8_t c[257 * 3] = {};
  auto setPalette = [&](std::int32_t n) { return Call<OcBmpSetPaletteFn>(b.h, "mSetPalette", n, 1, c, c, c); };
  EXPECT_EQ(setPalette(257), 0);
  EXPECT_EQ(setPalette(-1), 0);
  EXPECT_EQ(setPalette(256), 1);
  // A count of 0 is accepted, so the allowed range runs from 0 to 256.
  EXPECT_EQ(setPalette(0), 1);

  ASSERT_EQ(SetInfo(b, 7, OCBMP_8BIT), 1);
  ASSERT_EQ(Open(b, 0), 1);
  // The refusal has to leave type and width alone, since the file already open depends on them.
  // The checks below still expect 8 bits and width 7.
  EXPECT_EQ(SetInfo(b, 9, OCBMP_24BIT), 0) << "mSetInfo while open";
  const Info info = GetInfo(b);
  EXPECT_EQ(info.type, OCBMP_8BIT);
  EXPECT_EQ(info.width, 7);
  EXPECT_EQ(Open(b, 0), 0) << "already open";
  EXPECT_EQ(Open(b, 1), 0) << "already open";
  EXPECT_EQ(Close(b), 1);
  EXPECT_EQ(Close(b), 0);
}

TEST(BmpFileWrite, NoRowTakesTheFilePastFourGibibytes) {
  Bmp b;
  ASSERT_EQ(SetInfo(b, 100, OCBMP_8BIT), 1);
  ASSERT_EQ(Open(b, 0), 1);
  // Move the file child's pointer near the end of what a 32-bit size can
  // describe (a sparse file): one row still fits, the next does not.
  OCHANDLE file = ocFindChild(b);
  ASSERT_EQ(ocGetType(file), OC_TYPE_FILE);
  // From 2^32 - 151 one row of 100 bytes ends at 2^32 - 51, which a 32-bit size can still hold.
  // The next would end at 2^32 + 49.
  ASSERT_EQ(Call<OcFileSetPointerFn>(file, "mSetPointer", 0, std::int64_t{0xffffffff} - 150), 1);
  const Bytes row(100, 7);
  EXPECT_EQ(Insert(b, 100, 1, row.data()), 1);
  EXPECT_EQ(Insert(b, 100, 1, row.data()), 0);
  // Cut to 32 bits this position would look like 10 and seem to leave plenty of room, so the limit
  // check has to use the full 64-bit position.
  ASSERT_EQ(Call<OcFileSetPointerFn>(file, "mSetPointer", 0, std::int64_t{0x100000000} + 10), 1);
  EXPECT_EQ(Insert(b, 100, 1, row.data()), 0) << "a position past 32 bits";
  Close(b);
}

// ---- Copies.

TEST(BmpFileCopy, CopyIsClosedWithItsOwnRowBufferInBothDestroyOrders) {
  BmpSpec s = SmallEightBit();
  s.height = 3;
  s.rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const std::string path = TempPath("copy.bmp");
  WriteAll(path, MakeBmp(s));
  for (const bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
    OCHANDLE source = ocCreateBmpFile(path.c_str());
    ASSERT_EQ(Open(source, 1), 1);
    // The source has delivered one row before it is copied, so the test can tell whether the copy
    // takes over or disturbs the reading position.
    ASSERT_EQ(Export(source).line, 2);
    OCHANDLE copy = ocCopyHandle(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetInfo(copy).result, 0) << "a copy is closed";
    EXPECT_EQ(Export(copy).result, 0);
    EXPECT_EQ(Close(copy), 0);
    // The source reads on where it was.
    const Row r = Export(source);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.red[0], 4);
    // The copy opens its own file and reads from the start.
    ASSERT_EQ(Open(copy, 1), 1);
    EXPECT_EQ(Export(copy).line, 2);
    OCHANDLE first = sourceFirst ? source : copy;
    OCHANDLE second = sourceFirst ? copy : source;
    EXPECT_EQ(ocDestroy(first), 1);
    const Row after = Export(second);
    EXPECT_EQ(after.result, 1);
    EXPECT_EQ(after.line, sourceFirst ? 1 : 0);
    EXPECT_EQ(ocDestroy(second), 1);
  }
  std::remove(path.c_str());
}

TEST(BmpFileCopy, CopyOfARunLengthWriterHasItsOwnRowBitmap) {
  const std::string path = TempPath("copy_rlc.bmp");
  OCHANDLE source = ocCreateBmpFile(path.c_str());
  ASSERT_EQ(SetInfo(source, 10, OCBMP_RLC), 1);
  ASSERT_EQ(Open(source, 0), 1);
  const std::uint8_t line[] = {0x85, 0};
  ASSERT_EQ(Insert(source, 0, 0, line), 1);
  OCHANDLE copy = ocCopyHandle(source, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Insert(copy, 0, 0, line), 0) << "a copy is closed";
  EXPECT_EQ(Close(source), 1);
  ocDestroy(source);
  // The copy takes over the source's file name, so it needs another one before it writes, or it
  // would replace the source's file.
  ASSERT_EQ(Call<OcBmpSetNameFn>(copy, "mSetName", (path + "c").c_str()), 1);
  // mSetInfo is not repeated: the copy must have brought type and width with it, and only the open
  // state is dropped.
  ASSERT_EQ(Open(copy, 0), 1);
  const std::uint8_t other[] = {0x02, 0x83, 0};
  ASSERT_EQ(Insert(copy, 0, 0, other), 1);
  ASSERT_EQ(Close(copy), 1);
  ocDestroy(copy);
  const Bytes f = ReadAll(path + "c");
  ASSERT_EQ(f.size(), 62u + 4);
  // Two clear and three set pixels give 0011 1000. Set bits left from the source's five-pixel run
  // at the start of the row would show in the top two bits.
  EXPECT_EQ(f[62], 0x38);
  std::remove(path.c_str());
  std::remove((path + "c").c_str());
}

TEST(BmpFileCopy, TemporaryFileStaysWithItsSource) {
  // Without a path the object writes to a temporary file of its own and removes it when it is
  // destroyed.
  OCHANDLE source = ocCreateBmpFile(nullptr);
  ASSERT_EQ(SetInfo(source, 4, OCBMP_32BIT), 1);
  ASSERT_EQ(Open(source, 0), 1);
  const std::uint8_t px[4] = {1, 2, 3, 4};
  ASSERT_EQ(Insert(source, 4, 1, px, px, px), 1);
  OCHANDLE copy = ocCopyHandle(source, nullptr);
  ASSERT_NE(copy, nullptr);
  ocDestroy(copy);
  // The copy has just been destroyed. If it had removed the temporary file or closed the source's
  // handle, this row or the size check further down would fail.
  ASSERT_EQ(Insert(source, 4, 1, px, px, px), 1);
  ASSERT_EQ(Close(source), 1);
  char name[512] = {};
  // One byte less than the buffer is offered, so the zero-filled array still ends the string. The
  // name is fetched before the destruction because the last check needs it when the object is
  // gone.
  ASSERT_GT(Call<OcBmpGetNameFn>(source, "mGetName", name, std::int32_t{sizeof name - 1}), 0);
  EXPECT_EQ(ReadAll(name).size(), 54u + 2 * 16);
  ocDestroy(source);
  EXPECT_NE(::access(name, F_OK), 0) << "the temporary file goes with its object";
}

// ---- Outside peers.

// Runs a peer without a shell, stdout to `out`; its error output names a
// failure.
::testing::AssertionResult RunPeer(const std::vector<std::string>& args, const std::string& out = "") {
  const std::string err = TempPath("peer.err");
  const int status = suite_test::RunPeer(args, "", out, err);
  // The error output is read and its file removed before the status is looked at, so no file stays
  // behind on either path.
  const Bytes e = ReadAll(err);
  std::remove(err.c_str());
  if (status != 0) return ::testing::AssertionFailure() << args[0] << " failed (" << status << "): " << std::string(e.begin(), e.end());
  return ::testing::AssertionSuccess();
}

// A PBM, PGM or PPM file (maxval 255) as RGB.
::testing::AssertionResult ParsePnm(const Bytes& f, Image& img) {
  pnm_test::PnmImage pnm;
  if (auto parsed = pnm_test::ReadPnmBytes(f, pnm); !parsed) return parsed;
  // Samples with another maximum value would need scaling before they could be compared with the
  // 8-bit pictures.
  if (!pnm.ByteSamples()) return ::testing::AssertionFailure() << "maxval is not 255";
  img.width = pnm.width;
  img.height = pnm.height;
  const Bytes rgb = pnm_test::RgbOf(pnm);
  img.pixels.clear();
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) img.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return ::testing::AssertionSuccess();
}

Bytes PpmBytes(const Image& img) {
  // P6 is the binary colour form of PPM: a text header, then three bytes per pixel with the top
  // row first and no padding between rows.
  const std::string head = "P6\n" + std::to_string(img.width) + " " + std::to_string(img.height) + "\n255\n";
  Bytes b(head.begin(), head.end());
  for (const Rgb& p : img.pixels) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A test picture of few colours (for palettes of 2, 16 or 256 entries) or of many.
Image Picture(int width, int height, int colours, std::uint32_t seed) {
  Image img{width, height, {}};
  std::vector<Rgb> palette;
  // The seed must not be 0: shifting and xoring keeps zero at zero, and the picture would be a
  // single colour. A fixed seed gives the same picture in each run.
  std::uint32_t s = seed;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<std::uint8_t>(s >> 7);
  };
  // Two colours are fixed as black and white, because the 1-bit writer below uses just those and
  // would lose any others.
  if (colours == 2) palette = {{0, 0, 0}, {255, 255, 255}};
  for (int i = 0; colours > 2 && i < colours; ++i) palette.push_back({next(), next(), next()});
  for (int i = 0; i < width * height; ++i) {
    if (colours) {
      img.pixels.push_back(palette[next() % static_cast<unsigned>(colours)]);
    } else {
      // Elements in braces are evaluated from left to right, so the three draws fall on red, green
      // and blue in a fixed order.
      img.pixels.push_back({next(), next(), next()});
    }
  }
  return img;
}

// Writes the picture with our writer in the given data type.
void WriteOurs(const std::string& path, const Image& img, std::int32_t type) {
  Bmp b(path);
  // A failed ASSERT leaves only this function, so the calling test runs on and then compares
  // whatever file is there.
  ASSERT_EQ(SetInfo(b, img.width, type), 1);
  std::vector<Rgb> palette;
  if (type == OCBMP_1BIT) palette = {{0, 0, 0}, {255, 255, 255}};
  if (type == OCBMP_8BIT) {
    // Colours are collected in the order they first appear. Picture may draw the same palette
    // colour twice, and here it takes up one entry. A picture of more than 256 colours cannot be
    // written at 8 bits and stops at the assertion.
    for (const Rgb& p : img.pixels)
      if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
    ASSERT_LE(palette.size(), 256u);
  }
  if (!palette.empty()) {
    // The palette is an array of three-byte entries, so three pointers into the first entry with
    // step 3 walk over the channels without a copy.
    ASSERT_EQ(Call<OcBmpSetPaletteFn>(b.h, "mSetPalette", static_cast<std::int32_t>(palette.size()), 3,
                                      &palette[0][0], &palette[0][1], &palette[0][2]),
              1);
  }
  ASSERT_EQ(Open(b, 0), 1);
  for (int y = 0; y < img.height; ++y) {
    const Rgb* row = &img.pixels[static_cast<std::size_t>(y) * img.width];
    // A new zeroed buffer for each row, because the 1-bit case only sets bits and would otherwise
    // keep those of the row above.
    Bytes indexes(static_cast<std::size_t>(img.width) + 8, 0);
    switch (type) {
      case OCBMP_1BIT:
        for (int x = 0; x < img.width; ++x)
          if (row[x][0]) indexes[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        ASSERT_EQ(Insert(b, img.width, 1, indexes.data()), 1);
        break;
      case OCBMP_8BIT:
        for (int x = 0; x < img.width; ++x)
          indexes[x] = static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), row[x]) - palette.begin());
        ASSERT_EQ(Insert(b, img.width, 1, indexes.data()), 1);
        break;
      default:
        // Serves 24 and 32 bits alike: the source stays interleaved RGB with step 3, and the
        // writer lays out the file's pixels.
        ASSERT_EQ(Insert(b, img.width, 3, &row[0][0], &row[0][1], &row[0][2]), 1);
    }
  }
  ASSERT_EQ(Close(b), 1);
}

// colours goes to Picture: 0 stands for a free colour at each pixel, other values for the size of
// the palette to draw from.
struct OurCase {
  const char* what;
  std::int32_t type;
  int width, height, colours;
};

const OurCase kOurCases[] = {
    {"1 bit", OCBMP_1BIT, 37, 11, 2},   {"1 bit, width 1", OCBMP_1BIT, 1, 3, 2},
    {"8 bits", OCBMP_8BIT, 29, 9, 200}, {"8 bits, width 3", OCBMP_8BIT, 3, 4, 7},
    {"24 bits", OCBMP_24BIT, 37, 11, 0}, {"24 bits, width 1", OCBMP_24BIT, 1, 2, 0},
    {"32 bits", OCBMP_32BIT, 19, 5, 0},
};

TEST(BmpFilePeers, NetpbmReadsOurFiles) {
  SUITE_NEED_PEER("/usr/bin/bmptopnm");
  for (const OurCase& c : kOurCases) {
    if (c.type == OCBMP_32BIT) continue;  // netpbm reads no 32-bit files
    SCOPED_TRACE(c.what);
    // The seed depends on the width, so cases of different widths do not share a picture.
    const Image img = Picture(c.width, c.height, c.colours, 77u + static_cast<std::uint32_t>(c.width));
    const std::string bmp = TempPath("ours.bmp"), pnm = TempPath("ours.pnm");
    WriteOurs(bmp, img, c.type);
    // bmptopnm writes its image to standard output, which RunPeer sends to the pnm file.
    ASSERT_TRUE(RunPeer({"/usr/bin/bmptopnm", bmp}, pnm));
    Image got;
    ASSERT_TRUE(ParsePnm(ReadAll(pnm), got));
    EXPECT_EQ(got, img);
    std::remove(bmp.c_str());
    std::remove(pnm.c_str());
  }
}

TEST(BmpFilePeers, ImageMagickReadsOurFiles) {
  SUITE_NEED_PEER("/usr/bin/convert");
  for (const OurCase& c : kOurCases) {
    SCOPED_TRACE(c.what);
    const Image img = Picture(c.width, c.height, c.colours, 91u + static_cast<std::uint32_t>(c.height));
    const std::string bmp = TempPath("ours_im.bmp"), ppm = TempPath("ours_im.ppm");
    WriteOurs(bmp, img, c.type);
    // Depth 8 gives the output a maximum value of 255, the only one ParsePnm accepts. The ppm:
    // prefix fixes the format.
    ASSERT_TRUE(RunPeer({"/usr/bin/convert", bmp, "-depth", "8", "ppm:" + ppm}));
    Image got;
    ASSERT_TRUE(ParsePnm(ReadAll(ppm), got));
    EXPECT_EQ(got, img);
    std::remove(bmp.c_str());
    std::remove(ppm.c_str());
  }
}

TEST(BmpFilePeers, WeReadNetpbmFiles) {
  SUITE_NEED_PEER("/usr/bin/ppmtobmp");
  struct Case {
    int bpp, width, height, colours;
  };
  for (const Case c : {Case{1, 37, 11, 2}, Case{4, 31, 7, 16}, Case{8, 29, 9, 200}, Case{24, 37, 11, 0},
                       Case{24, 1, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.bpp) + " bits, width " + std::to_string(c.width));
    const Image img = Picture(c.width, c.height, c.colours, 5u + static_cast<std::uint32_t>(c.bpp));
    const std::string ppm = TempPath("in.ppm"), bmp = TempPath("peer.bmp");
    WriteAll(ppm, PpmBytes(img));
    ASSERT_TRUE(RunPeer({"/usr/bin/ppmtobmp", "-bpp", std::to_string(c.bpp), ppm}, bmp));
    const Bytes f = ReadAll(bmp);
    ASSERT_GT(f.size(), 30u);
    // Byte 28 holds the bit count. A peer that chose another depth would leave the reader's branch
    // for this depth untested without anyone noticing.
    ASSERT_EQ(f[28], c.bpp) << "the peer wrote the asked depth";
    Image got;
    ASSERT_TRUE(ReadOurs(bmp, got));
    EXPECT_EQ(got, img);
    std::remove(ppm.c_str());
    std::remove(bmp.c_str());
  }
}

TEST(BmpFilePeers, WeReadImageMagickFilesAndRefuseItsRunLengthFile) {
  SUITE_NEED_PEER("/usr/bin/convert");
  struct Case {
    const char* what;
    std::vector<std::string> options;  // before the output
    std::string prefix;
    std::uint32_t headerSize;
    std::uint16_t bits;
    std::uint32_t compression;
    int colours;
  };
  // The last numbers are the header size, bit count and compression that the peer's file must
  // show, then the colours for the picture. Four rows read uncompressed files and the last reads
  // bit fields, so both forms that mOpen accepts are covered with a foreign writer.
  const std::vector<Case> cases = {
      {"default header", {}, "", 124, 24, 0, 0},
      {"default header, palette", {"-type", "Palette", "-compress", "None"}, "", 124, 8, 0, 100},
      {"bmp3", {}, "bmp3:", 40, 24, 0, 0},
      {"bmp3, palette", {"-type", "Palette", "-compress", "None"}, "bmp3:", 40, 8, 0, 100},
      {"32 bits with bit fields", {"-alpha", "on", "-type", "TrueColorAlpha"}, "", 124, 32, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image img = Picture(23, 7, c.colours, 1234);
    const std::string ppm = TempPath("im_in.ppm"), bmp = TempPath("im.bmp");
    WriteAll(ppm, PpmBytes(img));
    std::vector<std::string> args = {"/usr/bin/convert", ppm};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.prefix + bmp);
    ASSERT_TRUE(RunPeer(args));
    const Bytes f = ReadAll(bmp);
    ASSERT_GT(f.size(), 54u);
    // The next three checks pin down what the peer really wrote. If its defaults differ, the test
    // fails here rather than passing on a file that does not match the case.
    ASSERT_EQ(Le32(f, 14), c.headerSize);
    ASSERT_EQ(f[28], c.bits);
    ASSERT_EQ(Le32(f, 30), c.compression);
    Image got;
    ASSERT_TRUE(ReadOurs(bmp, got));
    // In the 32-bit file the fourth byte of a pixel holds alpha, which ReadOurs does not look at,
    // so the picture must still be equal to the original.
    EXPECT_EQ(got, img);
    std::remove(ppm.c_str());
    std::remove(bmp.c_str());
  }

  const Image img = Picture(23, 7, 40, 99);
  // The bmp3 form with a palette of up to 40 colours lets the peer use RLE8. The check on the
  // compression field proves that it did, so the refusal below is for the run-length coding.
  const std::string ppm = TempPath("im_rle.ppm"), bmp = TempPath("im_rle.bmp");
  WriteAll(ppm, PpmBytes(img));
  ASSERT_TRUE(RunPeer({"/usr/bin/convert", ppm, "-type", "Palette", "-compress", "RLE", "bmp3:" + bmp}));
  const Bytes f = ReadAll(bmp);
  ASSERT_GT(f.size(), 54u);
  ASSERT_EQ(Le32(f, 30), 1u) << "an RLE8 file";
  Bmp b(bmp);
  EXPECT_EQ(Open(b, 1), 0);
  EXPECT_EQ(Export(b).result, 0);
  std::remove(ppm.c_str());
  std::remove(bmp.c_str());
}

}  // namespace
