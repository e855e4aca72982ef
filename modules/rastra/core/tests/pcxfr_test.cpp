// The PCX reader: what it accepts, palettes and grey detection, headers it
// must not trust, runs at plane and line ends, round trips through our
// writer, and netpbm's files.
#include "formats/desktop/pcxfr.h"

#include "raster_test_util.h"

namespace raster_test {
namespace {

using PcxReader = rastra_test::CoreTest;

// The defaults describe a consistent picture of 4 by 2 pixels: xmax 3 and ymax 1 are the last
// column and row, counted from 0, and each line takes 4 bytes. A test changes just the fields it
// is about.
struct PcxSpec {
  int version = 5;
  int bits = 8;
  int planes = 1;
  int xmin = 0, ymin = 0, xmax = 3, ymax = 1;
  int bpl = 4;
  int palinfo = 1;
  Bytes map16;      // 48 bytes, or empty
  Bytes data;       // coded lines
  Bytes trailing;   // 769 bytes, or empty
};

// Writes the fields as given, without checking them against each other or against the data, so
// that a test can build a header that contradicts its lines.
Bytes MakePcx(const PcxSpec& s) {
  Bytes f(128, 0);
  f[0] = 10;
  f[1] = static_cast<uint8_t>(s.version);
  f[2] = 1;
  f[3] = static_cast<uint8_t>(s.bits);
  // Header numbers are 16 bits with the low byte first: 300 is stored as 0x2C, 0x01.
  auto put16 = [&](size_t at, int v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(4, s.xmin);
  put16(6, s.ymin);
  put16(8, s.xmax);
  put16(10, s.ymax);
  put16(12, 150);
  put16(14, 150);
  // An empty map leaves bytes 16 to 63 zero, which is all black. More than 48 bytes would run on
  // towards the plane count at 65.
  std::copy(s.map16.begin(), s.map16.end(), f.begin() + 16);
  f[65] = static_cast<uint8_t>(s.planes);
  put16(66, s.bpl);
  put16(68, s.palinfo);
  f.insert(f.end(), s.data.begin(), s.data.end());
  // The palette comes last, so its tag byte is exactly 769 bytes before the end of the file, where
  // the reader looks for it.
  f.insert(f.end(), s.trailing.begin(), s.trailing.end());
  return f;
}

// The block is the tag 12 and 256 colours of 3 bytes, 1 + 768 = 769. The callback gets the index
// and a pointer to that entry's red byte; entry 255 starts at 1 + 765 = 766 and ends on the last
// byte.
Bytes Trailing(const std::function<void(int, uint8_t*)>& entry) {
  Bytes t(769, 0);
  t[0] = 12;
  for (int i = 0; i < 256; ++i) entry(i, &t[size_t(1 + 3 * i)]);
  return t;
}

TEST_F(PcxReader, WhatIsAccepted) {
  struct Case {
    int version, bits, planes;
    int error;
  } cases[] = {
      {5, 8, 1, 0}, {3, 4, 1, 0}, {2, 1, 1, 0}, {4, 8, 1, ci_err(CI_E_HEADER)}, {5, 2, 1, ci_err(CI_E_HEADER)},
      {5, 1, 4, ci_err(CI_E_HEADER)},
      // Three planes of 8 bits, whatever the version says.
      {4, 8, 3, 0}, {9, 8, 3, 0},
  };
  for (const Case& c : cases) {
    PcxSpec s;
    s.version = c.version;
    s.bits = c.bits;
    s.planes = c.planes;
    s.xmax = 7;
    s.ymax = 0;
    s.bpl = 8;
    // Bytes of 1 are below 0xC0 and stand for themselves, so every plane gets its 8 bytes and the
    // header alone decides the result.
    s.data = Bytes(size_t(8 * c.planes), 1);
    const std::string path = Path("v.pcx");
    WriteAll(path, MakePcx(s));
    EXPECT_EQ(c.error, ReadImage(path, CI_TYPE_PCX).info.error) << c.version << " " << c.bits << " " << c.planes;
  }
}

TEST_F(PcxReader, WithoutTheTrailingTagOnlyTheHeaderMapCounts) {
  PcxSpec s;
  s.map16 = Bytes(48, 0);
  // A red of 90 beside zero green and blue keeps the header map from being all grey, which is why
  // the class below is colour.
  s.map16[3] = 90;  // entry 1 red
  s.data = {0, 1, 2, 3, 3, 2, 1, 0};
  // 769 bytes from the end hold 11, not 12: no trailing palette.
  s.trailing = Trailing([](int i, uint8_t* e) { e[0] = e[1] = e[2] = static_cast<uint8_t>(i); });
  s.trailing[0] = 11;
  const std::string path = Path("map.pcx");
  WriteAll(path, MakePcx(s));
  ReadResult r = ReadImage(path, CI_TYPE_PCX);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(CI_CLASS_COLOUR, r.info.image_class);
  EXPECT_EQ(CI_PAL_256, r.info.pixdesc.palkind);
  EXPECT_EQ(90, r.info.pixdesc.palette[1][0]);
  // Entry 200 is beyond the 16 colours of the header map. It would be 200 if the ramp had been
  // taken in spite of its tag.
  EXPECT_EQ(0, r.info.pixdesc.palette[200][0]);
  // With the tag: an all-grey palette makes a grey image.
  s.trailing[0] = 12;
  // The header map still holds its red entry, so a grey class shows that the trailing palette
  // takes precedence over it.
  WriteAll(path, MakePcx(s));
  r = ReadImage(path, CI_TYPE_PCX);
  EXPECT_EQ(CI_CLASS_GREY, r.info.image_class);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(CI_KIND_GREY, r.lines[0].desc.kind);
  EXPECT_EQ((Bytes{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}), ToRgb(r.lines[0]));
}

TEST_F(PcxReader, AShortFileIsNotSearchedForATrailingPalette) {
  // 128 + 8 + 664 = 800 bytes: 769 before the end lies in the header, where
  // a 12 sits in the colour map.
  PcxSpec s;
  s.map16 = Bytes(48, 0);
  // 800 - 769 = 31, the offset in the file of the false tag; the map starts at 16, so it is byte
  // 15 of the map.
  s.map16[31 - 16] = 12;
  s.map16[3] = 77;
  s.data = {0, 1, 2, 3, 3, 2, 1, 0};
  Bytes file = MakePcx(s);
  file.resize(800, 0);
  const std::string path = Path("short.pcx");
  WriteAll(path, file);
  const ReadResult r = ReadImage(path, CI_TYPE_PCX);
  ASSERT_EQ(0, r.info.error);
  // Had the bytes after the false tag been taken as a palette, entry 1 would start at byte 35,
  // which is zero, instead of giving the header's 77.
  EXPECT_EQ(77, r.info.pixdesc.palette[1][0]);
}

TEST_F(PcxReader, HeadersThatCannotHoldTheWidthAreCorrupted) {
  struct Case {
    const char* what;
    int bits, planes, xmin, xmax, ymin, ymax, bpl;
  } cases[] = {
      {"bytes per line too few for 8 bits", 8, 1, 0, 9, 0, 0, 4},
      {"bytes per line too few for 1 bit", 1, 1, 0, 40, 0, 0, 4},
      {"bytes per line too few for planes", 8, 3, 0, 9, 0, 0, 8},
      {"no bytes per line", 8, 1, 0, 0, 0, 0, 0},
      {"xmin beyond xmax", 8, 1, 5, 2, 0, 0, 8},
      {"ymin beyond ymax", 8, 1, 0, 3, 9, 2, 8},
  };
  // The widths ask for more than the lines hold: 10 pixels of 8 bits need 10 bytes, 41 pixels of 1
  // bit need 6. For three planes the count applies to each plane, so 8 is too few for 10 pixels
  // although the whole line has 24.
  for (const Case& c : cases) {
    PcxSpec s;
    s.bits = c.bits;
    s.planes = c.planes;
    s.xmin = c.xmin;
    s.xmax = c.xmax;
    s.ymin = c.ymin;
    s.ymax = c.ymax;
    s.bpl = c.bpl;
    s.data = Bytes(64, 1);
    const std::string path = Path("bad.pcx");
    WriteAll(path, MakePcx(s));
    EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadImage(path, CI_TYPE_PCX).info.error) << c.what;
  }
  // A line larger than the caller's buffer.
  PcxSpec s;
  s.xmax = 99;
  s.bpl = 100;
  s.ymax = 0;
  // Runs of 63 and 37 (0xE5 is 0xC0 + 37) make the 100 bytes of the line, twice the 50 given to
  // ReadImage below.
  s.data = {0xFF, 5, 0xE5, 5};
  const std::string path = Path("big.pcx");
  WriteAll(path, MakePcx(s));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadImage(path, CI_TYPE_PCX, 50).end);
}

TEST_F(PcxReader, RunsGoOnIntoTheNextPlaneButNotTheNextLine) {
  // Two lines of 2 RGB pixels: a run of 3 covers red and half of green; a
  // run of 9 at the end of the first line stops there.
  PcxSpec s;
  s.planes = 3;
  s.xmax = 1;
  s.ymax = 1;
  s.bpl = 2;
  // With 2 bytes a plane a line is 6 bytes. The run of 10s gives red 10, 10 and the first green,
  // then 20 is the second green and 30 the first blue. The run of 9 supplies the last blue, 40,
  // and its other 8 bytes are dropped; otherwise they would displace the 1 that starts the second
  // line.
  s.data = {0xC3, 10, 20, 30, 0xC9, 40,
            1, 2, 3, 4, 5, 6};
  const std::string path = Path("runs.pcx");
  WriteAll(path, MakePcx(s));
  const ReadResult r = ReadImage(path, CI_TYPE_PCX);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ((Bytes{10, 10, 30, 10, 20, 40}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{1, 3, 5, 2, 4, 6}), r.lines[1].bytes);
  // The file ends inside the second line: the first is delivered, the
  // second is an error, not the end of a shorter image.
  s.data.resize(8);
  WriteAll(path, MakePcx(s));
  const ReadResult cut = ReadImage(path, CI_TYPE_PCX);
  EXPECT_EQ(1u, cut.lines.size());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), cut.end);
}

TEST_F(PcxReader, LinesAreCutToTheWidth) {
  // 10 pixels of 1 bit in 4 bytes a line: 2 bytes, the pad bits white.
  PcxSpec s;
  s.bits = 1;
  s.xmax = 9;
  s.ymax = 0;
  s.bpl = 4;
  s.data = {0x00, 0x00, 0x00, 0x00};
  const std::string path = Path("cut.pcx");
  WriteAll(path, MakePcx(s));
  const ReadResult r = ReadImage(path, CI_TYPE_PCX);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  // The second byte holds pixels 8 and 9 in its top two bits; the six bits below are set to white,
  // giving 0x3F.
  EXPECT_EQ((Bytes{0x00, 0x3F}), r.lines[0].bytes);
}

TEST_F(PcxReader, OurFilesReadBackAsWritten) {
  ci_pixdesc c256 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  ci_pixdesc g256 = Desc(CI_KIND_GREY, 0, CI_PAL_256);
  Noise noise(5);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) c256.palette[i][c] = noise.Next();
    // Halved values differ from the plain ramp, so losing the table on the way would change the
    // colours compared below.
    rastra_test::GreyTableOf(g256)[i] = static_cast<uint8_t>(i / 2);
  }
  // Each plane has an even number of bytes, so the writer adds no padding. Values such as 200 and
  // 255 are above 0xC0 and have to be coded as runs of one.
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    int width;
  } cases[] = {
      {"bilevel", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0x0F, 0xA5}, 16},
      {"grey", Desc(CI_KIND_GREY), {0, 50, 200, 255}, 4},
      {"grey table", g256, {0, 50, 200, 255}, 4},
      {"256 colours", c256, {9, 200, 3, 3}, 4},
      {"rgb", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3, 200, 201, 202}, 2},
  };
  for (const Case& c : cases) {
    const std::string path = Path("round.pcx");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, c.desc, {c.line, c.line}, -1, 240)) << c.what;
    const ReadResult r = ReadImage(path, CI_TYPE_PCX);
    ASSERT_EQ(0, r.info.error) << c.what;
    EXPECT_EQ(c.width, r.info.width) << c.what;
    EXPECT_EQ(240, r.info.resolution) << c.what;
    EXPECT_EQ(1, r.info.res_known) << c.what;
    ASSERT_EQ(2u, r.lines.size()) << c.what;
    if (c.desc.kind == CI_KIND_BILEVEL) {
      EXPECT_EQ(c.line, r.lines[1].bytes);
    } else {
      // Compared as colours, each line through its own description, because the reader may
      // describe the same pixels differently from the writer's caller.
      EXPECT_EQ(ToRgb(Line{c.desc, c.line}), ToRgb(r.lines[1])) << c.what;
    }
  }
}

TEST_F(PcxReader, SeekingSkipsCodedLines) {
  std::vector<Bytes> lines;
  // The first byte names the line. The pair of 0xC8 is coded as 0xC2, 0xC8, whose second byte
  // looks like a run mark itself, so skipping has to follow the code and cannot look at single
  // bytes.
  for (int y = 0; y < 50; ++y) lines.push_back({static_cast<uint8_t>(y), 0xC8, 0xC8, static_cast<uint8_t>(y * 3)});
  const std::string path = Path("seek.pcx");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_PCX, Desc(CI_KIND_GREY), lines));
  OpenedImage image(path, CI_TYPE_PCX);
  ASSERT_TRUE(image.ok());
  Line line;
  // Forward, back before the current position, then to the last line.
  for (int target : {17, 3, 49}) {
    ASSERT_EQ(0, image.SeekRead(target, line));
    EXPECT_EQ(target, line.bytes[0]);
    EXPECT_EQ(uint8_t(target * 3), line.bytes[3]);
  }
  // Past the 50 lines of a whole file the result is -1, the plain end of the image and not an
  // error code.
  EXPECT_EQ(-1, image.Seek(60));
}

// ---- netpbm's files.

TEST_F(PcxReader, PpmtopcxFilesReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/ppmtopcx");
  Noise noise(9);
  Pnm rgb;
  rgb.kind = '6';
  rgb.width = 17;
  rgb.height = 6;
  for (int i = 0; i < rgb.width * rgb.height * 3; ++i) rgb.data.push_back(noise.Next());
  // 12 colours, for the 8-bit and the 4-bit packed forms.
  Pnm few = rgb;
  for (int i = 0; i < few.width * few.height; ++i) {
    // 7 and 12 have no common factor, so any 12 pixels in a row show all 12 colours. The largest k
    // is 11, giving 220, 35 and 121, so nothing wraps.
    const int k = (i * 7) % 12;
    few.data[size_t(3 * i)] = static_cast<uint8_t>(k * 20);
    few.data[size_t(3 * i + 1)] = static_cast<uint8_t>(255 - k * 20);
    few.data[size_t(3 * i + 2)] = static_cast<uint8_t>(k * k);
  }
  Pnm bits;
  bits.kind = '4';
  bits.width = 19;
  bits.height = 5;
  // The rows are filled whole, so the bits after pixel 19 are noise too; the comparison below
  // therefore stops at the width.
  for (int i = 0; i < bits.RowBytes() * bits.height; ++i) bits.data.push_back(noise.Next());
  struct Case {
    const Pnm* picture;
    std::vector<std::string> options;
  } cases[] = {{&rgb, {"-24bit"}}, {&few, {"-8bit"}}, {&few, {"-packed"}}, {&bits, {}}};
  for (const Case& c : cases) {
    const std::string pnm = Path("in.pnm"), pcx = Path("peer.pcx"), err = Path("err");
    WriteAll(pnm, PnmBytes(*c.picture));
    std::vector<std::string> args = {"/usr/bin/ppmtopcx"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(pnm);
    ASSERT_EQ(0, RunPeer(args, "", pcx, err)) << TextOf(err);
    const ReadResult r = ReadImage(pcx, CI_TYPE_PCX);
    ASSERT_EQ(0, r.info.error) << (c.options.empty() ? "" : c.options[0]);
    ASSERT_EQ(c.picture->width, r.info.width);
    ASSERT_EQ(size_t(c.picture->height), r.lines.size());
    if (c.picture->kind == '4') {
      for (int y = 0; y < bits.height; ++y) {
        // A bit of 1 is black in a PBM file but white in our bilevel lines, hence the inverted
        // bytes.
        Line want{Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {}};
        for (int i = 0; i < bits.RowBytes(); ++i)
          want.bytes.push_back(static_cast<uint8_t>(~bits.data[size_t(y * bits.RowBytes() + i)]));
        EXPECT_EQ(BlackPixels(want, bits.width), BlackPixels(r.lines[size_t(y)], bits.width)) << y;
      }
      continue;
    }
    Bytes got;
    for (const Line& line : r.lines) {
      Line l = line;
      // 4-bit lines: one palette index a nibble.
      if (l.desc.palkind == CI_PAL_16) {
        Bytes rgbLine;
        for (int x = 0; x < c.picture->width; ++x) {
          const uint8_t b = l.bytes[size_t(x / 2)];
          // The left pixel is in the high nibble: 0x12 is index 1, then 2. With 17 pixels the low
          // nibble of the ninth byte is padding and is not visited.
          const int n = (x & 1) ? (b & 15) : (b >> 4);
          rgbLine.insert(rgbLine.end(), l.desc.palette[n], l.desc.palette[n] + 3);
        }
        got.insert(got.end(), rgbLine.begin(), rgbLine.end());
      } else {
        const Bytes rgbLine = ToRgb(l);
        got.insert(got.end(), rgbLine.begin(), rgbLine.begin() + 3 * c.picture->width);
      }
    }
    // Colours are compared, not indices, since the peer chooses the order of its palette. The
    // bilevel case, which has no options, has left the loop body by now, so options[0] exists.
    EXPECT_EQ(c.picture->data, got) << c.options[0];
  }
}

}  // namespace
}  // namespace raster_test
