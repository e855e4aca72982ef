// Cross-checks of the Sun raster reader and writer with netpbm (pnmtorast,
// rasttopnm) and ImageMagick (convert) at odd sizes: 1 bit, 8 bits (grey
// and with a colour map) and 24 bits, standard and byte-encoded. Our files
// are read by the peers, the peers' files by us; widths, heights and every
// pixel are compared exactly.
#include <set>
#include <utility>

#include "damaged_file.h"
#include "sunras_test_util.h"

namespace raster_test {
namespace {

const std::string kPnmToRast = "/usr/bin/pnmtorast";
const std::string kRastToPnm = "/usr/bin/rasttopnm";
const std::string kConvert = "/usr/bin/convert";
const std::string kPamToGif = "/usr/bin/pamtogif";

enum class Content { Bilevel, Grey, Grey16, Palette, Rgb };

const char* NameOf(Content c) {
  switch (c) {
    case Content::Bilevel: return "bilevel";
    case Content::Grey: return "grey";
    case Content::Grey16: return "grey, 16 levels";
    case Content::Palette: return "palette";
    case Content::Rgb: return "rgb";
  }
  return "?";
}

// A generated image: as RGB, as the lines our writer takes and as a netpbm
// image.
struct Picture {
  Content content;
  int width = 0, height = 0;
  Bytes rgb;
  ci_pixdesc desc{};
  std::vector<Bytes> lines;
  Pnm pnm;
};

// Pixels come in runs of 1 to 8 (so that byte-encoding has runs to code),
// except RGB pixels, which are each of their own colour in all likelihood
// (so that the image has more than 256 colours and stays 24 bits).
Picture MakePicture(Content content, int width, int height) {
  Picture p;
  p.content = content;
  p.width = width;
  p.height = height;
  Noise noise(uint32_t(width * 1000 + height * 7 + int(content)));
  int left = 0;
  uint8_t value = 0;
  auto next = [&](int levels) {
    if (content == Content::Rgb) return noise.Next();
    if (left == 0) {
      left = 1 + noise.Next() % 8;
      value = uint8_t(noise.Next() % levels);
    }
    --left;
    return value;
  };
  // Palette: 256 entries, of which the picture uses the first 6; entry 0
  // is not black.
  ci_pixdesc palette = Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) palette.palette[i][c] = uint8_t(37 * i + 91 * c + 20);
  ci_pixdesc grey16 = Desc(CI_KIND_GREY, 0, CI_PAL_16);
  for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(grey16)[i] = uint8_t(i < 16 ? 17 * i : 0);
  switch (content) {
    case Content::Bilevel: p.desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED); p.pnm.kind = '4'; break;
    case Content::Grey: p.desc = Desc(CI_KIND_GREY); p.pnm.kind = '5'; break;
    case Content::Grey16: p.desc = grey16; p.pnm.kind = '5'; break;
    case Content::Palette: p.desc = palette; p.pnm.kind = '6'; break;
    case Content::Rgb: p.desc = Desc(CI_KIND_COLOUR, CI_FORM_RGB); p.pnm.kind = '6'; break;
  }
  p.pnm.width = width;
  p.pnm.height = height;
  for (int y = 0; y < height; ++y) {
    Bytes line;
    Bytes pnmRow(size_t(p.pnm.RowBytes()), 0);
    for (int x = 0; x < width; ++x) {
      uint8_t rgb[3];
      switch (content) {
        case Content::Bilevel: {
          const bool black = next(2) == 1;
          if (line.size() <= size_t(x / 8)) line.push_back(0xFF);
          if (black) {
            line[size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
            pnmRow[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
          }
          rgb[0] = rgb[1] = rgb[2] = black ? 0 : 255;
          break;
        }
        case Content::Grey:
          line.push_back(next(256));
          pnmRow[size_t(x)] = rgb[0] = rgb[1] = rgb[2] = line.back();
          break;
        case Content::Grey16: {
          const uint8_t index = next(16);
          if (x % 2 == 0) line.push_back(uint8_t(index << 4));
          else line.back() |= index;
          pnmRow[size_t(x)] = rgb[0] = rgb[1] = rgb[2] = uint8_t(17 * index);
          break;
        }
        case Content::Palette:
          line.push_back(next(6));
          for (int c = 0; c < 3; ++c) pnmRow[size_t(3 * x + c)] = rgb[c] = palette.palette[line.back()][c];
          break;
        case Content::Rgb:
          for (int c = 0; c < 3; ++c) {
            line.push_back(next(256));
            pnmRow[size_t(3 * x + c)] = rgb[c] = line.back();
          }
          break;
      }
      p.rgb.insert(p.rgb.end(), rgb, rgb + 3);
    }
    p.lines.push_back(line);
    p.pnm.data.insert(p.pnm.data.end(), pnmRow.begin(), pnmRow.end());
  }
  return p;
}

// A netpbm image as RGB; empty when it is not `width` x `height`.
Bytes PnmRgb(const Pnm& p) {
  Bytes out;
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = &p.data[size_t(y) * size_t(p.RowBytes())];
    for (int x = 0; x < p.width; ++x) {
      if (p.kind == '4') out.insert(out.end(), 3, (row[x / 8] & (0x80 >> (x % 8))) ? 0 : 255);
      if (p.kind == '5') out.insert(out.end(), 3, row[x]);
      if (p.kind == '6') out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
    }
  }
  return out;
}

// The sizes: widths 1, 7, 9, 101, 257 and odd heights. RGB images have more
// than 256 pixels, so that pnmtorast keeps them at 24 bits.
std::vector<std::pair<int, int>> SizesOf(Content content) {
  if (content == Content::Rgb) return {{1, 301}, {7, 41}, {9, 37}, {101, 37}, {257, 3}};
  return {{1, 1}, {1, 37}, {7, 13}, {9, 7}, {101, 37}, {257, 5}};
}

class SunCrossCheck : public rastra_test::CoreTest {
 protected:
  void SetCompression(int type) {
    ci_ioctl_cmd block{};
    block.type = CI_TYPE_RAS;
    block.words[0] = type;
    ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block);
  }

  // Runs a peer; false (with a failure naming it) when it did not succeed.
  bool Peer(const std::vector<std::string>& args, const std::string& out = "") {
    const std::string err = Path("peer.err");
    const int status = RunPeer(args, "", out, err);
    if (status == 0) return true;
    std::string command;
    for (const auto& a : args) command += a + " ";
    ADD_FAILURE() << command << "exited with " << status << ": " << TextOf(err);
    return false;
  }

  // What a peer program made of a Sun raster file, through a netpbm image.
  bool PeerReads(const std::string& ras, bool imageMagick, Pnm& got) {
    const std::string pnm = Path("peer.pnm");
    const bool ran = imageMagick ? Peer({kConvert, ras, "-depth", "8", "ppm:" + pnm})
                                 : Peer({kRastToPnm, ras}, pnm);
    if (!ran) return false;
    const ::testing::AssertionResult parsed = ParsePnm(ReadAll(pnm), got);
    EXPECT_TRUE(parsed) << "the peer's image does not parse";
    return static_cast<bool>(parsed);
  }

  // Our reader on `ras`: width, height and pixels as `rgb`.
  void ExpectWeRead(const std::string& ras, int width, int height, const Bytes& rgb) {
    const ReadResult r = ReadImage(ras, CI_TYPE_RAS);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(width, r.info.width);
    EXPECT_EQ(height, r.info.height);
    EXPECT_EQ(-1, r.end);
    ASSERT_EQ(size_t(height), r.lines.size());
    for (size_t y = 0; y < r.lines.size(); ++y) {
      const Line& line = r.lines[y];
      // Packed bits, a byte (grey or index) or three bytes a pixel.
      const bool rgb = line.desc.kind == CI_KIND_COLOUR && line.desc.palkind == CI_PAL_NONE;
      const size_t bytes = line.desc.kind == CI_KIND_BILEVEL ? size_t(width + 7) / 8 : size_t(width) * (rgb ? 3 : 1);
      EXPECT_EQ(bytes, line.bytes.size()) << "line " << y;
    }
    EXPECT_EQ(rgb, RgbOfLines(r, width));
  }
};

// Our files: written at the image's own width, read by rasttopnm and
// ImageMagick (standard files), and by our reader, exactly as the source.
TEST_F(SunCrossCheck, PeersReadOurFiles) {
  SUITE_NEED_PEER(kRastToPnm);
  SUITE_NEED_PEER(kConvert);
  struct Form {
    Content content;
    int compression;  // the writer's option word: 1 standard, 2 byte-encoded (1 bit)
    uint32_t depth, type;
  } forms[] = {
      {Content::Bilevel, 1, 1, 1}, {Content::Bilevel, 2, 1, 2}, {Content::Grey, 2, 8, 1},
      {Content::Grey16, 2, 8, 1},  {Content::Palette, 2, 8, 1}, {Content::Rgb, 2, 24, 3},
  };
  for (const Form& form : forms) {
    for (const auto& [width, height] : SizesOf(form.content)) {
      SCOPED_TRACE(testing::Message() << NameOf(form.content) << ", option " << form.compression << ", " << width
                                      << "x" << height);
      const Picture p = MakePicture(form.content, width, height);
      SetCompression(form.compression);
      const std::string ras = Path("ours.ras");
      ASSERT_EQ(0, WriteImage(ras, CI_TYPE_RAS, p.desc, p.lines, -1, 300, width));
      const Bytes f = ReadAll(ras);
      EXPECT_EQ(uint32_t(width), Be32At(f, kSunWidth));
      EXPECT_EQ(form.depth, Be32At(f, kSunDepth));
      EXPECT_EQ(form.type, Be32At(f, kSunType));
      for (bool imageMagick : {false, true}) {
        // ImageMagick 6 refuses or misreads byte-encoded data that codes
        // long runs (netpbm's own files too): netpbm judges those.
        if (imageMagick && form.type == 2) continue;
        SCOPED_TRACE(imageMagick ? "convert" : "rasttopnm");
        Pnm got;
        if (!PeerReads(ras, imageMagick, got)) continue;
        EXPECT_EQ(width, got.width);
        EXPECT_EQ(height, got.height);
        EXPECT_EQ(p.rgb, PnmRgb(got));
      }
      ExpectWeRead(ras, width, height, p.rgb);
    }
  }
}

// pnmtorast's files, standard and byte-encoded (it byte-encodes 1- and
// 8-bit images, and writes 24-bit images standard), read by us as netpbm's
// own reader reads them. pnmtorast drops the last partial byte of a 1-bit
// row, so netpbm's reading of the file, not the source, is the reference;
// for the other depths both are the same.
TEST_F(SunCrossCheck, WeReadPnmtorastFiles) {
  SUITE_NEED_PEER(kPnmToRast);
  SUITE_NEED_PEER(kRastToPnm);
  std::set<std::pair<uint32_t, uint32_t>> forms;  // depth and type of the files read
  for (Content content : {Content::Bilevel, Content::Grey, Content::Palette, Content::Rgb}) {
    for (const auto& [width, height] : SizesOf(content)) {
      for (const char* option : {"-standard", "-rle"}) {
        SCOPED_TRACE(testing::Message() << NameOf(content) << " " << option << ", " << width << "x" << height);
        const Picture p = MakePicture(content, width, height);
        const std::string pnm = Path("in.pnm"), ras = Path("peer.ras");
        WriteAll(pnm, PnmBytes(p.pnm));
        if (!Peer({kPnmToRast, option, pnm}, ras)) continue;
        const Bytes f = ReadAll(ras);
        ASSERT_GE(f.size(), kSunHeader);
        ASSERT_EQ(uint32_t(width), Be32At(f, kSunWidth));
        forms.insert({Be32At(f, kSunDepth), Be32At(f, kSunType)});
        Pnm reference;
        if (!PeerReads(ras, false, reference)) continue;
        if (content != Content::Bilevel) {
          EXPECT_EQ(p.rgb, PnmRgb(reference)) << "netpbm does not read back its own file";
        }
        ExpectWeRead(ras, width, height, PnmRgb(reference));
      }
    }
  }
  const std::set<std::pair<uint32_t, uint32_t>> wanted = {{1, 1}, {1, 2}, {8, 1}, {8, 2}, {24, 1}};
  for (const auto& form : wanted)
    EXPECT_TRUE(forms.count(form)) << "no file of " << form.first << " bits, type " << form.second << " was read";
}

// ImageMagick's files (standard only: it writes no byte-encoded files), of
// 1 bit, 8 bits with a colour map and 24 bits (red first), read by us as
// ImageMagick reads them.
TEST_F(SunCrossCheck, WeReadImageMagickFiles) {
  SUITE_NEED_PEER(kConvert);
  SUITE_NEED_PEER(kPamToGif);
  std::set<uint32_t> depths;
  for (Content content : {Content::Bilevel, Content::Grey, Content::Palette, Content::Rgb}) {
    for (const auto& [width, height] : SizesOf(content)) {
      SCOPED_TRACE(testing::Message() << NameOf(content) << ", " << width << "x" << height);
      const Picture p = MakePicture(content, width, height);
      const std::string pnm = Path("in.pnm"), ras = Path("im.ras");
      WriteAll(pnm, PnmBytes(p.pnm));
      // An image it reads with a colour map (a GIF) it writes with 1 bit or
      // a colour map; true colour otherwise. (Asking it for a palette type
      // instead costs a second or more of quantising per file.)
      std::string source = pnm;
      if (content != Content::Rgb) {
        source = Path("in.gif");
        if (!Peer({kPamToGif, pnm}, source)) continue;
      }
      if (!Peer({kConvert, source, "SUN:" + ras})) continue;
      const Bytes f = ReadAll(ras);
      ASSERT_GE(f.size(), kSunHeader);
      ASSERT_EQ(uint32_t(width), Be32At(f, kSunWidth));
      depths.insert(Be32At(f, kSunDepth));
      // Its palette of a grey image may merge near greys: its own reading of
      // the file is the reference; for the other images it is the source.
      Pnm reference;
      if (!PeerReads(ras, true, reference)) continue;
      if (content != Content::Grey) {
        EXPECT_EQ(p.rgb, PnmRgb(reference)) << "ImageMagick does not read back its own file";
      }
      ExpectWeRead(ras, width, height, PnmRgb(reference));
    }
  }
  for (uint32_t depth : {1u, 8u, 24u}) EXPECT_TRUE(depths.count(depth)) << "no file of " << depth << " bits was read";
}

// Byte-encoded 24-bit files (no peer writes them): pnmtorast's standard
// file with its rows byte-encoded, read by rasttopnm and by us as the
// source.
TEST_F(SunCrossCheck, ByteEncoded24BitFiles) {
  SUITE_NEED_PEER(kPnmToRast);
  SUITE_NEED_PEER(kRastToPnm);
  // Sizes where the image keeps more than 256 colours.
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 301}, {7, 99}, {9, 77}, {101, 37}, {257, 3}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    // The left half of a row of random colours, the right half one grey:
    // runs of equal bytes for the encoding.
    Picture p = MakePicture(Content::Rgb, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = (width + 1) / 2; x < width; ++x)
        for (int c = 0; c < 3; ++c) p.pnm.data[size_t(3 * (y * width + x) + c)] = uint8_t(y * 5);
    const std::string pnm = Path("in.ppm"), ras = Path("peer.ras"), coded = Path("coded.ras");
    WriteAll(pnm, PnmBytes(p.pnm));
    if (!Peer({kPnmToRast, "-standard", pnm}, ras)) continue;
    Bytes f = ReadAll(ras);
    ASSERT_GE(f.size(), kSunHeader);
    ASSERT_EQ(24u, Be32At(f, kSunDepth));
    ASSERT_EQ(0u, Be32At(f, kSunMapLength));
    const Bytes data = SunEncode(Bytes(f.begin() + long(kSunHeader), f.end()));
    f.resize(kSunHeader);
    f.insert(f.end(), data.begin(), data.end());
    f = WithField(WithField(f, kSunType, 2, 4, true), kSunLength, uint32_t(data.size()), 4, true);
    WriteAll(coded, f);
    Pnm reference;
    if (!PeerReads(coded, false, reference)) continue;
    const Bytes rgb = PnmRgb(p.pnm);
    EXPECT_EQ(rgb, PnmRgb(reference)) << "rasttopnm reads the coded file otherwise";
    ExpectWeRead(coded, width, height, rgb);
  }
}

}  // namespace
}  // namespace raster_test
