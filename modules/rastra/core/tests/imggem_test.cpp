// GEM bit images: codes and replication records byte for byte, the
// reader's checks of codes against the line and the file, the 16-bit
// header, round trips, damaged files, and gemtopnm / pbmtogem both ways.
#include "formats/desktop/imggem.h"

#include "bilevel_codes_util.h"

namespace raster_test {
namespace {

using GemFiles = rastra_test::CoreTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

// Eight 16-bit words, high byte first: the fourth is the pattern length, the next two the pixel
// size, the last two width and height. 85 microns is the size written for 300 dots per inch.
Bytes GemHeader(int width, int height, int pattern = 1) {
  return {0,
          1,
          0,
          8,
          0,
          1,
          0,
          uint8_t(pattern),
          0,
          85,
          0,
          85,
          uint8_t(width >> 8),
          uint8_t(width),
          uint8_t(height >> 8),
          uint8_t(height)};
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A solid run keeps its count in seven bits, with the high bit set for black, so 200 white bytes
// need 0x7F and 0x49 (127 + 73). 0x80 would be a black run of none and instead opens a bit string,
// whose count is the next byte. One solid byte is enough to start a run, but inside a bit string
// it takes two to end the string.
TEST(GemCode, SolidRunsAndBitStrings) {
  struct Case {
    const char* what;
    Bytes in;  // file bytes: a set bit is black
    Bytes out;
  } cases[] = {
      {"200 white bytes", Bytes(200, 0x00), {0x7F, 0x49}},
      {"3 black bytes", Bytes(3, 0xFF), {0x83}},
      {"a bit string up to a solid pair", {0x12, 0x34, 0x00, 0x00}, {0x80, 2, 0x12, 0x34, 0x02}},
      {"a single solid byte starts a solid run", {0xFF, 0x12}, {0x81, 0x80, 1, 0x12}},
      {"a lone solid byte inside a bit string", {0x12, 0xFF, 0x34}, {0x80, 3, 0x12, 0xFF, 0x34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(2 * c.in.size() + 2);
    out.resize(size_t(imggem_code(c.in.data(), int(c.in.size()), out.data())));
    EXPECT_EQ(c.out, out);
  }
  // Bit strings split at 255.
  Bytes noise(300, 0x5A);
  Bytes out(2 * noise.size() + 2);
  out.resize(size_t(imggem_code(noise.data(), int(noise.size()), out.data())));
  // 300 bytes split into 255 and 45, each with two bytes in front: 257 + 47 = 304, and the second
  // string starts at 257.
  ASSERT_EQ(304u, out.size());
  EXPECT_EQ((Bytes{0x80, 0xFF}), Bytes(out.begin(), out.begin() + 2));
  EXPECT_EQ((Bytes{0x80, 45}), Bytes(out.begin() + 257, out.begin() + 259));
}

TEST_F(GemFiles, ThousandEqualLinesAreFourReplicationRecords) {
  const std::string path = Path("rep.img");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_IMG_GEM, kPacked, std::vector<Bytes>(1000, Bytes(200, 0xFF))));
  Bytes want = GemHeader(1600, 1000, 2);
  // The count of equal lines is one byte, so 1000 becomes 3 x 255 + 235, and the line's codes
  // follow each record once. White is 0x00 in the file where the caller's lines hold 0xFF.
  for (int n : {255, 255, 255, 235}) want = Join(want, {0x00, 0x00, 0xFF, uint8_t(n), 0x7F, 0x49});
  EXPECT_EQ(want, ReadAll(path));
  const ReadResult r = ReadImage(path, CI_TYPE_IMG_GEM);
  EXPECT_EQ(1000u, r.lines.size());
  EXPECT_EQ(-1, r.end);
}

TEST_F(GemFiles, PixelSizeFromTheResolution) {
  // The size is 25400 / dpi in microns, rounded up: 150 gives 169.3 and is written as 170. A
  // resolution of 0 is written like 400.
  const std::pair<int, int> cases[] = {{300, 85}, {200, 127}, {150, 170}, {75, 339}, {400, 64}, {0, 64}};
  for (auto [dpi, microns] : cases) {
    SCOPED_TRACE(dpi);
    ASSERT_EQ(0, WriteImage(Path("r.img"), CI_TYPE_IMG_GEM, kPacked, {Bytes(3, 0x00)}, -1, dpi));
    const Bytes f = ReadAll(Path("r.img"));
    EXPECT_EQ(microns, (f[8] << 8) | f[9]);
    EXPECT_EQ(microns, (f[10] << 8) | f[11]);
    EXPECT_EQ(32, (f[12] << 8) | f[13]);  // 3 bytes evened to 4
  }
}

TEST_F(GemFiles, PatternRunsReplicationAndThePatternLengthLimit) {
  // 4 bytes wide, pattern length 2: a pattern run of 2 x (0xF0 0x0F), then
  // a replicated solid line.
  WriteAll(Path("p.img"), Join(GemHeader(32, 3, 2), {0x00, 0x02, 0xF0, 0x0F, 0x00, 0x00, 0xFF, 0x02, 0x84}));
  const ReadResult r = ReadImage(Path("p.img"), CI_TYPE_IMG_GEM);
  ASSERT_EQ(3u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  // The code gives the number of repeats and the header the pattern's length, so two bytes are
  // read and laid down twice. F0 0F F0 0F comes back inverted, since a set bit is black in the
  // file and white in the line.
  EXPECT_EQ((Bytes{0x0F, 0xF0, 0x0F, 0xF0}), r.lines[0].bytes);
  EXPECT_EQ(Bytes(4, 0x00), r.lines[1].bytes);
  EXPECT_EQ(Bytes(4, 0x00), r.lines[2].bytes);
  // 0x84 would fill the 4-byte line, so the pattern length alone decides: 9 is refused on opening,
  // while 8 is accepted.
  WriteAll(Path("p9.img"), Join(GemHeader(32, 1, 9), {0x84}));
  EXPECT_FALSE(OpenedImage(Path("p9.img"), CI_TYPE_IMG_GEM).ok());
  WriteAll(Path("p8.img"), Join(GemHeader(32, 1, 8), {0x84}));
  EXPECT_TRUE(OpenedImage(Path("p8.img"), CI_TYPE_IMG_GEM).ok());
}

TEST_F(GemFiles, CodesPastTheLineAreErrors) {
  struct Case {
    const char* what;
    Bytes codes;
    bool more = true;  // two good lines follow
  } cases[] = {
      {"a solid run past the line", {0x82, 0x83}},
      {"a bit string past the line", {0x80, 0x05, 1, 2, 3, 4, 5}},
      {"a pattern run past the line", {0x00, 0x03, 0xAA}},
      {"a replication inside a line", {0x82, 0x00, 0x00, 0xFF, 0x02, 0x82}},
      {"a replication record cut", {0x00, 0x00, 0xFE, 0x02, 0x84}},
      {"a bit string past the data", {0x80, 0x04, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The added lines matter. 0x00 0x03 0xAA lays down 3 of 4 bytes and passes the line when the
    // next 0x84 adds 4 more. The bit string that lacks 2 of its 4 bytes gets nothing appended, as
    // 0x84 0x84 would complete it.
    WriteAll(Path("bad.img"), Join(GemHeader(32, 2), c.more ? Join(c.codes, {0x84, 0x84}) : c.codes));
    OpenedImage image(Path("bad.img"), CI_TYPE_IMG_GEM);
    ASSERT_TRUE(image.ok());
    Line line;
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
  }
}

TEST_F(GemFiles, TheHeadersSixteenBitsAreNotWrapped) {
  // 8191 bytes are evened to 8192: 65536 pixels.
  const Repeated wide = WriteRepeated(Path("wide.img"), CI_TYPE_IMG_GEM, kPacked, Bytes(8191, 0xFF), 1);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), wide.refused);
  // 8190 bytes are already even and make 65520 pixels; the next even count gives 65536, which no
  // longer fits.
  const Repeated widest = WriteRepeated(Path("w.img"), CI_TYPE_IMG_GEM, kPacked, Bytes(8190, 0xFF), 1);
  EXPECT_EQ(1, widest.taken);
  const Repeated tall = WriteRepeated(Path("tall.img"), CI_TYPE_IMG_GEM, kPacked, Bytes(2, 0xFF), 65535);
  EXPECT_EQ(65534, tall.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), tall.refused);
  const ReadResult r = ReadImage(Path("tall.img"), CI_TYPE_IMG_GEM);
  EXPECT_EQ(65534u, r.lines.size());
  EXPECT_EQ(-1, r.end);
}

TEST_F(GemFiles, RoundTripKeepsEveryPixel) {
  for (int width : {8, 13, 1000, 2401}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 45, uint32_t(width));
    ASSERT_EQ(0, WriteImage(Path("rt.img"), CI_TYPE_IMG_GEM, kPacked, PackedLines(rows)));
    EXPECT_EQ(CI_TYPE_IMG_GEM, ci_filetype(Path("rt.img").c_str()));
    const ReadResult r = ReadImage(Path("rt.img"), CI_TYPE_IMG_GEM);
    // Lines are evened to two bytes, so widths round up to 16 pixels: 8 and 13 become 16, 1000
    // becomes 1008 and 2401 becomes 2416.
    const int stated = (width + 15) / 16 * 16;
    EXPECT_EQ(stated, r.info.width);
    EXPECT_EQ(-1, r.end);
    EXPECT_EQ(Widened(rows, stated), PixelsOf(r, stated));
    OpenedImage image(Path("rt.img"), CI_TYPE_IMG_GEM);
    Line line;
    ASSERT_EQ(0, image.SeekRead(31, line));  // inside a run of equal lines
    EXPECT_EQ(Widened(rows, stated)[31], BlackPixels(line, stated));
  }
}

TEST_F(GemFiles, DamagedFilesAreReportedNotShortened) {
  const auto rows = Drawing(400, 40, 3);
  ASSERT_EQ(0, WriteImage(Path("src.img"), CI_TYPE_IMG_GEM, kPacked, PackedLines(rows)));
  const Bytes f = ReadAll(Path("src.img"));
  std::vector<Damaged> copies = CutCopies(f, 16);
  copies.push_back({"cut after the header", CutTo(f, 16)});
  copies.push_back({"height raised by one", WithField(f, 14, 41, 2, true)});
  copies.push_back({"height raised to the largest", WithField(f, 14, 0xFFFF, 2, true)});
  // Nothing marks the end of a line in this format, so a 100-byte line is not filled up but runs
  // on into the codes of the next 50-byte one.
  copies.push_back({"width doubled", WithField(f, 12, 800, 2, true)});
  ExpectDamageReported(Path("cut"), CI_TYPE_IMG_GEM, copies);
  // Read as codes, 0xFF is a black run of 127 and 0x80 0x80 a bit string of 128, both longer than
  // a 50-byte line.
  ExpectDamageReported(Path("spoiled"), CI_TYPE_IMG_GEM,
                       {{"codes spoiled with bit strings", Spoiled(f, 40, 30, 0x80)},
                        {"codes spoiled with pattern runs", Spoiled(f, 40, 30, 0x00)},
                        {"codes spoiled with solid runs", Spoiled(f, 40, 30, 0xFF)},
                        {"width halved", WithField(f, 12, 200, 2, true)}},
                       false);
}

TEST_F(GemFiles, GemtopnmReadsOurFiles) {
  SUITE_NEED_PEER("/usr/bin/gemtopnm");
  const auto rows = Drawing(333, 50, 21);
  ASSERT_EQ(0, WriteImage(Path("ours.img"), CI_TYPE_IMG_GEM, kPacked, PackedLines(rows)));
  ASSERT_TRUE(PeerOk({"/usr/bin/gemtopnm", Path("ours.img")}, "", Path("ours.pbm"), Path("err.txt")));
  std::vector<std::vector<int>> read;
  int w = 0;
  ASSERT_TRUE(PbmPixels(Path("ours.pbm"), read, w));
  // 333 pixels take 42 bytes, already an even count, so the header says 336. An outside program
  // decodes the file here, which checks the writer without our own reader.
  EXPECT_EQ(336, w);
  EXPECT_EQ(Widened(rows, 336), read);
}

TEST_F(GemFiles, WeReadPbmtogemFiles) {
  SUITE_NEED_PEER("/usr/bin/pbmtogem");
  for (int width : {20, 333}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 50, 23);
    WriteAll(Path("in.pbm"), PbmOf(rows));
    ASSERT_TRUE(PeerOk({"/usr/bin/pbmtogem", Path("in.pbm")}, "", Path("peer.img"), Path("err.txt")));
    EXPECT_EQ(CI_TYPE_IMG_GEM, ci_filetype(Path("peer.img").c_str()));
    const ReadResult r = ReadImage(Path("peer.img"), CI_TYPE_IMG_GEM);
    // The peer's header states the exact width, unlike our writer's, so the rows are compared at
    // 20 or 333 pixels without widening.
    EXPECT_EQ(width, r.info.width);
    EXPECT_EQ(-1, r.end);
    EXPECT_EQ(rows, PixelsOf(r, width));
  }
}

}  // namespace
}  // namespace raster_test
