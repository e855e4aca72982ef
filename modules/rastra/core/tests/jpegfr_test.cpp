// The JPEG reader: grey and RGB lines, resolution, CMYK, files the library
// refuses, seeking, and djpeg/ImageMagick as peers.
#include "formats/desktop/jpegfr.h"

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

// ---- Damaged data: the first line that needs what is missing is an error,
// and so is every line after it; the library writes nothing anywhere.

TEST_F(JpegReader, ACutFileFailsFromTheFirstLineThatNeedsTheMissingRow) {
  // A restart marker after every MCU row shows where each row's data lies.
  // With 2 x 2 chroma the library's smooth upsampling takes the next chroma
  // row into the last two lines of an MCU row, so those two already need
  // the next row; the other samplings need no row but their own.
  struct Case {
    const char* what;
    int components, h, v;
    int rowLines, context;
  } cases[] = {
      {"grey", 1, 1, 1, 8, 0},
      {"colour 2 x 2", 3, 2, 2, 16, 2},
      {"colour 2 x 1", 3, 2, 1, 8, 0},
      {"colour 1 x 1", 3, 1, 1, 8, 0},
  };
  for (const Case& c : cases) {
    JpegSpec s;
    s.width = 37;
    s.height = 61;
    s.components = c.components;
    s.space = c.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    s.h_samp = c.h;
    s.v_samp = c.v;
    s.restart_rows = 1;
    s.samples = Samples(s.width, s.height, c.components);
    const std::string good = Path("whole.jpg"), path = Path("cut.jpg");
    ASSERT_TRUE(MakeJpeg(good, s));
    const Bytes whole = ReadAll(good);
    const ReadResult intact = ReadImage(good, CI_TYPE_JPEG);
    ASSERT_EQ(size_t(s.height), intact.lines.size()) << c.what;
    const std::vector<Scan> scans = ScansOf(whole);
    ASSERT_EQ(1u, scans.size()) << c.what;
    const int rows = (s.height + c.rowLines - 1) / c.rowLines;
    ASSERT_EQ(size_t(rows - 1), scans[0].restarts.size()) << c.what;
    for (int row : {0, 1, rows / 2, rows - 1}) {
      const std::string what = std::string(c.what) + ", cut in MCU row " + std::to_string(row);
      // The middle of the row's data, between its restart markers.
      const size_t begin = row == 0 ? scans[0].begin : scans[0].restarts[size_t(row - 1)] + 2;
      const size_t end = row == rows - 1 ? scans[0].end : scans[0].restarts[size_t(row)];
      WriteAll(path, Bytes(whole.begin(), whole.begin() + long((begin + end) / 2)));
      const CutRead cut = ReadCaught(path, Path("stderr.txt"));
      ASSERT_TRUE(cut.opened) << what;
      EXPECT_EQ(size_t(row == 0 ? 0 : row * c.rowLines - c.context), cut.lines.size()) << what;
      EXPECT_EQ(ci_err(CI_E_CORRUPT), cut.end) << what;
      EXPECT_EQ(ci_err(CI_E_CORRUPT), cut.again) << what;
      EXPECT_EQ("", cut.messages) << what;
      ExpectIntactLines(intact, cut, what);
    }
  }
}

TEST_F(JpegReader, SeekingPastTheDamageFailsAndSeekingBeforeItReads) {
  JpegSpec s;
  s.width = 16;
  s.height = 40;
  s.components = 1;
  s.space = JCS_GRAYSCALE;
  s.restart_rows = 1;
  s.samples = Samples(16, 40, 1);
  const std::string good = Path("whole.jpg"), path = Path("cut.jpg");
  ASSERT_TRUE(MakeJpeg(good, s));
  const Bytes whole = ReadAll(good);
  const Scan scan = ScansOf(whole).at(0);
  ASSERT_EQ(4u, scan.restarts.size());
  // Cut inside the data of the fourth MCU row (lines 24 to 31).
  WriteAll(path, Bytes(whole.begin(), whole.begin() + long(scan.restarts[2] + 6)));
  OpenedImage image(path, CI_TYPE_JPEG, 16);
  ASSERT_TRUE(image.ok());
  Line line;
  EXPECT_EQ(ci_err(CI_E_CORRUPT), image.Seek(30));
  EXPECT_EQ(0, image.SeekRead(23, line));
  EXPECT_EQ(0, image.Read(line));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), image.error());
}

TEST_F(JpegReader, ACutFileOfSeveralScansFailsEveryLineUnlessOnlyItsLastScanIsCut) {
  // A file of several scans is decoded whole before its first line. A scan
  // cut short leaves every later scan out, so every row lacks data, unless
  // the cut scan was the last one: then the rows before the cut are
  // complete.
  struct Kind {
    const char* what;
    int components;
    bool progressive;
  } kinds[] = {
      {"colour, progressive", 3, true},
      {"grey, progressive", 1, true},
      {"colour, a sequential scan a component", 3, false},
  };
  for (const Kind& k : kinds) {
    const int components = k.components;
    JpegSpec s;
    s.width = 45;
    s.height = 70;
    s.components = components;
    s.space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    s.progressive = k.progressive;
    s.scan_a_component = !k.progressive;
    s.samples = Samples(s.width, s.height, components);
    const std::string good = Path("whole.jpg"), path = Path("cut.jpg");
    ASSERT_TRUE(MakeJpeg(good, s));
    const Bytes whole = ReadAll(good);
    const ReadResult intact = ReadImage(good, CI_TYPE_JPEG);
    ASSERT_EQ(size_t(s.height), intact.lines.size());
    const std::vector<Scan> scans = ScansOf(whole);
    ASSERT_GT(scans.size(), 2u);
    struct Cut {
      std::string what;
      size_t at;
      bool someLines;
    } cuts[] = {
        {"in the first scan", (scans[0].begin + scans[0].end) / 2, false},
        {"in the scan before the last", (scans[scans.size() - 2].begin + scans[scans.size() - 2].end) / 2, false},
        {"between the last two scans", scans[scans.size() - 2].end, false},
        {"in the last scan", (scans.back().begin + scans.back().end) / 2, true},
    };
    for (const Cut& cut : cuts) {
      const std::string what = std::string(k.what) + ", cut " + cut.what;
      WriteAll(path, Bytes(whole.begin(), whole.begin() + long(cut.at)));
      const CutRead r = ReadCaught(path, Path("stderr.txt"));
      ASSERT_TRUE(r.opened) << what;
      if (cut.someLines) {
        EXPECT_GT(r.lines.size(), 0u) << what;
        EXPECT_LT(r.lines.size(), size_t(s.height)) << what;
      } else {
        EXPECT_EQ(0u, r.lines.size()) << what;
      }
      EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end) << what;
      EXPECT_EQ(ci_err(CI_E_CORRUPT), r.again) << what;
      EXPECT_EQ("", r.messages) << what;
      ExpectIntactLines(intact, r, what);
    }
  }
}

TEST_F(JpegReader, FilesTheLibraryRefusesOrStopsOnWriteNothingToStandardError) {
  JpegSpec s;
  s.samples = Samples(8, 8, 3);
  const std::string good = Path("good.jpg");
  ASSERT_TRUE(MakeJpeg(good, s));
  const Bytes f = ReadAll(good);
  // A frame of 0 x 0 pixels: the library refuses the header.
  Bytes empty = f;
  const Frame fr = FrameOf(f);
  empty[fr.height_at] = empty[fr.height_at + 1] = empty[fr.height_at + 2] = empty[fr.height_at + 3] = 0;
  // The scan names a Huffman table the file never defines: the library
  // stops at the first line.
  Bytes undefined = f;
  const size_t sos = ScansOf(f).at(0).begin - 14;  // the scan header of 3 components
  ASSERT_EQ(0xDA, undefined[sos + 1]);
  undefined[sos + 6] = 0x33;
  struct Case {
    const char* what;
    Bytes bytes;
    bool opens;
  } cases[] = {{"not a JPEG file", rastra_test::Text("not a JPEG file at all"), false},
               {"a frame of no pixels", empty, false},
               {"an undefined table", undefined, true}};
  for (const Case& c : cases) {
    const std::string path = Path("refused.jpg");
    WriteAll(path, c.bytes);
    const CutRead r = ReadCaught(path, Path("stderr.txt"));
    EXPECT_EQ(c.opens, r.opened) << c.what;
    if (c.opens) {
      EXPECT_EQ(0u, r.lines.size()) << c.what;
      EXPECT_EQ(ci_err(CI_E_CORRUPT), r.end) << c.what;
    }
    EXPECT_EQ("", r.messages) << c.what;
  }
}

// ---- Peers.

using JpegPeers = rastra_test::CoreTest;

TEST_F(JpegPeers, ImageMagickCmykFilesReadAsRgb) {
  SUITE_NEED_PEER("/usr/bin/convert");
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
