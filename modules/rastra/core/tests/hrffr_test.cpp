// The HRF reader: tiles and bands, byte order and index forms, refused and
// impossible headers, broken tiles, damaged copies, and seeking.
#include "formats/cad/hrffr.h"

#include "damaged_file.h"
#include "hrf_scn_fixtures.h"

namespace raster_test {
namespace {

using HrfReader = rastra_test::CoreTest;

// Builds `height` packed lines of (width + 7) / 8 bytes in which a one bit is white. The noise is
// drawn from `seed`, so each test can ask for a picture of its own.
std::vector<Bytes> Picture(int width, int height, uint32_t seed) {
  Noise noise(seed);
  std::vector<Bytes> lines;
  for (int y = 0; y < height; ++y) {
    Bytes line(size_t((width + 7) / 8));
    for (size_t i = 0; i < line.size(); ++i) {
      // Runs of white and black with some texture.
      const int band = int(i / 7 + size_t(y) / 9) % 4;
      line[i] = band == 0 ? 0xFF : band == 1 ? 0x00 : band == 2 ? noise.Next() : 0xF0;
    }
    // The bits behind the last pixel are set to white, because the tests compare whole bytes. A
    // width of 530 gives 67 bytes with 2 pixels in the last one, so its low 6 bits are set with
    // 0x3F.
    if (width % 8) line.back() |= uint8_t(0xFF >> (width % 8));
    lines.push_back(line);
  }
  return lines;
}

// The file the HRF writer makes of `s`'s lines, at `path`.
Bytes Written(const std::string& path, const HrfSpec& s) {
  // EXPECT and not ASSERT: gtest's ASSERT returns without a value, which a function returning
  // Bytes cannot do. After a failed write the file is still read.
  EXPECT_EQ(0, WriteImage(path, CI_TYPE_HRF, rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), s.lines, -1,
                          s.resolution));
  return ReadAll(path);
}

// A round trip through the writer instead of the fixture. The counts of 3 fit tiles of 400 by 320:
// 1000 pixels take columns of 400, 400 and 200, and 700 lines take rows of 320, 320 and 60.
TEST_F(HrfReader, TilesOfAThousandBySevenHundred) {
  HrfSpec s;
  s.width = 1000;
  s.lines = Picture(1000, 700, 1);
  const std::string path = Path("a.hrf");
  const Bytes file = Written(path, s);
  // Stops on a file that is too short before its bytes are indexed without a bounds check.
  ASSERT_GT(file.size(), 2520u);
  EXPECT_EQ(3, file[kHrfBlock8 + 84]);  // tile columns
  EXPECT_EQ(3, file[kHrfBlock8 + 86]);  // tile rows
  const ReadResult r = ReadImage(path, CI_TYPE_HRF);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(1000, r.info.width);
  EXPECT_EQ(700, r.info.height);
  EXPECT_EQ(400, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  ASSERT_EQ(700u, r.lines.size());
  // -1 is the plain end of the image; damage would give a ci_err value here.
  EXPECT_EQ(-1, r.end);
  for (size_t y = 0; y < 700; ++y) {
    ASSERT_EQ(125u, r.lines[y].bytes.size());
    ASSERT_EQ(s.lines[y], r.lines[y].bytes) << y;
    EXPECT_EQ(CI_FORM_PACKED, r.lines[y].desc.form);
  }
}

// The cases store one picture in different layouts, so each is compared with the lines of `base`.
TEST_F(HrfReader, ByteOrderIndexFormAndOldVersionsReadAlike) {
  HrfSpec base;
  base.width = 530;
  base.lines = Picture(530, 400, 2);
  struct Case {
    const char* what;
    // Changes the spec before the file is built; a `patch` set in it edits the bytes of the built
    // file.
    std::function<void(HrfSpec&)> change;
  } cases[] = {
      {"little-endian", [](HrfSpec&) {}},
      {"big-endian", [](HrfSpec& s) { s.big_endian = true; }},
      {"8-byte index entries", [](HrfSpec& s) { s.wide_index = true; }},
      {"version 01 ignores bytes 28 to 35",
       [](HrfSpec& s) {
         std::memcpy(s.version, "0100", 4);
         s.patch = [](Bytes& f) { f[28] = f[31] = f[34] = 0x7A; };
       }},
      {"tiles 64 by 16", [](HrfSpec& s) {
         // 530 pixels at 64 a tile need 9 columns and 400 lines at 16 a tile need 25 rows, so each
         // line is put together from 9 tiles.
         s.tile_width = 64;
         s.tile_height = 16;
       }},
  };
  for (const Case& c : cases) {
    HrfSpec s = base;
    // Works on a fresh copy, so no case inherits the change of the one before.
    c.change(s);
    const std::string path = Path("b.hrf");
    WriteAll(path, MakeHrf(s));
    const ReadResult r = ReadImage(path, CI_TYPE_HRF);
    ASSERT_EQ(0, r.info.error) << c.what;
    EXPECT_EQ(530, r.info.width) << c.what;
    EXPECT_EQ(400, r.info.resolution) << c.what;
    ASSERT_EQ(400u, r.lines.size()) << c.what;
    for (size_t y = 0; y < 400; ++y) ASSERT_EQ(base.lines[y], r.lines[y].bytes) << c.what << " " << y;
  }
}

TEST_F(HrfReader, RowsWiderThanABandReadOneLineABand) {
  HrfSpec s;
  s.width = 8 * 60000;  // one band row of 60000 bytes
  s.tile_width = 8 * 30000;
  // Three lines at two a tile leave the second tile row half used, and each line joins two tiles
  // of 30000 bytes.
  s.tile_height = 2;
  s.lines = Picture(s.width, 3, 3);
  const std::string path = Path("wide.hrf");
  WriteAll(path, MakeHrf(s));
  const ReadResult r = ReadImage(path, CI_TYPE_HRF);
  ASSERT_EQ(0, r.info.error);
  ASSERT_EQ(3u, r.lines.size());
  for (size_t y = 0; y < 3; ++y) EXPECT_EQ(s.lines[y], r.lines[y].bytes) << y;
  // A buffer smaller than a line is refused.
  EXPECT_EQ(ci_err(CI_E_COMPLEX), ReadImage(path, CI_TYPE_HRF, 1000).end);
}

// Fields that identify the format give CI_E_HEADER, sizes that cannot describe a tile grid give
// CI_E_CORRUPT. Both must come from the open, before a line is read.
TEST_F(HrfReader, RefusedAndImpossibleHeaders) {
  HrfSpec base;
  base.width = 64;
  base.lines = Picture(64, 10, 4);
  // Writes the low byte first, the fixture's byte order unless `big_endian` is set.
  auto put32 = [](Bytes& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* what;
    // The sizes sit one step past a limit: 396 is 49.5 bytes, a width of 401 needs a second column
    // of 400, and 321 lines need a second row of 320.
    std::function<void(Bytes&)> patch;
    int error;
  } cases[] = {
      {"signature", [](Bytes& f) { f[3] = 'X'; }, ci_err(CI_E_HEADER)},
      {"version", [](Bytes& f) { f[16] = '1'; }, ci_err(CI_E_HEADER)},
      {"block 7 type", [](Bytes& f) { f[kHrfBlock7 + 2] = 2; }, ci_err(CI_E_HEADER)},
      {"block 8 type", [](Bytes& f) { f[kHrfBlock8 + 2] = 2; }, ci_err(CI_E_HEADER)},
      {"block 8 word 50", [](Bytes& f) { f[kHrfBlock8 + 50] = 2; }, ci_err(CI_E_HEADER)},
      {"tile width not a multiple of 8", [&](Bytes& f) { put32(f, kHrfBlock8 + 88, 396); }, ci_err(CI_E_CORRUPT)},
      {"no tile width", [&](Bytes& f) { put32(f, kHrfBlock8 + 88, 0); }, ci_err(CI_E_CORRUPT)},
      {"no tile height", [&](Bytes& f) { put32(f, kHrfBlock8 + 92, 0); }, ci_err(CI_E_CORRUPT)},
      {"columns too few", [&](Bytes& f) { put32(f, kHrfBlock8 + 56, 401); }, ci_err(CI_E_CORRUPT)},
      {"rows too few", [&](Bytes& f) { put32(f, kHrfBlock8 + 52, 321); }, ci_err(CI_E_CORRUPT)},
      {"no width", [&](Bytes& f) { put32(f, kHrfBlock8 + 56, 0); }, ci_err(CI_E_CORRUPT)},
  };
  for (const Case& c : cases) {
    HrfSpec s = base;
    s.patch = c.patch;
    const std::string path = Path("bad.hrf");
    WriteAll(path, MakeHrf(s));
    EXPECT_EQ(c.error, ReadImage(path, CI_TYPE_HRF).info.error) << c.what;
  }
}

// The headers stay intact, so the open succeeds and the first read fails. A line spans both
// columns, so damage in the second one also holds back the first.
TEST_F(HrfReader, BrokenTilesAreCorrupted) {
  HrfSpec base;
  base.width = 800;  // two columns
  base.lines = Picture(800, 20, 5);
  // File offset of the first tile; its codes begin 4 bytes further on.
  const size_t tile0 = 2520;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
  } cases[] = {
      // The first code of the first column gives 51 bytes of a 50-byte line.
      {"a code past its tile line", [&](Bytes& f) {
         f[tile0 + 4] = 0xE0;
         f[tile0 + 5] = 51;
       }},
      // The second column's block says it holds nothing: no band.
      {"a column without lines", [&](Bytes& f) {
         const size_t dir = size_t(f[kHrfBlock8 + 96]) | size_t(f[kHrfBlock8 + 97]) << 8 |
                            size_t(f[kHrfBlock8 + 98]) << 16;
         // The index has 4 bytes before its 6-byte entries, so the second tile's offset starts at
         // 4 + 6 = 10. Three bytes of it are enough for a file this small.
         const size_t tile1 = size_t(f[dir + 10]) | size_t(f[dir + 11]) << 8 | size_t(f[dir + 12]) << 16;
         // A size of 4 covers just the bytes in front of the codes.
         f[tile1] = 4;
         f[tile1 + 1] = 0;
       }},
      {"an index of another type", [&](Bytes& f) {
         const size_t dir = size_t(f[kHrfBlock8 + 96]) | size_t(f[kHrfBlock8 + 97]) << 8 |
                            size_t(f[kHrfBlock8 + 98]) << 16;
         f[dir + 2] = 6;
       }},
  };
  for (const Case& c : cases) {
    HrfSpec s = base;
    s.patch = c.patch;
    const std::string path = Path("broken.hrf");
    WriteAll(path, MakeHrf(s));
    const ReadResult r = ReadImage(path, CI_TYPE_HRF);
    ASSERT_EQ(0, r.info.error) << c.what;
    EXPECT_TRUE(r.lines.empty()) << c.what;
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end) << c.what;
  }
  // The file ends inside a tile (and loses the index behind the tiles): a
  // corrupted image, not its end.
  Bytes cut = MakeHrf(base);
  cut.resize(tile0 + 300);
  WriteAll(Path("cut.hrf"), cut);
  const ReadResult r = ReadImage(Path("cut.hrf"), CI_TYPE_HRF);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
}

// Damaged copies: refused at the open, or core error 8 at the first line
// that cannot be delivered; never a shorter image.
TEST_F(HrfReader, DamagedCopiesReportTheDamage) {
  HrfSpec s;
  s.width = 530;                   // two tile columns, the second partly outside the image
  s.lines = Picture(530, 700, 7);  // three tile rows: 320, 320 and 60 lines
  const Bytes whole = MakeHrf(s);
  auto le32 = [&](size_t at) {
    return size_t(whole[at]) | size_t(whole[at + 1]) << 8 | size_t(whole[at + 2]) << 16 | size_t(whole[at + 3]) << 24;
  };
  const size_t index = le32(kHrfBlock8 + 96);
  // With two columns the second row starts at the third entry, 4 + 2 * 6 = 16 bytes into the
  // index.
  const size_t secondRow = index + 4 + 2 * 6;  // the entry of the first tile of the second row
  const size_t tile = le32(secondRow);
  // The tiles must lie before the index, or the bytes spoiled behind `tile` would not be tile
  // data.
  ASSERT_LT(tile, index);
  std::vector<Damaged> copies = CutCopies(whole, 2520);
  // One byte short cuts the end block after the index: the image is whole.
  const Damaged endBlockCut = copies.back();
  // Taken out of the list because everything left in it must be reported as damaged.
  copies.pop_back();
  struct Extra {
    Damaged copy;
    // -1 stands for a line somewhere in the second tile row, as the spoiled codes need not fail at
    // its first line.
    int delivered;  // the line that fails
  };
  const Extra extras[] = {
      {{"cut inside the tile index", CutTo(whole, whole.size() - 4 - 3)}, 640},
      {{"a tile of the second row spoiled", Spoiled(whole, tile + 200, 64, 0xFF)}, -1},
      {{"the index offset past the file", WithField(whole, kHrfBlock8 + 96, uint32_t(whole.size() + 100), 4, false)},
       0},
      {{"a tile offset past the file", WithField(whole, secondRow, uint32_t(whole.size() + 100), 4, false)}, 320},
  };
  for (const Extra& e : extras) copies.push_back(e.copy);
  ExpectDamageReported(Path("hrf"), CI_TYPE_HRF, copies);
  ExpectDamageReported(Path("hrf"), CI_TYPE_HRF, {endBlockCut}, false);
  WriteAll(Path("d.hrf"), copies[0].bytes);
  // The first copy must fail at the open; the loop below expects the others to fail while reading.
  EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadDamaged(Path("d.hrf"), CI_TYPE_HRF).openError) << copies[0].what;
  for (size_t i = 1; i < copies.size(); ++i) {
    WriteAll(Path("d.hrf"), copies[i].bytes);
    const DamagedRead r = ReadDamaged(Path("d.hrf"), CI_TYPE_HRF);
    EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end) << copies[i].what;
  }
  for (const Extra& e : extras) {
    WriteAll(Path("d.hrf"), e.copy.bytes);
    const DamagedRead r = ReadDamaged(Path("d.hrf"), CI_TYPE_HRF);
    if (e.delivered >= 0) {
      EXPECT_EQ(e.delivered, r.delivered) << e.copy.what;
    } else {
      EXPECT_GE(r.delivered, 320) << e.copy.what;
      EXPECT_LT(r.delivered, 640) << e.copy.what;
    }
  }
  WriteAll(Path("d.hrf"), endBlockCut.bytes);
  EXPECT_EQ(700, ReadDamaged(Path("d.hrf"), CI_TYPE_HRF).delivered);
  // A seek across the damage fails as the read does.
  WriteAll(Path("d.hrf"), extras[3].copy.bytes);
  OpenedImage image(Path("d.hrf"), CI_TYPE_HRF);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), image.Seek(400));
}

TEST_F(HrfReader, SeekingReadsForward) {
  HrfSpec s;
  s.width = 100;
  s.tile_height = 16;
  s.lines = Picture(100, 90, 6);
  const std::string path = Path("seek.hrf");
  WriteAll(path, MakeHrf(s));
  OpenedImage image(path, CI_TYPE_HRF);
  ASSERT_TRUE(image.ok());
  Line line;
  // Forward into the third tile row, back to the first, then to the last line.
  for (int target : {40, 7, 89}) {
    ASSERT_EQ(0, image.SeekRead(target, line)) << target;
    EXPECT_EQ(s.lines[size_t(target)], line.bytes) << target;
  }
  // Past the 90 lines a seek gives the same -1 as reading to the end.
  EXPECT_EQ(-1, image.Seek(95));
}

}  // namespace
}  // namespace raster_test
