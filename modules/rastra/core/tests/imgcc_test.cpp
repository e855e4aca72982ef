// CAD Camera images: header and codes byte for byte, the reader's checks
// of codes against the line and the file, the 16-bit header, round trips
// and damaged files. No outside program reads the format: goldens.
#include "formats/cad/imgcc.h"

#include "bilevel_codes_util.h"

namespace raster_test {
namespace {

using CadFiles = rastra_test::CoreTest;

const ci_pixdesc kPacked = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

// The signature fills bytes 0 to 19, with 0x1A behind it; width and height in pixels go in high
// byte first at 28 and 30. The casts keep the low 16 bits, so 800 becomes 0x03 0x20.
Bytes CadHeader(int width, int height) {
  Bytes h(38, 0);
  const std::string sig = "CAD/camera image 1.0";
  std::copy(sig.begin(), sig.end(), h.begin());
  h[20] = 0x1A;
  h[28] = uint8_t(width >> 8);
  h[29] = uint8_t(width);
  h[30] = uint8_t(height >> 8);
  h[31] = uint8_t(height);
  h[34] = 1;
  h[35] = 2;
  h[36] = 0;
  h[37] = 1;
  return h;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Up to 63 bytes, the count sits in the low six bits: 0x40 for white, 0x80 for black, 0xC0 for a
// literal, so 40 white bytes give 0x40 + 40 = 0x68. From 64 on, a code byte of 1, 2 or 3 is
// followed by a 16-bit count, high byte first. A single solid byte does not end a literal; two
// equal ones do.
TEST(CadCode, ShortAndLongForms) {
  struct Case {
    const char* what;
    Bytes in;
    Bytes out;
  } cases[] = {
      {"100 white bytes", Bytes(100, 0xFF), {0x01, 0x00, 0x64}},
      {"40 white bytes", Bytes(40, 0xFF), {0x68}},
      {"63 black bytes", Bytes(63, 0x00), {0xBF}},
      {"64 black bytes", Bytes(64, 0x00), {0x02, 0x00, 0x40}},
      {"a literal up to a pair", {0x12, 0xFF, 0x00, 0x00}, {0xC2, 0x12, 0xFF, 0x82}},
      {"a lone solid byte at the end", {0x00, 0x00, 0xFF}, {0x82, 0xC1, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(2 * c.in.size() + 1);
    out.resize(size_t(imgcc_code(c.in.data(), int(c.in.size()), out.data())));
    EXPECT_EQ(c.out, out);
  }
  // 0x5A is neither solid white nor solid black, so 70 equal bytes still form a literal: 3 bytes
  // of long code plus 70 of data make 73.
  Bytes noise(70, 0x5A);
  Bytes out(2 * noise.size() + 1);
  out.resize(size_t(imgcc_code(noise.data(), int(noise.size()), out.data())));
  ASSERT_EQ(73u, out.size());
  EXPECT_EQ((Bytes{0x03, 0x00, 70}), Bytes(out.begin(), out.begin() + 3));
}

TEST_F(CadFiles, HeaderLinesAndEndByteForByte) {
  ASSERT_EQ(0, WriteImage(Path("w.img"), CI_TYPE_IMG_CC, kPacked, {Bytes(100, 0xFF), Bytes(40, 0xFF)}));
  // The second line is filled with white to the first one's 100 bytes.
  EXPECT_EQ(Join(CadHeader(800, 2), {0x01, 0x00, 0x64, 0x04, 0x01, 0x00, 0x64, 0x04, 0x05}), ReadAll(Path("w.img")));
}

TEST_F(CadFiles, ReaderCodesPaddingAndUnknownBytes) {
  // 5 bytes: 2 white, a literal, an unknown code byte, end of line (filled
  // with 0x00); then a line of 5 black bytes in the long form.
  WriteAll(Path("r.img"), Join(CadHeader(40, 2), {0x42, 0xC1, 0x5A, 0x07, 0x04, 0x02, 0x00, 0x05, 0x04, 0x05}));
  const ReadResult r = ReadImage(Path("r.img"), CI_TYPE_IMG_CC);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  // Code 0x07 is skipped without output or error. The line holds three bytes when 0x04 ends it,
  // and the two missing ones come out black, whereas the writer fills a short line with white.
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0x5A, 0x00, 0x00}), r.lines[0].bytes);
  EXPECT_EQ(Bytes(5, 0x00), r.lines[1].bytes);
}

TEST_F(CadFiles, CodesPastTheLineOrTheDataAreErrors) {
  struct Case {
    const char* what;
    Bytes codes;
  } cases[] = {
      {"a white run past the line", {0x46, 0x04}},
      {"a long black run past the line", {0x02, 0x01, 0x00, 0x04}},
      {"a literal past the line", {0xC6, 1, 2, 3, 4, 5, 6, 0x04}},
      {"the end of image before the height", {0x45, 0x05}},
      {"a literal past the data", {0xC4, 1, 2}},
      {"a long code cut", {0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Forty pixels make a 5-byte line, so 0x46 asks for 6 bytes and 0x02 0x01 0x00 for 256.
    WriteAll(Path("bad.img"), Join(CadHeader(40, 2), c.codes));
    OpenedImage image(Path("bad.img"), CI_TYPE_IMG_CC);
    // Opening succeeds on the header; the bad codes show up at the first Read, which returns 0 and
    // leaves the reason in error().
    ASSERT_TRUE(image.ok());
    Line line;
    EXPECT_EQ(0, image.Read(line));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
  }
}

TEST_F(CadFiles, TheHeadersSixteenBitsAreNotWrapped) {
  // 8192 bytes are 65536 pixels, which 16 bits would store as 0; 8191 bytes are 65528 and still
  // fit.
  const Repeated wide = WriteRepeated(Path("wide.img"), CI_TYPE_IMG_CC, kPacked, Bytes(8192, 0xFF), 1);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), wide.refused);
  const Repeated widest = WriteRepeated(Path("w.img"), CI_TYPE_IMG_CC, kPacked, Bytes(8191, 0xFF), 1);
  EXPECT_EQ(1, widest.taken);
  // The 65535th line is refused, yet the lines taken before it still read back as a complete file.
  const Repeated tall = WriteRepeated(Path("tall.img"), CI_TYPE_IMG_CC, kPacked, Bytes(2, 0xFF), 65535);
  EXPECT_EQ(65534, tall.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), tall.refused);
  const ReadResult r = ReadImage(Path("tall.img"), CI_TYPE_IMG_CC);
  EXPECT_EQ(65534u, r.lines.size());
  EXPECT_EQ(-1, r.end);
}

TEST_F(CadFiles, RoundTripKeepsEveryPixel) {
  for (int width : {8, 13, 1000, 2401}) {
    SCOPED_TRACE(width);
    const auto rows = Drawing(width, 45, uint32_t(width));
    ASSERT_EQ(0, WriteImage(Path("rt.img"), CI_TYPE_IMG_CC, kPacked, PackedLines(rows)));
    EXPECT_EQ(CI_TYPE_IMG_CC, ci_filetype(Path("rt.img").c_str()));
    const ReadResult r = ReadImage(Path("rt.img"), CI_TYPE_IMG_CC);
    // The stated width counts whole bytes, so 13 pixels become 16 and 2401 become 2408; the drawn
    // rows are widened to match before the comparison.
    const int stated = (width + 7) / 8 * 8;
    EXPECT_EQ(stated, r.info.width);
    EXPECT_EQ(-1, r.end);
    EXPECT_EQ(Widened(rows, stated), PixelsOf(r, stated));
    OpenedImage image(Path("rt.img"), CI_TYPE_IMG_CC);
    Line line;
    ASSERT_EQ(0, image.SeekRead(40, line));
    EXPECT_EQ(Widened(rows, stated)[40], BlackPixels(line, stated));
  }
}

TEST_F(CadFiles, DamagedFilesAreReportedNotShortened) {
  const auto rows = Drawing(400, 40, 3);
  ASSERT_EQ(0, WriteImage(Path("src.img"), CI_TYPE_IMG_CC, kPacked, PackedLines(rows)));
  const Bytes f = ReadAll(Path("src.img"));
  std::vector<Damaged> copies = CutCopies(f, 38);
  copies.pop_back();  // one byte short: only the end of image is missing
  copies.push_back({"cut after the header", CutTo(f, 38)});
  copies.push_back({"cut before the end of image", CutTo(f, f.size() - 2)});
  copies.push_back({"height raised by one", WithField(f, 30, 41, 2, true)});
  copies.push_back({"height raised to the largest", WithField(f, 30, 0xFFFF, 2, true)});
  copies.push_back({"width halved", WithField(f, 28, 200, 2, true)});
  ExpectDamageReported(Path("cut"), CI_TYPE_IMG_CC, copies);
  // A doubled width breaks no line check, because 0x04 may end a line early and the reader fills
  // the rest. The spoiled bytes, read as codes, ask for more than a 50-byte line holds: 0xFF is a
  // literal of 63, and 0x01 0x01 0x01 a white run of 257.
  ExpectDamageReported(Path("spoiled"), CI_TYPE_IMG_CC,
                       {{"end of image missing", CutTo(f, f.size() - 1)},
                        {"codes spoiled with literals", Spoiled(f, 60, 30, 0xFF)},
                        {"codes spoiled with long runs", Spoiled(f, 60, 30, 0x01)},
                        {"width doubled", WithField(f, 28, 800, 2, true)}},
                       false);
}

}  // namespace
}  // namespace raster_test
