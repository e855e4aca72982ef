// The Sun raster reader: what it accepts, row padding, byte-encoded rows,
// colour maps, impossible headers, seeking, and netpbm's and ImageMagick's
// files.
#include "formats/desktop/sunrasfr.h"

#include "sunras_test_util.h"

namespace raster_test {
namespace {

using SunReader = rastra_test::CoreTest;

TEST_F(SunReader, WhatIsAccepted) {
  struct Case {
    uint32_t depth, type, map_type;
    int error;
  } cases[] = {
      {1, 1, 0, 0},  {8, 0, 0, 0},  {24, 3, 0, 0}, {32, 1, 0, 0}, {1, 2, 0, 0},
      {8, 2, 0, 0},  {8, 2, 1, 0},  {24, 2, 0, 0}, {32, 2, 0, 0},  // byte-encoded at every depth
      {4, 1, 0, ci_err(CI_E_HEADER)},   // depth
      {8, 4, 0, ci_err(CI_E_HEADER)},   // type
      {8, 3, 0, ci_err(CI_E_HEADER)},   // RGB order only from 24 bits
      {24, 1, 1, ci_err(CI_E_HEADER)},  // a map only up to 8 bits
      {8, 1, 2, ci_err(CI_E_HEADER)},   // raw maps are not read
  };
  for (const Case& c : cases) {
    RasSpec s;
    s.depth = c.depth;
    s.type = c.type;
    s.map_type = c.map_type;
    if (c.map_type) {
      s.map_length = 6;
      s.map = Bytes(6, 0);
    }
    s.data = Bytes(64, 0);
    const std::string path = Path("v.ras");
    WriteAll(path, MakeRas(s));
    EXPECT_EQ(c.error, ReadImage(path, CI_TYPE_RAS).info.error) << c.depth << " " << c.type << " " << c.map_type;
  }
  RasSpec bad;
  bad.magic = 0x59A66A96;
  bad.data = Bytes(8, 0);
  WriteAll(Path("m.ras"), MakeRas(bad));
  EXPECT_EQ(ci_err(CI_E_HEADER), ReadImage(Path("m.ras"), CI_TYPE_RAS).info.error);
}

TEST_F(SunReader, ImpossibleHeadersAreCorrupted) {
  RasSpec s;
  s.data = Bytes(8, 0);
  s.width = 0;
  WriteAll(Path("w.ras"), MakeRas(s));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadImage(Path("w.ras"), CI_TYPE_RAS).info.error);
  // A colour map longer than the file.
  s.width = 4;
  s.map_type = 1;
  s.map_length = 0x7FFFFFF0;
  WriteAll(Path("map.ras"), MakeRas(s));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadImage(Path("map.ras"), CI_TYPE_RAS).info.error);
}

TEST_F(SunReader, RowPaddingIsSkipped) {
  // 3 grey pixels a row, stored in 4 bytes.
  RasSpec s;
  s.width = 3;
  s.height = 2;
  s.data = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
  WriteAll(Path("pad.ras"), MakeRas(s));
  ReadResult r = ReadImage(Path("pad.ras"), CI_TYPE_RAS);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ((Bytes{1, 2, 3}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{4, 5, 6}), r.lines[1].bytes);
  EXPECT_EQ(300, r.info.resolution);
  EXPECT_EQ(0, r.info.res_known);
  // 1 bit, 17 pixels: three bytes and a pad byte a row, in byte-encoded
  // rows too; a run goes on into the next row.
  s.width = 17;
  s.depth = 1;
  s.type = 2;
  s.data = {0x0F, 0x80, 0x00, 0xAA, 0x80, 0x03, 0xEE, 0x12};
  WriteAll(Path("coded.ras"), MakeRas(s));
  r = ReadImage(Path("coded.ras"), CI_TYPE_RAS);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(CI_CLASS_BILEVEL, r.info.image_class);
  EXPECT_EQ((Bytes{0xF0, 0x7F, 0x55}), r.lines[0].bytes);
  EXPECT_EQ((Bytes{0x11, 0x11, 0x11}), r.lines[1].bytes);
}

// Rows are padded to 16 bits whatever the depth and the form: the reader
// skips the padding, in the decoded rows of byte-encoded files too.
TEST_F(SunReader, RowPaddingIsSkippedAtEveryDepthAndForm) {
  struct Case {
    uint32_t depth, type;
    int width, height;
  } cases[] = {
      {8, 1, 3, 3},   {8, 0, 101, 5}, {8, 2, 3, 3},   {8, 2, 101, 5}, {8, 2, 1, 7},   {24, 1, 1, 3},
      {24, 3, 7, 3},  {24, 2, 1, 3},  {24, 2, 101, 3}, {24, 2, 9, 5},  {1, 1, 9, 3},   {1, 1, 1, 5},
      {1, 2, 1, 5},   {1, 2, 101, 3}, {1, 2, 7, 9},   {32, 2, 3, 2},  {32, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits, type " << c.type << ", " << c.width << "x" << c.height);
    const SunImage image = NoiseImage(c.depth, c.type, c.width, c.height, uint32_t(c.width * 31 + c.depth));
    RasSpec s;
    s.depth = c.depth;
    s.type = c.type;
    s.width = uint32_t(c.width);
    s.height = uint32_t(c.height);
    s.data = SunData(image, c.depth, c.type, c.width);
    WriteAll(Path("pad.ras"), MakeRas(s));
    const ReadResult r = ReadImage(Path("pad.ras"), CI_TYPE_RAS);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(c.width, r.info.width);
    EXPECT_EQ(-1, r.end);
    ASSERT_EQ(size_t(c.height), r.lines.size());
    const size_t lineBytes = c.depth == 1 ? size_t(c.width + 7) / 8 : size_t(c.width) * (c.depth == 8 ? 1 : 3);
    for (const Line& line : r.lines) EXPECT_EQ(lineBytes, line.bytes.size());
    EXPECT_EQ(image.rgb, RgbOfLines(r, c.width));
  }
}

// Seeking goes row by row over padded rows: directly in uncompressed
// files, by decoding in byte-encoded ones.
TEST_F(SunReader, SeekingOverPaddedRows) {
  struct Case {
    uint32_t depth, type;
    int width;
  } cases[] = {{8, 1, 3}, {8, 0, 101}, {24, 3, 1}, {24, 1, 7}, {1, 1, 9}, {8, 2, 3}, {24, 2, 1}, {1, 2, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits, type " << c.type << ", width " << c.width);
    const int height = 31;
    const SunImage image = NoiseImage(c.depth, c.type, c.width, height, uint32_t(c.width + c.type));
    RasSpec s;
    s.depth = c.depth;
    s.type = c.type;
    s.width = uint32_t(c.width);
    s.height = height;
    s.data = SunData(image, c.depth, c.type, c.width);
    WriteAll(Path("seek.ras"), MakeRas(s));
    const ReadResult whole = ReadImage(Path("seek.ras"), CI_TYPE_RAS);
    ASSERT_EQ(size_t(height), whole.lines.size());
    OpenedImage opened(Path("seek.ras"), CI_TYPE_RAS);
    ASSERT_TRUE(opened.ok());
    Line line;
    for (int target : {12, 2, 30, 0, 17}) {
      ASSERT_EQ(0, opened.SeekRead(target, line)) << "line " << target;
      EXPECT_EQ(whole.lines[size_t(target)].bytes, line.bytes) << "line " << target;
    }
  }
}

// Data that ends before the image does is an error at the first line that
// cannot be delivered; every later read goes on with the next line (and
// fails as well while its data is missing), so that the image still ends.
TEST_F(SunReader, DataThatEndsEarlyIsAnErrorAtItsFirstMissingLine) {
  const int width = 5, height = 6;
  struct Case {
    const char* what;
    uint32_t depth, type;
    size_t keep;      // data bytes kept (the whole data when larger)
    int64_t length;   // the header's length word, -1 for the data's
    int delivered;    // lines delivered before the first error
    int failed;       // lines that fail after them
    int end;          // the read after the last line
  } cases[] = {
      {"uncompressed, cut inside row 3", 8, 1, 3 * 6 + 2, -1, 3, 3, -1},
      {"uncompressed, cut at row 4", 24, 1, 4 * 16, -1, 4, 2, -1},
      {"uncompressed, length past the end", 8, 1, 1000, 1000, height, 0, ci_err(CI_E_CORRUPT)},
      {"uncompressed, cut, length past the end", 8, 1, 2 * 6, 6 * 6, 2, 4, ci_err(CI_E_CORRUPT)},
      {"uncompressed, no length stated", 8, 1, 1000, 0, height, 0, -1},
      {"encoded, cut", 8, 2, 20, -1, 3, 3, -1},
      {"encoded, length past the end", 8, 2, 1000, 1000, height, 0, ci_err(CI_E_CORRUPT)},
      {"encoded, length short of the data", 8, 2, 1000, 20, 3, 3, -1},
      {"encoded, no length stated", 8, 2, 1000, 0, height, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows without runs, so that each encoded row keeps its 6 bytes.
    SunImage image;
    for (int y = 0; y < height; ++y) image.rows.push_back(Bytes(size_t(width) * c.depth / 8, 0));
    for (int y = 0; y < height; ++y)
      for (size_t i = 0; i < image.rows[size_t(y)].size(); ++i) image.rows[size_t(y)][i] = uint8_t(1 + y * 40 + i);
    RasSpec s;
    s.depth = c.depth;
    s.type = c.type;
    s.width = width;
    s.height = height;
    s.data = SunData(image, c.depth, c.type, width, 0x11);
    s.length = c.length;
    if (s.data.size() > c.keep) s.data.resize(c.keep);
    WriteAll(Path("early.ras"), MakeRas(s));
    OpenedImage opened(Path("early.ras"), CI_TYPE_RAS);
    ASSERT_TRUE(opened.ok());
    Line line;
    int read = 0;
    while (read < height && opened.Read(line) == 1) {
      EXPECT_EQ(image.rows[size_t(read)], line.bytes) << "line " << read;  // grey, or BGR as stored
      ++read;
    }
    EXPECT_EQ(c.delivered, read);
    // The read that ended the loop failed; so do the next ones, up to the
    // last line.
    for (int i = 0; i < c.failed; ++i) {
      if (i > 0) {
        EXPECT_EQ(0, opened.Read(line)) << "line " << c.delivered + i;
      }
      EXPECT_EQ(ci_err(CI_E_CORRUPT), opened.error()) << "line " << c.delivered + i;
    }
    EXPECT_EQ(0, opened.Read(line));
    EXPECT_EQ(c.end, opened.error()) << "the read after the last line";
  }
}

TEST_F(SunReader, ShortAndBrokenRowsAreCorrupted) {
  RasSpec s;
  s.width = 4;
  s.height = 3;
  s.data = {1, 2, 3, 4, 5, 6};
  WriteAll(Path("short.ras"), MakeRas(s));
  ReadResult r = ReadImage(Path("short.ras"), CI_TYPE_RAS);
  EXPECT_EQ(1u, r.lines.size());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
  s.depth = 1;
  s.type = 2;
  s.width = 16;
  s.height = 2;
  s.data = {0x00, 0x00, 0x80};  // the file ends inside an escape
  WriteAll(Path("cut.ras"), MakeRas(s));
  r = ReadImage(Path("cut.ras"), CI_TYPE_RAS);
  EXPECT_EQ(1u, r.lines.size());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);
}

TEST_F(SunReader, ColourMaps) {
  Bytes map(768, 0);
  for (int i = 0; i < 256; ++i) map[size_t(i)] = map[size_t(256 + i)] = map[size_t(512 + i)] = uint8_t(i);
  RasSpec s;
  s.map_type = 1;
  s.map_length = 768;
  s.map = map;
  s.data = {0, 100, 200, 255};
  WriteAll(Path("grey.ras"), MakeRas(s));
  ReadResult r = ReadImage(Path("grey.ras"), CI_TYPE_RAS);
  EXPECT_EQ(CI_CLASS_GREY, r.info.image_class);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_KIND_GREY, r.lines[0].desc.kind);
  EXPECT_EQ((Bytes{0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255}), ToRgb(r.lines[0]));
  // One colour: the map's colours as they are.
  map[100] = 250;        // red of entry 100
  map[512 + 100] = 10;   // blue
  s.map = map;
  WriteAll(Path("colour.ras"), MakeRas(s));
  r = ReadImage(Path("colour.ras"), CI_TYPE_RAS);
  EXPECT_EQ(CI_CLASS_COLOUR, r.info.image_class);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ((Bytes{0, 0, 0, 250, 100, 10, 200, 200, 200, 255, 255, 255}), ToRgb(r.lines[0]));
}

TEST_F(SunReader, OneBitWithAMapIsWhiteWhereTheEntryIsLighter) {
  RasSpec s;
  s.depth = 1;
  s.width = 8;
  s.map_type = 1;
  s.map_length = 6;
  s.data = {0x0F, 0x00};
  // Entry 0 white: bit 0 is white, so a set bit is black, as without map.
  s.map = {255, 0, 255, 0, 255, 0};
  WriteAll(Path("a.ras"), MakeRas(s));
  ReadResult r = ReadImage(Path("a.ras"), CI_TYPE_RAS);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(CI_FORM_PACKED, r.lines[0].desc.form);
  EXPECT_EQ(Bytes{0xF0}, r.lines[0].bytes);
  // Entry 1 white: the bits as they are.
  s.map = {0, 255, 0, 255, 0, 255};
  WriteAll(Path("b.ras"), MakeRas(s));
  r = ReadImage(Path("b.ras"), CI_TYPE_RAS);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ(Bytes{0x0F}, r.lines[0].bytes);
}

TEST_F(SunReader, ThirtyTwoBitPixelsDropTheirFirstByte) {
  RasSpec s;
  s.depth = 32;
  s.width = 2;
  s.type = 3;
  s.data = {0x80, 1, 2, 3, 0x80, 4, 5, 6};
  WriteAll(Path("32.ras"), MakeRas(s));
  ReadResult r = ReadImage(Path("32.ras"), CI_TYPE_RAS);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6}), ToRgb(r.lines[0]));
  s.type = 1;  // blue first
  WriteAll(Path("32.ras"), MakeRas(s));
  r = ReadImage(Path("32.ras"), CI_TYPE_RAS);
  ASSERT_EQ(1u, r.lines.size());
  EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4}), ToRgb(r.lines[0]));
}

TEST_F(SunReader, SeekingDirectAndDecoded) {
  for (uint32_t type : {1u, 2u}) {
    RasSpec s;
    s.depth = 1;
    s.type = type;
    s.width = 16;
    s.height = 30;
    for (int y = 0; y < 30; ++y) {
      if (type == 2) s.data.insert(s.data.end(), {0x80, 0x01, uint8_t(y)});
      else s.data.insert(s.data.end(), {uint8_t(y), uint8_t(y)});
    }
    WriteAll(Path("seek.ras"), MakeRas(s));
    OpenedImage image(Path("seek.ras"), CI_TYPE_RAS);
    ASSERT_TRUE(image.ok());
    Line line;
    for (int target : {12, 2, 29}) {
      ASSERT_EQ(0, image.SeekRead(target, line)) << type << " " << target;
      EXPECT_EQ(Bytes(2, uint8_t(~target)), line.bytes) << type << " " << target;
    }
    EXPECT_EQ(-1, image.Seek(31));
  }
}

TEST_F(SunReader, OurFilesReadBackAsWritten) {
  ci_pixdesc c256 = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  Noise noise(8);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) c256.palette[i][c] = noise.Next();
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
  } cases[] = {
      {"bilevel", Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {0x0F, 0xA5}},
      {"grey", Desc(CI_KIND_GREY), {0, 50, 200, 255}},
      {"rgb", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {1, 2, 3, 200, 201, 202}},
      {"256 colours", c256, {9, 200, 3, 3}},
  };
  for (const Case& c : cases) {
    const std::string path = Path("round.ras");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_RAS, c.desc, {c.line, c.line})) << c.what;
    const ReadResult r = ReadImage(path, CI_TYPE_RAS);
    ASSERT_EQ(0, r.info.error) << c.what;
    ASSERT_EQ(2u, r.lines.size()) << c.what;
    if (c.desc.kind == CI_KIND_BILEVEL) {
      EXPECT_EQ(c.line, r.lines[1].bytes);
    } else {
      EXPECT_EQ(ToRgb(Line{c.desc, c.line}), ToRgb(r.lines[1])) << c.what;
    }
  }
}

// ---- Peers.

class SunPeers : public rastra_test::CoreTest {
 protected:
  void ExpectSame(const Pnm& picture, const std::string& ras) {
    const ReadResult r = ReadImage(ras, CI_TYPE_RAS);
    ASSERT_EQ(0, r.info.error);
    ASSERT_EQ(picture.width, r.info.width);
    ASSERT_EQ(size_t(picture.height), r.lines.size());
    for (int y = 0; y < picture.height; ++y) {
      const Line& line = r.lines[size_t(y)];
      const uint8_t* row = &picture.data[size_t(y * picture.RowBytes())];
      if (picture.kind == '4') {
        Line want{Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {}};
        for (int i = 0; i < picture.RowBytes(); ++i) want.bytes.push_back(uint8_t(~row[i]));
        EXPECT_EQ(BlackPixels(want, picture.width), BlackPixels(line, picture.width)) << y;
      } else if (picture.kind == '5') {
        Bytes want;
        for (int x = 0; x < picture.width; ++x) want.insert(want.end(), 3, row[x]);
        EXPECT_EQ(want, ToRgb(line)) << y;
      } else {
        EXPECT_EQ(Bytes(row, row + 3 * picture.width), ToRgb(line)) << y;
      }
    }
  }
};

Pnm NoisePicture(char kind, int width, int height, int colours) {
  Pnm p;
  p.kind = kind;
  p.width = width;
  p.height = height;
  Noise noise(uint32_t(width * 7 + height + colours));
  for (int i = 0; i < p.RowBytes() * height; ++i) p.data.push_back(noise.Next());
  if (kind == '6' && colours > 0)
    for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = uint8_t((p.data[i] % colours) * 40);
  return p;
}

TEST_F(SunPeers, PnmtorastFilesReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/pnmtorast");
  struct Case {
    Pnm picture;
    const char* option;
  } cases[] = {
      {NoisePicture('4', 13, 5, 0), "-standard"}, {NoisePicture('4', 21, 6, 0), "-rle"},
      {NoisePicture('5', 7, 4, 0), "-standard"},  {NoisePicture('6', 9, 3, 0), "-standard"},
      {NoisePicture('6', 11, 4, 3), "-standard"},  // few colours: an 8-bit file with a map
  };
  for (const Case& c : cases) {
    const std::string pnm = Path("in.pnm"), ras = Path("peer.ras"), back = Path("back.pnm"), err = Path("err");
    WriteAll(pnm, PnmBytes(c.picture));
    ASSERT_EQ(0, RunPeer({"/usr/bin/pnmtorast", c.option, pnm}, "", ras, err)) << TextOf(err);
    // What netpbm itself reads from the file (its writer drops the last
    // partial byte of a bitmap row that is not a multiple of 8 wide).
    ASSERT_EQ(0, RunPeer({"/usr/bin/rasttopnm", ras}, "", back, err)) << TextOf(err);
    Pnm reference;
    ASSERT_TRUE(ParsePnm(ReadAll(back), reference));
    if (c.picture.kind != '4') {
      EXPECT_EQ(c.picture.data, reference.data) << c.option;
    }
    ExpectSame(reference, ras);
  }
}

TEST_F(SunPeers, ImageMagick32BitFilesReadPixelForPixel) {
  SUITE_NEED_PEER("/usr/bin/convert");
  const Pnm picture = NoisePicture('6', 7, 5, 0);
  const std::string pnm = Path("in.ppm"), ras = Path("im.ras"), err = Path("err");
  WriteAll(pnm, PnmBytes(picture));
  ASSERT_EQ(0, RunPeer({"/usr/bin/convert", pnm, "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%",
                        "+channel", "ras:" + ras},
                       "", "", err))
      << TextOf(err);
  const Bytes f = ReadAll(ras);
  ASSERT_GT(f.size(), 16u);
  ASSERT_EQ(32, f[15]);  // depth 32
  ExpectSame(picture, ras);
}

}  // namespace
}  // namespace raster_test
