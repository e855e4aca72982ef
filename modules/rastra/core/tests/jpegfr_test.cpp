// The JPEG reader: grey and RGB lines, resolution, CMYK, files the library
// refuses, seeking, and djpeg/ImageMagick as peers.
#include "jpegfr.h"

#include "jpeg_test_util.h"

namespace raster_test {
namespace {

using JpegReader = rastra_test::CoreTest;

Bytes Samples(int width, int height, int components) {
  Bytes s;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) s.push_back(static_cast<uint8_t>((x * 5 + y * 3 + c * 70) & 0xFF));
  return s;
}

TEST_F(JpegReader, GreyAndColourLines) {
  for (int components : {1, 3}) {
    JpegSpec s;
    s.width = 21;
    s.height = 13;
    s.components = components;
    s.space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    s.samples = Samples(s.width, s.height, components);
    const std::string path = Path("lines.jpg");
    ASSERT_TRUE(MakeJpeg(path, s));
    const ReadResult r = ReadImage(path, CI_TYPE_JPEG);
    ASSERT_EQ(0, r.info.error);
    EXPECT_EQ(21, r.info.width);
    EXPECT_EQ(13, r.info.height);
    EXPECT_EQ(components == 1 ? CI_CLASS_GREY : CI_CLASS_COLOUR, r.info.image_class);
    EXPECT_EQ(components == 1 ? CI_KIND_GREY : CI_KIND_COLOUR, r.info.pixdesc.kind);
    ASSERT_EQ(13u, r.lines.size());
    EXPECT_EQ(-1, r.end);
    for (const Line& line : r.lines) {
      EXPECT_EQ(size_t(21 * components), line.bytes.size());
      EXPECT_EQ(components == 1 ? 0 : CI_FORM_RGB, line.desc.form);
      EXPECT_EQ(CI_PAL_NONE, line.desc.palkind);
    }
  }
}

TEST_F(JpegReader, ResolutionFromTheDensity) {
  struct Case {
    bool jfif;
    int unit, density;
    int resolution, known;
  } cases[] = {{true, 1, 200, 200, 1}, {true, 2, 118, 299, 1}, {true, 0, 1, 300, 0}, {false, 1, 1, 300, 0}};
  for (const Case& c : cases) {
    JpegSpec s;
    s.jfif = c.jfif;
    s.density_unit = c.unit;
    s.density = c.density;
    s.samples = Samples(8, 8, 3);
    const std::string path = Path("dpi.jpg");
    ASSERT_TRUE(MakeJpeg(path, s));
    const ReadResult r = ReadImage(path, CI_TYPE_JPEG);
    EXPECT_EQ(c.resolution, r.info.resolution) << c.unit << " " << c.density;
    EXPECT_EQ(c.known, r.info.res_known) << c.unit << " " << c.density;
  }
}

TEST_F(JpegReader, CmykBecomesRgbInTheLinesOwnSize) {
  JpegSpec s;
  s.width = 16;
  s.height = 16;
  s.components = 4;
  s.space = JCS_CMYK;
  s.quality = 100;
  // Flat inks: C, M, Y, K as the library delivers them.
  for (int i = 0; i < 16 * 16; ++i) s.samples.insert(s.samples.end(), {200, 100, 50, 128});
  const std::string path = Path("cmyk.jpg");
  ASSERT_TRUE(MakeJpeg(path, s));
  // A buffer of exactly 3 x width bytes: the reader decodes the four
  // components elsewhere.
  const ReadResult r = ReadImage(path, CI_TYPE_JPEG, 16 * 3);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(CI_CLASS_COLOUR, r.info.image_class);
  ASSERT_EQ(16u, r.lines.size());
  for (const Line& line : r.lines) {
    ASSERT_EQ(48u, line.bytes.size());
    for (int x = 0; x < 16; ++x) {
      EXPECT_NEAR(200 * 128 / 255, line.bytes[size_t(3 * x)], 1);
      EXPECT_NEAR(100 * 128 / 255, line.bytes[size_t(3 * x + 1)], 1);
      EXPECT_NEAR(50 * 128 / 255, line.bytes[size_t(3 * x + 2)], 1);
    }
  }
  // Smaller than a line: refused.
  EXPECT_EQ(ci_err(CI_E_COMPLEX), ReadImage(path, CI_TYPE_JPEG, 47).end);
}

TEST_F(JpegReader, FilesTheLibraryRefusesAreCorrupted) {
  const std::string tables = Path("tables.jpg");
  ASSERT_TRUE(MakeTablesOnly(tables));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadImage(tables, CI_TYPE_JPEG).info.error);
  const std::string text = Path("text.jpg");
  WriteAll(text, rastra_test::Text("not a JPEG file at all"));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), ReadImage(text, CI_TYPE_JPEG).info.error);
  // Not a JPEG: the probe answers 0 and the file is not recognised as one.
  EXPECT_EQ(0, ci_probe_file(text.c_str(), CI_TYPE_JPEG));
}

TEST_F(JpegReader, AnErrorWhileDecodingEndsTheImageWithCorruptedImage) {
  JpegSpec s;
  s.width = 16;
  s.height = 16;
  s.samples = Samples(16, 16, 3);
  const std::string good = Path("good.jpg");
  ASSERT_TRUE(MakeJpeg(good, s));
  const Bytes f = ReadAll(good);

  // The scan names a Huffman table that the file never defines: the
  // library stops when decoding starts, at the first line.
  Bytes undefined = f;
  size_t sos = 2;
  while (sos + 1 < undefined.size() && !(undefined[sos] == 0xFF && undefined[sos + 1] == 0xDA)) ++sos;
  ASSERT_LT(sos + 6, undefined.size());
  undefined[sos + 6] = 0x33;  // first component: DC and AC table 3
  const std::string path = Path("bad.jpg");
  WriteAll(path, undefined);
  ReadResult r = ReadImage(path, CI_TYPE_JPEG);
  ASSERT_EQ(0, r.info.error);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end);

  // An unknown marker behind the scan: the library stops after the last
  // line; the reader answers corrupted then and on every later call.
  Bytes marker(f.begin(), f.end() - 2);
  marker.insert(marker.end(), {0xFF, 0xC8, 0x00, 0x02, 0xFF, 0xD9});
  WriteAll(path, marker);
  OpenedImage image(path, CI_TYPE_JPEG, 64);
  ASSERT_TRUE(image.ok());
  Line line;
  int lines = 0;
  while (lines < rastra_test::kMostLines && image.Read(line) == 1) ++lines;
  EXPECT_EQ(15, lines);
  EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
}

TEST_F(JpegReader, SeekingDecodesForwardAndStopsAtTheEnd) {
  JpegSpec s;
  s.width = 8;
  s.height = 40;
  s.components = 1;
  s.space = JCS_GRAYSCALE;
  s.quality = 100;
  for (int y = 0; y < 40; ++y) s.samples.insert(s.samples.end(), 8, static_cast<uint8_t>(y * 6));
  const std::string path = Path("seek.jpg");
  ASSERT_TRUE(MakeJpeg(path, s));
  OpenedImage image(path, CI_TYPE_JPEG, 8);
  ASSERT_TRUE(image.ok());
  Line line;
  for (int target : {30, 3, 39}) {
    ASSERT_EQ(0, image.SeekRead(target, line)) << target;
    EXPECT_NEAR(target * 6, line.bytes[0], 3) << target;
  }
  EXPECT_EQ(-1, image.Seek(45));
}

// ---- Peers.

class JpegPeers : public rastra_test::CoreTest {
 protected:
  // Our lines of `jpeg` against djpeg's decoding of it.
  void ExpectLikeDjpeg(const std::string& jpeg) {
    const Djpeg d = RunDjpeg(jpeg, folder_);
    ASSERT_EQ(0, d.status) << d.messages;
    const ReadResult r = ReadImage(jpeg, CI_TYPE_JPEG);
    ASSERT_EQ(0, r.info.error);
    ASSERT_EQ(size_t(d.image.height), r.lines.size());
    Bytes ours;
    for (const Line& line : r.lines) ours.insert(ours.end(), line.bytes.begin(), line.bytes.end());
    EXPECT_EQ(d.image.data, ours) << jpeg;
  }
};

TEST_F(JpegPeers, CjpegFilesReadAsDjpegDecodesThem) {
  RASTER_NEED_PEER("/usr/bin/cjpeg");
  RASTER_NEED_PEER("/usr/bin/djpeg");
  Pnm colour;
  colour.kind = '6';
  colour.width = 51;
  colour.height = 33;
  colour.data = Samples(51, 33, 3);
  Pnm grey = colour;
  grey.kind = '5';
  grey.data = Samples(51, 33, 1);
  const std::string err = Path("err");
  struct Case {
    const Pnm* picture;
    std::vector<std::string> options;
  } cases[] = {
      {&colour, {}}, {&colour, {"-progressive"}}, {&grey, {}}, {&grey, {"-progressive"}}, {&colour, {"-grayscale"}}};
  for (const Case& c : cases) {
    const std::string pnm = Path("in.pnm"), jpeg = Path("peer.jpg");
    WriteAll(pnm, PnmBytes(*c.picture));
    std::vector<std::string> args = {"/usr/bin/cjpeg"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(pnm);
    ASSERT_EQ(0, RunPeer(args, "", jpeg, err)) << TextOf(err);
    ExpectLikeDjpeg(jpeg);
  }
}

TEST_F(JpegPeers, ImageMagickCmykFilesReadAsRgb) {
  RASTER_NEED_PEER("/usr/bin/convert");
  // Flat colours in blocks, so that the comparison is not about JPEG loss.
  Pnm p;
  p.kind = '6';
  p.width = 32;
  p.height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      if (x < 16)
        p.data.insert(p.data.end(), {200, 40, 90});
      else
        p.data.insert(p.data.end(), {30, 180, 220});
    }
  const std::string ppm = Path("in.ppm"), jpeg = Path("cmyk.jpg"), err = Path("err");
  WriteAll(ppm, PnmBytes(p));
  ASSERT_EQ(0, RunPeer({"/usr/bin/convert", ppm, "-colorspace", "CMYK", "-quality", "100", jpeg}, "", "", err))
      << TextOf(err);
  ASSERT_EQ(4, FrameOf(ReadAll(jpeg)).components);
  const ReadResult r = ReadImage(jpeg, CI_TYPE_JPEG);
  ASSERT_EQ(0, r.info.error);
  ASSERT_EQ(16u, r.lines.size());
  for (const Line& line : r.lines) {
    ASSERT_EQ(96u, line.bytes.size());
    for (int x : {2, 12, 20, 29})
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p.data[size_t(3 * x + c)], line.bytes[size_t(3 * x + c)], 6) << x << " " << c;
  }
}

}  // namespace
}  // namespace raster_test
