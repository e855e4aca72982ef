// The Image Systems Group 4 writer and reader: head, description block,
// strip index and directory as golden bytes, strips of 512 lines, the
// 16-bit limits, round trips and seeks, libtiff decoding the strips, and the
// reader on damaged files and tables.
#include "formats/cad/ig4.h"

#include <cstring>

#include "damaged_file.h"
#include "g4_peer.h"
#include "grp4_test_util.h"
#include "raster_test_util.h"

namespace raster_test {
namespace {

using g4test::Image;
using g4test::Pixels;

using Ig4Test = rastra_test::CoreTest;

// The head is followed by the coded strips, then the description block, strip index and directory.
// These three have fixed sizes, so the tests find them by counting back from the end of the file.
constexpr size_t kHead = 4;
constexpr size_t kDescription = 208;
// 8 bytes of counts and 256 strip offsets of 4 bytes: 8 + 1024 = 1032.
constexpr size_t kIndex = 1032;
constexpr size_t kDirectory = 344;
constexpr size_t kTrailer = kDescription + kIndex + kDirectory;

// Reads through at(), so a file that is too short throws and fails the test instead of reading
// outside the buffer.
uint32_t Le16(const Bytes& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// Stores the low 16 bits and drops the rest; PutLe32 relies on this by splitting its value into
// two halves.
void PutLe16(Bytes& b, size_t at, uint32_t v) {
  b.at(at) = uint8_t(v);
  b.at(at + 1) = uint8_t(v >> 8);
}
void PutLe32(Bytes& b, size_t at, uint32_t v) {
  PutLe16(b, at, v & 0xFFFF);
  PutLe16(b, at + 2, v >> 16);
}
// Stores the 64 bits of the double lowest byte first, whatever the byte order of the machine.
void PutReal(Bytes& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b.at(at + size_t(i)) = uint8_t(bits >> (8 * i));
}

// The trailer of an IG4 file as the format's tables give it, for data of
// `dataBytes` bytes behind the head.
struct Ig4Layout {
  // The order of the fields matters, since the table of cases further down fills them by position.
  uint32_t lines = 0;
  uint32_t width = 0;
  double resolution = 300;
  // May be 0, to build a table no reader can use.
  uint32_t linesPerStrip = 512;
  // Offsets count from the start of the file, so the first strip lies at 4, right behind the head.
  std::vector<uint32_t> offsets = {4};
  uint32_t stripCount = 0;  // 0: the offsets' count
};

// Builds the file without the writer, so it can serve both as the golden bytes for the writer's
// output and as a source of impossible tables for the reader.
Bytes Ig4File(const Ig4Layout& l, const Bytes& data) {
  // The head holds lines and width with the high byte first, while the blocks behind the data are
  // little-endian: 1000 lines are 03 E8 here and E8 03 in the description block.
  Bytes f = {uint8_t(l.lines >> 8), uint8_t(l.lines), uint8_t(l.width >> 8), uint8_t(l.width)};
  f.insert(f.end(), data.begin(), data.end());
  const uint32_t descriptionAt = uint32_t(f.size());
  Bytes description(kDescription, 0);
  PutLe16(description, 0, 0x4949);
  PutLe16(description, 2, 1);
  PutLe16(description, 4, l.lines);
  PutLe16(description, 6, l.width);
  PutReal(description, 24, 1.0);
  PutReal(description, 32, l.resolution);
  PutLe16(description, 48, 0xFFFF);
  PutLe16(description, 54, 1);
  PutLe16(description, 56, 1);
  Bytes index(kIndex, 0);
  // A given `stripCount` overrides the number of offsets, so the two can be made to disagree.
  PutLe16(index, 0, l.stripCount ? l.stripCount : uint32_t(l.offsets.size()));
  PutLe16(index, 2, l.linesPerStrip);
  // The lines left for the last strip, 1000 % 512 = 488. The test for 0 avoids a division by zero
  // in the case that states no lines per strip.
  PutLe16(index, 4, l.linesPerStrip ? l.lines % l.linesPerStrip : 0);
  // There is room for 256 offsets; one more would make at() throw.
  for (size_t i = 0; i < l.offsets.size(); ++i) PutLe32(index, 8 + 4 * i, l.offsets[i]);
  Bytes dir(kDirectory, 0);
  const uint8_t signature[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x1A, 0x55, 0x64, 0x73, 0x82, 0x43, 0x4A};
  std::copy(signature, signature + 16, dir.begin());
  PutLe16(dir, 16, 0x4949);
  PutLe16(dir, 18, 0xFFFF);
  PutLe16(dir, 20, 2);
  PutLe16(dir, 22, 3);
  // Each entry is four 16-bit fields, an offset and a size. The first covers the head and the
  // strips from offset 0, so its size is where the description block begins.
  const uint32_t entries[3][6] = {{1, 5, 2, 0, 0, descriptionAt},
                                  {2, 0, 2, 1, descriptionAt, uint32_t(kDescription)},
                                  {3, 517, 2, 0, descriptionAt + uint32_t(kDescription), uint32_t(kIndex)}};
  for (size_t e = 0; e < 3; ++e) {
    // The entries start behind 24 bytes of directory head and take 4 * 2 + 2 * 4 = 16 bytes each.
    const size_t at = 24 + 16 * e;
    for (size_t k = 0; k < 4; ++k) PutLe16(dir, at + 2 * k, entries[e][k]);
    PutLe32(dir, at + 8, entries[e][4]);
    PutLe32(dir, at + 12, entries[e][5]);
  }
  // The blocks must follow in this order, because the offsets in `entries` were worked out for it.
  f.insert(f.end(), description.begin(), description.end());
  f.insert(f.end(), index.begin(), index.end());
  f.insert(f.end(), dir.begin(), dir.end());
  return f;
}

// In an Image a pixel of 1 is white and 0 is black.
Image White(int width, int height) { return Image(size_t(height), Pixels(size_t(width), 1)); }

// An all-white line coded against a white reference line is one V0 code,
// the bit 1: a strip of n such lines is n one bits, least significant
// first, zero-filled to the byte.
Bytes WhiteStrip(int lines) {
  // Rounds up to whole bytes: 488 lines fill 61 bytes exactly, 3 lines take one byte, 0x07.
  Bytes b(size_t(lines + 7) / 8, 0);
  for (int i = 0; i < lines; ++i) b[size_t(i / 8)] |= uint8_t(1 << (i % 8));
  return b;
}

TEST_F(Ig4Test, AWhiteImageIsItsHeadV0CodesAndTheTrailerOfTheTables) {
  const std::string path = Path("white.ig4");
  ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_IG4, White(20, 3), 400));
  Ig4Layout l;
  l.lines = 3;
  l.width = 20;
  l.resolution = 400;
  // Compares the whole file, so a stray byte in any block fails. The three lines are three one
  // bits, the single data byte 0x07.
  EXPECT_EQ(Ig4File(l, {0x07}), ReadAll(path));
}

TEST_F(Ig4Test, A1000LineImageHasTwoStripsEachFromAWhiteReferenceLine) {
  const std::string path = Path("strips.ig4");
  ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_IG4, White(64, 1000)));
  const Bytes f = ReadAll(path);
  // Strip 1: 512 one bits; strip 2: 488 one bits, filled to the byte.
  Bytes data = WhiteStrip(512);
  const Bytes second = WhiteStrip(488);
  data.insert(data.end(), second.begin(), second.end());
  Ig4Layout l;
  l.lines = 1000;
  l.width = 64;
  // 512 one bits are 64 bytes, so the second strip starts at 4 + 64 = 68.
  l.offsets = {4, 4 + 64};
  EXPECT_EQ(Ig4File(l, data), f);
  const size_t index = f.size() - kDirectory - kIndex;
  // Two strips, 512 lines in each full one, 488 in the last, and a field that stays 0.
  EXPECT_EQ((std::vector<uint32_t>{2, 512, 488, 0}),
            (std::vector<uint32_t>{Le16(f, index), Le16(f, index + 2), Le16(f, index + 4), Le16(f, index + 6)}));
}

// A drawing over several strips reads back equal, line by line and after
// seeks forward (passing whole strips) and back.
TEST_F(Ig4Test, DrawingsReadBackEqualAndSeekAcrossStrips) {
  struct Case {
    // The heights lie around the strip size: 512 fills one strip, 513 and 1025 leave a single line
    // for the last, and 1100 splits into 512, 512 and 76.
    int width, height;
  } cases[] = {{1, 1}, {301, 1100}, {1729, 513}, {64, 512}, {9, 1025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string path = Path("drawing.ig4");
    const Image img = g4test::drawing(c.width, c.height, unsigned(c.width * 7 + c.height));
    ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_IG4, img, 200));
    o_i info{};
    int end = 0;
    const Image back = g4test::readImage(path, CI_TYPE_IG4, &info, &end);
    EXPECT_EQ(c.width, info.width);
    EXPECT_EQ(c.height, info.height);
    EXPECT_EQ(200, info.resolution);
    EXPECT_EQ(1, info.res_known);
    EXPECT_EQ(CI_CLASS_BILEVEL, info.image_class);
    EXPECT_EQ(-1, end);
    // firstDifference gives -1 when the images are equal.
    EXPECT_EQ(-1, g4test::firstDifference(img, back));

    OpenedImage image(path, CI_TYPE_IG4);
    ASSERT_TRUE(image.ok());
    for (int target : {c.height - 1, c.height / 2, 0, std::min(c.height - 1, 600)}) {
      Line line;
      ASSERT_EQ(0, image.SeekRead(target, line)) << "seek to " << target;
      // The reader delivers run bytes, which are expanded to pixels before they are compared.
      EXPECT_EQ(img[size_t(target)], g4test::pixelsOfRuns(line.bytes.data(), int(line.bytes.size())))
          << "line " << target;
    }
  }
}

TEST_F(Ig4Test, ImagesWriteFromEveryLineKindAndTheResolutionComesBack) {
  const Bytes packed = PackBlack({1, 0, 0, 1, 1, 0, 0, 0, 0, 1});
  const std::string path = Path("packed.ig4");
  // The width of 10 is passed because two packed bytes could hold up to 16 pixels.
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_IG4, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {packed, packed}, -1, 600, 10));
  const ReadResult r = ReadImage(path, CI_TYPE_IG4);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(10, r.info.width);
  EXPECT_EQ(600, r.info.resolution);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ((std::vector<int>{1, 0, 0, 1, 1, 0, 0, 0, 0, 1}), BlackPixels(r.lines[1], 10));
}

// The head and the description block hold 16-bit sizes: a wider line is
// refused at the first line, a 65535th line past the limit of lines.
TEST_F(Ig4Test, WidthsAbove65535AndLinesPast65534AreRefused) {
  struct Case {
    int width;
    int error;
  } cases[] = {{65535, 0}, {65536, ci_err(CI_E_COMPLEX)}, {200000, ci_err(CI_E_COMPLEX)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // One line is enough, as the width must be judged when the first line arrives.
    const Repeated r =
        WriteRepeated(Path("wide.ig4"), CI_TYPE_IG4, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{true, c.width}}), 1);
    EXPECT_EQ(c.error, r.refused);
    EXPECT_EQ(c.error == 0 ? 1 : 0, r.taken);
  }
  const std::string path = Path("long.ig4");
  const Repeated r = WriteRepeated(path, CI_TYPE_IG4, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{true, 8}}), 65535);
  // The line that is refused must not spoil the 65534 before it: the close succeeds and the file
  // reads back in full.
  EXPECT_EQ(65534, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes f = ReadAll(path);
  // 65534 is 0xFFFE, stored in the head with the high byte first.
  EXPECT_EQ(0xFF, f[0]);
  EXPECT_EQ(0xFE, f[1]);
  const size_t index = f.size() - kDirectory - kIndex;
  // 127 strips hold 65024 lines and the last one the remaining 510, so the strip count is well
  // inside the 256 offsets.
  EXPECT_EQ(128u, Le16(f, index));
  EXPECT_EQ(65534u % 512, Le16(f, index + 4));
  const ReadResult back = ReadImage(path, CI_TYPE_IG4);
  EXPECT_EQ(65534, back.info.height);
  EXPECT_EQ(65534u, back.lines.size());
  EXPECT_EQ(-1, back.end);
}

// libtiff decodes the strips, wrapped one TIFF strip each (512 rows a
// strip, T.6, bits least significant first), equal to the source.
TEST_F(Ig4Test, LibtiffDecodesTheStripsWrappedAsATiff) {
  TIFFPEER_REQUIRE();
  // The sizes give three strips, two strips with a single line in the last, and one strip, which
  // needs the other form of the strip tags below.
  for (const g4peer::Size s : {g4peer::Size{301, 1100}, g4peer::Size{7, 513}, g4peer::Size{2000, 40}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    const std::string path = Path("peer.ig4");
    const Image img = g4test::drawing(s.width, s.height, unsigned(s.height));
    ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_IG4, img));
    const Bytes f = ReadAll(path);
    const size_t index = f.size() - kDirectory - kIndex;
    const uint32_t strips = Le16(f, index);
    // Rounds up, so a partly filled strip counts: 513 lines give 2.
    ASSERT_EQ(uint32_t((s.height + 511) / 512), strips);
    std::vector<uint32_t> offsets, counts;
    for (uint32_t i = 0; i < strips; ++i) offsets.push_back(Le32(f, index + 8 + 4 * i));
    const uint32_t dataEnd = uint32_t(f.size() - kTrailer);
    // The index states no strip sizes, so a strip ends where the next begins and the last ends at
    // the trailer. Fill bits at the end of a strip are counted with it.
    for (uint32_t i = 0; i < strips; ++i) counts.push_back((i + 1 < strips ? offsets[i + 1] : dataEnd) - offsets[i]);
    // The TIFF: header, the strips as they lie in the IG4 file, the IFD.
    Bytes t = {'I', 'I', 42, 0, 0, 0, 0, 0};
    const size_t dataAt = t.size();
    t.insert(t.end(), f.begin() + kHead, f.begin() + dataEnd);
    auto u16 = [&](uint32_t v) {
      t.push_back(uint8_t(v));
      t.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    if (t.size() % 2 != 0) t.push_back(0);  // arrays and IFD on a word boundary
    const uint32_t arrays = uint32_t(t.size());
    // The strips move from behind a 4-byte head to behind an 8-byte one, so an IG4 offset of 4
    // becomes 8.
    for (uint32_t o : offsets) u32(uint32_t(dataAt) + o - uint32_t(kHead));
    for (uint32_t c : counts) u32(c);
    const uint32_t ifd = uint32_t(t.size());
    // The header was written with 0 here, because the place of the IFD is known only after the
    // strips and arrays.
    PutLe32(t, 4, ifd);
    // Must equal the number of entry() calls below, which stay in ascending tag order as TIFF
    // requires.
    const uint16_t entries = 9;
    u16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
      u16(tag);
      u16(type);
      u32(count);
      // A single 16-bit value stands in the first two bytes of the 4-byte value field, and the
      // rest is filled with 0.
      if (type == 3 && count == 1) {
        u16(value);
        u16(0);
      } else {
        u32(value);
      }
    };
    // One 32-bit value fits in the entry itself; with more strips the field holds the offset of an
    // array instead.
    const bool one = strips == 1;
    entry(256, 4, 1, uint32_t(s.width));
    entry(257, 4, 1, uint32_t(s.height));
    entry(258, 3, 1, 1);
    entry(259, 3, 1, 4);
    entry(262, 3, 1, 0);
    entry(266, 3, 1, 2);
    entry(273, 4, strips, one ? uint32_t(dataAt) + offsets[0] - uint32_t(kHead) : arrays);
    entry(278, 4, 1, 512);
    // The array of counts follows the array of offsets, 4 bytes a strip further on.
    entry(279, 4, strips, one ? counts[0] : arrays + 4 * strips);
    u32(0);
    const std::string tif = Path("peer.tif");
    WriteAll(tif, t);
    const tiffpeer::Decoded d = tiffpeer::read(tif);
    ASSERT_TRUE(d.ok) << tiffpeer::messages();
    ASSERT_EQ(uint32_t(s.width), d.width);
    ASSERT_EQ(uint32_t(s.height), d.height);
    Image decoded;
    for (const auto& row : d.rows) {
      Pixels px = g4test::pixelsOfPacked(row.data(), s.width);
      // Tag 262 is 0, so a one bit is black in the TIFF, while an Image has 1 for white. The flip
      // makes the two comparable.
      for (uint8_t& p : px) p ^= 1;
      decoded.push_back(px);
    }
    EXPECT_EQ(-1, g4test::firstDifference(img, decoded));
  }
}

// ---- the reader on damaged files and tables.

TEST_F(Ig4Test, TablesThatCannotLocateTheLinesAreCorrupt) {
  struct Case {
    const char* what;
    // The numbers are lines, width, resolution, lines per strip and offsets. 257 lines at one a
    // strip need 257 offsets, one more than the index holds.
    Ig4Layout layout;
    // Read lowest bit first: 0x01, 0x10 is a one, eleven zeros and a one, that is a V0 line and
    // then the end-of-line code.
    Bytes data;
    int openError;  // 0: opens
    int delivered;  // lines before the failing read
    int end;        // that read's error
  } cases[] = {
      {"lines per strip 0", {3, 20, 300, 0, {4}}, {0x07}, ci_err(CI_E_CORRUPT), 0, 0},
      {"lines that need strips past the 256 offsets",
       {257, 20, 300, 1, {4}},
       WhiteStrip(257),
       ci_err(CI_E_CORRUPT),
       0,
       0},
      {"lines of no pixels", {3, 0, 300, 512, {4}}, {0x07}, ci_err(CI_E_CORRUPT), 0, 0},
      {"no lines: an empty image", {0, 20, 300, 0, {4}}, {}, 0, 0, -1},
      {"256 strips of one line", {256, 20, 300, 1, {}}, {}, 0, 256, -1},
      {"a second strip without its offset", {4, 20, 300, 2, {4}}, WhiteStrip(2), 0, 2, ci_err(CI_E_CORRUPT)},
      {"a strip offset past the image data", {4, 20, 300, 2, {4, 900}}, {0x03, 0x03}, 0, 2, ci_err(CI_E_CORRUPT)},
      {"data that end before the lines", {3, 20, 300, 512, {4}}, {0x01}, 0, 1, ci_err(CI_E_CORRUPT)},
      {"a code that is no mode code", {3, 20, 300, 512, {4}}, {0x80, 0xFF, 0xFF}, 0, 0, ci_err(CI_E_RUNLENGTH)},
      // A V0 code, then an end-of-line code: the image ends there.
      {"an end-of-line code after line 1", {3, 20, 300, 512, {4}}, {0x01, 0x10}, 0, 1, -1},
  };
  // 256 strips of one line each: a byte a strip.
  cases[4].data = Bytes(256, 0x01);
  // Reached by position, so a case added before this one would shift it. Its offsets start empty
  // because the table gives {} in place of the default {4}.
  for (uint32_t i = 0; i < 256; ++i) cases[4].layout.offsets.push_back(4 + i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("tables.ig4");
    WriteAll(path, Ig4File(c.layout, c.data));
    const DamagedRead r = ReadDamaged(path, CI_TYPE_IG4);
    // When the open must fail there is nothing to read, so the two read columns are left
    // unchecked.
    if (c.openError != 0) {
      EXPECT_FALSE(r.opened);
      EXPECT_EQ(c.openError, r.openError);
      continue;
    }
    ASSERT_TRUE(r.opened) << r.openError;
    EXPECT_EQ(c.delivered, r.delivered);
    EXPECT_EQ(c.end, r.end);
  }
}

TEST_F(Ig4Test, DamagedFilesAreReportedNeverReadShort) {
  const std::string path = Path("whole.ig4");
  const Image img = g4test::drawing(200, 700, 5);
  ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_IG4, img));
  const Bytes whole = ReadAll(path);
  ExpectDamageReported(Path("cut"), CI_TYPE_IG4, CutCopies(whole, kHead));
  // Tables spoiled field by field.
  const size_t dir = whole.size() - kDirectory, index = dir - kIndex, description = index - kDescription;
  // Entry k of the directory starts at dir + 24 + 16 * k with its offset 8 bytes in. In the strip
  // index the first offset is at 8 and the second at 12.
  std::vector<Damaged> spoiled = {
      {"strip index past the file", WithField(whole, dir + 24 + 32 + 8, 0x7FFFFFF0, 4, false)},
      {"description block past the file", WithField(whole, dir + 24 + 16 + 8, 0x7FFFFFF0, 4, false)},
      {"more lines stated", WithField(whole, description + 4, 1400, 2, false)},
      {"second strip offset past the data", WithField(whole, index + 12, uint32_t(description + 10), 4, false)},
      {"first strip offset inside the head", WithField(whole, index + 8, 1, 4, false)},
      {"coded data spoiled", Spoiled(whole, 40, 24, 0x00)},
  };
  ExpectDamageReported(Path("spoiled"), CI_TYPE_IG4, spoiled);
  // Entries that are not the format's: refused as a header of another kind.
  for (size_t field : {dir + 24 + 2, dir + 24 + 16, dir + 24 + 32 + 2, dir + 20}) {
    SCOPED_TRACE(field);
    // Each value differs from the one written there: 7 replaces 5, 2 and 517 in the entries, and 1
    // replaces the 2 at dir + 20.
    WriteAll(path, WithField(whole, field, field == dir + 20 ? 1 : 7, 2, false));
    EXPECT_EQ(ci_err(CI_E_HEADER), OpenRead(path, CI_TYPE_IG4).error);
  }
  // 100 bytes are fewer than the directory alone takes, so the file must not open; which error it
  // gives is left open.
  WriteAll(path, Bytes(whole.begin(), whole.begin() + 100));
  EXPECT_NE(0, OpenRead(path, CI_TYPE_IG4).error);
}

TEST_F(Ig4Test, TheResolutionIsTheBlocksRealWhenItStatesOne) {
  struct Case {
    double real;
    // 299.6 comes back as the whole number 300. Zero, a negative value and one far beyond an int
    // also give 300 instead of failing the open.
    int dpi;
  } cases[] = {{400.0, 400}, {299.6, 300}, {0.0, 300}, {-5.0, 300}, {1e300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real);
    Ig4Layout l;
    l.lines = 3;
    l.width = 20;
    l.resolution = c.real;
    const std::string path = Path("res.ig4");
    WriteAll(path, Ig4File(l, {0x07}));
    const o_i info = OpenRead(path, CI_TYPE_IG4);
    ASSERT_EQ(0, info.error);
    EXPECT_EQ(c.dpi, info.resolution);
    // The cases share one read handle, so it is closed before the next file is opened.
    ci_close(CI_HANDLE_READ);
  }
}

TEST_F(Ig4Test, AFullDiskIsReported) {
  // Linux's /dev/full can be opened, but writes to it fail for lack of space; a system without it
  // skips the test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  // The first image has a few strip bytes and the trailer to write, the second much more data, so
  // the error must come back for small and large output alike.
  for (const Image& img : {White(16, 2), g4test::drawing(3000, 300, 9)}) {
    SCOPED_TRACE(img.size());
    EXPECT_EQ(ci_err(CI_E_DISK_FULL), g4test::writeImage("/dev/full", CI_TYPE_IG4, img));
  }
}

TEST_F(Ig4Test, FilesAreRecognisedByName) {
  const std::string path = Path("name.ig4");
  ASSERT_EQ(0, g4test::writeImage(path, CI_TYPE_IG4, White(16, 2)));
  EXPECT_EQ(CI_TYPE_IG4, ci_filetype(path.c_str()));
  EXPECT_EQ(CI_TYPE_IG4, ci_recognize(path.c_str()));
}

}  // namespace
}  // namespace raster_test
