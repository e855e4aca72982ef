// The SCN writer: line codes, the header and the line table as golden
// bytes, round trips through the SCN reader, and the 16-bit line count.
#include "formats/cad/scn.h"

#include "hrf_scn_fixtures.h"

namespace raster_test {
namespace {

using ScnWriter = rastra_test::CoreTest;

const ci_pixdesc kPacked = rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);

// scn_encode is given no buffer size, so the caller has to provide enough room: two bytes for each
// input byte and two more. The returned length then cuts the buffer to the codes really written.
Bytes Coded(const Bytes& in) {
  Bytes out(2 * in.size() + 2);
  out.resize(size_t(scn_encode(in.data(), int(in.size()), out.data())));
  return out;
}

TEST(ScnEncode, CodesOfTheFormat) {
  struct Case {
    const char* name;
    Bytes in;
    Bytes out;
  };
  Bytes longLiteral(40, 0x5A);
  Bytes longLiteralCode = {0xA0, 40};
  longLiteralCode.insert(longLiteralCode.end(), longLiteral.begin(), longLiteral.end());
  // A run code holds up to 13 bits of count when bit 0x20 is set: 0x3F 0xFF is 8191 black bytes,
  // so 8192 needs a further 0x01. White runs add 0xC0 and literals 0x80. An edge byte is coded by
  // its shift k: 0xFF << k gives 0x40 + 2k (0xF0, k = 4, gives 0x48) and (1 << k) - 1 gives 0x60 +
  // 2k (0x0F gives 0x68).
  const Case cases[] = {
      {"100 white bytes", Bytes(100, 0xFF), {0xE0, 0x64}},
      {"20 black bytes", Bytes(20, 0x00), {0x14}},
      {"white, edge, black", {0xFF, 0xF0, 0x00, 0x00}, {0xC1, 0x48, 0x02}},
      {"left and right edges", {0xFE, 0x80, 0x01, 0x7F}, {0x42, 0x4E, 0x62, 0x6E}},
      {"a literal ends before an edge byte", {0x12, 0x34, 0x0F, 0x56}, {0x82, 0x12, 0x34, 0x68, 0x81, 0x56}},
      {"a long literal", longLiteral, longLiteralCode},
      {"a run past 13 bits is split", Bytes(8192, 0x00), {0x3F, 0xFF, 0x01}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, Coded(c.in)) << c.name;
}

TEST_F(ScnWriter, ThreeLinesGiveTheHeaderAndAFourEntryTable) {
  const std::vector<Bytes> lines = {Bytes(4, 0xFF), {0xFF, 0xF0, 0x00, 0x00}, {0x12, 0x34, 0x56, 0x78}};
  const std::string path = Path("three.scn");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_SCN, kPacked, lines, -1, 406));
  const Bytes f = ReadAll(path);
  Bytes expect(128, 0xAA);
  // Bytes 0 to 3 hold the table's offset, 137: the header and the 1, 3 and 5 coded bytes of the
  // lines. The line count and the bytes per line follow as 16-bit values, low byte first.
  const uint8_t head[8] = {128 + 1 + 3 + 5, 0, 0, 0, 3, 0, 4, 0};
  std::copy(head, head + 8, expect.begin());
  expect[122] = 1;
  expect[123] = 0;
  expect[124] = uint8_t(406 & 0xFF);
  expect[125] = uint8_t(406 >> 8);
  const Bytes body = {0xC4, 0xC1, 0x48, 0x02, 0x84, 0x12, 0x34, 0x56, 0x78};
  expect.insert(expect.end(), body.begin(), body.end());
  // The table: the starts of the three lines, then its own offset.
  for (uint32_t o : {128u, 129u, 132u, 137u})
    expect.insert(expect.end(), {uint8_t(o), uint8_t(o >> 8), uint8_t(o >> 16), uint8_t(o >> 24)});
  EXPECT_EQ(expect, f);
}

TEST_F(ScnWriter, ImagesReadBackAndMatchTheReaderFixture) {
  Noise noise(11);
  std::vector<Bytes> lines;
  for (int y = 0; y < 40; ++y) {
    Bytes l(57);
    for (auto& b : l) b = y % 3 == 0 ? noise.Next() : (noise.Next() & 1 ? 0xFF : uint8_t(0xFF << (y % 8)));
    lines.push_back(l);
  }
  lines.push_back(Bytes(57, 0x00));
  const std::string path = Path("noise.scn");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_SCN, kPacked, lines, -1, 200));
  // The reader tests' generator makes the same file.
  ScnSpec s;
  s.lines = lines;
  s.resolution = 200;
  EXPECT_EQ(MakeScn(s), ReadAll(path));
  const ReadResult r = ReadImage(path, CI_TYPE_SCN);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(57 * 8, r.info.width);
  EXPECT_EQ(200, r.info.resolution);
  ASSERT_EQ(lines.size(), r.lines.size());
  for (size_t y = 0; y < lines.size(); ++y) EXPECT_EQ(lines[y], r.lines[y].bytes) << "line " << y;
}

TEST_F(ScnWriter, Line65536IsRefusedAndTheCountStays) {
  const Repeated r = WriteRepeated(Path("long.scn"), CI_TYPE_SCN, kPacked, Bytes{0xFF, 0x00}, 65536);
  EXPECT_EQ(65535, r.taken);
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), r.refused);
  EXPECT_EQ(0, r.closed);
  const Bytes f = ReadAll(Path("long.scn"));
  ASSERT_GE(f.size(), 128u);
  EXPECT_EQ(65535, f[4] | (f[5] << 8));
  const ReadResult back = ReadImage(Path("long.scn"), CI_TYPE_SCN);
  EXPECT_EQ(65535u, back.lines.size());
}

TEST_F(ScnWriter, AFirstLineWiderThanTheHeaderHoldsIsRefused) {
  // The header has two bytes for the bytes per line, and 65536 is one more than they can hold.
  const Repeated r = WriteRepeated(Path("wide.scn"), CI_TYPE_SCN, kPacked, Bytes(65536, 0xFF), 1);
  EXPECT_EQ(0, r.taken);
  EXPECT_EQ(ci_err(CI_E_COMPLEX), r.refused);
}

}  // namespace
}  // namespace raster_test
