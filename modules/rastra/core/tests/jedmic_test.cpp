// The JEDMICS C4 writer: the header with its mixed byte orders, the tile
// index and tile data as golden bytes, the tile grid, raw tiles, the
// overview's size and pixels, the limits of the 16-bit and 32-bit fields,
// a shortage of memory, and libtiff decoding the coded tiles wrapped as a
// tiled TIFF.
#include "formats/cad/jedmic.h"

#include <random>

#include "g4_peer.h"
#include "codecs/grp4fr.h"
#include "formats/cad/jedmic_format.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using g4test::Image;
using g4test::Pixels;

class JedmicWriter : public rastra_test::CoreTest {
 protected:
  void TearDown() override {
    jedmic_fail_allocation(0);
    CoreTest::TearDown();
  }
};

const ci_pixdesc kPacked = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

// Packed lines (1 = white) of an image whose width is a multiple of 8.
std::vector<Bytes> PackedLines(const Image& img) {
  std::vector<Bytes> lines;
  for (const Pixels& px : img) lines.push_back(g4test::packedOf(px));
  return lines;
}

// An image of random pixels, which no T.6 code makes smaller.
Image Noise(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  Image img(static_cast<size_t>(height), Pixels(static_cast<size_t>(width)));
  for (Pixels& px : img)
    for (uint8_t& p : px) p = uint8_t(rng() & 1);
  return img;
}

int Write(const std::string& path, const Image& img, int resolution = 300) {
  return WriteImage(path, CI_TYPE_JEDMICS, kPacked, PackedLines(img), -1, resolution);
}

// One tile as the file holds it.
struct Tile {
  uint8_t number = 0;
  bool raw = false;
  Bytes data;
};

// The tiles of one image of a file (the main image or the overview), by its
// header fields: the index entries, each tile's data in index order from the
// data offset.
std::vector<Tile> TilesOf(const Bytes& f, const jedmic::Image& im) {
  const int64_t tiles = jedmic::Tiles(im.lines, im.line_bytes);
  std::vector<Tile> out;
  size_t at = im.data_at;
  for (int64_t i = 0; i < tiles; ++i) {
    const size_t e = im.index_at + size_t(i) * 4;
    if (e + 4 > f.size()) {
      ADD_FAILURE() << "index entry " << i << " past the end of the file";
      return out;
    }
    Tile t;
    t.number = f[e];
    t.raw = f[e + 1] == 0x80;
    const size_t length = size_t(f[e + 2] | f[e + 3] << 8);
    if (at + length > f.size()) {
      ADD_FAILURE() << "tile " << i << " past the end of the file";
      return out;
    }
    t.data.assign(f.begin() + long(at), f.begin() + long(at + length));
    at += length;
    out.push_back(t);
  }
  return out;
}

// A tile's 512 x 512 pixels (1 = white): raw rows, or the T.6 stream
// decoded with the core's decoder, which must end with EOFB after its 512
// lines.
Image TilePixels(const Tile& t) {
  Image img;
  if (t.raw) {
    EXPECT_EQ(32768u, t.data.size());
    for (int y = 0; y < 512 && size_t(y + 1) * 64 <= t.data.size(); ++y) {
      Pixels px = g4test::pixelsOfPacked(t.data.data() + y * 64, 512);
      for (uint8_t& p : px) p ^= 1;
      img.push_back(px);
    }
    return img;
  }
  g4_decoder dec;
  EXPECT_TRUE(g4_decoder_start(dec, 512));
  g4_source_memory(dec.src, t.data.data(), int64_t(t.data.size()), false);
  for (int y = 0; y < 512; ++y) {
    const int r = g4_decoder_line(dec);
    if (r != 0) {
      ADD_FAILURE() << "the tile's code failed at line " << y << ": " << r;
      break;
    }
    Bytes packed(64);
    g4_line_packed(dec.reference, packed.data(), packed.size());
    img.push_back(g4test::pixelsOfPacked(packed.data(), 512));
  }
  g4_line line;
  EXPECT_EQ(-1, g4_decode_2d(dec.src, dec.reference, line, 512)) << "no EOFB after the tile's last line";
  g4_line_free(line);
  g4_decoder_free(dec);
  return img;
}

// The image of a file's main image or overview put together from its
// tiles: lines x 8 x bytes pixels (1 = white); with `whole`, the tiles'
// pixels past the image too.
Image Assemble(const Bytes& f, const jedmic::Image& im, bool whole = false) {
  const std::vector<Tile> tiles = TilesOf(f, im);
  const int64_t columns = jedmic::TileColumns(im.line_bytes), rows = jedmic::TileRows(im.lines);
  const int64_t width = whole ? columns * 512 : int64_t(im.line_bytes) * 8;
  const int64_t height = whole ? rows * 512 : im.lines;
  Image img(size_t(height), Pixels(size_t(width), 1));
  if (int64_t(tiles.size()) != columns * rows) return img;
  for (int64_t i = 0; i < int64_t(tiles.size()); ++i) {
    const Image px = TilePixels(tiles[size_t(i)]);
    const int64_t x0 = i % columns * 512, y0 = i / columns * 512;
    for (int64_t y = 0; y < int64_t(px.size()) && y0 + y < height; ++y)
      for (int64_t x = 0; x < 512 && x0 + x < width; ++x) img[size_t(y0 + y)][size_t(x0 + x)] = px[size_t(y)][size_t(x)];
  }
  return img;
}

jedmic::Header HeaderOf(const Bytes& f) {
  EXPECT_GE(f.size(), 128u);
  Bytes h(128, 0);
  std::copy_n(f.begin(), std::min<size_t>(128, f.size()), h.begin());
  return jedmic::HeaderOf(h.data());
}

// The end of an image's last tile.
size_t EndOf(const Bytes& f, const jedmic::Image& im) {
  size_t end = im.data_at;
  for (const Tile& t : TilesOf(f, im)) end += t.data.size();
  return end;
}

// The bits of a code string ("0101...") as bytes, zero bits to the byte.
Bytes BytesOfBits(const std::string& bits) {
  Bytes out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

// ---------------------------------------------------------------------------

// A 64-byte black line: one tile whose first line is coded against white
// (horizontal mode, white 0, black 512), the second white line against it
// (horizontal, white 512, black 0), then V0 for the 510 lines past the
// image, EOFB, zero bits to the byte and zero bytes to 4.
TEST_F(JedmicWriter, OneBlackLineAsGoldenBytes) {
  const std::string path = Path("black.c4");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JEDMICS, kPacked, {Bytes(64, 0x00), Bytes(64, 0xFF)}, -1, 400));
  const std::string h = g4test::codeString(ci_horizontal);
  std::string bits = h + g4test::runString(true, {}, 0) + g4test::runString(false, {512}, 0);
  bits += h + g4test::runString(true, {512}, 0) + g4test::runString(false, {}, 0);
  bits += std::string(510, '1');
  bits += g4test::codeString(ci_eol) + g4test::codeString(ci_eol);
  Bytes data = BytesOfBits(bits);
  data.resize((data.size() + 3) / 4 * 4, 0);

  Bytes expect(128, 0);
  const uint8_t head[] = {0x80, 0, 0, 0,  // index at 128, little-endian
                          2,    0,        // lines
                          64,   0,        // bytes per line
                          0,    0, 0, 0x84,  // data at 132, big-endian
                          1};              // one tile
  std::copy(std::begin(head), std::end(head), expect.begin());
  expect[28] = 0;
  expect[29] = 1;
  expect[36] = 4;
  expect[38] = 400 & 0xFF;
  expect[39] = 400 >> 8;
  const uint8_t entry[] = {1, 0, uint8_t(data.size()), uint8_t(data.size() >> 8)};
  expect.insert(expect.end(), std::begin(entry), std::end(entry));
  expect.insert(expect.end(), data.begin(), data.end());
  EXPECT_EQ(expect, ReadAll(path));
}

// 3000 x 2000: 375 bytes a line, 6 tile columns and 4 tile rows; the last
// column is 55 bytes wide and white beyond; numbered entries; an overview
// reduced by 3 follows the main tiles.
TEST_F(JedmicWriter, TheTileGridOf3000By2000) {
  const Image src = g4test::drawing(3000, 2000, 7);
  const std::string path = Path("grid.c4");
  ASSERT_EQ(0, Write(path, src, 200));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  EXPECT_EQ(128u, h.main.index_at);
  EXPECT_EQ(2000u, h.main.lines);
  EXPECT_EQ(375u, h.main.line_bytes);
  EXPECT_EQ(128u + 4 * 24, h.main.data_at);
  EXPECT_EQ(24u, h.main.count);
  EXPECT_EQ(1u, h.order);
  EXPECT_EQ(4u, h.kind);
  EXPECT_EQ(200u, h.resolution);
  const std::vector<Tile> tiles = TilesOf(f, h.main);
  ASSERT_EQ(24u, tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(i + 1, tiles[i].number) << "tile " << i;
    EXPECT_FALSE(tiles[i].raw) << "tile " << i;
    EXPECT_EQ(0u, tiles[i].data.size() % 4) << "tile " << i;
  }
  const Image whole = Assemble(f, h.main, true);
  EXPECT_EQ(-1, g4test::firstDifference(g4test::cropped(Image(whole.begin(), whole.begin() + 2000), 3000), src));
  // Past the image, right of pixel 3000 and below line 2000, the tiles are white.
  for (size_t y = 0; y < whole.size(); ++y)
    for (size_t x = y < 2000 ? 3000 : 0; x < whole[y].size(); ++x)
      if (whole[y][x] != 1) {
        ADD_FAILURE() << "black past the image at " << x << ", " << y;
        return;
      }
  // The overview: f = 3, 2000 / 3 + 2000 mod 3 = 668 lines of 125 bytes.
  EXPECT_EQ(EndOf(f, h.main), h.overview.index_at);
  EXPECT_EQ(668u, h.overview.lines);
  EXPECT_EQ(125u, h.overview.line_bytes);
  EXPECT_EQ(h.overview.index_at + 4 * 4, h.overview.data_at);
  EXPECT_EQ(4u, h.overview.count);
  EXPECT_EQ(f.size(), EndOf(f, h.overview));
}

// A tile of noise is stored raw: length 32768, flag 0x80, its rows as given
// (1 = black); its coded neighbour is not.
TEST_F(JedmicWriter, ANoiseTileIsStoredRaw) {
  Image src = Noise(512, 512, 3);
  const Image plain = g4test::drawing(512, 512, 4);
  for (size_t y = 0; y < src.size(); ++y) src[y].insert(src[y].end(), plain[y].begin(), plain[y].end());
  const std::string path = Path("noise.c4");
  ASSERT_EQ(0, Write(path, src));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  ASSERT_EQ(2u, h.main.count);
  EXPECT_EQ((Bytes{1, 0x80, 0x00, 0x80}), Bytes(f.begin() + 128, f.begin() + 132));
  EXPECT_EQ(2, f[132]);
  EXPECT_EQ(0, f[133]);
  const std::vector<Tile> tiles = TilesOf(f, h.main);
  ASSERT_EQ(2u, tiles.size());
  ASSERT_TRUE(tiles[0].raw);
  ASSERT_EQ(32768u, tiles[0].data.size());
  Bytes rows;
  for (const Pixels& px : src)
    for (uint8_t b : g4test::packedOf(Pixels(px.begin(), px.begin() + 512))) rows.push_back(uint8_t(~b));
  EXPECT_EQ(rows, tiles[0].data);
  EXPECT_FALSE(tiles[1].raw);
  EXPECT_LT(tiles[1].data.size(), 24577u);
  EXPECT_EQ(-1, g4test::firstDifference(Assemble(f, h.main), src));
}

// A raw tile at the image's edge keeps zero rows and bytes past it.
TEST_F(JedmicWriter, ARawEdgeTileIsZeroPastTheImage) {
  const Image src = Noise(400, 300, 5);
  const std::string path = Path("edge.c4");
  ASSERT_EQ(0, Write(path, src));
  const Bytes f = ReadAll(path);
  const std::vector<Tile> tiles = TilesOf(f, HeaderOf(f).main);
  ASSERT_EQ(1u, tiles.size());
  ASSERT_TRUE(tiles[0].raw) << "a 400 x 300 noise tile codes to " << tiles[0].data.size() << " bytes";
  for (int y = 0; y < 512; ++y)
    for (int x = y < 300 ? 50 : 0; x < 64; ++x)
      if (tiles[0].data[size_t(y * 64 + x)] != 0) {
        ADD_FAILURE() << "byte " << x << " of row " << y << " is not zero";
        return;
      }
}

// Up to 1536 lines and 1024 pixels there is no overview: bytes 14 to 27
// stay 0 and the file ends with the main tiles.
TEST_F(JedmicWriter, NoOverviewUpTo1536LinesAnd1024Pixels) {
  for (const auto& [width, height] : {std::pair{1000, 1000}, std::pair{1024, 1536}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::string path = Path("small.c4");
    ASSERT_EQ(0, Write(path, g4test::drawing(width, height, 9)));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(Bytes(14, 0), Bytes(f.begin() + 14, f.begin() + 28));
    EXPECT_EQ(f.size(), EndOf(f, HeaderOf(f).main));
  }
}

// The overview's pixels: every reduced pixel black when any of the f x f
// pixels it stands for is; its size n / f + n mod f, white past the reduced
// image.
TEST_F(JedmicWriter, TheOverviewOf7200By4800) {
  // A sparse drawing: strokes and single dots, some on the last line and
  // in the last column.
  Image src(4800, Pixels(7200, 1));
  std::mt19937 rng(12);
  for (int n = 0; n < 3000; ++n) src[rng() % 4800][rng() % 7200] = 0;
  for (int x = 100; x < 7000; ++x) src[2401][size_t(x)] = 0;
  for (int y = 0; y < 4800; y += 3) src[size_t(y)][7199] = 0;
  src[4799][0] = 0;
  const std::string path = Path("large.c4");
  ASSERT_EQ(0, Write(path, src));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  EXPECT_EQ(900u, h.main.line_bytes);
  EXPECT_EQ(150u, h.main.count);  // 15 x 10 tiles
  EXPECT_EQ(600u, h.overview.lines);
  EXPECT_EQ(116u, h.overview.line_bytes);
  EXPECT_EQ(4u, h.overview.count);
  EXPECT_EQ(h.overview.index_at + 16, h.overview.data_at);
  EXPECT_EQ(EndOf(f, h.main), h.overview.index_at);
  Image expect(600, Pixels(116 * 8, 1));
  for (size_t y = 0; y < src.size(); ++y)
    for (size_t x = 0; x < src[y].size(); ++x)
      if (src[y][x] == 0) expect[y / 8][x / 8] = 0;
  const Image overview = Assemble(f, h.overview);
  EXPECT_EQ(-1, g4test::firstDifference(overview, expect));
  EXPECT_EQ(-1, g4test::firstDifference(g4test::readImage(path, CI_TYPE_JEDMICS), src)) << "the main image read back";
}

// Lines and bytes that f does not divide: the overview has n / f + n mod f
// of each, white past the reduced image (which needs n / f rounded up).
TEST_F(JedmicWriter, TheOverviewSizeKeepsTheRemainders) {
  // 3016 x 2000, f = 3: 666 + 2 = 668 lines (667 reduced), 125 + 2 = 127
  // bytes (1006 reduced pixels: 126 bytes).
  Image src(2000, Pixels(3016, 1));
  for (size_t y = 0; y < src.size(); ++y) src[y][(y * 7) % 3016] = 0;
  src[1999][3015] = 0;
  const std::string path = Path("rest.c4");
  ASSERT_EQ(0, Write(path, src));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  EXPECT_EQ(668u, h.overview.lines);
  EXPECT_EQ(127u, h.overview.line_bytes);
  EXPECT_EQ(4u, h.overview.count);  // 2 x 2 tiles
  Image expect(668, Pixels(127 * 8, 1));
  for (size_t y = 0; y < src.size(); ++y)
    for (size_t x = 0; x < src[y].size(); ++x)
      if (src[y][x] == 0) expect[y / 3][x / 3] = 0;
  EXPECT_EQ(0, expect[666][1005]);
  EXPECT_EQ(-1, g4test::firstDifference(Assemble(f, h.overview), expect));

  // 64 x 4700, f = 4: 1175 + 0 lines of 2 + 0 bytes.
  Image tall(4700, Pixels(64, 1));
  for (size_t y = 0; y < tall.size(); ++y) tall[y][y % 64] = 0;
  ASSERT_EQ(0, Write(path, tall));
  const Bytes g = ReadAll(path);
  const jedmic::Header t = HeaderOf(g);
  EXPECT_EQ(1175u, t.overview.lines);
  EXPECT_EQ(2u, t.overview.line_bytes);
  Image expectTall(1175, Pixels(16, 1));
  for (size_t y = 0; y < tall.size(); ++y) expectTall[y / 4][(y % 64) / 4] = 0;
  EXPECT_EQ(-1, g4test::firstDifference(Assemble(g, t.overview), expectTall));

  // 64 x 2001, f = 2: 1000 + 1 lines; reduced line 1000 holds line 2000.
  Image odd(2001, Pixels(64, 1));
  odd[2000][63] = 0;
  ASSERT_EQ(0, Write(path, odd));
  const Bytes o = ReadAll(path);
  const jedmic::Header oh = HeaderOf(o);
  EXPECT_EQ(1001u, oh.overview.lines);
  EXPECT_EQ(4u, oh.overview.line_bytes);
  const Image ov = Assemble(o, oh.overview);
  ASSERT_EQ(1001u, ov.size());
  EXPECT_EQ(0, ov[1000][31]);
}

// More than 252 tiles: count byte 0, kind 6, entries unnumbered; the reader
// takes the grid from lines and bytes per line.
TEST_F(JedmicWriter, MoreThan252TilesAreUnnumbered) {
  const Image src = g4test::drawing(23 * 512, 11 * 512 - 100, 21);  // 23 x 11 = 253 tiles
  const std::string path = Path("many.c4");
  ASSERT_EQ(0, Write(path, src));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  EXPECT_EQ(0u, h.main.count);
  EXPECT_EQ(6u, h.kind);
  EXPECT_EQ(128u + 253 * 4, h.main.data_at);
  const std::vector<Tile> tiles = TilesOf(f, h.main);
  ASSERT_EQ(253u, tiles.size());
  for (const Tile& t : tiles) EXPECT_EQ(0, t.number);
  EXPECT_EQ(-1, g4test::firstDifference(g4test::readImage(path, CI_TYPE_JEDMICS), src));

  // 252 tiles are still numbered.
  ASSERT_EQ(0, Write(path, g4test::drawing(21 * 512, 12 * 512, 22)));
  const Bytes g = ReadAll(path);
  EXPECT_EQ(252u, HeaderOf(g).main.count);
  EXPECT_EQ(4u, HeaderOf(g).kind);
  EXPECT_EQ(252, TilesOf(g, HeaderOf(g).main).back().number);
}

// Lines of another length than the first are cut to it or completed with
// white.
TEST_F(JedmicWriter, LinesTakeTheFirstLinesLength) {
  const std::string path = Path("lengths.c4");
  const std::vector<Bytes> lines = {Bytes(3, 0x0F), Bytes(5, 0x00), Bytes(1, 0x00)};
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JEDMICS, kPacked, lines));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  EXPECT_EQ(3u, h.main.line_bytes);
  const Image img = Assemble(f, h.main);
  ASSERT_EQ(3u, img.size());
  EXPECT_EQ(g4test::pixelsOfPacked(Bytes{0x0F, 0x0F, 0x0F}.data(), 24), img[0]);
  EXPECT_EQ(Pixels(24, 0), img[1]);
  EXPECT_EQ(g4test::pixelsOfPacked(Bytes{0x00, 0xFF, 0xFF}.data(), 24), img[2]);
}

// Writer and reader round trips: widths and heights on and off the tile
// grid, drawings with noise tiles among them.
TEST_F(JedmicWriter, ImagesReadBackWithIdenticalPixels) {
  struct Case {
    int width, height;
    bool noise;
  };
  const Case cases[] = {{8, 1, false},     {64, 512, false},  {72, 513, false},   {1024, 1024, true},
                        {1600, 1100, true}, {520, 2000, false}, {2048, 1537, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Image src = g4test::drawing(c.width, c.height, unsigned(c.width + c.height));
    if (c.noise) {
      const Image n = Noise(512, 512, 1);
      for (size_t y = 0; y < 512 && y < src.size(); ++y) std::copy(n[y].begin(), n[y].end(), src[y].begin() + 512);
    }
    const std::string path = Path("trip.c4");
    ASSERT_EQ(0, Write(path, src, 300));
    o_i info{};
    int end = 0;
    const Image back = g4test::readImage(path, CI_TYPE_JEDMICS, &info, &end);
    EXPECT_EQ(c.width, info.width);
    EXPECT_EQ(c.height, info.height);
    EXPECT_EQ(-1, end);
    EXPECT_EQ(-1, g4test::firstDifference(back, src));
  }
}

// The fields of 16 bits: line 65536 is refused with error 7 and the header
// keeps 65535 lines; a first line of more than 65535 bytes is refused with
// error 19 (the field would wrap), one of 65535 bytes is taken.
TEST_F(JedmicWriter, SixteenBitFieldsDoNotWrap) {
  const Repeated r = WriteRepeated(Path("long.c4"), CI_TYPE_JEDMICS, kPacked, Bytes{0xF0}, 65536);
  EXPECT_EQ(65535, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes f = ReadAll(Path("long.c4"));
  EXPECT_EQ(65535u, HeaderOf(f).main.lines);
  EXPECT_EQ(128u, HeaderOf(f).main.count);
  const ReadResult back = ReadImage(Path("long.c4"), CI_TYPE_JEDMICS);
  ASSERT_EQ(65535u, back.lines.size());
  EXPECT_EQ(-1, back.end);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}), BlackPixels(back.lines[65534], 8));

  const Repeated wide = WriteRepeated(Path("wide.c4"), CI_TYPE_JEDMICS, kPacked, Bytes(65536, 0xFF), 1);
  EXPECT_EQ(0, wide.taken);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), wide.refused);

  Bytes widest(65535, 0xFF);
  widest[65534] = 0xFE;
  const Repeated fits = WriteRepeated(Path("widest.c4"), CI_TYPE_JEDMICS, kPacked, widest, 1);
  EXPECT_EQ(1, fits.taken);
  EXPECT_EQ(0, fits.closed);
  const Bytes g = ReadAll(Path("widest.c4"));
  EXPECT_EQ(65535u, HeaderOf(g).main.line_bytes);
  EXPECT_EQ(0u, HeaderOf(g).main.count);  // 1024 tiles
  const ReadResult one = ReadImage(Path("widest.c4"), CI_TYPE_JEDMICS);
  ASSERT_EQ(1u, one.lines.size());
  const std::vector<int> px = BlackPixels(one.lines[0], 65535 * 8);
  EXPECT_EQ(1, px.back());
  EXPECT_EQ(0, px[px.size() - 2]);
}

// Offsets are 32 bits: a block that would reach past them is refused with
// error 19, never placed at a wrapped offset.
TEST(JedmicLayout, BlocksPast32BitOffsetsAreRefused) {
  int64_t at = jedmic::kMostOffset - 100;
  EXPECT_EQ(0, jedmic::Place(at, 100));
  EXPECT_EQ(jedmic::kMostOffset, at);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), jedmic::Place(at, 1));
  EXPECT_EQ(jedmic::kMostOffset, at) << "a refused block does not move the offset";
  // The largest main image: 128 x 1024 raw tiles of 32 KB after the index
  // end past 4 GiB.
  at = 128;
  const int64_t tiles = jedmic::Tiles(65535, 65535);
  EXPECT_EQ(131072, tiles);
  ASSERT_EQ(0, jedmic::Place(at, tiles * 4));
  int refused = -1;
  for (int64_t i = 0; i < tiles && refused < 0; ++i)
    if (jedmic::Place(at, 32768) != 0) refused = int(i);
  EXPECT_EQ(131072 - 1 - 16, refused) << "the tile that would pass the last offset";
}

// A shortage of memory answers error 17: at the first line (the image
// store, the white reference line) and when the store grows.
TEST_F(JedmicWriter, AShortageOfMemoryIsError17) {
  for (int failing : {1, 2}) {
    SCOPED_TRACE("allocation " + std::to_string(failing));
    jedmic_fail_allocation(failing);
    const std::string path = Path("memory.c4");
    EXPECT_EQ(ci_err(CI_E_MEMORY), WriteImage(path, CI_TYPE_JEDMICS, kPacked, {Bytes(8, 0x00)}));
  }
  // Without an announced height the store grows from 64 lines: the 65th
  // line asks for more.
  const std::string path = Path("grow.c4");
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_JEDMICS;
  req.mode = CI_MODE_WRITE;
  ASSERT_EQ(1, ci_open(&req));
  Bytes bytes(4, 0x55);
  ci_line line = LineOf(kPacked, bytes.data(), 4);
  jedmic_fail_allocation(3);  // the reference line, the store of 64 lines, then its growth
  int taken = 0;
  while (taken < 100 && ci_write(&line) == 1) ++taken;
  EXPECT_EQ(64, taken);
  EXPECT_EQ(ci_err(CI_E_MEMORY), line.error);
  jedmic_fail_allocation(0);
  EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
  EXPECT_EQ(64u, HeaderOf(ReadAll(path)).main.lines);
}

// The writer works on files only: on a printer queue it is refused.
TEST_F(JedmicWriter, PrinterSinksAreRefused) {
  EXPECT_TRUE(ci_call_writer_needs_file(CI_TYPE_JEDMICS));
  o_i req{};
  req.path = "some-queue";
  req.type = CI_TYPE_JEDMICS;
  req.mode = CI_MODE_WRITE;
  req.sink = CI_SINK_QUEUE;
  EXPECT_EQ(0, ci_open(&req));
  EXPECT_EQ(ci_err(CI_E_SEEK), req.error);
}

// libtiff decodes the coded tiles, wrapped as a tiled TIFF (512 x 512,
// Group 4, white is zero), equal to the source; the overview's tiles too.
TEST_F(JedmicWriter, LibtiffDecodesTheTiles) {
  TIFFPEER_REQUIRE();
  const Image src = g4test::drawing(2600, 1700, 31);
  const std::string path = Path("peer.c4");
  ASSERT_EQ(0, Write(path, src));
  const Bytes f = ReadAll(path);
  const jedmic::Header h = HeaderOf(f);
  for (const bool overview : {false, true}) {
    SCOPED_TRACE(overview ? "overview" : "main image");
    const jedmic::Image& im = overview ? h.overview : h.main;
    const std::vector<Tile> tiles = TilesOf(f, im);
    tifftest::Builder b;
    std::vector<int> blocks;
    std::vector<uint32_t> counts;
    for (const Tile& t : tiles) {
      ASSERT_FALSE(t.raw);
      blocks.push_back(b.block(t.data));
      counts.push_back(uint32_t(t.data.size()));
    }
    const uint32_t width = im.line_bytes * 8;
    b.tag(256, width, 4).tag(257, im.lines, 4).tag(258, 1).tag(259, 4).tag(262, 0);
    b.tag(322, 512).tag(323, 512).offsets(324, blocks).tag(325, 4, counts);
    const std::string tif = Path(overview ? "overview.tif" : "main.tif");
    WriteAll(tif, b.build());
    const tiffpeer::Decoded d = tiffpeer::read(tif);
    ASSERT_TRUE(d.ok) << tiffpeer::messages();
    ASSERT_EQ(width, d.width);
    ASSERT_EQ(im.lines, d.height);
    Image decoded;
    for (const auto& row : d.rows) {
      Pixels px = g4test::pixelsOfPacked(row.data(), int(width));
      for (uint8_t& p : px) p ^= 1;
      decoded.push_back(px);
    }
    EXPECT_EQ(-1, g4test::firstDifference(decoded, Assemble(f, im)));
    if (!overview) {
      EXPECT_EQ(-1, g4test::firstDifference(decoded, src));
    }
  }
}

}  // namespace
}  // namespace raster_test
