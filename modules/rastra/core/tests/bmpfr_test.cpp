// The Windows bitmap reader: row order, palettes and grey detection,
// resolution, refused and impossible headers, wide rows, and the netpbm
// and ImageMagick peers in both directions.
#include "formats/desktop/bmpfr.h"

#include <array>

#include "raster_test_util.h"

namespace raster_test {
namespace {

using BmpReader = rastra_test::CoreTest;
using Rgb = std::array<uint8_t, 3>;

// What MakeBmp turns into a file. The fields go into the header unchecked, so a test can state
// sizes and counts that contradict the rows or the palette. RefusedAndImpossibleHeaders fills this
// struct by position, so the order of the fields matters.
struct BmpSpec {
  int bits = 8;
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down
  std::vector<Rgb> palette;
  // Written to the header only; the table itself gets as many entries as the palette has.
  uint32_t used = 0;
  uint32_t compression = 0;
  int32_t perMetre = 0;
  std::vector<Bytes> rows;  // top row first, without padding
};

// Lays out the 54 header bytes, the colour table and the padded rows. The width may be negative or
// huge only when there are no rows, because each row is resized to the stride computed from it.
Bytes MakeBmp(const BmpSpec& s) {
  // Whole bytes first, then the next multiple of 4: 10 pixels of 1 bit take 2 bytes and are stored
  // in 4, 3 pixels of 24 bits take 9 and are stored in 12.
  const size_t stride = ((size_t(s.width) * size_t(s.bits) + 7) / 8 + 3) / 4 * 4;
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(s.palette.size());
  Bytes f(offset, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    // Low byte first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) f[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(10, offset);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(s.width));
  // The cast keeps the two's complement pattern, so -3 is stored as 0xFFFFFFFD and reads back as
  // -3.
  put32(22, static_cast<uint32_t>(s.height));
  f[26] = 1;
  f[28] = static_cast<uint8_t>(s.bits);
  put32(30, s.compression);
  // Only the horizontal resolution is set; the vertical one at 42 stays 0.
  put32(38, static_cast<uint32_t>(s.perMetre));
  put32(46, s.used);
  // Table entries are stored blue, green, red; the fourth byte keeps its 0.
  for (size_t i = 0; i < s.palette.size(); ++i) {
    f[54 + 4 * i] = s.palette[i][2];
    f[55 + 4 * i] = s.palette[i][1];
    f[56 + 4 * i] = s.palette[i][0];
  }
  std::vector<Bytes> stored = s.rows;
  // A positive height means the bottom row is stored first, while the rows are given from the top.
  if (s.height > 0) std::reverse(stored.begin(), stored.end());
  for (Bytes row : stored) {
    // Works on a copy, so the given rows keep their length. A row longer than the stride would be
    // cut here.
    row.resize(stride, 0);
    f.insert(f.end(), row.begin(), row.end());
  }
  // Has to come last, as the file grows until the rows are in.
  put32(2, static_cast<uint32_t>(f.size()));
  return f;
}

// An even ramp from black to white; n must be at least 2 because n - 1 divides. With 16 entries
// the step is 17, with 256 each entry equals its index.
std::vector<Rgb> GreyRamp(int n) {
  std::vector<Rgb> p;
  for (int i = 0; i < n; ++i) {
    const uint8_t v = static_cast<uint8_t>(i * 255 / (n - 1));
    p.push_back({v, v, v});
  }
  return p;
}

// Both files hold the same picture, so height and lines must agree. The bytes come back exactly as
// stored, and the line description says BGR instead of the reader swapping them.
TEST_F(BmpReader, EitherRowOrderGivesTheSameImage) {
  BmpSpec s;
  s.bits = 24;
  s.width = 2;
  s.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}};
  for (int32_t height : {3, -3}) {
    s.height = height;
    const std::string path = Path("order.bmp");
    WriteAll(path, MakeBmp(s));
    const ReadResult r = ReadImage(path, CI_TYPE_BMP);
    ASSERT_EQ(0, r.info.error) << height;
    EXPECT_EQ(3, r.info.height);
    EXPECT_EQ(CI_CLASS_COLOUR, r.info.image_class);
    ASSERT_EQ(3u, r.lines.size());
    EXPECT_EQ(-1, r.end);
    for (size_t y = 0; y < 3; ++y) {
      EXPECT_EQ(s.rows[y], r.lines[y].bytes) << height << " " << y;
      EXPECT_EQ(CI_KIND_COLOUR, r.lines[y].desc.kind);
      EXPECT_EQ(CI_FORM_BGR, r.lines[y].desc.form);
      EXPECT_EQ(CI_PAL_NONE, r.lines[y].desc.palkind);
    }
  }
}

TEST_F(BmpReader, GreyPalettesGiveGreyLinesAndOneColourMakesColour) {
  BmpSpec s;
  s.bits = 8;
  s.width = 3;
  s.height = 1;
  s.palette = GreyRamp(256);
  s.rows = {{0, 128, 255}};
  const std::string path = Path("grey.bmp");
  WriteAll(path, MakeBmp(s));
  ReadResult r = ReadImage(path, CI_TYPE_BMP);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(CI_CLASS_GREY, r.info.image_class);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_KIND_GREY, r.lines[0].desc.kind);
  EXPECT_EQ(CI_PAL_256, r.lines[0].desc.palkind);
  // The ramp of 256 maps each index to itself, so the three indices show up directly as grey
  // values.
  EXPECT_EQ((Bytes{0, 0, 0, 128, 128, 128, 255, 255, 255}), ToRgb(r.lines[0]));

  // A single entry with unequal parts turns the whole image into colour. It is the one the middle
  // pixel uses, so the same line also shows that red and blue are not exchanged.
  s.palette[128] = {200, 100, 50};
  WriteAll(path, MakeBmp(s));
  r = ReadImage(path, CI_TYPE_BMP);
  EXPECT_EQ(CI_CLASS_COLOUR, r.info.image_class);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_KIND_COLOUR, r.lines[0].desc.kind);
  EXPECT_EQ(CI_PAL_256, r.lines[0].desc.palkind);
  // The palette's colours arrive as they were, whatever the order.
  EXPECT_EQ((Bytes{0, 0, 0, 200, 100, 50, 255, 255, 255}), ToRgb(r.lines[0]));
}

TEST_F(BmpReader, ResolutionFromPixelsPerMetre) {
  BmpSpec s;
  s.bits = 24;
  s.width = 1;
  s.height = 1;
  s.rows = {{1, 2, 3}};
  // Each case gives pixels per metre, then the expected dpi and whether it is known. 3937 * 0.0254
  // is 99.9998 and must round to 100, and 11811 gives 299.9994 and 300. Zero and negative values
  // fall back to 300, marked as unknown.
  const std::pair<int32_t, std::pair<int, int>> cases[] = {
      {3937, {100, 1}}, {11811, {300, 1}}, {0, {300, 0}}, {-5000, {300, 0}}};
  for (const auto& [perMetre, want] : cases) {
    s.perMetre = perMetre;
    const std::string path = Path("dpi.bmp");
    WriteAll(path, MakeBmp(s));
    const ReadResult r = ReadImage(path, CI_TYPE_BMP);
    EXPECT_EQ(want.first, r.info.resolution) << perMetre;
    EXPECT_EQ(want.second, r.info.res_known) << perMetre;
  }
}

TEST_F(BmpReader, OneBitFollowsItsPaletteAndPadsWhite) {
  BmpSpec s;
  s.bits = 1;
  s.width = 10;
  s.height = 1;
  // Ten pixels: eight in the first byte and the top two bits, 01, of the second. The low six bits
  // are padding, stored as 0, so white padding turns 0x40 into 0x7F.
  s.rows = {{0x0F, 0x40}};
  const std::string path = Path("bits.bmp");
  // Entry 0 black: the bits as stored, pad bits white.
  s.palette = {{0, 0, 0}, {255, 255, 255}};
  WriteAll(path, MakeBmp(s));
  ReadResult r = ReadImage(path, CI_TYPE_BMP);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  EXPECT_EQ((Bytes{0x0F, 0x7F}), r.lines[0].bytes);
  // Entry 0 white: inverted, so that 1 stays white.
  s.palette = {{255, 255, 255}, {0, 0, 0}};
  WriteAll(path, MakeBmp(s));
  r = ReadImage(path, CI_TYPE_BMP);
  ASSERT_EQ(1u, r.lines.size());
  // The pixels are inverted but the padding is still 1: the two bits 01 become 10, followed by six
  // ones, which is 0xBF.
  EXPECT_EQ((Bytes{0xF0, 0xBF}), r.lines[0].bytes);
}

TEST_F(BmpReader, FourBitsWithAnOddWidthRepeatTheLastPixel) {
  BmpSpec s;
  s.bits = 4;
  s.width = 3;
  s.height = 1;
  s.palette = GreyRamp(16);
  // The third pixel is the 3; the 4 behind it is padding with a value of its own, so passing the
  // byte through unchanged would give 0x34 and not the expected 0x33.
  s.rows = {{0x12, 0x34}};
  const std::string path = Path("nibbles.bmp");
  WriteAll(path, MakeBmp(s));
  const ReadResult r = ReadImage(path, CI_TYPE_BMP);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ((Bytes{0x12, 0x33}), r.lines[0].bytes);
  EXPECT_EQ(CI_PAL_16, r.lines[0].desc.palkind);
}

TEST_F(BmpReader, RefusedAndImpossibleHeaders) {
  BmpSpec s;
  s.bits = 8;
  s.width = 2;
  s.height = 2;
  s.palette = GreyRamp(256);
  s.rows = {{1, 2}, {3, 4}};
  const std::string path = Path("bad.bmp");
  // Compression and 16 bits are legal in the format but not supported here, hence CI_E_HEADER;
  // sizes that cannot describe an image give CI_E_CORRUPT. INT32_MIN is its own case because its
  // negation does not fit 32 bits.
  struct Case {
    const char* what;
    std::function<void(BmpSpec&)> change;
    int error;
  } cases[] = {
      {"run-length compressed", [](BmpSpec& b) { b.compression = 1; }, ci_err(CI_E_HEADER)},
      {"16 bits", [](BmpSpec& b) { b.bits = 16; }, ci_err(CI_E_HEADER)},
      {"no width", [](BmpSpec& b) { b.width = 0; }, ci_err(CI_E_CORRUPT)},
      {"negative width", [](BmpSpec& b) { b.width = -4; }, ci_err(CI_E_CORRUPT)},
      {"no height", [](BmpSpec& b) { b.height = 0; }, ci_err(CI_E_CORRUPT)},
      {"height without a magnitude", [](BmpSpec& b) { b.height = INT32_MIN; }, ci_err(CI_E_CORRUPT)},
      {"rows no line can hold", [](BmpSpec& b) { b.width = 0x7FFFFFFF; }, ci_err(CI_E_CORRUPT)},
  };
  for (const Case& c : cases) {
    BmpSpec b = s;
    c.change(b);
    // Built from the unchanged spec: with a width of -4 or 0x7FFFFFFF the rows would be resized to
    // an absurd stride. The changed header is made without rows for the same reason.
    Bytes file = MakeBmp(s);
    // Header fields only: the rows stay those of the good file.
    const Bytes head = MakeBmp(BmpSpec{b.bits, b.width, b.height, b.palette, b.used, b.compression, 0, {}});
    // Bytes 2 to 53 are all the header fields behind the BM mark. The palette and the data stay in
    // place.
    std::copy(head.begin() + 2, head.begin() + 54, file.begin() + 2);
    WriteAll(path, file);
    EXPECT_EQ(c.error, ReadImage(path, CI_TYPE_BMP).info.error) << c.what;
  }
  // "Colours used" beyond 2^bits reads 2^bits entries only.
  BmpSpec many = s;
  many.bits = 1;
  many.width = 8;
  many.height = 1;
  many.palette = {{0, 0, 0}, {255, 255, 255}};
  // The file holds two entries and its data starts at 62, so taking this count literally would run
  // far past the end. Eight pixels leave no padding bits, and with entry 0 black the byte arrives
  // unchanged.
  many.used = 100000;
  many.rows = {{0xA5}};
  WriteAll(path, MakeBmp(many));
  const ReadResult r = ReadImage(path, CI_TYPE_BMP);
  ASSERT_EQ(0, r.info.error);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(Bytes{0xA5}, r.lines[0].bytes);
}

// Three rows of 12 bytes follow the header, and the last 5 bytes are cut off. The height is
// positive, so only the top line is incomplete, yet no line at all may be delivered.
TEST_F(BmpReader, ShortFilesAreRefusedAsCorrupted) {
  BmpSpec s;
  s.bits = 24;
  s.width = 4;
  s.height = 3;
  s.rows = {Bytes(12, 1), Bytes(12, 2), Bytes(12, 3)};
  Bytes file = MakeBmp(s);
  file.resize(file.size() - 5);
  const std::string path = Path("short.bmp");
  WriteAll(path, file);
  const ReadResult r = ReadImage(path, CI_TYPE_BMP);
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.info.error);
  EXPECT_TRUE(r.lines.empty());
}

TEST_F(BmpReader, RowsWiderThanTheChunkAreReadOneAtATime) {
  BmpSpec s;
  s.bits = 24;
  s.width = 50000;  // 150000 bytes a row
  s.height = 3;
  for (int y = 0; y < 3; ++y) {
    Bytes row(150000);
    // The row number shifts the pattern, so rows read from a wrong place differ.
    for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<uint8_t>(x * 3 + size_t(y));
    s.rows.push_back(row);
  }
  const std::string path = Path("wide.bmp");
  WriteAll(path, MakeBmp(s));
  const ReadResult r = ReadImage(path, CI_TYPE_BMP);
  ASSERT_EQ(3u, r.lines.size());
  for (size_t y = 0; y < 3; ++y) EXPECT_EQ(s.rows[y], r.lines[y].bytes) << y;
  // A buffer too small for a row is refused.
  EXPECT_EQ(ci_err(CI_E_COMPLEX), ReadImage(path, CI_TYPE_BMP, 1000).end);
}

TEST_F(BmpReader, SeekingSkipsRowsInEitherOrder) {
  BmpSpec s;
  s.bits = 8;
  s.width = 1;
  s.palette = GreyRamp(256);
  // A period of 251 instead of 256 makes a row that is off by a multiple of 256 show a different
  // value, as long as the distance is not also a multiple of 251.
  for (int y = 0; y < 40000; ++y) s.rows.push_back({static_cast<uint8_t>(y % 251)});
  for (int32_t height : {40000, -40000}) {
    s.height = height;
    const std::string path = Path("seek.bmp");
    WriteAll(path, MakeBmp(s));
    OpenedImage image(path, CI_TYPE_BMP);
    ASSERT_TRUE(image.ok());
    Line line;
    // Forwards, far forwards, back again and then to the last row. Row 35000 must hold 111, row
    // 39999 must hold 90.
    for (int target : {5, 35000, 100, 39999}) {
      ASSERT_EQ(0, image.SeekRead(target, line)) << target;
      EXPECT_EQ(target % 251, line.bytes[0]) << height << " " << target;
    }
    // Behind the last row a read returns 0, and the error is the same -1 that marks a normal end
    // in the other tests.
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(-1, image.error());
  }
}

// ---- Peers.

Pnm TestPicture(char kind, int width, int height) {
  Pnm p;
  p.kind = kind;
  p.width = width;
  p.height = height;
  // RowBytes depends on the kind and the width, so both must be set before this.
  p.data.resize(static_cast<size_t>(p.RowBytes()) * static_cast<size_t>(height));
  // Seeded from the size, so a picture is the same in every run.
  Noise noise(static_cast<uint32_t>(width * 131 + height));
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < p.RowBytes(); ++i) {
      // A gradient whose low four bits are disturbed by noise. In a '4' picture the unused bits at
      // the end of a row get such values too.
      uint8_t v = static_cast<uint8_t>((i * 5 + y * 3) & 0xFF) ^ (noise.Next() & 0x0F);
      p.data[size_t(y) * size_t(p.RowBytes()) + size_t(i)] = v;
    }
  return p;
}

// Few colours, so that 4- and 8-bit palettes hold them all.
Pnm FewColours(int width, int height, int colours) {
  Pnm p;
  p.kind = '6';
  p.width = width;
  p.height = height;
  Noise noise(77);
  std::vector<Rgb> set;
  // A braced list is evaluated from left to right, which keeps the colours repeatable.
  for (int i = 0; i < colours; ++i) set.push_back({noise.Next(), noise.Next(), noise.Next()});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The modulo bounds the number of different colours by the size of the set, so a picture
      // made with 16 fits a 4-bit palette.
      const Rgb& c = set[size_t((x / 3 + y * 7 + x * y) % colours)];
      p.data.insert(p.data.end(), c.begin(), c.end());
    }
  return p;
}

// The helpers return void because the ASSERT macros need it. A failed one leaves only the helper,
// and the test goes on with its next picture.
class BmpPeers : public rastra_test::CoreTest {
 protected:
  // Converts a PNM with ppmtobmp at `bpp` and reads it back; compares the
  // pixels with the PNM's.
  void ReadPeerFile(const Pnm& picture, int bpp) {
    const std::string pnm = Path("in.pnm"), bmp = Path("peer.bmp"), err = Path("err.txt");
    WriteAll(pnm, PnmBytes(picture));
    std::vector<std::string> args = {"/usr/bin/ppmtobmp", "-windows"};
    // A bpp of 0 leaves the depth to ppmtobmp.
    if (bpp) args.insert(args.end(), {"-bpp", std::to_string(bpp)});
    args.push_back(pnm);
    ASSERT_EQ(0, RunPeer(args, "", bmp, err)) << TextOf(err);
    const ReadResult r = ReadImage(bmp, CI_TYPE_BMP);
    ASSERT_EQ(0, r.info.error);
    ASSERT_EQ(picture.width, r.info.width);
    ASSERT_EQ(size_t(picture.height), r.lines.size());
    // In a PBM a 1 is black, in our packed lines it is white, so the expected bytes are inverted.
    // The comparison takes the picture's width because the bits beyond it need not agree.
    if (picture.kind == '4') {
      for (int y = 0; y < picture.height; ++y) {
        Line want{Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {}};
        for (int i = 0; i < picture.RowBytes(); ++i)
          want.bytes.push_back(static_cast<uint8_t>(~picture.data[size_t(y * picture.RowBytes() + i)]));
        EXPECT_EQ(BlackPixels(want, picture.width), BlackPixels(r.lines[size_t(y)], picture.width)) << y;
      }
      return;
    }
    Bytes want = picture.data;
    // RgbImage gives three bytes a pixel, so each grey value is tripled to match.
    if (picture.kind == '5') {
      want.clear();
      for (uint8_t v : picture.data) want.insert(want.end(), {v, v, v});
    }
    EXPECT_EQ(want, RgbImage(r, picture.width)) << bpp;
  }

  // Writes lines with our writer, converts with bmptopnm, compares.
  void WritePeerFile(const ci_pixdesc& desc, const std::vector<Bytes>& lines, const Pnm& want) {
    const std::string bmp = Path("ours.bmp"), pnm = Path("out.pnm"), err = Path("err.txt");
    ASSERT_EQ(0, WriteImage(bmp, CI_TYPE_BMP, desc, lines));
    ASSERT_EQ(0, RunPeer({"/usr/bin/bmptopnm", bmp}, "", pnm, err)) << TextOf(err);
    Pnm got;
    ASSERT_TRUE(ParsePnm(ReadAll(pnm), got));
    EXPECT_EQ(want.width, got.width);
    EXPECT_EQ(want.height, got.height);
    // Compares whole bytes, including any bits beyond the width, so a bilevel picture passed in
    // should have a width that is a multiple of 8.
    if (want.kind == '4' && got.kind == '4') {
      EXPECT_EQ(want.data, got.data);
      return;
    }
    // Compare as RGB.
    auto rgb = [](const Pnm& p) {
      // Brings each kind to RGB triples, so the pictures can be compared even if bmptopnm answers
      // with another kind than the expected one.
      Bytes out;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          if (p.kind == '6') {
            const uint8_t* px = &p.data[size_t(y * p.RowBytes() + 3 * x)];
            out.insert(out.end(), px, px + 3);
          } else if (p.kind == '5') {
            const uint8_t v = p.data[size_t(y * p.RowBytes() + x)];
            out.insert(out.end(), {v, v, v});
          } else {
            // The leftmost pixel is the highest bit: pixel 10 is bit 0x20 of byte 1.
            const bool black = p.data[size_t(y * p.RowBytes() + x / 8)] & (0x80 >> (x % 8));
            const uint8_t v = black ? 0 : 255;
            out.insert(out.end(), {v, v, v});
          }
        }
      return out;
    };
    EXPECT_EQ(rgb(want), rgb(got));
  }
};

// The widths leave rows that need padding, such as 37 pixels of 24 bits, 111 bytes stored in 112.
// The 31 pixels of 4 bits also end in half a byte.
TEST_F(BmpPeers, NetpbmBitmapsReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/ppmtobmp");
  ReadPeerFile(TestPicture('6', 37, 11), 24);
  ReadPeerFile(FewColours(29, 9, 200), 8);
  ReadPeerFile(FewColours(31, 7, 16), 4);
  ReadPeerFile(TestPicture('5', 19, 5), 8);
  ReadPeerFile(TestPicture('4', 21, 6), 1);
}

TEST_F(BmpPeers, OurBitmapsReadPixelForPixelByNetpbm) {
  SUITE_NEED_PEER("/usr/bin/bmptopnm");
  // 24 bits.
  const Pnm rgb = TestPicture('6', 13, 5);
  std::vector<Bytes> lines;
  for (int y = 0; y < rgb.height; ++y)
    lines.emplace_back(rgb.data.begin() + y * rgb.RowBytes(), rgb.data.begin() + (y + 1) * rgb.RowBytes());
  WritePeerFile(Desc(CI_KIND_COLOUR, CI_FORM_RGB), lines, rgb);
  // 8 bits grey.
  const Pnm grey = TestPicture('5', 15, 4);
  lines.clear();
  for (int y = 0; y < grey.height; ++y)
    lines.emplace_back(grey.data.begin() + y * grey.RowBytes(), grey.data.begin() + (y + 1) * grey.RowBytes());
  WritePeerFile(Desc(CI_KIND_GREY), lines, grey);
  // 4 bits: 16 colours.
  ci_pixdesc pal16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  Pnm want16;
  want16.kind = '6';
  want16.width = 8;
  want16.height = 2;
  // The three parts follow different formulas, so exchanged parts or entries show up. The largest
  // values, 240, 255 and 225, still fit a byte.
  for (int i = 0; i < 16; ++i) {
    pal16.palette[i][0] = static_cast<uint8_t>(i * 16);
    pal16.palette[i][1] = static_cast<uint8_t>(255 - i * 9);
    pal16.palette[i][2] = static_cast<uint8_t>(i * i);
  }
  // Uses each of the 16 indices once. The high half of a byte is the left pixel, so 0x23 stands
  // for entry 2, then entry 3.
  lines = {{0x01, 0x23, 0x45, 0x67}, {0x89, 0xAB, 0xCD, 0xEF}};
  for (const Bytes& l : lines)
    for (uint8_t b : l)
      for (int n : {b >> 4, b & 15}) want16.data.insert(want16.data.end(), pal16.palette[n], pal16.palette[n] + 3);
  WritePeerFile(pal16, lines, want16);
  // 1 bit.
  const Pnm bits = TestPicture('4', 24, 3);
  // At 24 pixels a row is exactly 3 bytes, so WritePeerFile can compare the packed data directly.
  // The bytes are inverted below because a PBM's 1 is black and ours is white.
  lines.clear();
  for (int y = 0; y < bits.height; ++y) {
    Bytes l;
    for (int i = 0; i < bits.RowBytes(); ++i) l.push_back(static_cast<uint8_t>(~bits.data[size_t(y * bits.RowBytes() + i)]));
    lines.push_back(l);
  }
  WritePeerFile(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines, bits);
}

TEST_F(BmpPeers, ImageMagickReadsOurTopDownBitmaps) {
  SUITE_NEED_PEER("/usr/bin/convert");
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BMP;
  // Asks for top-down rows, which gives the file a negative height. It must be set before
  // WriteImage creates the file.
  block.words[2] = 1;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
  const Pnm rgb = TestPicture('6', 9, 6);
  std::vector<Bytes> lines;
  for (int y = 0; y < rgb.height; ++y)
    lines.emplace_back(rgb.data.begin() + y * rgb.RowBytes(), rgb.data.begin() + (y + 1) * rgb.RowBytes());
  const std::string bmp = Path("down.bmp"), ppm = Path("down.ppm"), err = Path("err.txt");
  ASSERT_EQ(0, WriteImage(bmp, CI_TYPE_BMP, Desc(CI_KIND_COLOUR, CI_FORM_RGB), lines));
  // The depth of 8 gives one byte a sample, and the prefix fixes the output format, so the data
  // can be compared byte by byte.
  ASSERT_EQ(0, RunPeer({"/usr/bin/convert", bmp, "-depth", "8", "ppm:" + ppm}, "", "", err)) << TextOf(err);
  Pnm got;
  ASSERT_TRUE(ParsePnm(ReadAll(ppm), got));
  EXPECT_EQ(rgb.data, got.data);
}

}  // namespace
}  // namespace raster_test
