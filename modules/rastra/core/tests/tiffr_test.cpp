// The TIFF reader: what the writer writes, what tiffcp writes, and crafted
// files for the tags, polarity, predictor, tiles and damaged tables.
#include "formats/tiff/tiffr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "codecs/grp4.h"
#include "tiff_test_peer.h"
#include "tiff_test_util.h"

using namespace g4test;
using rastra_test::Bytes;
using rastra_test::ReadAll;
using rastra_test::WriteAll;

namespace {

// An image as the reader delivers it: bilevel lines as pixels (1 white),
// other lines as their bytes.
struct Read {
  int error = 0;  // what ended the reading (-1 at the end)
  o_i info{};
  std::vector<Bytes> rows;
  std::vector<ci_pixdesc> descs;
};

// Opens, reads to the end and closes a file. A refusal at the open leaves rows empty and puts the
// open request's error in the same field as a later read error, so a test can check `error`
// without knowing which stage refused the file.
Read readAll(const std::string& path, int type = CI_TYPE_TIFF) {
  Read r;
  r.info = openRead(path, type);
  if (r.info.handle != CI_HANDLE_READ) {
    r.error = r.info.error;
    return r;
  }
  // Three bytes a pixel hold an RGB line, and the fixed 1024 bytes leave room when the image is
  // narrow: 47 pixels give 141 + 1024 = 1165 bytes.
  LineBuffer b(size_t(r.info.width) * 3 + 1024);
  const std::vector<uint8_t>& buffer = b.bytes;
  for (;;) {
    ci_rline& line = b.line;
    // Bounds the loop if the reader never reports an end. The error then stays 0, so a test that
    // expects -1 fails as well.
    if (r.rows.size() >= size_t(rastra_test::kMostLines)) {
      ADD_FAILURE() << rastra_test::kReaderDidNotEnd;
      break;
    }
    if (ci_read(&line) != 1) {
      r.error = line.error;
      break;
    }
    r.descs.push_back(line.pixdesc);
    if (line.pixdesc.kind == CI_KIND_BILEVEL)
      r.rows.push_back(pixelsOfLine(line, r.info.width));
    else
      r.rows.push_back(Bytes(buffer.begin(), buffer.begin() + line.length));
  }
  ci_close(CI_HANDLE_READ);
  return r;
}

// Brings each line to exactly `width` pixels. A bilevel line can arrive padded to whole bytes, as
// when 1001 pixels come back as 1008, and the surplus is dropped; a shorter line is filled with 1,
// white. The rows are taken by value, so the caller's stay as read.
std::vector<Bytes> cut(std::vector<Bytes> rows, size_t width) {
  for (Bytes& r : rows) r.resize(width, 1);
  return rows;
}

// Gives the index of the first unequal row, or -1 when both lists agree in content and length. If
// one list is the start of the other, the result is the shorter length: 3 rows against the same 3
// and 2 more give 3.
int firstRowDifference(const std::vector<Bytes>& a, const std::vector<Bytes>& b) {
  for (size_t y = 0; y < a.size() && y < b.size(); ++y)
    if (a[y] != b[y]) return int(y);
  return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

class TiffReader : public rastra_test::CoreTest {
 protected:
  // Must run before write(), whose open request carries no strip, tile or compression choice. A
  // failed ASSERT here or in write() leaves only the helper, so the test body goes on after it.
  static void setOptions(int rowsPerStrip, int compression, int tiled = 0, int tw = 256, int tl = 256,
                         int order = 0) {
    ci_ioctl_cmd cmd{};
    cmd.type = CI_TYPE_TIFF;
    // The order of the words is the interface: rows per strip, compression selector, -1, tiled
    // flag, tile width, tile length, byte order (1 for big-endian).
    const int32_t w[7] = {rowsPerStrip, compression, -1, tiled, tw, tl, order};
    std::copy(w, w + 7, cmd.words);
    ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
  }
  // Writes rows of one descriptor through the writing channel.
  static void write(const std::string& path, const ci_pixdesc& desc, const std::vector<Bytes>& rows) {
    o_i req{};
    req.path = path.c_str();
    req.type = CI_TYPE_TIFF;
    req.mode = CI_MODE_WRITE;
    req.height = int(rows.size());
    ASSERT_EQ(ci_open(&req), 1);
    for (const Bytes& row : rows) {
      // The row comes without a terminator, so a zero is appended to a copy. It counts in the
      // capacity but not in the length.
      Bytes copy = row;
      copy.push_back(0);
      ci_line line{};
      line.handle = CI_HANDLE_WRITE;
      // ReadsWhatTheWriterWrites expects this same 200 back from the reader; change both together.
      line.resolution = 200;
      line.pixdesc = desc;
      line.length = int(row.size());
      line.buffer = copy.data();
      line.capacity = int(copy.size());
      ASSERT_EQ(ci_write(&line), 1) << line.error;
    }
    ASSERT_EQ(ci_close(CI_HANDLE_WRITE), 0);
  }
  // Counts the files whose names start with "rastra" in the directory named by TMP, or in /tmp if
  // that is unset. The count is absolute, so a test that expects 0 needs a directory with no such
  // file left from elsewhere.
  static int tempFiles() {
    int n = 0;
    const char* tmp = std::getenv("TMP");
    for (const auto& e : std::filesystem::directory_iterator(tmp ? tmp : "/tmp"))
      if (e.path().filename().string().rfind("rastra", 0) == 0) ++n;
    return n;
  }
};

// For a bilevel source `rows` holds run lengths and `pixels` one byte a pixel, so the two differ;
// for the other kinds both hold the same bytes.
struct Source {
  const char* name;
  ci_pixdesc desc{};
  std::vector<Bytes> rows;  // as written
  std::vector<Bytes> pixels;  // as the reader gives them back
  int width;
};

Source bilevelSource(int width, int height, unsigned seed) {
  Source s{"bilevel", {}, {}, {}, width};
  s.desc.kind = CI_KIND_BILEVEL;
  s.desc.form = CI_FORM_RUNS;
  for (const Pixels& px : drawing(width, height, seed)) {
    Bytes runs = runsOf(px);
    // Drops the terminator that runsOf puts last, because write() adds its own behind the stated
    // length.
    runs.pop_back();
    s.rows.push_back(runs);
    s.pixels.push_back(px);
  }
  return s;
}

Source bytesSource(const char* name, int kind, int palkind, int width, int height) {
  Source s{name, {}, {}, {}, width};
  s.desc.kind = kind;
  s.desc.form = kind == CI_KIND_COLOUR ? CI_FORM_RGB : 0;
  s.desc.palkind = palkind;
  // The palette is filled for every kind, though only palette sources have it checked. Its
  // channels differ, so swapped ones would show: entry 7 is 248, 7, 21. The third channel wraps
  // past entry 85, where 86 * 3 = 258 is stored as 2.
  for (int i = 0; i < 256; ++i) {
    s.desc.palette[i][0] = uint8_t(255 - i);
    s.desc.palette[i][1] = uint8_t(i);
    s.desc.palette[i][2] = uint8_t(i * 3);
  }
  // Bytes in a row: two pixels a byte for a 16-entry palette, rounded up (38 pixels take 19),
  // three bytes a pixel for RGB without a palette (47 take 141), otherwise one byte a pixel.
  const int bytes = palkind == CI_PAL_16 ? (width + 1) / 2 : (kind == CI_KIND_COLOUR && !palkind ? 3 * width : width);
  for (int y = 0; y < height; ++y) {
    Bytes row(static_cast<size_t>(bytes), 0);
    // The product term makes rows differ by more than a constant step, so a row from the wrong
    // place is unlikely to pass. For x = 14 and y = 3 the value is 126 + 15 + 1 * 3 = 144.
    for (int x = 0; x < bytes; ++x) row[size_t(x)] = uint8_t((x * 9 + y * 5 + (x % 13) * (y % 7)) & 0xFF);
    s.rows.push_back(row);
    s.pixels.push_back(row);
  }
  return s;
}

}  // namespace

TEST_F(TiffReader, ReadsWhatTheWriterWrites) {
  const std::vector<Source> sources = {
      bilevelSource(1001, 70, 1),
      bytesSource("grey", CI_KIND_GREY, 0, 90, 40),
      bytesSource("rgb", CI_KIND_COLOUR, 0, 47, 35),
      bytesSource("palette16", CI_KIND_COLOUR, CI_PAL_16, 38, 20),
      bytesSource("palette256", CI_KIND_COLOUR, CI_PAL_256, 41, 21),
  };
  for (const Source& s : sources)
    for (int selector = 0; selector <= 4; ++selector) {
      // Selectors 1 and 2 are Modified Huffman and T.6, which code only bilevel lines.
      if (s.desc.kind != CI_KIND_BILEVEL && (selector == 1 || selector == 2)) continue;
      for (int layout = 0; layout < 3; ++layout)
        for (int order : {0, 1}) {
          // Layout 0 is a single strip, 1 strips of 16 rows, 2 tiles of 32 x 16. The bilevel
          // source then has a short last strip (70 rows are 4 * 16 + 6) and a partly used last
          // tile in each row (1001 pixels are 31 * 32 + 9).
          setOptions(layout == 0 ? 0 : 16, selector, layout == 2 ? 1 : 0, 32, 16, order);
          const std::string path = Path("rt.tif");
          write(path, s.desc, s.rows);
          const Read r = readAll(path);
          const std::string what = std::string(s.name) + " selector " + std::to_string(selector) + " layout " +
                                   std::to_string(layout) + " order " + std::to_string(order);
          EXPECT_EQ(r.error, -1) << what;
          EXPECT_EQ(r.info.width, s.width) << what;
          EXPECT_EQ(r.info.resolution, 200) << what;
          const std::vector<Bytes> got =
              s.desc.kind == CI_KIND_BILEVEL ? cut(r.rows, size_t(s.width)) : r.rows;
          EXPECT_EQ(firstRowDifference(got, s.pixels), -1) << what;
          if (s.desc.palkind) {
            ASSERT_FALSE(r.descs.empty());
            EXPECT_EQ(r.descs[0].palkind, s.desc.palkind) << what;
            EXPECT_EQ(r.info.pixdesc.palette[7][0], s.desc.palette[7][0]) << what;
            EXPECT_EQ(r.info.pixdesc.palette[7][2], s.desc.palette[7][2]) << what;
          }
        }
    }
}

// tiffcp's coding, tiling and byte orders.
TEST_F(TiffReader, ReadsWhatTiffcpWrites) {
  TIFFPEER_REQUIRE_TOOL("tiffcp");
  const std::vector<Source> sources = {
      bilevelSource(999, 130, 2),
      bytesSource("grey", CI_KIND_GREY, 0, 120, 50),
      bytesSource("rgb", CI_KIND_COLOUR, 0, 61, 40),
      bytesSource("palette256", CI_KIND_COLOUR, CI_PAL_256, 70, 30),
  };
  // The input to tiffcp is one uncompressed strip, so the coding and layout under test come from
  // tiffcp alone.
  setOptions(0, 0);
  for (const Source& s : sources) {
    const std::string in = Path("in.tif"), out = Path("out.tif");
    write(in, s.desc, s.rows);
    std::vector<std::string> options = {"-c none", "-c lzw", "-c packbits", "-t", "-t -c lzw", "-B", "-L -c packbits"};
    if (s.desc.kind == CI_KIND_BILEVEL) {
      // The T.4 and T.6 codings apply only to bilevel images. With 7 rows a strip the 130 rows
      // make 19 strips, the last of 4 rows; with 5 rows they divide evenly into 26.
      options.insert(options.end(), {"-c g3", "-c g4", "-c g3 -t", "-c g4 -B", "-c g4 -r 7", "-c g3 -r 5"});
    } else if (s.desc.palkind == CI_PAL_NONE) {
      // The suffix :2 asks for horizontal differencing before LZW; here it is tried on grey and
      // RGB samples, not on palette indexes.
      options.push_back("-c lzw:2");
      options.push_back("-c lzw:2 -t");
    }
    for (const std::string& option : options) {
      // Removes the previous option's output, so that it cannot be read as the result of this one.
      std::filesystem::remove(out);
      ASSERT_EQ(tiffpeer::run("tiffcp " + option + " '" + in + "' '" + out + "' 2>/dev/null"), 0) << option;
      const Read r = readAll(out);
      EXPECT_EQ(r.error, -1) << s.name << " " << option;
      const std::vector<Bytes> got = s.desc.kind == CI_KIND_BILEVEL ? cut(r.rows, size_t(s.width)) : r.rows;
      EXPECT_EQ(firstRowDifference(got, s.pixels), -1) << s.name << " " << option;
    }
  }
}

TEST_F(TiffReader, StripsAndTemporaryTables) {
  // Without RowsPerStrip the image is one strip: no temporary files.
  const Bytes packed = {0x0F, 0xF0};
  Bytes data;
  for (int y = 0; y < 3; ++y) data.insert(data.end(), packed.begin(), packed.end());
  WriteAll(Path("one.tif"), tifftest::stripImage(16, 3, 1, 1, 1, data).build());
  // Opened by hand and not through readAll, because the temporary files have to be counted while
  // the channel is still open.
  o_i req{};
  const std::string one = Path("one.tif");
  req.path = one.c_str();
  req.type = CI_TYPE_TIFF;
  req.mode = CI_MODE_READ;
  ASSERT_EQ(ci_open(&req), 1);
  EXPECT_EQ(tempFiles(), 0);
  ci_close(CI_HANDLE_READ);
  const Read r = readAll(one);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[2], pixelsOfPacked(packed.data(), 16));
  // Several strips: the tables go to two temporary files until the close.
  setOptions(4, 4);
  write(Path("many.tif"), bilevelSource(64, 30, 3).desc, bilevelSource(64, 30, 3).rows);
  const std::string many = Path("many.tif");
  req.path = many.c_str();
  ASSERT_EQ(ci_open(&req), 1);
  EXPECT_EQ(tempFiles(), 2);
  ci_close(CI_HANDLE_READ);
  EXPECT_EQ(tempFiles(), 0);
}

TEST_F(TiffReader, PolarityOfTheCodings) {
  // One line of 8 pixels: white 3, black 5, coded MH; packed 0x1F.
  std::string bits = runString(true, {}, 3) + runString(false, {}, 5);
  // Pads with zeros to whole bytes, since the loop below converts eight digits at a time. In T.4
  // white 3 is 1000 and black 5 is 0011, which makes the bytes 0x83 and 0x00.
  bits.resize(16, '0');
  Bytes mh;
  for (size_t i = 0; i < bits.size(); i += 8) mh.push_back(uint8_t(std::stoi(bits.substr(i, 8), nullptr, 2)));
  const Pixels coded = {1, 1, 1, 0, 0, 0, 0, 0};
  struct Case {
    uint32_t compression, photometric;
    Bytes data;
    Pixels expect;
  };
  Pixels flipped = coded;
  for (uint8_t& p : flipped) p ^= 1;
  // Each pair of cases uses the same data with both photometric values, so only the polarity
  // differs. 0xE0 is 11100000: three white pixels and five black where 1 is white, the reverse
  // where 0 is white.
  const Case cases[] = {
      {2, 0, mh, coded},          // WhiteIsZero: the coder's white is white
      {2, 1, mh, flipped},        // BlackIsZero: runs inverted
      {1, 1, {0xE0}, coded},      // packed 1 white
      {1, 0, {0xE0}, flipped},    // packed 0 white: inverted
  };
  for (const Case& c : cases) {
    WriteAll(Path("p.tif"), tifftest::stripImage(8, 1, 1, c.compression, c.photometric, c.data).build());
    const Read r = readAll(Path("p.tif"));
    ASSERT_EQ(r.rows.size(), 1u) << c.compression << "/" << c.photometric;
    EXPECT_EQ(cut(r.rows, 8)[0], c.expect) << c.compression << "/" << c.photometric;
  }
  // A two-entry palette with a light entry 0: packed data inverted.
  tifftest::Builder b = tifftest::stripImage(8, 1, 1, 1, 3, {0xE0});
  // A ColorMap lists all reds, then all greens, then all blues. With two entries, indexes 0, 2 and
  // 4 are the three channels of entry 0, which becomes white while entry 1 stays black. The three
  // 1 bits of 0xE0 therefore read as black.
  std::vector<uint32_t> map(6, 0);
  map[0] = map[2] = map[4] = 0xFFFF;
  b.tag(320, 3, map);
  WriteAll(Path("pal.tif"), b.build());
  const Read r = readAll(Path("pal.tif"));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0], flipped);
  EXPECT_EQ(r.descs[0].kind, CI_KIND_BILEVEL);
}

TEST_F(TiffReader, ModifiedHuffmanLineOf1001EndsWithWhiteSeven) {
  setOptions(0, 1);
  // An all-black line, so the white run at its end can only come from padding to a whole byte:
  // 1001 pixels take 126 bytes, or 1008 pixels, 7 more than the image has.
  Pixels px(1001, 0);
  Bytes runs = runsOf(px);
  runs.pop_back();
  ci_pixdesc d{};
  d.kind = CI_KIND_BILEVEL;
  d.form = CI_FORM_RUNS;
  write(Path("mh.tif"), d, {runs});
  const std::string path = Path("mh.tif");
  const o_i req = openRead(path, CI_TYPE_TIFF);
  ASSERT_EQ(req.handle, CI_HANDLE_READ);
  LineBuffer b(64);
  ci_rline& line = b.line;
  std::vector<uint8_t>& buffer = b.bytes;
  ASSERT_EQ(ci_read(&line), 1);
  ASSERT_GT(line.length, 1);
  // The last run byte is a white run of 7, with the colour in the high bit and the length below
  // it. The length reported for the line excludes any terminator, so this index is the last run.
  EXPECT_EQ(buffer[size_t(line.length - 1)], 0x87);
  EXPECT_EQ(pixelsOfRuns(buffer.data(), line.length).size(), 1008u);
  ci_close(CI_HANDLE_READ);
}

TEST_F(TiffReader, ColorMapSizes) {
  // An 8-bit image has 256 palette entries; one map is shorter than that and the other longer.
  for (uint32_t perChannel : {16u, 300u}) {
    tifftest::Builder b = tifftest::stripImage(4, 1, 8, 1, 3, {0, 1, 2, 15});
    std::vector<uint32_t> map;
    for (uint32_t c = 0; c < 3; ++c)
      for (uint32_t i = 0; i < perChannel; ++i) map.push_back(((i + c * 10) & 0xFF) << 8);
    b.tag(320, 3, map);
    WriteAll(Path("map.tif"), b.build());
    const Read r = readAll(Path("map.tif"));
    ASSERT_EQ(r.error, -1) << perChannel;
    // Entries the map does not supply must read as zero, here 16 to 255 for the short map; entries
    // past 255 of the long map are ignored.
    const uint32_t filled = std::min(perChannel, 256u);
    for (uint32_t i = 0; i < 256; ++i) {
      EXPECT_EQ(r.info.pixdesc.palette[i][0], i < filled ? uint8_t(i) : 0) << perChannel << " entry " << i;
      EXPECT_EQ(r.info.pixdesc.palette[i][1], i < filled ? uint8_t(i + 10) : 0) << perChannel << " entry " << i;
    }
    EXPECT_EQ(r.info.pixdesc.palkind, CI_PAL_256);
  }
}

TEST_F(TiffReader, PredictorTwoWithLzw) {
  // The LZW stream of 10, 20, 30, 1, 1, 1 (clear, the literals, end).
  g4_bits bits;
  ASSERT_TRUE(g4_bits_reserve(bits, 64));
  // Each code is written in nine bits, the starting width of TIFF's LZW; eight codes make 72 bits,
  // exactly 9 bytes. The table stays far too small for the width to grow.
  for (int code : {256, 10, 20, 30, 1, 1, 1, 257}) g4_put(bits, {9, uint32_t(code)});
  g4_bits_align(bits);
  // Copied out before the buffer is freed on the next line.
  const Bytes lzw(bits.data, bits.data + bits.size);
  g4_bits_free(bits);
  tifftest::Builder b = tifftest::stripImage(2, 1, 8, 5, 2, lzw);
  // The builder appends and does not replace, so the file holds tag 258 twice, with the
  // three-value entry second because the sort is stable.
  b.tag(258, 3, {8, 8, 8}).tag(277, 3).tag(317, 2);
  WriteAll(Path("pred.tif"), b.build());
  const Read r = readAll(Path("pred.tif"));
  ASSERT_EQ(r.rows.size(), 1u) << r.error;
  // Differencing works per channel, over three bytes: the second pixel is 10 + 1, 20 + 1, 30 + 1.
  // Adding byte to byte would turn the second sample into 30.
  EXPECT_EQ(r.rows[0], (Bytes{10, 20, 30, 11, 21, 31}));
}

TEST_F(TiffReader, RefusedFiles) {
  const Bytes white = {0xFF};
  struct Case {
    const char* what;
    std::function<void(tifftest::Builder&)> change;
    int error;
  };
  // The refusal has to rest on the tags: the strip holds a single byte, too little for the RGB
  // cases, yet the expected error is the header one and not the corrupt one. The last width,
  // 0x80000000, is the first that no longer fits a signed 32-bit integer.
  const Case cases[] = {
      {"fill order 2", [](tifftest::Builder& b) { b.tag(266, 2); }, ci_err(CI_E_HEADER)},
      {"2-D T.4", [](tifftest::Builder& b) { b.tag(259, 3).tag(292, 1, 4); }, ci_err(CI_E_HEADER)},
      {"JPEG", [](tifftest::Builder& b) { b.tag(259, 7); }, ci_err(CI_E_HEADER)},
      {"photometric 5", [](tifftest::Builder& b) { b.tag(262, 5); }, ci_err(CI_E_HEADER)},
      {"RGB of 16-bit samples", [](tifftest::Builder& b) { b.tag(262, 2).tag(277, 3).tag(258, 3, {16, 16, 16}); },
       ci_err(CI_E_HEADER)},
      {"separate planes", [](tifftest::Builder& b) { b.tag(262, 2).tag(277, 3).tag(258, 3, {8, 8, 8}).tag(284, 2); },
       ci_err(CI_E_HEADER)},
      {"width 0", [](tifftest::Builder& b) { b.tag(256, 0, 4); }, ci_err(CI_E_HEADER)},
      {"width past 2^31", [](tifftest::Builder& b) { b.tag(256, 0x80000000u, 4); }, ci_err(CI_E_HEADER)},
  };
  for (const Case& c : cases) {
    // The base is a valid 8 x 1 bilevel image without a compression tag. A change to a tag already
    // present adds a second entry after the base one.
    tifftest::Builder b(false);
    const int strip = b.block(white);
    b.offsets(273, {strip}).tag(279, 1, 4).tag(256, 8, 4).tag(257, 1, 4).tag(258, 1).tag(262, 1);
    b.rational(282, 300, 1).rational(283, 300, 1);
    c.change(b);
    WriteAll(Path("bad.tif"), b.build());
    EXPECT_EQ(readAll(Path("bad.tif")).error, c.error) << c.what;
  }
  // Not TIFF at all.
  WriteAll(Path("text.tif"), rastra_test::Text("hello, this is not an image"));
  EXPECT_EQ(readAll(Path("text.tif")).error, ci_err(CI_E_HEADER));
}

TEST_F(TiffReader, TablesAndOffsetsOutsideTheFile) {
  setOptions(8, 0);
  const Source s = bilevelSource(64, 40, 5);
  write(Path("t.tif"), s.desc, s.rows);
  const Bytes f = ReadAll(Path("t.tif"));
  const tifftest::Parsed p = tifftest::parse(f);
  ASSERT_EQ(p.tags.at(273).count, 5u);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // With at least 5 elements the offsets lie outside the entry, so at + 8 holds their file
  // position and at + 4 their count. The second case overwrites the third LONG offset: a strip is
  // 8 rows of 8 bytes, but only 10 bytes of the file would remain. Three strips cover 24 of the 40
  // rows. Position 4 is the header's directory offset.
  const Case cases[] = {
      {"offsets array past the end", p.tags.at(273).at + 8, uint32_t(f.size())},
      {"a strip past the end", p.value(273) + 8, uint32_t(f.size() - 10)},
      {"too few strips for the image", p.tags.at(273).at + 4, 3},
      {"directory past the end", 4, uint32_t(f.size() + 100)},
  };
  for (const Case& c : cases) {
    Bytes bad = f;
    // Patched low byte first, which matches the little-endian file that the default order of
    // setOptions produces.
    for (int i = 0; i < 4; ++i) bad[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
    WriteAll(Path("bad.tif"), bad);
    EXPECT_EQ(readAll(Path("bad.tif")).error, ci_err(CI_E_CORRUPT)) << c.what;
  }
}

TEST_F(TiffReader, TiledLinesHaveTheImageWidth) {
  for (int selector : {0, 2, 4}) {
    setOptions(0, selector, 1, 256, 16);
    const Source s = bilevelSource(300, 40, 6);
    write(Path("tile.tif"), s.desc, s.rows);
    const Read r = readAll(Path("tile.tif"));
    ASSERT_EQ(r.rows.size(), 40u) << selector;
    // Two tiles of 256 pixels span 512, but the line must stop at the image's 300. The size is
    // checked before cut(), which would hide a wrong one.
    for (const Bytes& row : r.rows) EXPECT_EQ(row.size(), 300u) << selector;
    EXPECT_EQ(firstRowDifference(cut(r.rows, 300), s.pixels), -1) << selector;
  }
  // One tile: offset and byte count in the entries.
  setOptions(0, 2, 1, 256, 256);
  const Source small = bilevelSource(100, 50, 7);
  write(Path("single.tif"), small.desc, small.rows);
  EXPECT_EQ(tifftest::parse(ReadAll(Path("single.tif"))).tags.at(324).count, 1u);
  const Read r = readAll(Path("single.tif"));
  EXPECT_EQ(r.error, -1);
  // Compared without cut(), so each line must be exactly 100 pixels long.
  EXPECT_EQ(firstRowDifference(r.rows, small.pixels), -1);
}

TEST_F(TiffReader, SeekingAcrossStripsAndTiles) {
  const Source s = bilevelSource(200, 300, 8);
  for (int layout = 0; layout < 2; ++layout) {
    setOptions(32, 2, layout, 64, 32);
    write(Path("seek.tif"), s.desc, s.rows);
    const std::string path = Path("seek.tif");
    const o_i req = openRead(path, CI_TYPE_TIFF);
    ASSERT_EQ(req.handle, CI_HANDLE_READ);
    LineBuffer b(2048);
    ci_rline& line = b.line;
    // With 32 rows to a strip or tile row these targets fall in numbers 0, 4, 1, 9, 0, 1 and 8,
    // counted from 0. They mix forward and backward jumps on one open channel and include the
    // first and last rows.
    for (int target : {5, 150, 40, 299, 0, 33, 260}) {
      ASSERT_EQ(ci_seek(CI_HANDLE_READ, target, SEEK_SET), 0) << layout << " to " << target;
      ASSERT_EQ(ci_read(&line), 1);
      EXPECT_TRUE(cut({pixelsOfLine(line, 200)}, 200)[0] == s.pixels[size_t(target)]) << layout << " " << target;
    }
    // Back to the start (the tables rewound) after the second strip and on
    // to a later strip with no read between: the strips are passed from the
    // first one.
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 40, SEEK_SET), 0);
    ASSERT_EQ(ci_read(&line), 1);
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 0, SEEK_SET), 0);
    // Row 100 lies in the fourth strip, rows 96 to 127, so three strips are passed on the way.
    ASSERT_EQ(ci_seek(CI_HANDLE_READ, 100, SEEK_SET), 0);
    ASSERT_EQ(ci_read(&line), 1);
    EXPECT_TRUE(cut({pixelsOfLine(line, 200)}, 200)[0] == s.pixels[100]) << layout << " 100 after 0";
    ci_close(CI_HANDLE_READ);
  }
}

TEST_F(TiffReader, OverlappingTilesAreRefused) {
  // Two tiles across, each claiming the whole file: a row of tiles larger
  // than the file is a corrupted image, not twice the file in memory.
  setOptions(0, 0, 1, 16, 16);
  const Source s = bilevelSource(32, 16, 9);
  write(Path("o.tif"), s.desc, s.rows);
  Bytes f = ReadAll(Path("o.tif"));
  const tifftest::Parsed p = tifftest::parse(f);
  ASSERT_EQ(p.tags.at(324).count, 2u);
  const uint32_t at = p.value(325);
  for (int t = 0; t < 2; ++t) {
    // Each tile claims the bytes from offset 8 to the end of the file. Either claim alone fits
    // within the file; only their sum, twice the size less 16, exceeds it. The tables are patched
    // as LONG values, low byte first.
    for (int i = 0; i < 4; ++i) f[at + 4 * t + i] = uint8_t((f.size() - 8) >> (8 * i));
    for (int i = 0; i < 4; ++i) f[p.value(324) + 4 * t + i] = uint8_t(8 >> (8 * i));
  }
  WriteAll(Path("o.tif"), f);
  EXPECT_EQ(readAll(Path("o.tif")).error, ci_err(CI_E_CORRUPT));
}

// T.4 lines each after an end-of-line code with 52 fill bits, byte-aligned:
// seven zero bytes and 0x01, the sixty-fourth bit the code's 1.
TEST_F(TiffReader, OneDimensionalLinesAfterLongFill) {
  const Image img = drawing(20, 3, 12);
  g4_bits bits;
  g4_line line;
  for (const Pixels& px : img) {
    const Bytes runs = runsOf(px);
    // The size less one leaves out the terminator of the runs. The same `line` is refilled for
    // each row and freed once after the loop.
    ASSERT_TRUE(g4_line_from_runs(line, runs.data(), int(runs.size()) - 1, 20));
    ASSERT_TRUE(g4_bits_reserve(bits, 16));
    for (int i = 0; i < 7; ++i) g4_put(bits, {8, 0});
    g4_put(bits, {8, 1});
    ASSERT_TRUE(g4_encode_1d(bits, line, G4_LONG_2560));
    ASSERT_TRUE(g4_bits_reserve(bits, 8));
    // Ends each row on a byte boundary, so the next row's fill starts on a whole byte and its code
    // ends on one.
    g4_bits_align(bits);
  }
  const Bytes data(bits.data, bits.data + bits.size);
  g4_bits_free(bits);
  g4_line_free(line);
  // Compression 3 without tag 292 means one-dimensional T.4 coding, and photometric 0 keeps the
  // coder's white as white, so the drawing can be compared without inversion.
  WriteAll(Path("fill.tif"), tifftest::stripImage(20, 3, 1, 3, 0, data).build());
  const Read r = readAll(Path("fill.tif"));
  EXPECT_EQ(r.error, -1);
  EXPECT_EQ(firstRowDifference(cut(r.rows, 20), std::vector<Bytes>(img.begin(), img.end())), -1);
}
