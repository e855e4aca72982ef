// Tiled CALS files: type 1 and type 2, the document stream, tiles of 512
// pixels, tile types, the stream checks of the reader and damaged copies;
// tiles of odd widths checked with libtiff.
#include "formats/cad/rif.h"

#include <gtest/gtest.h>

#include "damaged_file.h"
#include "g4_peer.h"
#include "grp4_test_util.h"
#include "codecs/grp4fr.h"

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

namespace {

class Rif : public rastra_test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    setType(2);
  }
  static void setType(int calsType, int orientation = 0) {
    ci_ioctl_cmd cmd{};
    cmd.type = CI_TYPE_RIF;
    cmd.words[0] = orientation;
    cmd.words[1] = calsType;
    ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
  }
};

uint32_t be32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct TileElement {
  size_t at;  // offset of the data
  size_t size;
};

// The tile elements after the stream's fixed part.
std::vector<TileElement> tilesOf(const Bytes& f) {
  std::vector<TileElement> tiles;
  size_t p = 2048 + 169;
  while (p < f.size()) {
    EXPECT_EQ(f[p], 0x04) << "tag at " << p;
    size_t len = f[p + 1], head = 2;
    if (len & 0x80) {
      const size_t n = len & 0x7F;
      len = 0;
      for (size_t i = 0; i < n; ++i) len = len << 8 | f[p + 2 + i];
      head = 2 + n;
    }
    tiles.push_back({p + head, len});
    p += head + len;
  }
  EXPECT_EQ(p, f.size());
  return tiles;
}

// Decodes a tile of `width` x `lines` and checks its end of block.
Image decodeTile(const Bytes& f, const TileElement& t, int width, int lines) {
  g4_decoder dec;
  EXPECT_TRUE(g4_decoder_start(dec, width));
  g4_source_memory(dec.src, f.data() + t.at, int64_t(t.size), false);
  Image img;
  for (int y = 0; y < lines; ++y) {
    EXPECT_EQ(g4_decoder_line(dec), 0);
    std::vector<uint8_t> runs(size_t(width) + 8);
    img.push_back(pixelsOfRuns(runs.data(), g4_line_runs(dec.reference, 0, runs.data(), int(runs.size()))));
  }
  EXPECT_EQ(g4_decoder_line(dec), -1) << "end of block";
  g4_decoder_free(dec);
  return img;
}

Image region(const Image& img, int x0, int y0, int w, int h) {
  Image out;
  for (int y = y0; y < y0 + h; ++y) out.emplace_back(img[size_t(y)].begin() + x0, img[size_t(y)].begin() + x0 + w);
  return out;
}

}  // namespace

TEST_F(Rif, TilesOfAThousandBySixHundredImage) {
  const Image img = drawing(1000, 600, 31);
  ASSERT_EQ(writeImage(Path("t.cal"), CI_TYPE_RIF, img, 400), 0);
  const Bytes f = ReadAll(Path("t.cal"));
  EXPECT_EQ(std::string(f.begin() + 768, f.begin() + 776), "rtype: 2");
  EXPECT_EQ(std::string(f.begin() + 1024, f.begin() + 1046), "rpelcnt: 001000,000600");
  // Lengths, width and lines filled in.
  EXPECT_EQ(be32(f, 2048 + 130), f.size() - 2048 - 134);
  EXPECT_EQ(be32(f, 2048 + 153), 1000u);
  EXPECT_EQ(be32(f, 2048 + 159), 600u);
  EXPECT_EQ(be32(f, 2048 + 165), f.size() - 2048 - 169);
  const std::vector<TileElement> tiles = tilesOf(f);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(firstDifference(decodeTile(f, tiles[0], 512, 512), region(img, 0, 0, 512, 512)), -1) << "top left";
  EXPECT_EQ(firstDifference(decodeTile(f, tiles[1], 488, 512), region(img, 512, 0, 488, 512)), -1) << "top right";
  EXPECT_EQ(firstDifference(decodeTile(f, tiles[2], 512, 88), region(img, 0, 512, 512, 88)), -1) << "bottom left";
  EXPECT_EQ(firstDifference(decodeTile(f, tiles[3], 488, 88), region(img, 512, 512, 488, 88)), -1)
      << "bottom right";
  o_i info{};
  EXPECT_EQ(firstDifference(readImage(Path("t.cal"), CI_TYPE_RIF, &info), img), -1);
  EXPECT_EQ(info.width, 1000);
  EXPECT_EQ(info.height, 600);
  EXPECT_EQ(info.resolution, 400);
  // An image of exactly 512 lines has one row of tiles.
  ASSERT_EQ(writeImage(Path("t.cal"), CI_TYPE_RIF, drawing(1000, 512, 32)), 0);
  EXPECT_EQ(tilesOf(ReadAll(Path("t.cal"))).size(), 2u);
}

TEST_F(Rif, RunAcrossATileBorderIsSplit) {
  Pixels px(1000, 0);
  std::fill(px.begin() + 500, px.begin() + 600, 1);
  ASSERT_EQ(writeImage(Path("split.cal"), CI_TYPE_RIF, {px}), 0);
  const Bytes f = ReadAll(Path("split.cal"));
  const std::vector<TileElement> tiles = tilesOf(f);
  ASSERT_EQ(tiles.size(), 2u);
  Pixels left(512, 0), right(488, 0);
  std::fill(left.begin() + 500, left.end(), 1);     // 12 white at the end
  std::fill(right.begin(), right.begin() + 88, 1);  // 88 white at the start
  EXPECT_EQ(decodeTile(f, tiles[0], 512, 1), Image{left});
  EXPECT_EQ(decodeTile(f, tiles[1], 488, 1), Image{right});
}

TEST_F(Rif, TypeOneIsAPlainGroup4Stream) {
  setType(1, 3);
  const Image img = drawing(700, 300, 33);
  ASSERT_EQ(writeImage(Path("one.cal"), CI_TYPE_RIF, img), 0);
  const Bytes f = ReadAll(Path("one.cal"));
  EXPECT_EQ(std::string(f.begin() + 768, f.begin() + 776), "rtype: 1");
  EXPECT_EQ(std::string(f.begin() + 896, f.begin() + 912), "rorient: 270,270");
  EXPECT_EQ(firstDifference(readImage(Path("one.cal"), CI_TYPE_RIF), img), -1);
  // The CALS type 1 reader takes it too.
  EXPECT_EQ(firstDifference(readImage(Path("one.cal"), CI_TYPE_CAL), img), -1);
}

TEST_F(Rif, DocumentProfileChecks) {
  ASSERT_EQ(writeImage(Path("p.cal"), CI_TYPE_RIF, drawing(600, 40, 34)), 0);
  const Bytes f = ReadAll(Path("p.cal"));
  const size_t six = 2048 + 26;  // [6] 1 in the profile characteristics
  ASSERT_EQ(f[six], 0x86);
  // [6] holding 2: corrupted.
  Bytes two = f;
  two[six + 2] = 2;
  WriteAll(Path("p2.cal"), two);
  int error = 0;
  EXPECT_TRUE(readImage(Path("p2.cal"), CI_TYPE_RIF, nullptr, &error).empty());
  EXPECT_EQ(error, ci_err(CI_E_CORRUPT));
  // Without the [6] element (and the two enclosing lengths 3 less) the file
  // is read.
  Bytes none(f.begin(), f.begin() + long(six));
  none.insert(none.end(), f.begin() + long(six) + 3, f.end());
  none[2048 + 1] -= 3;
  none[2048 + 6] -= 3;
  WriteAll(Path("p0.cal"), none);
  error = 0;
  EXPECT_EQ(readImage(Path("p0.cal"), CI_TYPE_RIF, nullptr, &error), drawing(600, 40, 34));
  EXPECT_EQ(error, -1);
  // Any other damage to the stream is a corrupted image, not a crash.
  for (size_t at : {2048u, 2049u, 2053u, 2048u + 128u, 2048u + 134u, 2048u + 149u, 2048u + 163u, 2048u + 169u}) {
    Bytes bad = f;
    bad[at] ^= 0x5A;
    WriteAll(Path("bad.cal"), bad);
    error = 0;
    readImage(Path("bad.cal"), CI_TYPE_RIF, nullptr, &error);
    EXPECT_NE(error, -1) << "byte " << at;
  }
}

TEST_F(Rif, RtypeThreeIsNotRecognised) {
  ASSERT_EQ(writeImage(Path("r.cal"), CI_TYPE_RIF, drawing(100, 10, 35)), 0);
  Bytes f = ReadAll(Path("r.cal"));
  f[768 + 7] = '3';
  WriteAll(Path("r.cal"), f);
  int error = 0;
  readImage(Path("r.cal"), CI_TYPE_RIF, nullptr, &error);
  EXPECT_EQ(error, ci_err(CI_E_HEADER));
}

TEST_F(Rif, TileTypesOfTheContentElement) {
  // 600 x 520: two columns (512, 88), two rows (512, 8). Types: white,
  // black, packed rows, Group 4.
  const int width = 600, height = 520;
  const Image img = drawing(width, height, 36);
  ASSERT_EQ(writeImage(Path("src.cal"), CI_TYPE_RIF, img), 0);
  const Bytes src = ReadAll(Path("src.cal"));
  const std::vector<TileElement> written = tilesOf(src);
  ASSERT_EQ(written.size(), 4u);
  Bytes f(src.begin(), src.begin() + 2048 + 128);  // header and the fixed elements
  const Bytes content = {0xA3, 0x80,  // indefinite
                         0x31, 0x16, 0x86, 0x04, 0x58, 0x03, 0x07, 0x05, 0xA2, 0x0E, 0x80, 0x02, 0x02, 0x58,
                         0x81, 0x02, 0x02, 0x08, 0x89, 0x04, 0x00, 0x01, 0x05, 0x02, 0x30, 0x80};
  f.insert(f.end(), content.begin(), content.end());
  // Row 1: a packed tile of 8 rows of 64 bytes (the image's bits), then the
  // written Group 4 tile of the right column.
  Bytes packed;
  for (int y = 512; y < 520; ++y) {
    Pixels row(img[size_t(y)].begin(), img[size_t(y)].begin() + 512);
    const Bytes bits = packedOf(row);
    packed.insert(packed.end(), bits.begin(), bits.end());
  }
  f.insert(f.end(), {0x04, 0x82, 0x02, 0x00});
  f.insert(f.end(), packed.begin(), packed.end());
  const TileElement& g4 = written[3];
  f.push_back(0x04);
  f.push_back(uint8_t(0x81));
  f.push_back(uint8_t(g4.size));
  ASSERT_LT(g4.size, 256u);
  f.insert(f.end(), src.begin() + long(g4.at), src.begin() + long(g4.at + g4.size));
  f.insert(f.end(), {0x00, 0x00, 0x00, 0x00});
  WriteAll(Path("types.cal"), f);
  Image expect;
  for (int y = 0; y < 512; ++y) {
    Pixels px(size_t(width), 1);
    std::fill(px.begin() + 512, px.end(), 0);  // black, only the column's 88
    expect.push_back(px);
  }
  for (int y = 512; y < 520; ++y) expect.push_back(img[size_t(y)]);
  int error = 0;
  EXPECT_EQ(firstDifference(readImage(Path("types.cal"), CI_TYPE_RIF, nullptr, &error), expect), -1);
  EXPECT_EQ(error, -1);
  // A packed tile shorter than its rows: corrupted at the first row past it.
  Bytes shortTile = f;
  const size_t at = 2048 + 128 + content.size();
  shortTile[at + 2] = 0x01;
  shortTile[at + 3] = 0xC0;  // 7 rows of 64 bytes
  shortTile.erase(shortTile.begin() + long(at + 4 + 7 * 64), shortTile.begin() + long(at + 4 + 8 * 64));
  WriteAll(Path("short.cal"), shortTile);
  error = 0;
  const Image part = readImage(Path("short.cal"), CI_TYPE_RIF, nullptr, &error);
  EXPECT_EQ(part.size(), 519u);
  EXPECT_EQ(error, ci_err(CI_E_CORRUPT));
}

TEST_F(Rif, SeekingOverRowsOfTiles) {
  const Image img = drawing(800, 1300, 37);
  ASSERT_EQ(writeImage(Path("s.cal"), CI_TYPE_RIF, img), 0);
  const std::string path = Path("s.cal");
  const o_i req = openRead(path, CI_TYPE_RIF);
  ASSERT_EQ(req.handle, CI_HANDLE_READ);
  LineBuffer b(2048);
  ci_rline& line = b.line;
  for (int target : {1100, 5, 700, 1299, 512, 1024}) {
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, target, SEEK_SET), 0) << target;
    ASSERT_EQ(ci_read(&line), 1) << target;
    EXPECT_TRUE(pixelsOfLine(line, 800) == img[size_t(target)]) << target;
  }
  ci_close(CI_HANDLE_READ);
}

// After a job-control header both CALS types keep their start: the header,
// the lengths, width and line count of the document stream are completed
// there, and the job-control bytes stay as written.
TEST_F(Rif, AfterAJobControlHeaderTheHeaderIsCompletedAtTheImagesStart) {
  const Image img = drawing(1000, 600, 39);
  for (int calsType : {2, 1}) {
    SCOPED_TRACE(calsType);
    setType(calsType);
    const FramedImage f = writeFramed(Path("job.prn"), CI_TYPE_RIF, img);
    ASSERT_EQ(f.error, 0);
    expectFrameIntact(f);
    ASSERT_GT(f.image.size(), 2048u + 169);
    const Bytes& c = f.image;
    EXPECT_EQ(std::string(c.begin() + 768, c.begin() + 776), calsType == 2 ? "rtype: 2" : "rtype: 1");
    EXPECT_EQ(std::string(c.begin() + 1024, c.begin() + 1046), "rpelcnt: 001000,000600");
    if (calsType == 2) {
      // Each length counts the bytes after its own four, to the image's end.
      EXPECT_EQ(be32(c, 2048 + 130), c.size() - 2048 - 134) << "content element";
      EXPECT_EQ(be32(c, 2048 + 153), 1000u) << "width";
      EXPECT_EQ(be32(c, 2048 + 159), 600u) << "lines";
      EXPECT_EQ(be32(c, 2048 + 165), c.size() - 2048 - 169) << "tile sequence";
      EXPECT_EQ(tilesOf(c).size(), 4u);
    }
    WriteAll(Path("image.cal"), f.image);
    EXPECT_EQ(firstDifference(readImage(Path("image.cal"), CI_TYPE_RIF), img), -1);
  }
}

TEST_F(Rif, ContentWidthBeyondTheFileIsRefused) {
  ASSERT_EQ(writeImage(Path("w.cal"), CI_TYPE_RIF, drawing(600, 20, 38)), 0);
  Bytes f = ReadAll(Path("w.cal"));
  // Width 2^31 - 1 in the content element: four million columns of tiles
  // that a file of a few kilobytes cannot hold.
  f[2048 + 153] = 0x7F;
  f[2048 + 154] = f[2048 + 155] = f[2048 + 156] = 0xFF;
  WriteAll(Path("w.cal"), f);
  int error = 0;
  EXPECT_TRUE(readImage(Path("w.cal"), CI_TYPE_RIF, nullptr, &error).empty());
  EXPECT_EQ(error, ci_err(CI_E_CORRUPT));
}

// The Group 4 tiles of odd widths (one tile of 101 x 37 or 7 x 9; a last
// column of 89 pixels and a last row of 3 lines) decoded by libtiff, and the
// image read back whole.
TEST_F(Rif, TilesOfOddWidthsCheckedWithLibtiff) {
  TIFFPEER_REQUIRE();
  const g4peer::Size sizes[] = {{101, 37}, {7, 9}, {601, 515}};
  unsigned seed = 60;
  for (const g4peer::Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    const Image img = drawing(s.width, s.height, ++seed);
    ASSERT_EQ(writeImage(Path("odd.cal"), CI_TYPE_RIF, img), 0);
    const Bytes f = ReadAll(Path("odd.cal"));
    const std::vector<TileElement> tiles = tilesOf(f);
    const int columns = (s.width + 511) / 512, rows = (s.height + 511) / 512;
    ASSERT_EQ(tiles.size(), size_t(columns * rows));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const int w = std::min(512, s.width - 512 * c), h = std::min(512, s.height - 512 * r);
        const TileElement& t = tiles[size_t(r * columns + c)];
        Image decoded;
        ASSERT_TRUE(g4peer::decodeByLibtiff(
            Path("tile.tif"), w, h, Bytes(f.begin() + long(t.at), f.begin() + long(t.at + t.size)), false, decoded));
        EXPECT_EQ(firstDifference(decoded, region(img, 512 * c, 512 * r, w, h)), -1) << "tile " << r << ", " << c;
      }
    o_i info{};
    int error = 0;
    EXPECT_EQ(firstDifference(readImage(Path("odd.cal"), CI_TYPE_RIF, &info, &error), img), -1);
    EXPECT_EQ(info.width, s.width);
    EXPECT_EQ(info.height, s.height);
    EXPECT_EQ(error, -1);
  }
}

namespace {

// A type 2 file of one tile with the tile's coded data cut to `keep` bytes,
// its element and the two stream lengths that count it shortened to match:
// only the coded data ends early.
Bytes withTileCut(const Bytes& f, size_t keep) {
  const std::vector<TileElement> tiles = tilesOf(f);
  EXPECT_EQ(tiles.size(), 1u);
  Bytes out(f.begin(), f.begin() + 2048 + 169);
  out.push_back(0x04);
  if (keep < 128) {
    out.push_back(uint8_t(keep));
  } else {
    out.insert(out.end(), {0x82, uint8_t(keep >> 8), uint8_t(keep)});
  }
  out.insert(out.end(), f.begin() + long(tiles[0].at), f.begin() + long(tiles[0].at + keep));
  const uint32_t removed = uint32_t(f.size() - out.size());
  for (size_t at : {size_t(2048 + 130), size_t(2048 + 165)}) {
    const uint32_t v = be32(f, at) - removed;
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  }
  return out;
}

}  // namespace

// Damaged copies of both types: refused at the open, or a failure at the
// first line that cannot be delivered; never a shorter image.
TEST_F(Rif, DamagedCopiesReportTheDamage) {
  using namespace raster_test;
  const Image img = drawing(101, 37, 27);
  ASSERT_EQ(writeImage(Path("whole.cal"), CI_TYPE_RIF, img), 0);
  const Bytes whole = ReadAll(Path("whole.cal"));
  const std::vector<TileElement> tiles = tilesOf(whole);
  ASSERT_EQ(tiles.size(), 1u);
  const TileElement tile = tiles[0];
  // The tile's length in the long form, so that its bytes can be raised.
  const size_t lengthBytes = whole[2048 + 170] & 0x7F;
  ASSERT_TRUE((whole[2048 + 170] & 0x80) && lengthBytes >= 1 && lengthBytes <= 2) << int(whole[2048 + 170]);
  ASSERT_LT(tile.size, (size_t(1) << (8 * lengthBytes)) - 1) << "a length of all ones reaches past the file";
  EXPECT_EQ(firstDifference(readImage(Path("whole.cal"), CI_TYPE_RIF), img), -1);

  std::vector<Damaged> copies = CutCopies(whole, 2048 + 169);
  Bytes taller = whole;
  const std::string height = "000999";
  ASSERT_EQ(std::string(taller.begin() + 1024, taller.begin() + 1046), "rpelcnt: 000101,000037");
  std::copy(height.begin(), height.end(), taller.begin() + 1024 + 16);
  copies.push_back({"a height past the data", taller});
  copies.push_back({"the tile's data ends before its last line", withTileCut(whole, tile.size / 2)});
  copies.push_back({"a block of the tile zeroed", Spoiled(whole, tile.at + tile.size / 2, 16, 0x00)});
  copies.push_back({"a tile length past the file", Spoiled(whole, 2048 + 171, lengthBytes, 0xFF)});
  copies.push_back({"a content length past the file", WithField(whole, 2048 + 130, 0x7FFFFFFF, 4, true)});
  ExpectDamageReported(Path("rif"), CI_TYPE_RIF, copies);
  for (const Damaged& d : copies) {
    WriteAll(Path("d.cal"), d.bytes);
    const DamagedRead r = ReadDamaged(Path("d.cal"), CI_TYPE_RIF);
    if (d.what == "cut inside the header") {
      EXPECT_EQ(r.openError, ci_err(CI_E_HEADER));
    } else if (d.what == "a height past the data") {
      EXPECT_EQ(r.delivered, 37) << "every line the tile holds";
      EXPECT_EQ(r.end, ci_err(CI_E_CORRUPT));
    } else if (d.what != "a block of the tile zeroed") {
      EXPECT_EQ(r.end, ci_err(CI_E_CORRUPT)) << d.what;
      EXPECT_LT(r.delivered, 37) << d.what;
    }
  }
  // Type 1: data that ends early is corrupted at its first missing line.
  setType(1);
  ASSERT_EQ(writeImage(Path("one.cal"), CI_TYPE_RIF, img), 0);
  const Bytes one = ReadAll(Path("one.cal"));
  std::vector<Damaged> cut = CutCopies(one, 2048);
  cut.pop_back();  // one byte short takes bits of the block end only
  ExpectDamageReported(Path("rif1"), CI_TYPE_RIF, cut);
  WriteAll(Path("d.cal"), cut[2].bytes);
  EXPECT_EQ(ReadDamaged(Path("d.cal"), CI_TYPE_RIF).end, ci_err(CI_E_CORRUPT));
}
