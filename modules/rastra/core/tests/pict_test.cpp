// PICT reader and writer: preamble, headers and PackBits rows byte for
// byte, the reader's checks of opcodes, colour tables and packets, the
// 16-bit coordinates, round trips, damaged files, ImageMagick reading our
// pictures and ppmtopict's pictures read by us.
#include "formats/desktop/pict.h"

#include "bilevel_codes_util.h"

namespace raster_test {
namespace {

using PictFiles = rastra_test::CoreTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

int Be16(const Bytes& b, size_t at) { return (b.at(at) << 8) | b.at(at + 1); }
uint32_t Be32(const Bytes& b, size_t at) { return uint32_t(Be16(b, at)) << 16 | uint32_t(Be16(b, at + 2)); }

void PutBe16(Bytes& b, int v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// A picture without the preamble's size: a 512-byte zero preamble, frame,
// version and header opcodes, then a PackBitsRect of `depth` bits with
// `entries` colour-table entries (0 black, the others white), then `rows`
// (coded as they stand) and the end; `before` goes before the PackBitsRect.
Bytes BarePicture(int width, int height, int rowBytes, int depth, int entries, int resolution,
                  const std::vector<Bytes>& rows, const Bytes& before = {}) {
  Bytes f(512, 0);
  PutBe16(f, 0);
  for (int v : {0, 0, height, width}) PutBe16(f, v);
  for (int v : {0x0011, 0x02FF, 0x0C00}) PutBe16(f, v);
  f.insert(f.end(), 24, 0);
  for (int v : {0x0001, 10, 0, 0, height, width}) PutBe16(f, v);  // clip region
  f.insert(f.end(), before.begin(), before.end());
  PutBe16(f, 0x0098);
  PutBe16(f, 0x8000 | rowBytes);
  for (int v : {0, 0, height, width}) PutBe16(f, v);
  for (int v : {0, 0, 0, 0, resolution, 0, resolution, 0, 0, depth, 1, depth, 0, 0, 0, 0, 0, 0}) PutBe16(f, v);
  for (int v : {0, 0, 0, entries - 1}) PutBe16(f, v);
  for (int i = 0; i < entries; ++i) {
    const int c = i == 0 ? 0 : 0xFFFF;
    for (int v : {i, c, c, c}) PutBe16(f, v);
  }
  for (int v : {0, 0, height, width, 0, 0, height, width, 0}) PutBe16(f, v);
  for (const Bytes& r : rows) f.insert(f.end(), r.begin(), r.end());
  if (f.size() % 2) f.push_back(0);
  f.insert(f.end(), {0x00, 0xFF});
  return f;
}

TEST(PictPackBits, RepeatsOfThreeOrPairsBeforePairsOrAtTheEnd) {
  struct Case {
    const char* what;
    Bytes in;
    Bytes out;
  } cases[] = {
      {"126 equal bytes", Bytes(126, 0), {0x83, 0x00}},
      {"200 equal bytes: 128 and 72", Bytes(200, 7), {0x81, 7, 0xB9, 7}},
      {"129 equal bytes: the last one literal", Bytes(129, 7), {0x81, 7, 0x00, 7}},
      {"a lone pair stays literal", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
      {"a pair at the end", {4, 4, 5, 5}, {0xFF, 4, 0xFF, 5}},
      {"a pair before a pair, then one before a single byte", {4, 4, 5, 5, 6}, {0xFF, 4, 0x02, 5, 5, 6}},
      {"a literal stretch takes pairs in", {1, 3, 3}, {0x02, 1, 3, 3}},
      {"literal up to three equal bytes", {1, 2, 9, 9, 9}, {0x01, 1, 2, 0xFE, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(c.in.size() + c.in.size() / 128 + 2);
    out.resize(size_t(pict_packbits(c.in.data(), int(c.in.size()), out.data())));
    EXPECT_EQ(c.out, out);
  }
  // Literal stretches split at 128.
  Bytes ramp(300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
  Bytes out(ramp.size() + 8);
  out.resize(size_t(pict_packbits(ramp.data(), int(ramp.size()), out.data())));
  ASSERT_EQ(303u, out.size());
  EXPECT_EQ(127, out[0]);
  EXPECT_EQ(127, out[129]);
  EXPECT_EQ(43, out[258]);
}

TEST_F(PictFiles, PreambleHeadersAndAWhiteRowByteForByte) {
  // 1000 pixels, 125 bytes: evened to 126, width 1008.
  const std::string path = Path("w.pic");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PICT, kPacked, {Bytes(125, 0xFF), Bytes(125, 0xFF)}, -1, 200));
  const Bytes f = ReadAll(path);
  ASSERT_EQ(642u + 2 * 3 + 2, f.size());
  EXPECT_EQ(Bytes(4, 0x42), Bytes(f.begin(), f.begin() + 4));
  EXPECT_EQ(1008u, Be32(f, 4));
  EXPECT_EQ(2u, Be32(f, 8));
  EXPECT_EQ(200, Be16(f, 12));
  EXPECT_EQ(0x0101, Be16(f, 14));
  EXPECT_EQ("IMAGE PICT FILE VERSION 01.01  ", std::string(reinterpret_cast<const char*>(&f[16])));
  EXPECT_EQ(int(f.size() - 512), Be16(f, 512));
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 2, 0x03, 0xF0}), Bytes(f.begin() + 514, f.begin() + 522));
  EXPECT_EQ((Bytes{0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xEF}), Bytes(f.begin() + 522, f.begin() + 530));
  EXPECT_EQ(0x0098, Be16(f, 552));
  EXPECT_EQ(0x807E, Be16(f, 554));
  EXPECT_EQ(200u << 16, Be32(f, 572));
  EXPECT_EQ(1, Be16(f, 584));  // pixel size
  EXPECT_EQ(1, Be16(f, 606));  // two table entries
  EXPECT_EQ((Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0}),
            Bytes(f.begin() + 608, f.begin() + 624));
  EXPECT_EQ(2 * 72 / 200, Be16(f, 636));  // destination: height and width at 72 dpi
  EXPECT_EQ(1008 * 72 / 200, Be16(f, 638));
  // Rows: count 2, one repeat packet of 126 inverted white bytes.
  EXPECT_EQ((Bytes{2, 0x83, 0x00, 2, 0x83, 0x00, 0x00, 0xFF}), Bytes(f.begin() + 642, f.end()));
}

TEST_F(PictFiles, ShortRowsAreStoredAsTheyAreAndLongOnesCountedInTwoBytes) {
  ASSERT_EQ(0, WriteImage(Path("s.pic"), CI_TYPE_PICT, kPacked, {{0xF0, 0x0F, 0xFF, 0x00}}));
  const Bytes s = ReadAll(Path("s.pic"));
  EXPECT_EQ((Bytes{0x0F, 0xF0, 0x00, 0xFF, 0x00, 0xFF}), Bytes(s.begin() + 642, s.end()));
  ASSERT_EQ(0, WriteImage(Path("l.pic"), CI_TYPE_PICT, kPacked, {Bytes(252, 0x00)}));
  const Bytes l = ReadAll(Path("l.pic"));
  EXPECT_EQ((Bytes{0x00, 0x04, 0x81, 0xFF, 0x85, 0xFF, 0x00, 0xFF}), Bytes(l.begin() + 642, l.end()));
}

TEST_F(PictFiles, ResolutionZeroIsWrittenAs300) {
  ASSERT_EQ(0, WriteImage(Path("r.pic"), CI_TYPE_PICT, kPacked, {Bytes(300, 0xFF)}, -1, 0));
  const Bytes f = ReadAll(Path("r.pic"));
  EXPECT_EQ(300, Be16(f, 12));
  EXPECT_EQ(300u << 16, Be32(f, 572));
  EXPECT_EQ(2400 * 72 / 300, Be16(f, 638));
  const ReadResult r = ReadImage(Path("r.pic"), CI_TYPE_PICT);
  EXPECT_EQ(300, r.info.resolution);
}

TEST_F(PictFiles, APictureWithoutThePreambleOpensWithItsPixelMap) {
  const Bytes row = {0x80, 0x01, 0x80, 0x01, 0x80, 0x01, 0x80, 0x01};
  Bytes packed = {9, 0x07};
  packed.insert(packed.end(), row.begin(), row.end());
  WriteAll(Path("bare.pic"), BarePicture(60, 2, 8, 1, 2, 150, {packed, {2, 0xF9, 0x00}}));
  const ReadResult r = ReadImage(Path("bare.pic"), CI_TYPE_PICT);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(60, r.info.width);
  EXPECT_EQ(2, r.info.height);
  EXPECT_EQ(150, r.info.resolution);
  EXPECT_EQ(1, r.info.res_known);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  EXPECT_EQ((Bytes{0x7F, 0xFE, 0x7F, 0xFE, 0x7F, 0xFE, 0x7F, 0xFE}), r.lines[0].bytes);
  EXPECT_EQ(Bytes(8, 0xFF), r.lines[1].bytes);
}

// Rows of 250 bytes or fewer count their data in one byte; a first count
// byte of 0 cannot count such a row and starts a two-byte count, as writers
// that count in two bytes from 201 row bytes on have it.
TEST_F(PictFiles, ShortRowsCountedInTwoBytesAreRead) {
  const Bytes one = {6, 0x81, 0x00, 0xA7, 0x0F, 0x00, 0xAA};     // 128 x 00, 90 x 0F, AA
  const Bytes two = {0, 6, 0x81, 0x00, 0xA7, 0x0F, 0x00, 0xAA};  // the same, counted in two bytes
  WriteAll(Path("counts.pic"), BarePicture(1752, 3, 219, 1, 2, 72, {one, two, one}));
  const ReadResult r = ReadImage(Path("counts.pic"), CI_TYPE_PICT);
  ASSERT_EQ(0, r.info.error);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  Bytes row(128, 0xFF);
  row.insert(row.end(), 90, 0xF0);
  row.push_back(0x55);
  for (const Line& line : r.lines) EXPECT_EQ(row, line.bytes);
}

// Sizes from the file are checked before they are used.
TEST_F(PictFiles, PacketsTablesAndOpcodesFromTheFileAreChecked) {
  struct Case {
    const char* what;
    Bytes file;
    int error;
  } cases[] = {
      {"a repeat past the row bytes", BarePicture(64, 1, 8, 1, 2, 72, {{2, 0xF6, 0x00}}), CI_E_CORRUPT},
      {"a literal past the row bytes", BarePicture(64, 1, 8, 1, 2, 72, {{10, 0x08, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
       CI_E_CORRUPT},
      {"a literal past the row's count", BarePicture(64, 1, 8, 1, 2, 72, {{2, 0x05, 1}}), CI_E_CORRUPT},
      {"a colour index past the table", BarePicture(8, 1, 8, 8, 2, 72, {{3, 0xF9, 0x05, 0xFF}}), CI_E_CORRUPT},
      {"a row unpacking to fewer than its row bytes", BarePicture(64, 1, 8, 1, 2, 72, {{2, 0xFD, 0x00}}),
       CI_E_CORRUPT},
      // 220 row bytes count in one byte; a two-byte count whose data do not
      // make the row is no row either.
      {"a two-byte count of a short row, short", BarePicture(1760, 1, 220, 1, 2, 72, {{0, 2, 0x81, 0x00}}),
       CI_E_CORRUPT},
      {"a one-byte count of a short row, short", BarePicture(1760, 1, 220, 1, 2, 72, {{2, 0x81, 0x00}}),
       CI_E_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("bad.pic"), c.file);
    OpenedImage image(Path("bad.pic"), CI_TYPE_PICT);
    ASSERT_TRUE(image.ok());
    Line line;
    int delivered = 0;
    while (image.Read(line) == 1) ++delivered;
    EXPECT_EQ(ci_err(c.error), image.error()) << "after " << delivered << " lines";
  }
  // Refused at the open: a colour table of more than 256 entries, an
  // opcode the reader does not know, a map of 4 bits a pixel.
  struct Refused {
    const char* what;
    Bytes file;
    int error;
  } refused[] = {
      {"300 table entries", BarePicture(8, 1, 8, 8, 300, 72, {{3, 0xF9, 0x00}}), CI_E_CORRUPT},
      {"an unknown opcode", BarePicture(64, 1, 8, 1, 2, 72, {{2, 0xF9, 0x00}}, {0x00, 0x1E}), CI_E_HEADER},
      {"4 bits a pixel", BarePicture(16, 1, 8, 4, 2, 72, {{2, 0xF9, 0x00}}), CI_E_HEADER},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("refused.pic"), c.file);
    OpenedImage image(Path("refused.pic"), CI_TYPE_PICT);
    EXPECT_FALSE(image.ok());
    EXPECT_EQ(ci_err(c.error), image.info().error);
  }
}

TEST_F(PictFiles, CoordinatesAndLineCountsAreNotWrapped) {
  // 4095 bytes are evened to 4096: 32768 pixels.
  const Repeated wide = WriteRepeated(Path("wide.pic"), CI_TYPE_PICT, kPacked, Bytes(4095, 0xFF), 1);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), wide.refused);
  const Repeated widest = WriteRepeated(Path("w.pic"), CI_TYPE_PICT, kPacked, Bytes(4094, 0xFF), 1);
  EXPECT_EQ(1, widest.taken);
  const Repeated tall = WriteRepeated(Path("tall.pic"), CI_TYPE_PICT, kPacked, Bytes(2, 0xFF), 32768);
  EXPECT_EQ(32767, tall.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), tall.refused);
  const ReadResult r = ReadImage(Path("tall.pic"), CI_TYPE_PICT);
  EXPECT_EQ(32767, r.info.height);
  EXPECT_EQ(32767u, r.lines.size());
  EXPECT_EQ(-1, r.end);
}

TEST_F(PictFiles, RoundTripKeepsEveryPixel) {
  for (int width : {8, 56, 64, 1000, 2001}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 37, uint32_t(width));
    ASSERT_EQ(0, WriteImage(Path("rt.pic"), CI_TYPE_PICT, kPacked, PackedLines(rows)));
    const ReadResult r = ReadImage(Path("rt.pic"), CI_TYPE_PICT);
    const int stated = (width + 15) / 16 * 16;
    EXPECT_EQ(stated, r.info.width);
    EXPECT_EQ(37, r.info.height);
    EXPECT_EQ(-1, r.end);
    EXPECT_EQ(Widened(rows, stated), PixelsOf(r, stated));
    OpenedImage image(Path("rt.pic"), CI_TYPE_PICT);
    Line line;
    ASSERT_EQ(0, image.SeekRead(30, line));
    EXPECT_EQ(Widened(rows, stated)[30], BlackPixels(line, stated));
  }
}

TEST_F(PictFiles, DamagedFilesAreReportedNotShortened) {
  const auto rows = Drawing(800, 30, 5);
  ASSERT_EQ(0, WriteImage(Path("src.pic"), CI_TYPE_PICT, kPacked, PackedLines(rows)));
  const Bytes f = ReadAll(Path("src.pic"));
  // Every row is there up to the last: cut one byte short, only the end
  // opcode is missing (checked with the spoiled copies below).
  std::vector<Damaged> copies = CutCopies(f, 642);
  copies.pop_back();
  copies.push_back({"cut after the headers", CutTo(f, 642)});
  copies.push_back({"preamble height raised", WithField(f, 8, 31, 4, true)});
  copies.push_back({"rectangle's rows cut", WithField(f, 560, 20, 2, true)});
  copies.push_back({"first row's count past the end", WithField(f, 642, 0xFFFF, 2, true)});
  ExpectDamageReported(Path("cut"), CI_TYPE_PICT, copies);
  ExpectDamageReported(Path("spoiled"), CI_TYPE_PICT,
                       {{"end opcode cut", CutTo(f, f.size() - 1)},
                        {"end opcode missing", CutTo(f, f.size() - 2)},
                        {"rows spoiled with repeats", Spoiled(f, 700, 60, 0x81)},
                        {"rows spoiled with literals", Spoiled(f, 700, 60, 0x7F)},
                        {"row bytes raised", WithField(f, 554, 0xBFFF, 2, true)},
                        {"preamble width raised", WithField(f, 4, 0x7FFFFFFF, 4, true)},
                        {"pixel size spoiled", WithField(f, 584, 4, 2, true)}},
                       false);
}

TEST_F(PictFiles, ImageMagickReadsOurPictures) {
  SUITE_NEED_PEER("/usr/bin/convert");
  for (int width : {48, 1000}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 23, 3);
    ASSERT_EQ(0, WriteImage(Path("im.pic"), CI_TYPE_PICT, kPacked, PackedLines(rows)));
    ASSERT_TRUE(PeerOk({"/usr/bin/convert", "PICT:" + Path("im.pic"), "-threshold", "50%", "pbm:" + Path("im.pbm")}, "",
                       "", Path("err.txt")));
    std::vector<std::vector<int>> read;
    int w = 0;
    ASSERT_TRUE(PbmPixels(Path("im.pbm"), read, w));
    const int stated = (width + 15) / 16 * 16;
    EXPECT_EQ(stated, w);
    EXPECT_EQ(Widened(rows, stated), read);
  }
}

// Both peers write 8-bit pixel maps of one byte a pixel and count a row's
// data in two bytes from 201 (ImageMagick) or 202 (ppmtopict) row bytes on,
// where the format counts in one byte up to 250; rows around both limits.
TEST_F(PictFiles, WeReadThePeersPictures) {
  struct Peer {
    const char* program;
    std::vector<std::string> args;  // the input follows
    bool to_stdout;
  } peers[] = {
      {"/usr/bin/ppmtopict", {}, true},
      {"/usr/bin/convert", {"-type", "palette"}, false},
  };
  for (const Peer& peer : peers) {
    SUITE_NEED_PEER(peer.program);
    for (int width : {20, 199, 200, 201, 202, 203, 225, 249, 250, 251, 252, 301}) {
      SCOPED_TRACE(std::string(peer.program) + " " + std::to_string(width));
      const auto rows = Drawing(width, 19, uint32_t(9 + width));
      WriteAll(Path("in.pbm"), PbmOf(rows));
      std::vector<std::string> args = {peer.program, Path("in.pbm")};
      args.insert(args.end(), peer.args.begin(), peer.args.end());
      if (!peer.to_stdout) args.push_back("PICT:" + Path("peer.pic"));
      ASSERT_TRUE(PeerOk(args, "", peer.to_stdout ? Path("peer.pic") : "", Path("err.txt")));
      const ReadResult r = ReadImage(Path("peer.pic"), CI_TYPE_PICT);
      ASSERT_EQ(0, r.info.error);
      EXPECT_EQ(width, r.info.width);
      EXPECT_EQ(-1, r.end);
      EXPECT_EQ(rows, PixelsOf(r, width));
    }
  }
}

}  // namespace
}  // namespace raster_test
