// The Wicks & Wilson TIFF and ABB Group 4 writers: the fixed directory
// layouts, strips of 100 and 512 lines, the strip arrays behind the data,
// LONG sizes above 65535, 32-bit offsets, and libtiff and our TIFF reader
// reading the files back.
#include <sys/stat.h>

#include "formats/tiff/fixed_tiff.h"
#include "raster_test_util.h"
#include "formats/tiff/tif4.h"
#include "tiff_test_peer.h"
#include "formats/tiff/wwtiff.h"

namespace raster_test {
namespace {

using FixedTiffWriter = rastra_test::CoreTest;

// Writes bilevel images with the two fixed-layout TIFF writers and checks the files byte by byte,
// then through readers. The helpers at the top read numbers and directory fields straight from the
// file's bytes, so the layout checks do not lean on a TIFF library. Drawing makes the source
// lines, and ExpectReadBack and ExpectLibtiff compare them with what the project's reader and
// libtiff decode. The strip bookkeeping is also driven alone, at file positions around 4 GiB.
uint32_t Le16(const Bytes& b, size_t at) { return uint32_t(b[at] | (b[at + 1] << 8)); }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// A directory entry of the file's one IFD.
struct Field {
  uint32_t type = 0, count = 0, value = 0;
  bool found = false;
};
// Walks the directory whose offset stands at byte 4: a 2-byte entry count, then entries of 12
// bytes with the tag at 0, the type at 2, the count at 4 and the value at 8. A tag that is not
// there gives zeros with found left false.
Field FieldOf(const Bytes& f, uint16_t tag) {
  Field out;
  const uint32_t ifd = Le32(f, 4);
  const uint32_t n = Le16(f, ifd);
  for (uint32_t i = 0; i < n; ++i) {
    const size_t at = ifd + 2 + 12 * i;
    if (Le16(f, at) != tag) continue;
    out.type = Le16(f, at + 2);
    out.count = Le32(f, at + 4);
    // A single SHORT fills only the first two of the four value bytes, so only those are read. For
    // other fields the four bytes are either the value itself or the offset where the data lies.
    out.value = out.type == 3 && out.count == 1 ? Le16(f, at + 8) : Le32(f, at + 8);
    out.found = true;
  }
  return out;
}
// The values of a LONG field (inline for one, else at its offset).
std::vector<uint32_t> Longs(const Bytes& f, uint16_t tag) {
  const Field field = FieldOf(f, tag);
  // A missing field has count 0 and so gives a single 0, not an empty list.
  if (field.count <= 1) return {field.value};
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < field.count; ++i) out.push_back(Le32(f, field.value + 4 * i));
  return out;
}

// A drawing-like bilevel image: packed lines (1 = white) of `width` pixels.
std::vector<Bytes> Drawing(int width, int lines) {
  std::vector<Bytes> out;
  for (int y = 0; y < lines; ++y) {
    std::vector<int> black(size_t(width), 0);
    for (int x = 0; x < width; ++x) black[size_t(x)] = ((x * 7 + y * 3) % 23 < 4) || x == y % width;
    out.push_back(PackBlack(black));
  }
  return out;
}

// Our TIFF reader's pixels equal the source's.
void ExpectReadBack(const std::string& path, const std::vector<Bytes>& src, int width) {
  const ReadResult r = ReadImage(path, CI_TYPE_TIFF);
  ASSERT_EQ(src.size(), r.lines.size()) << "open error " << r.info.error << ", end " << r.end;
  for (size_t y = 0; y < src.size(); ++y) {
    Line in;
    in.desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
    in.bytes = src[y];
    // Only the first `width` pixels are compared, so the bits that pad the last byte may differ,
    // and the file may be wider than the source.
    ASSERT_EQ(BlackPixels(in, width), BlackPixels(r.lines[y], width)) << "line " << y;
  }
}

// libtiff's rows equal the source's packed bytes (inverted where white is 0).
void ExpectLibtiff(const std::string& path, const std::vector<Bytes>& src, int width, bool whiteIsZero) {
  const tiffpeer::Decoded d = tiffpeer::read(path);
  ASSERT_TRUE(d.ok) << tiffpeer::messages();
  ASSERT_EQ(uint32_t(width), d.width);
  ASSERT_EQ(src.size(), d.rows.size());
  for (size_t y = 0; y < src.size(); ++y) {
    Bytes want = src[y];
    // The row is filled up with white before the inversion, so that the padding turns over
    // together with the pixels.
    want.resize(d.rows[y].size(), 0xFF);
    if (whiteIsZero)
      for (uint8_t& b : want) b = uint8_t(~b);
    // Clears the bits past the width on both sides of the comparison. At 300 pixels the last byte
    // holds 4, so the mask is 0xF0; a width that is a multiple of 8 needs none.
    if (width % 8) want.back() &= uint8_t(0xFF << (8 - width % 8));
    Bytes got = d.rows[y];
    if (width % 8) got.back() &= uint8_t(0xFF << (8 - width % 8));
    ASSERT_EQ(want, got) << "row " << y;
  }
}

TEST_F(FixedTiffWriter, WicksWilsonLayoutAndTexts) {
  const std::string path = Path("ww.tif");
  const auto src = Drawing(64, 3);
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_TIFF_WW, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src, -1, 400));
  const Bytes f = ReadAll(path);
  // The file ends with the data: 278 bytes of header, directory, ratios and texts, then 3 lines of
  // 8 bytes, 302 in all. A single strip has its offset and byte count in the directory, so no
  // arrays follow.
  ASSERT_EQ(size_t(wwtiff_data_offset + 3 * 8), f.size());
  EXPECT_EQ((Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 17, 0}), Bytes(f.begin(), f.begin() + 10));
  // The directory starts at 8 with its 2-byte count, so its 17 entries end at 10 + 17 * 12 = 214,
  // where the offset of the next directory stands.
  EXPECT_EQ(0u, Le32(f, 214));  // next IFD
  EXPECT_EQ(400u, Le32(f, 218));
  EXPECT_EQ(1u, Le32(f, 222));
  EXPECT_EQ(400u, Le32(f, 226));
  EXPECT_EQ((Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}), Bytes(f.begin() + 234, f.begin() + 250));
  // The length is given because the texts hold zero bytes, at which a plain literal would end. The
  // three texts take 13 + 11 + 4 = 28 bytes from 250 on, which leads up to the data at 278.
  EXPECT_EQ(std::string("Brixal Image\0Brixal Ltd\0ZMK\0", 28), std::string(f.begin() + 250, f.begin() + 278));
  // For the texts and the ratios the value is a place in the file, such as 218 for the first
  // resolution. Rows per strip stays at 100 for an image of 3 lines, while the strip's byte count
  // gives the real 24.
  const struct {
    uint16_t tag;
    uint32_t type, count, value;
  } want[] = {{255, 3, 1, 1},   {256, 3, 1, 64},  {257, 3, 1, 3},   {259, 3, 1, 1},   {262, 3, 1, 1},
              {266, 3, 1, 1},   {270, 2, 13, 250}, {271, 2, 11, 263}, {272, 2, 4, 274}, {273, 4, 1, 278},
              {274, 3, 1, 1},   {278, 4, 1, 100}, {279, 4, 1, 24},  {282, 5, 1, 218}, {283, 5, 1, 226},
              {286, 5, 1, 234}, {287, 5, 1, 242}};
  for (const auto& w : want) {
    const Field got = FieldOf(f, w.tag);
    EXPECT_TRUE(got.found) << w.tag;
    EXPECT_EQ(w.type, got.type) << w.tag;
    EXPECT_EQ(w.count, got.count) << w.tag;
    EXPECT_EQ(w.value, got.value) << w.tag;
  }
}

TEST_F(FixedTiffWriter, WicksWilsonStripsOf100Lines) {
  const struct {
    int lines;
    std::vector<uint32_t> offsets, counts;
  } cases[] = {
      {100, {278}, {1300}},
      {101, {278, 278 + 1300}, {1300, 13}},
      {250, {278, 1578, 2878}, {1300, 1300, 650}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string path = Path("ww" + std::to_string(c.lines) + ".tif");
    const auto src = Drawing(101, c.lines);  // 13-byte lines
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_TIFF_WW, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.offsets, Longs(f, 273));
    EXPECT_EQ(c.counts, Longs(f, 279));
    if (c.offsets.size() > 1) {
      // Both arrays follow the data: offsets, then byte counts.
      const uint32_t end = wwtiff_data_offset + 13u * uint32_t(c.lines);
      EXPECT_EQ(end, FieldOf(f, 273).value);
      EXPECT_EQ(end + 4 * c.offsets.size(), FieldOf(f, 279).value);
      EXPECT_EQ(end + 8 * c.offsets.size(), f.size());
    }
    ExpectReadBack(path, src, 101);
    // The file's width is 13 * 8 = 104 pixels, so libtiff's rows are compared to 104, padding bits
    // included, while the source has only 101.
    if (tiffpeer::lib().ok()) ExpectLibtiff(path, src, 104, false);
  }
}

TEST_F(FixedTiffWriter, WicksWilsonWidthIsEightTimesTheFirstLinesBytes) {
  const std::string path = Path("w1001.tif");
  const auto src = Drawing(1001, 2);  // 126-byte lines
  // The width of 1001 that is passed in does not reach the directory: 126 bytes a line give 126 *
  // 8 = 1008.
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_TIFF_WW, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src, -1, 300, 1001));
  EXPECT_EQ(1008u, FieldOf(ReadAll(path), 256).value);
}

// Rows of a W&W file have the first line's length: another length is refused.
TEST_F(FixedTiffWriter, WicksWilsonLineOfAnotherLengthIsRefused) {
  const std::string path = Path("unstable.tif");
  // The second line has other pixels but the same 10 bytes and is fine; the third, with 11, is
  // what makes the write fail.
  const std::vector<Bytes> src = {Bytes(10, 0xFF), Bytes(10, 0x0F), Bytes(11, 0xFF)};
  EXPECT_EQ(ci_err(CI_E_WIDTH), WriteImage(path, CI_TYPE_TIFF_WW, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src));
}

// A white ABB strip of 8 lines: eight V0 codes (1 bits), EOFB, zero fill.
TEST_F(FixedTiffWriter, AbbWhiteStripIsV0CodesAndEofb) {
  const std::string path = Path("white.gr4");
  const std::vector<Bytes> src(8, Runs({{true, 100}}));
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_GR4, Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), src, -1, 200));
  const Bytes f = ReadAll(path);
  ASSERT_EQ(size_t(tif4_data_offset + 4), f.size());
  // Each white line equals the white line before it and costs one bit, so eight lines make 0xFF.
  // EOFB is twice eleven 0 bits and a 1, which gives 0x00, 0x10, 0x01. These 32 bits end on a byte
  // boundary.
  EXPECT_EQ((Bytes{0xFF, 0x00, 0x10, 0x01}), Bytes(f.begin() + tif4_data_offset, f.end()));
  EXPECT_EQ((Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 20, 0}), Bytes(f.begin(), f.begin() + 10));
  // The 20 entries end at 10 + 20 * 12 = 250. Two ratios of 8 bytes each follow from 254 on, so
  // the data starts at 270.
  EXPECT_EQ(0u, Le32(f, 250));
  EXPECT_EQ((Bytes{200, 0, 0, 0, 1, 0, 0, 0, 200, 0, 0, 0, 1, 0, 0, 0}), Bytes(f.begin() + 254, f.begin() + 270));
  const struct {
    uint16_t tag;
    uint32_t type, count, value;
  } want[] = {{254, 4, 1, 0}, {255, 3, 1, 1},   {256, 3, 1, 100}, {257, 3, 1, 8},   {258, 3, 1, 1},
              {259, 3, 1, 4}, {262, 3, 1, 0},   {263, 3, 1, 1},   {266, 3, 1, 1},   {273, 4, 1, 270},
              {274, 3, 1, 1}, {277, 3, 1, 1},   {278, 4, 1, 512}, {279, 4, 1, 4},   {280, 3, 1, 0},
              {281, 3, 1, 1}, {282, 5, 1, 254}, {283, 5, 1, 262}, {284, 3, 1, 1},   {296, 3, 1, 2}};
  for (const auto& w : want) {
    const Field got = FieldOf(f, w.tag);
    EXPECT_TRUE(got.found) << w.tag;
    EXPECT_EQ(w.type, got.type) << w.tag;
    EXPECT_EQ(w.count, got.count) << w.tag;
    EXPECT_EQ(w.value, got.value) << w.tag;
  }
}

// Line 513 starts a new T.6 stream from a white reference line: the second
// strip, made of the same lines as the first, codes to the same bytes.
TEST_F(FixedTiffWriter, AbbStripsOf512LinesEachAStreamOfItsOwn) {
  const auto strip = Drawing(300, 512);
  for (int lines : {512, 513, 1024}) {
    SCOPED_TRACE(lines);
    std::vector<Bytes> src;
    for (int y = 0; y < lines; ++y) src.push_back(strip[size_t(y % 512)]);
    const std::string path = Path("abb" + std::to_string(lines) + ".gr4");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_GR4, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src, -1, 300, 300));
    const Bytes f = ReadAll(path);
    const auto offsets = Longs(f, 273);
    const auto counts = Longs(f, 279);
    // Rounds up to whole strips: 512 lines give one, 513 and 1024 give two.
    ASSERT_EQ(size_t((lines + 511) / 512), offsets.size());
    ASSERT_EQ(offsets.size(), counts.size());
    EXPECT_EQ(uint32_t(tif4_data_offset), offsets[0]);
    // The strips follow one another without a gap, so each offset is the one before it plus that
    // strip's byte count.
    for (size_t s = 1; s < offsets.size(); ++s) EXPECT_EQ(offsets[s - 1] + counts[s - 1], offsets[s]);
    if (lines == 1024) {
      EXPECT_EQ(counts[0], counts[1]);
      EXPECT_TRUE(std::equal(f.begin() + offsets[0], f.begin() + offsets[0] + counts[0], f.begin() + offsets[1]));
    }
    if (lines == 513) {
      // The one line of the second stream: its coding opens the first one too.
      const Bytes one = {f.begin() + offsets[1], f.begin() + offsets[1] + counts[1]};
      // The last bytes mix the line's end with EOFB.
      ASSERT_GT(one.size(), 4u);
      // EOFB has 24 bits and at most 7 fill bits follow, so it touches no more than the last four
      // bytes. What stands before them codes the line alone and must match the start of the first
      // strip, whose first line is the same.
      EXPECT_TRUE(std::equal(one.begin(), one.end() - 4, f.begin() + offsets[0]));
    }
    ExpectReadBack(path, src, 300);
    if (tiffpeer::lib().ok()) ExpectLibtiff(path, src, 300, true);
  }
}

// ImageWidth and ImageLength are SHORT up to 65535 and LONG above; libtiff
// and our reader take both.
TEST_F(FixedTiffWriter, SizesAbove65535AreLong) {
  // The WW widths are multiples of 8, since that writer derives its width from whole bytes: 65528
  // is the largest that a SHORT can hold and 65536 the first that needs a LONG. Widths and lengths
  // cross the limit in separate cases, so each field is seen to choose its type by its own value.
  const struct {
    int type, width, lines;
    uint32_t widthType, lengthType;
  } cases[] = {
      {CI_TYPE_TIFF_WW, 65528, 2, 3, 3},  {CI_TYPE_TIFF_WW, 65536, 2, 4, 3}, {CI_TYPE_TIFF_WW, 8, 65535, 3, 3},
      {CI_TYPE_TIFF_WW, 8, 65536, 3, 4},  {CI_TYPE_GR4, 65535, 2, 3, 3},     {CI_TYPE_GR4, 70001, 2, 4, 3},
      {CI_TYPE_GR4, 16, 65537, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.width) + " x " + std::to_string(c.lines));
    const std::string path = Path("big.tif");
    std::vector<Bytes> src = Drawing(c.width, 2);
    while (int(src.size()) < c.lines) src.push_back(src[src.size() % 2]);
    ASSERT_EQ(0, WriteImage(path, c.type, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src, -1, 300, c.width));
    const Bytes f = ReadAll(path);
    EXPECT_EQ(c.widthType, FieldOf(f, 256).type);
    EXPECT_EQ(uint32_t(c.width), FieldOf(f, 256).value);
    EXPECT_EQ(c.lengthType, FieldOf(f, 257).type);
    EXPECT_EQ(uint32_t(c.lines), FieldOf(f, 257).value);
    ExpectReadBack(path, src, c.width);
    if (tiffpeer::lib().ok()) ExpectLibtiff(path, src, c.width, c.type == CI_TYPE_GR4);
  }
}

// A strip offset or byte count that 32 bits cannot hold fails with error 19
// instead of wrapping.
TEST_F(FixedTiffWriter, OffsetsPast4GiBAreRefused) {
  const std::string path = Path("sparse.bin");
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(nullptr, f);
  // The shift is done in 64 bits, as 1 << 32 does not fit a 32-bit int.
  const int64_t past = int64_t(1) << 32;
  {
    // Add takes the offset where a strip begins and measures it up to the file's current position.
    // Each case therefore first seeks to the strip's end. Seeking writes nothing, so positions
    // past 4 GiB cost no disk space.
    fixed_tiff::Strips strips;
    ASSERT_EQ(0, strips.Begin(f, 0));
    EXPECT_EQ(0, strips.Add(0));  // an empty strip at 0
    ASSERT_EQ(0, fseeko(f, past + 16, SEEK_SET));
    EXPECT_EQ(ci_err(CI_E_COMPLEX), strips.Add(0));     // 4 GiB + 16 bytes long
    EXPECT_EQ(ci_err(CI_E_COMPLEX), strips.Add(past));  // its offset
    ASSERT_EQ(0, fseeko(f, past - 1, SEEK_SET));
    // The strip starts at 4294967294 and is one byte long, so both numbers still fit in 32 bits.
    EXPECT_EQ(0, strips.Add(past - 2));  // the last that fit
    // The empty strip and the last one are counted; the two refused calls left no entry behind.
    EXPECT_EQ(2, strips.count());
  }
  std::fclose(f);
}

TEST_F(FixedTiffWriter, ToolsReadBothFiles) {
  TIFFPEER_REQUIRE_TOOL("tiffcp");
  TIFFPEER_REQUIRE_TOOL("tifftopnm");
  TIFFPEER_REQUIRE_TOOL("tiffinfo");
  // With 613 lines both writers need several strips, 7 of up to 100 lines and 2 of up to 512, and
  // 333 pixels leave the last byte partly used.
  const auto src = Drawing(333, 613);
  for (int type : {CI_TYPE_TIFF_WW, CI_TYPE_GR4}) {
    SCOPED_TRACE(type);
    const std::string path = Path("tool.tif"), plain = Path("plain.tif"), pbm = Path("plain.pbm");
    ASSERT_EQ(0, WriteImage(path, type, Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), src, -1, 300, 333));
    EXPECT_EQ(0, tiffpeer::run("tiffinfo -D '" + path + "' >/dev/null 2>&1"));
    // The file is first copied without compression, so that the conversion to PBM works on plain
    // rows.
    ASSERT_EQ(0, tiffpeer::run("tiffcp -c none '" + path + "' '" + plain + "' && tifftopnm '" + plain + "' > '" + pbm +
                               "' 2>/dev/null"));
    Pnm p;
    ASSERT_TRUE(ParsePnm(ReadAll(pbm), p));
    // The WW width is again whole bytes: 42 * 8 = 336.
    const int width = type == CI_TYPE_TIFF_WW ? 336 : 333;
    ASSERT_EQ(width, p.width);
    ASSERT_EQ(613, p.height);
    ASSERT_EQ('4', p.kind);
    const size_t row = size_t(p.RowBytes());
    // At 333 pixels the last byte holds 5, so the mask is 0xF8. At 336 all 8 bits are pixels and
    // the padding of the source is compared as white.
    const uint8_t mask = width % 8 ? uint8_t(0xFF << (8 - width % 8)) : 0xFF;
    Bytes want, got = p.data;
    for (const Bytes& line : src) {
      Bytes r = line;
      r.resize(row, 0xFF);
      for (uint8_t& b : r) b = uint8_t(~b);  // P4: 1 is black
      want.insert(want.end(), r.begin(), r.end());
    }
    for (size_t y = 0; y < size_t(p.height); ++y) {
      // Masks the last byte of each row in both images, because the padding bits of a PBM row
      // carry no pixels.
      want[y * row + row - 1] &= mask;
      got[y * row + row - 1] &= mask;
    }
    EXPECT_EQ(want, got);
  }
}

}  // namespace
}  // namespace raster_test
