// The TIFF reader and writer against the outside tools, both ways, on
// images of odd sizes generated here: files that pnmtotiff, tiffcp and
// ImageMagick's convert make (every compression of theirs the reader reads,
// strips and tiles, both byte orders) read by the core; the writer's files
// (every kind, compression, layout and byte order) read by tifftopnm,
// copied by tiffcp and read by convert. Pixels, widths and heights are
// compared exactly.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "grp4_test_util.h"
#include "pnm_image.h"
#include "peer_process.h"
#include "raster_test_util.h"
#include "tiff_test_util.h"

using g4test::Image;
using g4test::Pixels;
using raster_test::Pnm;
using rastra_test::Bytes;

namespace {

const std::string kPnmToTiff = "/usr/bin/pnmtotiff";
const std::string kTiffcp = "/usr/bin/tiffcp";
const std::string kTiffset = "/usr/bin/tiffset";
const std::string kTiffToPnm = "/usr/bin/tifftopnm";
const std::string kConvert = "/usr/bin/convert";

struct Size {
  int width, height;
};
// Widths that end inside a byte (and inside a tile), odd heights.
constexpr Size kSizes[] = {{1, 1}, {7, 3}, {9, 5}, {13, 7}, {101, 37}, {257, 11}};
constexpr int kSizeCount = int(sizeof kSizes / sizeof kSizes[0]);

std::string SizeText(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// ---- Generated netpbm images.

// A P4 bitmap of a drawing (1 = black in the file).
Pnm Bitmap(Size s) {
  Pnm p{'4', s.width, s.height, {}};
  for (const Pixels& row : g4test::drawing(s.width, s.height, unsigned(s.width * 31 + s.height))) {
    const Bytes packed = g4test::packedOf(row, 1);  // 1 white, white padding
    for (uint8_t b : packed) p.data.push_back(uint8_t(~b));
  }
  return p;
}

Pnm Grey(Size s) {
  Pnm p{'5', s.width, s.height, {}};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) p.data.push_back(uint8_t(x * 7 + y * 13 + (x * y) % 11));
  return p;
}

// Many colours: written as RGB.
Pnm Rgb(Size s) {
  Pnm p{'6', s.width, s.height, {}};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      for (int c = 0; c < 3; ++c) p.data.push_back(uint8_t(x * (3 + c) + y * (5 + 2 * c) + c * 40));
  return p;
}

// `colours` distinct colours (at most 256): written with a palette.
Pnm FewColours(Size s, int colours) {
  Pnm p{'6', s.width, s.height, {}};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int k = (x * 3 + y * 5) % colours;
      const int red = colours <= 16 ? 17 * k : k;
      p.data.insert(p.data.end(), {uint8_t(red), uint8_t(255 - 13 * k), uint8_t(k * 71)});
    }
  return p;
}

Pnm Palette256(Size s) { return FewColours(s, 200); }
Pnm Palette16(Size s) { return FewColours(s, 16); }

// A P4 row of pixels (1 white), a P6 image of any.
Bytes BitmapRow(const Pixels& px) {
  Bytes row((px.size() + 7) / 8, 0);
  for (size_t x = 0; x < px.size(); ++x)
    if (!px[x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
  return row;
}

Pnm AsRgb(const Pnm& p) {
  if (p.kind == '6') return p;
  Pnm out{'6', p.width, p.height, {}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t v = p.kind == '5' ? p.data[size_t(y * p.width + x)]
                                      : ((p.data[size_t(y * p.RowBytes() + x / 8)] >> (7 - x % 8)) & 1) ? 0 : 255;
      out.data.insert(out.data.end(), {v, v, v});
    }
  return out;
}

// The first row in which two images of the same kind differ, as text; empty
// when they are the same (sizes included).
std::string Difference(const Pnm& got, const Pnm& expect) {
  if (got.kind != expect.kind) return std::string("P") + got.kind + " for P" + expect.kind;
  if (got.width != expect.width || got.height != expect.height)
    return "size " + SizeText({got.width, got.height}) + " for " + SizeText({expect.width, expect.height});
  const size_t row = size_t(expect.RowBytes());
  if (got.data.size() != expect.data.size()) return "data of " + std::to_string(got.data.size()) + " bytes";
  for (size_t y = 0; y < size_t(expect.height); ++y)
    for (size_t i = 0; i < row; ++i)
      if (got.data[y * row + i] != expect.data[y * row + i])
        return "row " + std::to_string(y) + " byte " + std::to_string(i) + ": " +
               std::to_string(got.data[y * row + i]) + " for " + std::to_string(expect.data[y * row + i]);
  return "";
}

// The image the core reads from `path`, as a netpbm image of `kind`
// (bilevel lines as a bitmap, grey as grey, any line as RGB).
::testing::AssertionResult ReadByCore(const std::string& path, char kind, Pnm& out) {
  const raster_test::ReadResult r = raster_test::ReadImage(path, CI_TYPE_TIFF);
  if (r.info.error != 0)
    return ::testing::AssertionFailure() << "refused: " << r.info.error << " " << ci_errtext(r.info.error);
  if (r.end != -1 || r.lines.size() != size_t(r.info.height))
    return ::testing::AssertionFailure() << "ended with " << r.end << " after " << r.lines.size() << " of "
                                         << r.info.height << " lines";
  out = Pnm{kind, r.info.width, r.info.height, {}};
  for (const raster_test::Line& line : r.lines) {
    Bytes row;
    if (kind == '4') {
      if (line.desc.kind != CI_KIND_BILEVEL) return ::testing::AssertionFailure() << "a line of kind " << line.desc.kind;
      Pixels px(size_t(r.info.width));
      const std::vector<int> black = raster_test::BlackPixels(line, r.info.width);
      for (size_t x = 0; x < px.size(); ++x) px[x] = black[x] ? 0 : 1;
      row = BitmapRow(px);
    } else if (kind == '5') {
      if (line.desc.kind != CI_KIND_GREY) return ::testing::AssertionFailure() << "a line of kind " << line.desc.kind;
      row = line.bytes;
      row.resize(size_t(r.info.width));
    } else {
      row = raster_test::ToRgb(line);
      row.resize(size_t(r.info.width) * 3);
    }
    out.data.insert(out.data.end(), row.begin(), row.end());
  }
  return ::testing::AssertionSuccess();
}

class TiffPeers : public rastra_test::CoreTest {
 protected:
  // Runs a peer, its standard output to `out` (none when empty).
  ::testing::AssertionResult Run(const std::vector<std::string>& args, const std::string& out = "") {
    const std::string err = Path("peer.err");
    const int status = suite_test::RunPeer(args, "", out, err);
    if (status == 0) return ::testing::AssertionSuccess();
    std::string command;
    for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    return ::testing::AssertionFailure() << command << " ended with " << status << ": " << raster_test::TextOf(err);
  }
  // libtiff's tools and ImageMagick write no resolution, which the core
  // requires: 300 dpi is added in place.
  ::testing::AssertionResult AddResolution(const std::string& tif) {
    for (const char* tag : {"282", "283"}) {
      const auto r = Run({kTiffset, "-s", tag, "300", tif});
      if (!r) return r;
    }
    return Run({kTiffset, "-s", "296", "2", tif});
  }
  std::string WritePnm(const Pnm& p) {
    const std::string path = Path(p.kind == '4' ? "in.pbm" : p.kind == '5' ? "in.pgm" : "in.ppm");
    rastra_test::WriteAll(path, raster_test::PnmBytes(p));
    return path;
  }
  // A file of pnmtotiff (options `make`), copied by tiffcp (options `copy`,
  // none: not copied), with a resolution, read by the core as `image`.
  void ExpectLibtiffFileRead(const Pnm& image, const std::vector<std::string>& make,
                             const std::vector<std::string>& copy, const std::string& what) {
    SCOPED_TRACE(what + " " + SizeText({image.width, image.height}));
    const std::string in = WritePnm(image), made = Path("made.tif"), copied = Path("copied.tif");
    std::vector<std::string> args = {kPnmToTiff};
    args.insert(args.end(), make.begin(), make.end());
    args.push_back(in);
    ASSERT_TRUE(Run(args, made));
    std::string file = made;
    if (!copy.empty()) {
      args = {kTiffcp};
      args.insert(args.end(), copy.begin(), copy.end());
      args.insert(args.end(), {made, copied});
      std::filesystem::remove(copied);
      ASSERT_TRUE(Run(args));
      file = copied;
    }
    ASSERT_TRUE(AddResolution(file));
    Pnm got;
    ASSERT_TRUE(ReadByCore(file, image.kind, got));
    EXPECT_EQ(Difference(got, image), "");
  }
  // pnmtotiff's own compressions, then tiffcp's compressions in strips of
  // three rows and tiles of 16 x 16, in both byte orders; the sizes taken in
  // turn.
  void ExpectLibtiffFilesRead(Pnm (*image)(Size), const std::vector<std::vector<std::string>>& made,
                              const std::vector<std::string>& compressions, const std::vector<std::string>& base = {}) {
    int turn = 0;
    for (const auto& make : made) {
      std::vector<std::string> options = base;
      options.insert(options.end(), make.begin(), make.end());
      std::string what = "pnmtotiff";
      for (const std::string& o : options) what += " " + o;
      ExpectLibtiffFileRead(image(kSizes[turn++ % kSizeCount]), options, {}, what);
    }
    for (const std::string& compression : compressions)
      for (int layout = 0; layout < 2; ++layout)
        for (const char* order : {"-L", "-B"}) {
          std::vector<std::string> copy = {"-c", compression, order};
          if (layout == 0)
            copy.insert(copy.end(), {"-r", "3"});
          else
            copy.insert(copy.end(), {"-t", "-w", "16", "-l", "16"});
          std::string what = "tiffcp";
          for (const std::string& o : copy) what += " " + o;
          ExpectLibtiffFileRead(image(kSizes[turn++ % kSizeCount]), base, copy, what);
        }
  }
};

#define NEED_LIBTIFF_TOOLS()              \
  do {                                    \
    SUITE_NEED_PEER(kPnmToTiff.c_str()); \
    SUITE_NEED_PEER(kTiffcp.c_str());    \
    SUITE_NEED_PEER(kTiffset.c_str());   \
  } while (0)

// ---- Their files read by the core.

TEST_F(TiffPeers, ReadsBitmapsOfLibtiffTools) {
  NEED_LIBTIFF_TOOLS();
  ExpectLibtiffFilesRead(Bitmap, {{}, {"-minisblack"}, {"-packbits"}, {"-lzw"}, {"-g3"}, {"-g3", "-fill"}, {"-g4"}},
                         {"none", "packbits", "lzw", "g3", "g4"});
  // Every size in the two CCITT codings.
  for (Size s : kSizes)
    for (const char* coding : {"-g3", "-g4"}) ExpectLibtiffFileRead(Bitmap(s), {coding, "-minisblack"}, {}, coding);
}

TEST_F(TiffPeers, ReadsGreyOfLibtiffTools) {
  NEED_LIBTIFF_TOOLS();
  ExpectLibtiffFilesRead(Grey, {{}, {"-packbits"}, {"-lzw"}, {"-lzw", "-predictor=2"}},
                         {"none", "packbits", "lzw", "lzw:2"});
}

TEST_F(TiffPeers, ReadsRgbOfLibtiffTools) {
  NEED_LIBTIFF_TOOLS();
  ExpectLibtiffFilesRead(Rgb, {{}, {"-packbits"}, {"-lzw"}, {"-lzw", "-predictor=2"}},
                         {"none", "packbits", "lzw", "lzw:2"}, {"-truecolor"});
}

TEST_F(TiffPeers, ReadsPalettesOfLibtiffTools) {
  NEED_LIBTIFF_TOOLS();
  ExpectLibtiffFilesRead(Palette256, {{}, {"-packbits"}, {"-lzw"}}, {"none", "packbits", "lzw", "lzw:2"});
  ExpectLibtiffFilesRead(Palette16, {{}, {"-packbits"}, {"-lzw"}}, {"none", "packbits", "lzw"}, {"-indexbits=4"});
}

TEST_F(TiffPeers, ReadsFilesOfImageMagick) {
  SUITE_NEED_PEER(kConvert.c_str());
  SUITE_NEED_PEER(kTiffset.c_str());
  struct Kind {
    Pnm (*image)(Size);
    std::vector<std::string> options;
    std::vector<const char*> compressions;
  };
  const Kind kinds[] = {
      {Bitmap, {}, {"None", "RLE", "LZW", "Fax", "Group4"}},
      {Grey, {}, {"None", "RLE", "LZW"}},
      {Rgb, {}, {"None", "RLE", "LZW"}},
      {Palette256, {"-type", "Palette"}, {"None", "RLE", "LZW"}},
  };
  int turn = 0;
  for (const Kind& k : kinds)
    for (const char* compression : k.compressions)
      for (int variant = 0; variant < 2; ++variant) {
        // Few colours make ImageMagick write fewer bits a palette index (a
        // 1-bit palette reads as bilevel): the palette image is never 1 x 1.
        const Size size = kSizes[turn++ % kSizeCount];
        const Pnm image = k.image(k.image == Palette256 && size.width == 1 ? Size{7, 3} : size);
        const std::string tif = Path("magick.tif");
        std::vector<std::string> args = {kConvert, WritePnm(image)};
        args.insert(args.end(), k.options.begin(), k.options.end());
        args.insert(args.end(), {"-compress", compression});
        // The second variant: big-endian tiles.
        if (variant) args.insert(args.end(), {"-define", "tiff:endian=msb", "-define", "tiff:tile-geometry=16x16"});
        args.push_back(tif);
        SCOPED_TRACE(std::string(compression) + (variant ? " big-endian tiles " : " ") +
                     SizeText({image.width, image.height}));
        std::filesystem::remove(tif);
        ASSERT_TRUE(Run(args));
        ASSERT_TRUE(AddResolution(tif));
        Pnm got;
        ASSERT_TRUE(ReadByCore(tif, image.kind, got));
        EXPECT_EQ(Difference(got, image), "");
      }
}

// The tools' files state no resolution: the core refuses them with the
// header error and its message; with the resolution added they open, and
// ResolutionUnit 3 gives dots per centimetre.
TEST_F(TiffPeers, AFileWithoutResolutionIsRefused) {
  NEED_LIBTIFF_TOOLS();
  const std::string in = WritePnm(Bitmap({13, 7})), tif = Path("nores.tif");
  ASSERT_TRUE(Run({kPnmToTiff, "-g4", in}, tif));
  const o_i refused = g4test::openRead(tif, CI_TYPE_TIFF);
  EXPECT_EQ(refused.handle, 0);
  EXPECT_EQ(refused.error, ci_err(CI_E_HEADER));
  EXPECT_STREQ(ci_errtext(refused.error), "Error: Not supported header information");
  ASSERT_TRUE(AddResolution(tif));
  o_i opened = g4test::openRead(tif, CI_TYPE_TIFF);
  ASSERT_EQ(opened.handle, CI_HANDLE_READ) << opened.error;
  EXPECT_EQ(opened.resolution, 300) << "inches when ResolutionUnit is not there";
  ci_close(CI_HANDLE_READ);
  ASSERT_TRUE(Run({kTiffset, "-s", "296", "3", tif}));
  opened = g4test::openRead(tif, CI_TYPE_TIFF);
  ASSERT_EQ(opened.handle, CI_HANDLE_READ) << opened.error;
  EXPECT_EQ(opened.resolution, 762) << "300 a centimetre";
  ci_close(CI_HANDLE_READ);
}

// ---- The writer's files read by the tools.

// An image as lines for the writer, as the netpbm image tifftopnm gives
// back, and as the 16-bit RGB values convert gives back: 8-bit samples
// scaled by 257, ColorMap entries as stated (the palette byte x 256).
struct Source {
  std::string what;
  ci_pixdesc desc{};
  std::vector<Bytes> lines;
  int width = 0;  // the open request's (0: none)
  Pnm expect;
  std::vector<uint16_t> rgb16;
};

std::vector<uint16_t> Rgb16(const Pnm& p) {
  std::vector<uint16_t> out;
  for (uint8_t v : AsRgb(p).data) out.push_back(uint16_t(v * 257));
  return out;
}

std::vector<Pixels> Drawing(Size s) { return g4test::drawing(s.width, s.height, unsigned(s.width * 31 + s.height)); }

Source BilevelRuns(Size s) {
  Source src{"bilevel runs", rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), tifftest::runLines(Drawing(s)), 0,
             Bitmap(s), {}};
  src.rgb16 = Rgb16(src.expect);
  return src;
}

// Packed lines whose pad bits are black: the request states the width.
Source BilevelPacked(Size s) {
  Source src{"bilevel packed", rastra_test::Desc(CI_KIND_BILEVEL, CI_FORM_PACKED), {}, s.width, Bitmap(s), {}};
  for (const Pixels& row : Drawing(s)) src.lines.push_back(g4test::packedOf(row, 0));
  src.rgb16 = Rgb16(src.expect);
  return src;
}

// Grey or RGB lines of a netpbm image.
Source BytesSource(const char* what, const Pnm& p, const ci_pixdesc& desc) {
  Source src{what, desc, {}, 0, p, Rgb16(p)};
  const size_t row = size_t(p.RowBytes());
  for (size_t y = 0; y < size_t(p.height); ++y)
    src.lines.emplace_back(p.data.begin() + long(y * row), p.data.begin() + long((y + 1) * row));
  return src;
}
Source GreySource(Size s) { return BytesSource("grey", Grey(s), rastra_test::Desc(CI_KIND_GREY)); }
Source RgbSource(Size s) { return BytesSource("rgb", Rgb(s), rastra_test::Desc(CI_KIND_COLOUR, CI_FORM_RGB)); }

// Palette lines of `colours` entries (16: two indexes a byte; an odd
// line's last byte holds a second index that is not the image's): the
// request states the width.
Source PaletteSource(Size s, int colours) {
  const bool four = colours <= 16;
  Source src{four ? "palette16" : "palette256",
             rastra_test::Desc(CI_KIND_COLOUR, CI_FORM_RGB, four ? CI_PAL_16 : CI_PAL_256), {}, s.width,
             Pnm{'6', s.width, s.height, {}}, {}};
  for (int k = 0; k < 256; ++k) {
    src.desc.palette[k][0] = uint8_t(k * 37 + 5);
    src.desc.palette[k][1] = uint8_t(255 - k * 3);
    src.desc.palette[k][2] = uint8_t(k == 1 ? 255 : k * 11);
  }
  for (int y = 0; y < s.height; ++y) {
    Bytes line(four ? size_t(s.width + 1) / 2 : size_t(s.width), 0);
    for (int x = 0; x < s.width; ++x) {
      const int k = (x * 5 + y * 3) % colours;
      if (four)
        line[size_t(x / 2)] |= uint8_t(x % 2 ? k : k << 4);
      else
        line[size_t(x)] = uint8_t(k);
      for (int c = 0; c < 3; ++c) {
        src.expect.data.push_back(src.desc.palette[k][c]);
        src.rgb16.push_back(uint16_t(src.desc.palette[k][c] * 256));
      }
    }
    if (four && s.width % 2) line.back() |= 0x0E;
    src.lines.push_back(line);
  }
  return src;
}
Source Palette16Source(Size s) { return PaletteSource(s, 16); }
Source Palette256Source(Size s) { return PaletteSource(s, 200); }

// A P6 file of 16-bit samples: its size and its values.
::testing::AssertionResult ParsePpm16(const Bytes& file, int& width, int& height, std::vector<uint16_t>& values) {
  pnm_test::PnmImage p;
  if (auto parsed = pnm_test::ReadPnmBytes(file, p); !parsed) return parsed;
  if (p.kind != '6' || p.maxval != 65535)
    return ::testing::AssertionFailure() << "P" << p.kind << " of maximum value " << p.maxval << ", not P6 of 65535";
  width = p.width;
  height = p.height;
  values.resize(p.data.size() / 2);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint16_t(p.data[2 * i] << 8 | p.data[2 * i + 1]);
  return ::testing::AssertionSuccess();
}

class TiffWriterPeers : public TiffPeers {
 protected:
  // Writes the sources in every compression `selectors` names, in one
  // strip, strips of three rows and tiles of 16 x 16, in both byte orders,
  // the sizes taken in turn; each file read by tifftopnm, copied
  // uncompressed by tiffcp and read again, and read by convert.
  void ExpectToolsRead(Source (*make)(Size), const std::vector<int>& selectors) {
    SUITE_NEED_PEER(kConvert);
    int turn = 0;
    for (int selector : selectors)
      for (int layout = 0; layout < 3; ++layout)
        for (bool big : {false, true}) {
          const Size size = kSizes[turn++ % kSizeCount];
          const Source src = make(size);
          SCOPED_TRACE(src.what + " selector " + std::to_string(selector) + " layout " + std::to_string(layout) +
                       (big ? " big-endian " : " ") + SizeText(size));
          tifftest::writerOptions(layout == 1 ? 3 : 0, selector, layout == 2, 16, 16, big);
          const std::string tif = Path("ours.tif"), copy = Path("copy.tif");
          ASSERT_EQ(tifftest::writeTiff(tif, src.desc, src.lines, src.width), 0);
          ExpectTifftopnm(tif, src.expect);
          std::filesystem::remove(copy);
          ASSERT_TRUE(Run({kTiffcp, "-c", "none", tif, copy}));
          ExpectTifftopnm(copy, src.expect);
          const std::string ppm = Path("magick.ppm");
          ASSERT_TRUE(Run({kConvert, tif, "-depth", "16", "ppm:" + ppm}));
          int width = 0, height = 0;
          std::vector<uint16_t> values;
          ASSERT_TRUE(ParsePpm16(rastra_test::ReadAll(ppm), width, height, values)) << "convert's output";
          EXPECT_EQ(SizeText({width, height}), SizeText(size)) << "convert";
          EXPECT_TRUE(values == src.rgb16) << "convert's pixels";
        }
  }
  void ExpectTifftopnm(const std::string& tif, const Pnm& expect) {
    const std::string pnm = Path("tools.pnm");
    ASSERT_TRUE(Run({kTiffToPnm, tif}, pnm));
    Pnm got;
    ASSERT_TRUE(raster_test::ParsePnm(rastra_test::ReadAll(pnm), got)) << "tifftopnm's output";
    EXPECT_EQ(Difference(got, expect), "") << "tifftopnm";
  }
};

#define NEED_WRITER_PEERS()               \
  do {                                    \
    SUITE_NEED_PEER(kTiffToPnm.c_str()); \
    SUITE_NEED_PEER(kTiffcp.c_str());    \
  } while (0)

TEST_F(TiffWriterPeers, ToolsReadBilevelRunLines) {
  NEED_WRITER_PEERS();
  ExpectToolsRead(BilevelRuns, {0, 1, 2, 3, 4});
}

TEST_F(TiffWriterPeers, ToolsReadPackedBilevelLinesAtTheImageWidth) {
  NEED_WRITER_PEERS();
  ExpectToolsRead(BilevelPacked, {0, 1, 2, 3, 4});
}

TEST_F(TiffWriterPeers, ToolsReadGreyAndRgb) {
  NEED_WRITER_PEERS();
  ExpectToolsRead(GreySource, {0, 3, 4});
  ExpectToolsRead(RgbSource, {0, 3, 4});
}

TEST_F(TiffWriterPeers, ToolsReadPalettes) {
  NEED_WRITER_PEERS();
  ExpectToolsRead(Palette256Source, {0, 3, 4});
  ExpectToolsRead(Palette16Source, {0, 3, 4});
}

// Every size, both ways through the core: the writer's file of each size
// read back by the core and by tifftopnm alike.
TEST_F(TiffWriterPeers, EverySizeBothWays) {
  NEED_WRITER_PEERS();
  for (Size s : kSizes)
    for (Source (*make)(Size) : {BilevelPacked, GreySource, RgbSource, Palette16Source}) {
      const Source src = make(s);
      SCOPED_TRACE(src.what + " " + SizeText(s));
      tifftest::writerOptions(0, 4);
      const std::string tif = Path("ours.tif");
      ASSERT_EQ(tifftest::writeTiff(tif, src.desc, src.lines, src.width), 0);
      ExpectTifftopnm(tif, src.expect);
      Pnm got;
      ASSERT_TRUE(ReadByCore(tif, src.expect.kind, got));
      EXPECT_EQ(Difference(got, src.expect), "") << "the core";
    }
}

}  // namespace
