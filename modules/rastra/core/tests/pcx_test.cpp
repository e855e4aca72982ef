// The PCX writer: run-length code, evening, header fields and trailing
// palette by pixel kind, the 16-bit limits, and netpbm reading our files.
#include "formats/desktop/pcx.h"

#include "raster_test_util.h"

namespace raster_test {
namespace {

using PcxWriter = rastra_test::CoreTest;

int Le16At(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(PcxCode, RunsOfUpTo63AndHighBytesMarked) {
  struct Case {
    Bytes in;
    Bytes out;
  } cases[] = {
      {Bytes(64, 0x12), {0xFF, 0x12, 0x12}},
      {Bytes(64, 0xC7), {0xFF, 0xC7, 0xC1, 0xC7}},
      {{0xC5}, {0xC1, 0xC5}},
      {{0x05}, {0x05}},
      {{7, 7, 8}, {0xC2, 7, 8}},
      {Bytes(126, 0), {0xFF, 0, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    Bytes out(c.in.size() * 2 + 2);
    out.resize(size_t(pcx_encode(c.in.data(), int(c.in.size()), 1, out.data())));
    EXPECT_EQ(c.out, out);
  }
  // Every third byte: one plane of an RGB line.
  const Bytes rgb = {1, 2, 3, 1, 5, 6, 1, 8, 9};
  Bytes out(8);
  out.resize(size_t(pcx_encode(rgb.data(), 3, 3, out.data())));
  EXPECT_EQ((Bytes{0xC3, 1}), out);
}

TEST_F(PcxWriter, AnOddGreyLineIsEvenedWithWhiteAndTheGreyRampAppended) {
  const std::string path = Path("grey.pcx");
  Bytes line(101);
  for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_GREY), {line, line}, -1, 200));
  const Bytes f = ReadAll(path);
  ASSERT_GT(f.size(), 128u + 769);
  EXPECT_EQ(10, f[0]);
  EXPECT_EQ(5, f[1]);
  EXPECT_EQ(1, f[2]);
  EXPECT_EQ(8, f[3]);
  EXPECT_EQ(100, Le16At(f, 8));  // Xmax: width 101
  EXPECT_EQ(1, Le16At(f, 10));   // Ymax: two lines
  EXPECT_EQ(200, Le16At(f, 12));
  EXPECT_EQ(200, Le16At(f, 14));
  EXPECT_EQ(1, f[65]);
  EXPECT_EQ(102, Le16At(f, 66));
  EXPECT_EQ(2, Le16At(f, 68));
  // Header map: entry 0 black, entry 1 white.
  EXPECT_EQ((Bytes{0, 0, 0, 255, 255, 255}), Bytes(f.begin() + 16, f.begin() + 22));
  // Trailing palette: 12 and a ramp.
  const size_t pal = f.size() - 769;
  EXPECT_EQ(12, f[pal]);
  EXPECT_EQ((Bytes{200, 200, 200}), Bytes(f.begin() + long(pal) + 1 + 600, f.begin() + long(pal) + 604));
  // The added byte is white: the line codes end in 100, then 0xFF (coded
  // as a run of one, being above 0xC0).
  EXPECT_EQ((Bytes{100, 0xC1, 0xFF}), Bytes(f.begin() + long(pal) - 3, f.begin() + long(pal)));
}

// Decodes the run-length code of `lines` lines of `bytes` bytes each (all
// planes) from the data behind the header.
std::vector<Bytes> DecodeLines(const Bytes& file, int lines, int bytes) {
  std::vector<Bytes> out;
  size_t at = 128;
  for (int y = 0; y < lines; ++y) {
    Bytes line;
    while (int(line.size()) < bytes && at < file.size()) {
      const uint8_t b = file[at++];
      if (b >= 0xC0 && at < file.size()) {
        line.insert(line.end(), b & 0x3F, file[at++]);
      } else {
        line.push_back(b);
      }
    }
    out.push_back(line);
  }
  return out;
}

// The header states the image's own width: the open request's when the
// line holds it, else the line's pixels; the evening is background.
TEST_F(PcxWriter, TheHeaderStatesTheImagesWidthAndItsPaddingIsBackground) {
  ci_pixdesc greyTable = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(greyTable)[i] = static_cast<uint8_t>(i);
  // `a` followed by `b`.
  auto then = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Bytes rgb101 = [] {
    Bytes l;
    for (int x = 0; x < 101; ++x) l.insert(l.end(), {10, 20, 30});
    return l;
  }();
  // Its planes: red, green, blue, each with its white byte.
  const Bytes rgbPlanes = [&] {
    Bytes p;
    for (uint8_t v : {10, 20, 30}) p = then(then(p, Bytes(101, v)), {0xFF});
    return p;
  }();
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    int asked;     // the open request's width, 0 for none
    int width;     // Xmax + 1
    int bpl;       // bytes per line of a plane
    Bytes coded;   // the decoded line, every plane with its padding
  } cases[] = {
      {"grey of 101 pixels", Desc(CI_KIND_GREY), Bytes(101, 0x10), 101, 101, 102, then(Bytes(101, 0x10), {0xFF})},
      {"grey, no width asked", Desc(CI_KIND_GREY), Bytes(101, 0x10), 0, 101, 102, then(Bytes(101, 0x10), {0xFF})},
      {"grey with a table", greyTable, Bytes(5, 7), 0, 5, 6, {7, 7, 7, 7, 7, 0xFF}},
      {"256 colours of 101 pixels", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256), Bytes(101, 9), 0, 101, 102,
       then(Bytes(101, 9), {0})},
      {"rgb of 101 pixels", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb101, 0, 101, 102, rgbPlanes},
      {"bilevel of 101 pixels", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(13, 0x00), 101, 101, 14,
       then(Bytes(12, 0x00), {0x07, 0xFF})},
      {"bilevel, no width asked", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(13, 0x00), 0, 104, 14,
       then(Bytes(13, 0x00), {0xFF})},
      {"bilevel of 17 pixels", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), Bytes(3, 0x00), 17, 17, 4,
       {0x00, 0x00, 0x7F, 0xFF}},
      {"16 colours of 7 pixels", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16), Bytes(4, 0x11), 7, 7, 4,
       {0x11, 0x11, 0x11, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("width.pcx");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, c.desc, {c.line, c.line}, -1, 300, c.asked));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.width - 1, Le16At(f, 8));
    EXPECT_EQ(c.bpl, Le16At(f, 66));
    const std::vector<Bytes> lines = DecodeLines(f, 2, int(c.coded.size()));
    EXPECT_EQ(c.coded, lines[0]);
    EXPECT_EQ(c.coded, lines[1]);
    // Our reader states the same width and drops the padding.
    const ReadResult r = ReadImage(path, CI_TYPE_PCX);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(c.width, r.info.width);
    ASSERT_EQ(2u, r.lines.size());
    EXPECT_EQ(-1, r.end);
  }
}

TEST_F(PcxWriter, RgbLinesBecomeThreePlanesEvenedByAWhitePixel) {
  const std::string path = Path("rgb.pcx");
  // Three pixels, blue first: the planes are still red, green, blue.
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_COLOUR, CI_FORM_BGR), {{3, 2, 1, 6, 5, 4, 9, 8, 7}}));
  const Bytes f = ReadAll(path);
  EXPECT_EQ(8, f[3]);
  EXPECT_EQ(3, f[65]);
  EXPECT_EQ(4, Le16At(f, 66));
  EXPECT_EQ(2, Le16At(f, 8));  // width 3
  EXPECT_EQ(1, Le16At(f, 68));
  // No trailing palette; planes of 4 bytes, the added pixel white.
  EXPECT_EQ((Bytes{1, 4, 7, 0xC1, 0xFF, 2, 5, 8, 0xC1, 0xFF, 3, 6, 9, 0xC1, 0xFF}), Bytes(f.begin() + 128, f.end()));
}

TEST_F(PcxWriter, PaletteImagesKeepTheirColoursAndGreyTables) {
  // Grey with a value table: the table is the palette.
  ci_pixdesc grey = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(grey)[i] = static_cast<uint8_t>(255 - i);
  std::string path = Path("table.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, grey, {{0, 1}}));
  Bytes f = ReadAll(path);
  size_t pal = f.size() - 769;
  ASSERT_EQ(12, f[pal]);
  EXPECT_EQ((Bytes{255, 255, 255, 254, 254, 254}), Bytes(f.begin() + long(pal) + 1, f.begin() + long(pal) + 7));
  // 16 colours: 4 bits, two pixels a byte, no evening; the colours in the
  // header map and the trailing palette.
  ci_pixdesc c16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  c16.palette[1][0] = 10;
  c16.palette[1][1] = 20;
  c16.palette[1][2] = 30;
  path = Path("c16.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, c16, {{0x01, 0x10, 0x11}}));
  f = ReadAll(path);
  EXPECT_EQ(4, f[3]);
  EXPECT_EQ(3, Le16At(f, 66));
  EXPECT_EQ(5, Le16At(f, 8));  // width 6
  EXPECT_EQ((Bytes{10, 20, 30}), Bytes(f.begin() + 19, f.begin() + 22));
  pal = f.size() - 769;
  ASSERT_EQ(12, f[pal]);
  EXPECT_EQ((Bytes{10, 20, 30}), Bytes(f.begin() + long(pal) + 4, f.begin() + long(pal) + 7));
}

TEST_F(PcxWriter, AForcedKindConvertsTheLines) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_PCX;
  block.words[0] = 0;  // grey
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
  const std::string path = Path("forced.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_COLOUR, CI_FORM_RGB), {{255, 255, 255, 0, 0, 0}}));
  const Bytes f = ReadAll(path);
  EXPECT_EQ(8, f[3]);
  EXPECT_EQ(1, f[65]);
  EXPECT_EQ(2, Le16At(f, 68));
  // White's luminance is 250, coded as C1 FA; black as 00.
  EXPECT_EQ((Bytes{0xC1, 250, 0}), Bytes(f.begin() + 128, f.begin() + 131));
}

TEST_F(PcxWriter, EveryLineHasTheFirstLinesBytes) {
  const std::string path = Path("ragged.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_GREY), {{1, 2, 3, 4}, {5, 6}, {7, 8, 9, 10, 11, 12}}));
  const Bytes f = ReadAll(path);
  const Bytes data(f.begin() + 128, f.end() - 769);
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 0xC3, 6, 7, 8, 9, 10}), data);
}

TEST_F(PcxWriter, SixteenBitFieldsAreNotWrapped) {
  // 65536 pixels fit, one byte more does not.
  EXPECT_EQ(0, WriteImage(Path("wide.pcx"), CI_TYPE_PCX, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {Bytes(8192, 0xFF)}));
  EXPECT_EQ(ci_err(CI_E_COMPLEX),
            WriteImage(Path("wider.pcx"), CI_TYPE_PCX, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {Bytes(8194, 0xFF)}));
  EXPECT_EQ(ci_err(CI_E_COMPLEX), WriteImage(Path("grey.pcx"), CI_TYPE_PCX, Desc(CI_KIND_GREY), {Bytes(65536, 1)}));
  // Line 65537 is refused; the 65536 before it make a whole file.
  const std::string path = Path("tall.pcx");
  const Repeated w = WriteRepeated(path, CI_TYPE_PCX, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0xF0, 0x0F}, 70000);
  EXPECT_EQ(65536, w.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), w.refused);
  EXPECT_EQ(0, w.closed);
  const ReadResult r = ReadImage(path, CI_TYPE_PCX);
  EXPECT_EQ(65536, r.info.height);
  EXPECT_EQ(65536u, r.lines.size());
}

TEST_F(PcxWriter, AFullDiskIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  Bytes noisy(40000);
  Noise n(3);
  for (auto& b : noisy) b = n.Next() & 0x7F;
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), WriteImage("/dev/full", CI_TYPE_PCX, Desc(CI_KIND_GREY), {noisy}));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), WriteImage("/dev/full", CI_TYPE_PCX, Desc(CI_KIND_GREY), {Bytes(4, 1)}));
}

// ---- netpbm reads our files.

TEST_F(PcxWriter, PcxtoppmReadsOurFilesPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/pcxtoppm");
  Noise noise(11);
  // RGB of an odd width, grey, 256 and 16 colours, bilevel.
  std::vector<Bytes> rgbLines, greyLines, c256Lines, c16Lines, bitLines;
  ci_pixdesc c256 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  ci_pixdesc c16 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) c256.palette[i][c] = c16.palette[i][c] = noise.Next();
  for (int y = 0; y < 7; ++y) {
    Bytes rgb, grey, p256, p16, bits;
    for (int x = 0; x < 13; ++x) {
      rgb.insert(rgb.end(), {noise.Next(), noise.Next(), noise.Next()});
      grey.push_back(noise.Next());
      p256.push_back(noise.Next());
    }
    for (int x = 0; x < 7; ++x) p16.push_back(noise.Next());
    for (int x = 0; x < 3; ++x) bits.push_back(noise.Next());
    rgbLines.push_back(rgb);
    greyLines.push_back(grey);
    c256Lines.push_back(p256);
    c16Lines.push_back(p16);
    bitLines.push_back(bits);
  }
  struct Case {
    const char* what;
    ci_pixdesc desc;
    std::vector<Bytes>* lines;
  } cases[] = {{"rgb", Desc(CI_KIND_COLOUR, CI_FORM_RGB), &rgbLines},
               {"grey", Desc(CI_KIND_GREY), &greyLines},
               {"256 colours", c256, &c256Lines},
               {"16 colours", c16, &c16Lines},
               {"bilevel", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), &bitLines}};
  for (const Case& c : cases) {
    const std::string pcx = Path("ours.pcx"), ppm = Path("out.ppm"), err = Path("err");
    ASSERT_EQ(0, WriteImage(pcx, CI_TYPE_PCX, c.desc, *c.lines)) << c.what;
    ASSERT_EQ(0, RunPeer({"/usr/bin/pcxtoppm", pcx}, "", ppm, err)) << c.what << TextOf(err);
    Pnm got;
    ASSERT_TRUE(ParsePnm(ReadAll(ppm), got)) << c.what;
    // The expected pixels, from our own lines.
    Bytes want;
    int width = 0;
    for (const Bytes& l : *c.lines) {
      Line line{c.desc, l};
      if (c.desc.kind == CI_KIND_BILEVEL) {
        // The line's own pixels: the byte that evens it is padding.
        width = int(line.bytes.size()) * 8;
        for (int black : BlackPixels(line, width)) want.insert(want.end(), 3, black ? 0 : 255);
      } else if (c.desc.palkind == CI_PAL_16) {
        width = int(l.size()) * 2;
        for (uint8_t b : l)
          for (int n : {b >> 4, b & 15}) want.insert(want.end(), c.desc.palette[n], c.desc.palette[n] + 3);
      } else {
        // An odd width stays odd: the pixel that evens it is padding.
        const Bytes rgb = ToRgb(line);
        width = int(rgb.size() / 3);
        want.insert(want.end(), rgb.begin(), rgb.end());
      }
    }
    ASSERT_EQ(width, got.width) << c.what;
    Bytes gotRgb;
    for (int i = 0; i < got.width * got.height; ++i) {
      if (got.kind == '6') gotRgb.insert(gotRgb.end(), &got.data[size_t(3 * i)], &got.data[size_t(3 * i + 3)]);
      if (got.kind == '5') gotRgb.insert(gotRgb.end(), 3, got.data[size_t(i)]);
      if (got.kind == '4') {
        const int x = i % got.width, y = i / got.width;
        const bool black = got.data[size_t(y * got.RowBytes() + x / 8)] & (0x80 >> (x % 8));
        gotRgb.insert(gotRgb.end(), 3, black ? 0 : 255);
      }
    }
    EXPECT_EQ(want, gotRgb) << c.what;
  }
}

}  // namespace
}  // namespace raster_test
