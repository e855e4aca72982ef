// The Sun raster writer: byte-encoding, evening, header and colour map by
// pixel kind, and netpbm reading our files.
#include "formats/desktop/sunras.h"

#include "sunras_test_util.h"

namespace raster_test {
namespace {

using SunWriter = rastra_test::CoreTest;

// The option goes to CI_HANDLE_WRITE and not to an open image, so set it before the WriteImage
// call that is to use it. Word 0 is 1 for standard rows and 2 for byte-encoded ones.
void SetCompression(int type) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_RAS;
  block.words[0] = type;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
}

// A count byte holds run - 1, so one code covers at most 256 bytes: 300 zeros become a run of 256
// (0xFF) and one of 44 (0x2B). Two equal bytes stay literal because a code takes three bytes, but
// 0x80 must be coded at any length, or a decoder would take it for the start of a run.
TEST(SunByteEncoding, RunsAndTheEscapeByte) {
  struct Case {
    Bytes in;
    Bytes out;
  } cases[] = {
      {Bytes(300, 0x00), {0x80, 0xFF, 0x00, 0x80, 0x2B, 0x00}},
      {{0x80}, {0x80, 0x00}},
      {{0x80, 0x80}, {0x80, 0x01, 0x80}},
      {{0x12, 0x12}, {0x12, 0x12}},
      {{0x12, 0x12, 0x12}, {0x80, 0x02, 0x12}},
      {{1, 2, 3}, {1, 2, 3}},
      {Bytes(256, 7), {0x80, 0xFF, 7}},
  };
  for (const Case& c : cases) {
    // Twice the input is the worst case, reached by a lone 0x80 that becomes 0x80 0x00. The
    // encoder returns the number of bytes it wrote, and the buffer is trimmed to that before
    // comparing.
    Bytes out(c.in.size() * 2);
    out.resize(size_t(sunras_encode(c.in.data(), int(c.in.size()), out.data())));
    EXPECT_EQ(c.out, out);
  }
}

// In our lines a set bit is white, in the file it is black, so 0x0F is stored as 0xF0 and 0xFF as
// 0x00. The 101 bytes are evened to 102, while the width stays 101 * 8 = 808 pixels.
TEST_F(SunWriter, BilevelRowsAreInvertedEvenedAndEncoded) {
  Bytes line(101, 0xFF);
  line[0] = 0x0F;
  SetCompression(1);
  std::string path = Path("plain.ras");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {line}));
  Bytes f = ReadAll(path);
  ASSERT_EQ(32u + 102, f.size());
  EXPECT_EQ(0x59A66A95u, Be32At(f, 0));
  EXPECT_EQ(808u, Be32At(f, 4));  // the line's pixels: no width was asked for
  EXPECT_EQ(1u, Be32At(f, 8));
  EXPECT_EQ(1u, Be32At(f, 12));
  EXPECT_EQ(102u, Be32At(f, 16));
  EXPECT_EQ(1u, Be32At(f, 20));
  EXPECT_EQ(0u, Be32At(f, 24));
  EXPECT_EQ(0u, Be32At(f, 28));
  EXPECT_EQ(0xF0, f[32]);
  EXPECT_EQ(0x00, f[32 + 100]);
  EXPECT_EQ(0x00, f[32 + 101]);  // the evening byte, white

  // Each row is coded on its own: 300 zeros take 6 bytes, so two rows take 12. A run carried
  // across the row boundary would give 600 zeros in three codes, 9 bytes. The length word counts
  // coded bytes, not pixels.
  SetCompression(2);
  path = Path("coded.ras");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED),
                          {Bytes(300, 0xFF), Bytes(300, 0xFF)}));
  f = ReadAll(path);
  EXPECT_EQ(2u, Be32At(f, 20));
  EXPECT_EQ(2u, Be32At(f, 8));
  EXPECT_EQ(12u, Be32At(f, 16));
  EXPECT_EQ((Bytes{0x80, 0xFF, 0x00, 0x80, 0x2B, 0x00, 0x80, 0xFF, 0x00, 0x80, 0x2B, 0x00}),
            Bytes(f.begin() + 32, f.end()));
}

// The file's map is three planes of 256 bytes, red, then green, then blue, whatever the order of
// the entries in memory. Entry 4 of this BGR palette therefore lands at offsets 4, 260 and 516 of
// the map, with its red (33) first.
TEST_F(SunWriter, PaletteImagesCarryTheirColourMap) {
  ci_pixdesc bgr = Desc(CI_KIND_COLOUR, CI_FORM_BGR, CI_PAL_256);
  bgr.palette[4][0] = 11;  // blue
  bgr.palette[4][1] = 22;
  bgr.palette[4][2] = 33;  // red
  const std::string path = Path("map.ras");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, bgr, {{4, 5, 6}, {7, 8, 9}}));
  const Bytes f = ReadAll(path);
  EXPECT_EQ(8u, Be32At(f, 12));
  EXPECT_EQ(1u, Be32At(f, 20));
  EXPECT_EQ(1u, Be32At(f, 24));
  EXPECT_EQ(768u, Be32At(f, 28));
  // The length word leaves out the header and the map: the pixel data starts at 32 + 768 = 800 and
  // is two rows of 4 bytes.
  EXPECT_EQ(f.size() - 32 - 768, Be32At(f, 16));
  EXPECT_EQ(3u, Be32At(f, 4));  // 3 indexes, the row evened by index 0
  EXPECT_EQ(33, f[32 + 4]);
  EXPECT_EQ(22, f[32 + 256 + 4]);
  EXPECT_EQ(11, f[32 + 512 + 4]);
  EXPECT_EQ((Bytes{4, 5, 6, 0, 7, 8, 9, 0}), Bytes(f.begin() + 800, f.end()));
}

TEST_F(SunWriter, GreyAndRgbRows) {
  ci_pixdesc table = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  ci_pixdesc table16 = Desc(CI_KIND_GREY, 0, CI_PAL_16);
  // Both tables invert, so a mapped pixel cannot be mistaken for its index: 1 becomes 254. In the
  // 16-level case the byte 0x12 holds two pixels, high half first, and is stored as 254, 253.
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(table)[i] = rastra_test::GreyTableOf(table16)[i] = uint8_t(255 - i);
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    uint32_t depth, type, width;
    Bytes row;
  } cases[] = {
      {"grey", Desc(CI_KIND_GREY), {1, 2}, 8, 1, 2, {1, 2}},
      {"grey table", table, {1, 2, 3}, 8, 1, 3, {254, 253, 252, 0xFF}},  // the pad byte white, not mapped
      {"grey, 16 levels", table16, {0x12}, 8, 1, 2, {254, 253}},
      {"rgb", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3, 4, 5, 6}, 24, 3, 2, {1, 2, 3, 4, 5, 6}},
      {"rgb, odd", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3}, 24, 3, 1, {1, 2, 3, 0xFF}},
      {"bgr, stored in red-first order", Desc(CI_KIND_COLOUR, CI_FORM_BGR), {1, 2, 3, 4, 5, 6}, 24, 3, 2,
       {3, 2, 1, 6, 5, 4}},
  };
  for (const Case& c : cases) {
    const std::string path = Path("kinds.ras");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, c.desc, {c.line})) << c.what;
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.depth, Be32At(f, 12)) << c.what;
    EXPECT_EQ(c.type, Be32At(f, 20)) << c.what;
    EXPECT_EQ(c.width, Be32At(f, 4)) << c.what;
    // Grey tables are applied to the pixels and not stored, so no case here has a colour map and
    // the row follows the 32-byte header directly.
    EXPECT_EQ(0u, Be32At(f, 24)) << c.what;
    EXPECT_EQ(c.row, Bytes(f.begin() + 32, f.end())) << c.what;
  }
}

// The header states the image's own width: the open request's width when
// the line holds that many pixels, else the pixels of the line. The rows
// keep the padding to 16 bits the format needs, as background: white bits,
// white (0xFF) grey and RGB bytes, palette index 0.
TEST_F(SunWriter, TheHeaderStatesTheImagesOwnWidth) {
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  palette.palette[0][0] = 200;  // index 0: a light red, not black
  // Each byte tells its position, so a row's end shows where it was cut: grey pixel 98 is 99, and
  // RGB byte 302 is 302 - 256 = 0x2E. The 13 zero bytes are 104 black pixels; of these, 101 asked
  // fill 12 bytes and 5 bits (0xF8), and the row is padded to 14 bytes.
  Bytes grey(101), rgb(303), bits(13, 0x00);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i + 1);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i);
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    int asked;          // the open request's width, 0 for none
    uint32_t width;     // stated in the header
    size_t rowBytes;    // in the file
    Bytes rowEnd;       // the row's last bytes in the file
  } cases[] = {
      {"grey, 101", Desc(CI_KIND_GREY), grey, 0, 101, 102, {100, 101, 0xFF}},
      {"grey, 101 asked", Desc(CI_KIND_GREY), grey, 101, 101, 102, {100, 101, 0xFF}},
      {"grey, 99 asked of 101", Desc(CI_KIND_GREY), grey, 99, 99, 100, {98, 99, 0xFF}},
      {"grey, more asked than the line holds", Desc(CI_KIND_GREY), grey, 150, 101, 102, {100, 101, 0xFF}},
      {"palette, 101", palette, grey, 0, 101, 102, {100, 101, 0}},
      {"rgb, 101", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 0, 101, 304, {0x2D, 0x2E, 0xFF}},
      {"rgb, 100 asked of 101", Desc(CI_KIND_COLOUR, CI_FORM_RGB), rgb, 100, 100, 300, {0x2A, 0x2B}},
      // All black: the bits past the width are white in the file (0).
      {"bilevel, 101 asked", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), bits, 101, 101, 14, {0xFF, 0xF8, 0x00}},
      {"bilevel, 104 in the line", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), bits, 0, 104, 14, {0xFF, 0xFF, 0x00}},
      {"bilevel, 97 asked", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), bits, 97, 97, 14, {0xFF, 0x80, 0x00}},
      {"bilevel, 96 asked", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), bits, 96, 96, 12, {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Standard rows all take rowBytes in the file, which the offsets below rely on; coded rows
    // would vary in length.
    SetCompression(1);
    const std::string path = Path("width.ras");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, c.desc, {c.line, c.line, c.line}, -1, 300, c.asked));
    const Bytes f = ReadAll(path);
    // The map is 768 bytes for the palette case and 0 for the others, and it shifts where the rows
    // start.
    const size_t map = Be32At(f, kSunMapLength);
    EXPECT_EQ(c.width, Be32At(f, kSunWidth));
    EXPECT_EQ(3 * c.rowBytes, Be32At(f, kSunLength));
    ASSERT_EQ(kSunHeader + map + 3 * c.rowBytes, f.size());
    // Checking the end of all three rows shows that the cut and the padding are repeated for each
    // row, not just applied to the first.
    for (size_t y = 0; y < 3; ++y) {
      const size_t end = kSunHeader + map + (y + 1) * c.rowBytes;
      EXPECT_EQ(c.rowEnd, Bytes(f.begin() + long(end - c.rowEnd.size()), f.begin() + long(end))) << "row " << y;
    }
  }
}

// The first line fixes the row at 4 bytes. The one-byte line is filled up with white (0xFF), and
// the six-byte line loses its 10 and 11, so the rows stay aligned with the width in the header.
TEST_F(SunWriter, EveryRowHasTheFirstRowsSize) {
  SetCompression(1);
  const std::string path = Path("ragged.ras");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, Desc(CI_KIND_GREY), {{1, 2, 3, 4}, {5}, {6, 7, 8, 9, 10, 11}}));
  const Bytes f = ReadAll(path);
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 0xFF, 0xFF, 0xFF, 6, 7, 8, 9}), Bytes(f.begin() + 32, f.end()));
  EXPECT_EQ(3u, Be32At(f, 8));
}

// Writes to /dev/full fail for lack of space. The large image overruns a usual output buffer,
// while the 4-byte one can wait in it until the file is finished, so an error that shows up only
// then must be returned too.
TEST_F(SunWriter, AFullDiskIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is missing";
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), WriteImage("/dev/full", CI_TYPE_RAS, Desc(CI_KIND_GREY), {Bytes(40000, 1)}));
  EXPECT_EQ(ci_err(CI_E_DISK_FULL), WriteImage("/dev/full", CI_TYPE_RAS, Desc(CI_KIND_GREY), {Bytes(4, 1)}));
}

TEST_F(SunWriter, RasttopnmReadsOurFilesPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/rasttopnm");
  Noise noise(21);
  ci_pixdesc c256 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) c256.palette[i][c] = noise.Next();
  // With `runs`, every second group of five bytes is 0xFF. In a 7-byte bilevel line, bytes 5 and 6
  // are inverted to 0x00 and join the evening byte 0x00, which makes a run of three, the shortest
  // that gets coded.
  auto lines = [&](int count, int bytes, bool runs) {
    std::vector<Bytes> out;
    for (int y = 0; y < count; ++y) {
      Bytes l;
      for (int i = 0; i < bytes; ++i) l.push_back(runs && (i / 5) % 2 ? 0xFF : noise.Next());
      out.push_back(l);
    }
    return out;
  };
  struct Case {
    const char* what;
    ci_pixdesc desc;
    std::vector<Bytes> lines;
    int compression;
  } cases[] = {
      {"bilevel, standard", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines(5, 3, true), 1},
      {"bilevel, encoded", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines(5, 7, true), 2},
      {"grey", Desc(CI_KIND_GREY), lines(4, 11, false), 2},
      {"rgb", Desc(CI_KIND_COLOUR, CI_FORM_RGB), lines(3, 15, false), 2},
      {"256 colours", c256, lines(3, 9, false), 2},
  };
  for (const Case& c : cases) {
    SetCompression(c.compression);
    const std::string ras = Path("ours.ras"), pnm = Path("out.pnm"), err = Path("err");
    ASSERT_EQ(0, WriteImage(ras, CI_TYPE_RAS, c.desc, c.lines)) << c.what;
    ASSERT_EQ(0, RunPeer({"/usr/bin/rasttopnm", ras}, "", pnm, err)) << c.what << TextOf(err);
    Pnm got;
    ASSERT_TRUE(ParsePnm(ReadAll(pnm), got)) << c.what;
    ASSERT_EQ(int(c.lines.size()), got.height) << c.what;
    // The image's own width: the line's pixels, without the row padding.
    const int bytes = int(c.lines[0].size());
    const bool rgb = c.desc.kind == CI_KIND_COLOUR && c.desc.palkind == CI_PAL_NONE;
    // A byte holds 8 bilevel pixels, a third of an RGB pixel, or one grey or palette pixel: 7
    // bytes give 56, 15 give 5 and 11 give 11. The check is fatal because the loops below index
    // both images by this width.
    ASSERT_EQ(c.desc.kind == CI_KIND_BILEVEL ? 8 * bytes : rgb ? bytes / 3 : bytes, got.width) << c.what;
    for (int y = 0; y < got.height; ++y) {
      Line line{c.desc, c.lines[size_t(y)]};
      if (c.desc.kind == CI_KIND_BILEVEL) {
        ASSERT_EQ('4', got.kind);
        Line peer{Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {}};
        // A set bit is black in netpbm's '4' images and white in our lines, so the peer's bytes
        // are inverted before both go through BlackPixels. Stopping at got.width keeps padding
        // bits out of the comparison.
        for (int i = 0; i < got.RowBytes(); ++i) peer.bytes.push_back(uint8_t(~got.data[size_t(y * got.RowBytes() + i)]));
        EXPECT_EQ(BlackPixels(line, got.width), BlackPixels(peer, got.width)) << c.what << " " << y;
        continue;
      }
      const Bytes want = ToRgb(line);
      Bytes peer;
      for (int x = 0; x < got.width; ++x) {
        // Grey output ('5') has one byte a pixel and colour ('6') three. Grey is repeated into
        // three channels so that either kind compares with the RGB form of the source line.
        const uint8_t* px = &got.data[size_t(y * got.RowBytes() + (got.kind == '6' ? 3 * x : x))];
        if (got.kind == '6') peer.insert(peer.end(), px, px + 3);
        else peer.insert(peer.end(), 3, *px);
      }
      EXPECT_EQ(want, peer) << c.what << " " << y;
    }
  }
}

}  // namespace
}  // namespace raster_test
