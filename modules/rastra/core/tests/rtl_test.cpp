// The raster transfer language writer: its header and trailer byte for
// byte, the row coders of methods 1 to 3 (no byte 26, the counts that would
// be 26 coded another way, decoding back to the row), whole images decoded
// back from the stream for every method, the CCITT block, the grey palette
// and planes, the screened colour planes and their order, the scale and the
// sizes of wide rows.
#include "printers/rtl.h"

#include <random>

#include "grp4_test_util.h"
#include "codecs/grp4fr.h"
#include "printer_test_util.h"

namespace rastra_test {
namespace {

using namespace printer_test;
using raster_test::LineOf;
using raster_test::PackBlack;
using raster_test::WriteImage;

const std::string kTrailer = "\x1B*rC\x1B%0B;PG;";

class RtlTest : public CoreTest {
 protected:
  // Writes lines through the writing channel; the stream, or empty on an error.
  Bytes Write(const ci_pixdesc& d, const std::vector<Bytes>& lines, int height = -1, int resolution = 300) {
    const std::string path = Path("out.rtl");
    const int r = WriteImage(path, CI_TYPE_RTL, d, lines, height, resolution);
    EXPECT_EQ(0, r) << ci_errtext(r);
    return r == 0 ? ReadAll(path) : Bytes();
  }
  // Writes lines straight through the dispatcher, which hands the writer
  // each line as given (a grey line stays grey).
  Bytes Dispatch(const ci_pixdesc& d, const std::vector<Bytes>& lines, int resolution = 300) {
    const std::string path = Path("dispatched.rtl");
    EXPECT_TRUE(OpenWrite(path, CI_TYPE_RTL, static_cast<int>(lines.size())));
    ci_io io;
    io.chan = ci_channel(CI_HANDLE_WRITE);
    for (Bytes bytes : lines) {
      ci_line line = LineOf(d, bytes.data(), static_cast<int>(bytes.size()), resolution);
      io.line = &line;
      EXPECT_EQ(1, ci_call_write(&io));
    }
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
    return ReadAll(path);
  }
  static std::vector<Bytes> BilevelLines(const std::vector<std::vector<int>>& img) {
    std::vector<Bytes> lines;
    for (const auto& row : img) lines.push_back(PackBlack(row));
    return lines;
  }
};

// ---------------------------------------------------------------------------
// Header and trailer.

TEST_F(RtlTest, BilevelHeaderIsTheDocumentedOneByteForByte) {
  // 1000 x 800 at 300 dpi, method 1, render 0, quality 2: no page size
  // (800 lines are not more than 1000 pixels), quality 50, render 5.
  SetWords(CI_TYPE_RTL, {125, 300, 1, 0, 2});
  const Bytes out = Write(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), std::vector<Bytes>(800, Bytes(125, 0xFF)));
  const std::string expected = std::string(
                                   "\x1B"
                                   "E\x1B%0BBP5,1QL50PUPA0,0\x1B%1A\x1B&a1N\x1B*v6W") +
                               std::string("\0\0\x01\x08\x08\x08", 6) + "\x1B*r1000S\x1B*b1M\x1B*t300R\x1B*t5J\x1B*r1A";
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(expected, std::string(out.begin(), out.begin() + long(expected.size())));
  // White rows go out empty; the last row carries its mark; the trailer ends the job.
  const Raster r = DecodeRaster(out);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(800u, r.rows.size());
  EXPECT_EQ(Bytes(), r.rows[0][0]);
  EXPECT_EQ(Bytes({0x80}), r.rows[799][0]);
  EXPECT_EQ(kTrailer, std::string(out.end() - long(kTrailer.size()), out.end()));
}

struct HeaderCase {
  const char* name;
  int kind;          // line kind: bilevel packed or colour
  int width;         // pixels
  int height;        // expected lines
  int resolution;    // of the lines
  int32_t words[5];  // RTL option words
  const char* header;
};

const HeaderCase kHeaders[] = {
    {"taller than wide: page size",
     CI_KIND_BILEVEL,
     1000,
     1200,
     300,
     {0, 300, 2, 7, 1},
     "<ESC>E<ESC>%0BBP5,1PS4064,3387QL0PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r1000S<ESC>*b2M<ESC>*t300R<ESC>*t8J"
     "<ESC>*r1A"},
    {"render 11 and 13 of bilevel",
     CI_KIND_BILEVEL,
     8,
     1,
     300,
     {0, 300, 3, 11, 3},
     "<ESC>E<ESC>%0BBP5,1QL100PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r8S<ESC>*b3M<ESC>*t300R<ESC>*t12J<ESC>*r1A"},
    {"bilevel render -1 takes the lines' resolution",
     CI_KIND_BILEVEL,
     16,
     40,
     200,
     {0, 600, 0, -1, 0},
     "<ESC>E<ESC>%0BBP5,1PS204,82PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r16S<ESC>*b0M<ESC>*t200R<ESC>*t5J"
     "<ESC>*r1A"},
    {"colour: page size even when wide",
     CI_KIND_COLOUR,
     100,
     50,
     300,
     {0, 300, 3, 3, 0},
     "<ESC>E<ESC>%0BBP5,1PS170,339PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r100S<ESC>*b3M<ESC>*t300R<ESC>*t3J"
     "<ESC>*r1A"},
    {"method 8 starts its raster later",
     CI_KIND_BILEVEL,
     8,
     1,
     300,
     {0, 300, 8, 13, 0},
     "<ESC>E<ESC>%0BBP5,1PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r8S<ESC>*b8M<ESC>*t300R<ESC>*t14J"
     "<ESC>*r1T<ESC>*r1A"},
    {"an unknown method is sent as 0",
     CI_KIND_BILEVEL,
     8,
     1,
     300,
     {0, 300, 5, 0, 0},
     "<ESC>E<ESC>%0BBP5,1PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r8S<ESC>*b0M<ESC>*t300R<ESC>*t5J<ESC>*r1A"},
    {"resolution word 0 is 300 dpi",
     CI_KIND_COLOUR,
     30,
     10,
     300,
     {0, 0, 0, 0, 0},
     "<ESC>E<ESC>%0BBP5,1PS34,102PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*v6W<ESC>*r30S<ESC>*b0M<ESC>*t300R<ESC>*t0J"
     "<ESC>*r1A"},
    {"screened colour at the output resolution",
     CI_KIND_COLOUR,
     30,
     10,
     150,
     {0, 600, 1, -1, 0},
     "<ESC>E<ESC>%0BBP5,1PS68,204PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*r120S<ESC>*b1M<ESC>*t600R<ESC>*r-4U"},
    {"screened colour of unknown resolution counts it as 300 dpi",
     CI_KIND_COLOUR,
     30,
     10,
     0,
     {0, 600, 1, -1, 0},
     "<ESC>E<ESC>%0BBP5,1PS34,102PUPA0,0<ESC>%1A<ESC>&a1N<ESC>*r60S<ESC>*b1M<ESC>*t600R<ESC>*r-4U"},
};

TEST_F(RtlTest, HeaderFollowsTheOptionWords) {
  for (const HeaderCase& c : kHeaders) {
    SCOPED_TRACE(c.name);
    ci_data_reset();
    SetWords(CI_TYPE_RTL, {c.words[0], c.words[1], c.words[2], c.words[3], c.words[4]});
    const bool bilevel = c.kind == CI_KIND_BILEVEL;
    const ci_pixdesc d = bilevel ? Desc(CI_KIND_BILEVEL, CI_FORM_PACKED) : Desc(CI_KIND_COLOUR, CI_FORM_RGB);
    const Bytes line(bilevel ? size_t(c.width + 7) / 8 : size_t(c.width) * 3, 0xFF);
    const Bytes out = Write(d, {line}, c.height, c.resolution);
    std::vector<Token> tokens;
    ASSERT_TRUE(ParsePcl(out, tokens));
    EXPECT_EQ(c.header, HeaderText(tokens));
    EXPECT_EQ(kTrailer, std::string(out.end() - long(kTrailer.size()), out.end()));
  }
}

TEST_F(RtlTest, ConfigurationBytesSayBilevelOrColour) {
  SetWords(CI_TYPE_RTL, {0, 300, 0, 0, 0});
  for (bool bilevel : {true, false}) {
    const ci_pixdesc d = bilevel ? Desc(CI_KIND_BILEVEL, CI_FORM_PACKED) : Desc(CI_KIND_COLOUR, CI_FORM_RGB);
    const Bytes out = Write(d, {Bytes(6, 0xFF)});
    std::vector<Token> tokens;
    ASSERT_TRUE(ParsePcl(out, tokens));
    const auto config = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.text == "*v6W"; });
    ASSERT_NE(config, tokens.end());
    EXPECT_EQ(bilevel ? Bytes({0, 0, 1, 8, 8, 8}) : Bytes({0, 3, 8, 8, 8, 8}), config->data);
  }
}

TEST_F(RtlTest, GreyImageGetsTheEightGreyPaletteAndThreeBitPlanes) {
  // Grey reaches the writer as grey only through the dispatcher (the
  // channel turns it into colour for this type).
  SetWords(CI_TYPE_RTL, {0, 300, 1, 3, 0});
  const Bytes grey = {0, 32, 64, 96, 128, 160, 192, 224, 255, 0x3F, 0, 0};
  const Bytes out = Dispatch(Desc(CI_KIND_GREY), {grey});
  const Raster r = DecodeRaster(out);
  ASSERT_TRUE(r.ok);
  // Right after the start of the raster: black, six greys 36 apart, white.
  const std::string palette =
      "\x1B*r1A\x1B*v0a0b0c0I\x1B*v36a36b36c1I\x1B*v72a72b72c2I\x1B*v108a108b108c3I\x1B*v144a144b144c4I"
      "\x1B*v180a180b180c5I\x1B*v216a216b216c6I\x1B*v255a255b255c7I\x1B*b";
  EXPECT_NE(std::string::npos, Str(out).find(palette));
  // One row (the last, unmarked for grey): planes of bits 7, 6 and 5; the
  // trailing black pixels are dropped.
  ASSERT_EQ(1u, r.rows.size());
  ASSERT_EQ(3u, r.rows[0].size());
  EXPECT_EQ(Bytes({0b00001111, 0b10000000}), r.rows[0][0]);  // bit 7: 128 and up
  EXPECT_EQ(Bytes({0b00110011, 0b10000000}), r.rows[0][1]);  // bit 6
  EXPECT_EQ(Bytes({0b01010101, 0b11000000}), r.rows[0][2]);  // bit 5 (0x3F has it)
}

// ---------------------------------------------------------------------------
// Row coders.

struct CoderCase {
  const char* name;
  int method;
  Bytes row;
  Bytes coded;
};

Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Counting(int n, int from) {
  Bytes out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(from + i));
  return out;
}

int Code(int method, const Bytes& row, Bytes& out, Bytes* seed = nullptr) {
  out.assign(size_t(rtl_coded_room(int64_t(row.size()))), 0);
  Bytes zero(row.size(), 0);
  int n = 0;
  switch (method) {
    case 1: n = rtl_rle(row.data(), int(row.size()), out.data()); break;
    case 2: n = rtl_packbits(row.data(), int(row.size()), out.data()); break;
    default: n = rtl_delta(row.data(), seed ? seed->data() : zero.data(), int(row.size()), out.data()); break;
  }
  out.resize(size_t(n));
  return n;
}

TEST(RtlCoders, CountsThatWouldBe26AreCodedAnotherWay) {
  const CoderCase cases[] = {
      {"300 equal bytes: 256 and 44", 1, Repeat(300, 7), {255, 7, 43, 7}},
      {"a run of 27: 1 and 26", 1, Repeat(27, 7), {0, 7, 25, 7}},
      {"256 and a run of 27", 1, Repeat(283, 7), {255, 7, 0, 7, 25, 7}},
      {"byte 26 sent as 24", 1, {26, 26, 1}, {1, 24, 0, 1}},
      {"literal of 27: 19 and 8", 2, Counting(27, 30), Concat({{18}, Counting(19, 30), {7}, Counting(8, 49)})},
      {"two equal bytes at the end repeat", 2, {5, 5}, {255, 5}},
      {"two equal bytes inside a literal stay literal", 2, {5, 5, 1, 2}, {3, 5, 5, 1, 2}},
      {"two equal bytes before more repeats", 2, {5, 5, 7, 7}, {255, 5, 255, 7}},
      {"repeat of 26 sent as 25", 2, Repeat(3, 26), {254, 25}},
      {"literal 26 sent as 25", 2, {26, 1}, {1, 25, 1}},
      {"runs of 128 at most", 2, Repeat(200, 9), {129, 9, 185, 9}},
      {"one byte at offset 26: command 57 and one more byte", 3, Concat({Repeat(26, 0), {7}}), {57, 0, 7}},
      {"last offset byte 26: one byte earlier", 3, Concat({Repeat(57, 0), {7}}), {63, 25, 0, 7}},
      {"data byte 26 sent as 24", 3, {26}, {0, 24}},
      {"eight bytes a command, then offset 0", 3, Repeat(9, 1), {224, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
      {"offset 31 and more", 3, Concat({Repeat(31 + 255, 0), {4}}), {31, 255, 0, 4}},
  };
  for (const CoderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    Code(c.method, c.row, out);
    EXPECT_EQ(c.coded, out);
  }
}

TEST(RtlCoders, DeltaRowCodesOnlyTheChangesAndUpdatesItsSeed) {
  Bytes seed = {1, 2, 3, 4, 5, 6};
  const Bytes row = {1, 9, 3, 4, 5, 8};
  Bytes out;
  Code(3, row, out, &seed);
  EXPECT_EQ(Bytes({1, 9, 3, 8}), out);  // offset 1 one byte, offset 3 one byte
  EXPECT_EQ(row, seed);
  // The same row again codes nothing.
  Code(3, row, out, &seed);
  EXPECT_EQ(Bytes(), out);
}

// Rows that make the coders meet every boundary: long and short runs of
// every length around 2, 27, 128 and 256, the byte 26 in runs and alone,
// noise.
std::vector<Bytes> AwkwardRows() {
  std::vector<Bytes> rows;
  std::mt19937 rng(26);
  for (int r = 0; r < 200; ++r) {
    Bytes row;
    const int pieces = 1 + int(rng() % 40);
    for (int p = 0; p < pieces; ++p) {
      static const int kLengths[] = {1, 2, 3, 8, 9, 26, 27, 28, 31, 57, 127, 128, 129, 155, 256, 257, 283, 300};
      const int n = kLengths[rng() % (sizeof kLengths / sizeof kLengths[0])];
      const uint8_t b = rng() % 3 == 0 ? 26 : static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 3 + 24);
      if (rng() % 2) {
        row.insert(row.end(), size_t(n), b);
      } else {
        for (int k = 0; k < n; ++k) row.push_back(rng() % 5 == 0 ? 26 : static_cast<uint8_t>(rng()));
      }
    }
    rows.push_back(row);
  }
  return rows;
}

Bytes Replaced(Bytes row, uint8_t stand) {
  for (uint8_t& b : row)
    if (b == 26) b = stand;
  return row;
}

TEST(RtlCoders, CodedRowsHoldNo26AndDecodeToTheRow) {
  const std::vector<Bytes> rows = AwkwardRows();
  for (int method : {1, 2, 3}) {
    SCOPED_TRACE(method);
    Bytes seed(1 << 14, 0);
    Bytes printer(seed.size(), 0);  // the seed as a printer decodes it
    for (size_t i = 0; i < rows.size(); ++i) {
      Bytes row = rows[i];
      row.resize(method == 3 ? seed.size() : row.size(), 0);
      Bytes out;
      const int n = Code(method, row, out, &seed);
      ASSERT_GE(rtl_coded_room(int64_t(row.size())), n);
      ASSERT_EQ(out.end(), std::find(out.begin(), out.end(), 26)) << "row " << i;
      const Bytes want = Replaced(row, method == 2 ? 25 : 24);
      if (method == 1) {
        EXPECT_EQ(want, DecodeRle(out)) << "row " << i;
      }
      if (method == 2) {
        EXPECT_EQ(want, DecodePackBits(out)) << "row " << i;
      }
      if (method == 3) {
        ApplyDelta(out, printer);
        EXPECT_EQ(want, printer) << "row " << i;
        EXPECT_EQ(want, seed) << "row " << i;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Whole images.

// The rows the plotter is to print for a bilevel image: ink bits of every
// line, the byte 26 as its stand-in, the mark in the last row's first pixel.
std::vector<Bytes> ExpectedInk(const std::vector<std::vector<int>>& img, uint8_t stand) {
  std::vector<Bytes> rows;
  for (const auto& line : img) rows.push_back(Replaced(InkBits(line, (line.size() + 7) / 8), stand));
  rows.back()[0] |= 0x80;
  return rows;
}

std::vector<std::vector<int>> DrawingWith26() {
  auto img = Drawing(100, 60);
  // Pixels 3, 4 and 6 of a byte: the ink byte 26.
  for (int x : {51, 52, 54}) img[20][size_t(x)] = 1, img[21][size_t(x)] = 1;
  return img;
}

TEST_F(RtlTest, BilevelImagesDecodeBackForEveryMethod) {
  const auto img = DrawingWith26();
  for (int method : {0, 1, 2, 3}) {
    SCOPED_TRACE(method);
    SetWords(CI_TYPE_RTL, {13, 300, method, 0, 0});
    const Bytes out = Write(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), BilevelLines(img));
    const Raster r = DecodeRaster(out);
    ASSERT_TRUE(r.ok);
    const std::vector<Bytes> want = ExpectedInk(img, method == 2 ? 25 : 24);
    ASSERT_EQ(want.size(), r.rows.size());
    for (size_t y = 0; y < want.size(); ++y) {
      Bytes got = r.rows[y][0];
      got.resize(want[y].size(), 0);  // trailing white bytes are not sent
      EXPECT_EQ(want[y], got) << "row " << y;
    }
    if (method == 0) continue;
    for (const Token& t : r.tokens) {
      if (t.escape && t.group == 'b' && t.letter == 'W') {
        EXPECT_EQ(t.data.end(), std::find(t.data.begin(), t.data.end(), 26)) << "no byte 26 in coded data";
      }
    }
  }
}

TEST_F(RtlTest, RunLengthLinesArePrintedAsTheirPixels) {
  SetWords(CI_TYPE_RTL, {0, 300, 2, 0, 0});
  const auto img = Drawing(40, 6);
  std::vector<Bytes> lines;
  for (const auto& row : img) {
    std::vector<std::pair<bool, int>> runs;
    for (size_t x = 0; x < row.size(); ++x) {
      if (runs.empty() || runs.back().first != !row[x]) runs.push_back({!row[x], 0});
      ++runs.back().second;
    }
    Bytes bytes;
    for (auto [white, n] : runs) bytes.push_back(static_cast<uint8_t>((white ? 0x80 : 0) | n));
    lines.push_back(bytes);
  }
  const Raster r = DecodeRaster(Write(Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), lines));
  const std::vector<Bytes> want = ExpectedInk(img, 25);
  ASSERT_EQ(want.size(), r.rows.size());
  for (size_t y = 0; y < want.size(); ++y) {
    Bytes got = r.rows[y][0];
    got.resize(want[y].size(), 0);
    EXPECT_EQ(want[y], got) << "row " << y;
  }
}

TEST_F(RtlTest, RowsFollowThePrintScale) {
  SetWords(CI_TYPE_RTL, {0, 300, 0, 0, 0});
  // Three lines of 8 pixels, black at pixels 0-1, 2-3 and 6-7.
  const std::vector<Bytes> lines = {{0x3F}, {0xCF}, {0xFC}};
  struct Case {
    int32_t scale;
    std::vector<Bytes> rows;
  };
  const Case cases[] = {
      // Doubled: every line twice (the last once), every pixel twice.
      {20000, {{0xF0}, {0xF0}, {0x0F}, {0x0F}, {0x80, 0x0F}}},
      // Halved: line 0 has row 0, lines 1 and 2 share row 1 (their black merged).
      {5000, {{0x80}, {0xD0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    SetScale(c.scale);
    const Raster r = DecodeRaster(Write(Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), lines));
    ASSERT_EQ(c.rows.size(), r.rows.size());
    for (size_t y = 0; y < c.rows.size(); ++y) EXPECT_EQ(c.rows[y], r.rows[y][0]) << "row " << y;
  }
}

TEST_F(RtlTest, CcittModeSendsOneBlockAfterTheRowCount) {
  SetWords(CI_TYPE_RTL, {0, 300, 8, 0, 0});
  // 300 pixels in lines of 38 bytes: the rows are coded 300 pixels wide.
  const auto img = Drawing(300, 40);
  const std::string path = Path("ccitt.rtl");
  ASSERT_EQ(0, WriteSized(path, CI_TYPE_RTL, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), BilevelLines(img), 300));
  const Bytes out = ReadAll(path);
  std::vector<Token> tokens;
  ASSERT_TRUE(ParsePcl(out, tokens));
  // The header ends with the method and render; then the row count, the
  // start of the raster and one transfer.
  std::vector<std::string> tail;
  for (const Token& t : tokens) tail.push_back(t.escape ? t.text : "text:" + t.text);
  const std::vector<std::string> end = {"*t5J", "*r40T", "*r1A", tail[tail.size() - 4], "*rC", "%0B", "text:;PG;"};
  ASSERT_GE(tail.size(), end.size());
  EXPECT_EQ(end, std::vector<std::string>(tail.end() - long(end.size()), tail.end()));
  const Token& block = tokens[tokens.size() - 4];
  ASSERT_EQ('b', block.group);
  ASSERT_EQ('W', block.letter);
  ASSERT_GE(block.data.size(), 4u);
  // The image width, big-endian, then the rows coded in two dimensions.
  EXPECT_EQ(Bytes({0, 0, 0x01, 0x2C}), Bytes(block.data.begin(), block.data.begin() + 4));
  struct Decoder : g4_decoder {
    ~Decoder() { g4_decoder_free(*this); }
  } dec;
  g4_source_memory(dec.src, block.data.data() + 4, int64_t(block.data.size()) - 4, false);
  ASSERT_TRUE(g4_decoder_start(dec, 300));
  for (size_t y = 0; y < img.size(); ++y) {
    ASSERT_EQ(0, g4_decoder_line(dec)) << "row " << y;
    Bytes runs(400);
    const int n = g4_line_runs(dec.reference, 0, runs.data(), int(runs.size()));
    const g4test::Pixels px = g4test::pixelsOfRuns(runs.data(), n);
    ASSERT_EQ(300u, px.size());
    for (size_t x = 0; x < px.size(); ++x) ASSERT_EQ(img[y][x], px[x] ? 0 : 1) << "row " << y << " pixel " << x;
  }
  EXPECT_EQ(-1, g4_decoder_line(dec)) << "the end of facsimile block";
}

TEST_F(RtlTest, ScreenedColourSendsBlackYellowMagentaCyan) {
  SetWords(CI_TYPE_RTL, {0, 300, 0, -1, 0});
  // Pure cyan, then pure black: each inks its own plane only.
  const Bytes cyan = {0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255,
                      0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255};
  const Bytes black(24, 0);
  const Raster r = DecodeRaster(Write(Desc(CI_KIND_COLOUR, CI_FORM_RGB), {cyan, black}));
  ASSERT_TRUE(r.ok);
  std::vector<char> letters;
  for (const Token& t : r.tokens)
    if (t.escape && t.group == 'b' && (t.letter == 'V' || t.letter == 'W')) letters.push_back(t.letter);
  ASSERT_EQ(8u, letters.size());
  EXPECT_EQ(std::vector<char>({'V', 'V', 'V', 'W', 'V', 'V', 'V', 'W'}), letters);
  ASSERT_EQ(2u, r.rows.size());
  auto inked = [](const Bytes& plane) { return std::any_of(plane.begin(), plane.end(), [](uint8_t b) { return b; }); };
  // Order sent: black, yellow, magenta, cyan.
  EXPECT_FALSE(inked(r.rows[0][0]));
  EXPECT_FALSE(inked(r.rows[0][1]));
  EXPECT_FALSE(inked(r.rows[0][2]));
  EXPECT_EQ(Bytes({0xFF}), r.rows[0][3]);
  // The last row: its first pixel marked 255, 255, 0 (yellow ink), the rest black.
  EXPECT_EQ(Bytes({0x7F}), r.rows[1][0]);
  EXPECT_EQ(Bytes({0x80}), r.rows[1][1]);
  EXPECT_FALSE(inked(r.rows[1][2]));
  EXPECT_FALSE(inked(r.rows[1][3]));
}

TEST_F(RtlTest, ScreeningWithoutAResolutionCountsTheLinesAs300Dpi) {
  // Lines of resolution 0 screened to 600 dpi: twice as wide and twice as
  // many rows (a division by the resolution would fail).
  SetWords(CI_TYPE_RTL, {0, 600, 0, -1, 0});
  const Raster r = DecodeRaster(Write(Desc(CI_KIND_COLOUR, CI_FORM_RGB), {Bytes(30, 0), Bytes(30, 0)}, -1, 0));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(4u, r.rows.size());
  // 20 pixels of black ink; the last line's two rows keep their first two
  // pixels for the mark (yellow).
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xF0}), r.rows[0][0]);
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xF0}), r.rows[1][0]);
  EXPECT_EQ(Bytes({0x3F, 0xFF, 0xF0}), r.rows[2][0]);
  EXPECT_EQ(Bytes({0x3F, 0xFF, 0xF0}), r.rows[3][0]);
}

TEST_F(RtlTest, WideColourRowsAtAnEnlargingScaleAreSentWhole) {
  // 20000 pixels at 300 %: source pixel i lands on 3 i, so a row runs to
  // pixel 59997: 179994 bytes, more than any fixed 128 KiB row holds.
  SetWords(CI_TYPE_RTL, {0, 300, 0, 0, 0});
  SetScale(30000);
  Bytes line(60000);
  for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i / 3 % 200 + 30);
  const Raster r = DecodeRaster(Write(Desc(CI_KIND_COLOUR, CI_FORM_RGB), {line, line}));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(4u, r.rows.size());  // line 0 three times, line 1 once
  for (size_t y = 0; y < r.rows.size(); ++y) {
    const Bytes& row = r.rows[y][0];
    ASSERT_EQ(179994u, row.size()) << "row " << y;
    for (size_t x = 1; x < 59998; ++x) {
      const uint8_t v = static_cast<uint8_t>((x + 2) / 3 % 200 + 30);
      ASSERT_EQ(v, row[3 * x]) << "row " << y << " pixel " << x;
    }
  }
}

TEST_F(RtlTest, RawLinesGoOutUnchanged) {
  const Bytes out = Write(Desc(CI_KIND_RAW), {Bin("\x1B"
                                                  "E abc"),
                                              Bin("def")});
  EXPECT_EQ(
      "\x1B"
      "E abcdef",
      Str(out));
}

}  // namespace
}  // namespace rastra_test
