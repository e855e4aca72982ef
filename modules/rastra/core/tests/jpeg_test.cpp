// The JPEG writer: padding of an image shorter than declared to whole MCU
// rows with the frame height patched, the options, the pixel kinds, the
// errors, and djpeg/cjpeg as peers.
#include "formats/desktop/jpeg.h"

#include "jpeg_test_util.h"

namespace raster_test {
namespace {

class JpegWriter : public rastra_test::CoreTest {
 protected:
  void SetOptions(int quality, int smoothing) {
    ci_ioctl_cmd block{};
    block.type = CI_TYPE_JPEG;
    block.words[0] = quality;
    block.words[1] = smoothing;
    ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
  }
  // Copy of `path` with the frame height set to `height`, decoded by djpeg.
  Djpeg DecodeAs(const std::string& path, int height) {
    Bytes f = ReadAll(path);
    const Frame fr = FrameOf(f);
    f[fr.height_at] = static_cast<uint8_t>(height >> 8);
    f[fr.height_at + 1] = static_cast<uint8_t>(height);
    const std::string copy = Path("patched.jpg");
    WriteAll(copy, f);
    return RunDjpeg(copy, folder_);
  }
};

// The grey value of each pixel of a grey or RGB line (RGB averaged).
Bytes ToGrey(const Line& line) {
  if (line.desc.kind == CI_KIND_GREY) return line.bytes;
  Bytes out;
  for (size_t i = 0; i + 2 < line.bytes.size(); i += 3)
    out.push_back(static_cast<uint8_t>((line.bytes[i] + line.bytes[i + 1] + line.bytes[i + 2]) / 3));
  return out;
}

// Lines of a smooth picture, RGB or grey.
std::vector<Bytes> Picture(int width, int height, int components) {
  std::vector<Bytes> lines;
  for (int y = 0; y < height; ++y) {
    Bytes line;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) line.push_back(static_cast<uint8_t>((x * 3 + y * 2 + c * 40) & 0xFF));
    lines.push_back(line);
  }
  return lines;
}

TEST_F(JpegWriter, AnUnknownHeightIsPaddedToWholeMcuRowsAndPatched) {
  SUITE_NEED_PEER("/usr/bin/djpeg");
  struct Case {
    int components;
    int mcu;  // lines of one MCU row
  } cases[] = {{3, 16}, {1, 8}};
  for (const Case& c : cases) {
    const std::string path = Path("unknown.jpg");
    const ci_pixdesc desc = c.components == 3 ? Desc(CI_KIND_COLOUR, CI_FORM_RGB) : Desc(CI_KIND_GREY);
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_JPEG, desc, Picture(40, 100, c.components), 0));
    const Frame fr = FrameOf(ReadAll(path));
    EXPECT_EQ(0xC0, fr.marker);
    EXPECT_EQ(100, fr.height);
    EXPECT_EQ(40, fr.width);
    EXPECT_EQ(c.components, fr.components);
    // The decoder finds exactly the MCU rows that cover 100 lines: no
    // extra row, none missing.
    const Djpeg plain = RunDjpeg(path, folder_);
    EXPECT_EQ(0, plain.status);
    EXPECT_EQ("", plain.messages) << c.components;
    EXPECT_EQ(100, plain.image.height);
    const int fed = (100 + c.mcu - 1) / c.mcu * c.mcu;
    EXPECT_EQ("", DecodeAs(path, fed).messages) << c.components;
    EXPECT_NE("", DecodeAs(path, fed + 1).messages) << c.components;
  }
}

TEST_F(JpegWriter, AnImageOfUnknownHeightDecodesAsWithItsHeightKnown) {
  // The rows that complete the last MCU row repeat the image's last row, as
  // the library extends an image whose height it knows; white rows there
  // would be averaged into the chroma of the last rows and ring into their
  // blocks. (The files differ in the blocks below the image: the library
  // codes those of a known height as flat dummies.)
  struct Case {
    const char* what;
    ci_pixdesc desc;
    int components;
  } cases[] = {{"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), 3}, {"grey", Desc(CI_KIND_GREY), 1}};
  for (const Case& c : cases) {
    for (int height : {1, 7, 37, 48}) {
      const std::string what = std::string(c.what) + ", " + std::to_string(height) + " lines";
      const auto lines = Picture(13, height, c.components);
      const std::string known = Path("known.jpg"), unknown = Path("unknown.jpg");
      ASSERT_EQ(0, WriteImage(known, CI_TYPE_JPEG, c.desc, lines, height)) << what;
      ASSERT_EQ(0, WriteImage(unknown, CI_TYPE_JPEG, c.desc, lines, 0)) << what;
      const ReadResult a = ReadImage(known, CI_TYPE_JPEG), b = ReadImage(unknown, CI_TYPE_JPEG);
      ASSERT_EQ(size_t(height), a.lines.size()) << what;
      ASSERT_EQ(size_t(height), b.lines.size()) << what;
      for (int y = 0; y < height; ++y)
        EXPECT_TRUE(a.lines[size_t(y)].bytes == b.lines[size_t(y)].bytes) << what << ", line " << y;
    }
  }
}

TEST_F(JpegWriter, AKnownHeightIsNeitherPaddedNorPatched) {
  SUITE_NEED_PEER("/usr/bin/djpeg");
  const std::string path = Path("known.jpg");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JPEG, Desc(CI_KIND_COLOUR, CI_FORM_RGB), Picture(24, 200, 3), 200));
  EXPECT_EQ(200, FrameOf(ReadAll(path)).height);
  const Djpeg d = RunDjpeg(path, folder_);
  EXPECT_EQ("", d.messages);
  EXPECT_EQ(200, d.image.height);
}

TEST_F(JpegWriter, SmoothingAppliesOnlyToAKnownHeightAndSurvivesPadding) {
  SUITE_NEED_PEER("/usr/bin/djpeg");
  // A smooth picture.
  std::vector<Bytes> lines;
  for (int y = 0; y < 100; ++y) {
    Bytes line;
    for (int x = 0; x < 32; ++x) line.insert(line.end(), {uint8_t(x * 2 + y), uint8_t(x + y + 40), uint8_t(150 - y)});
    lines.push_back(line);
  }
  const ci_pixdesc rgb = Desc(CI_KIND_COLOUR, CI_FORM_RGB);
  auto write = [&](int smoothing, int height) {
    SetOptions(90, smoothing);
    const std::string path = Path("s" + std::to_string(smoothing) + "h" + std::to_string(height) + ".jpg");
    EXPECT_EQ(0, WriteImage(path, CI_TYPE_JPEG, rgb, lines, height));
    return path;
  };
  // Unknown height: smoothing is not used.
  EXPECT_EQ(ReadAll(write(0, 0)), ReadAll(write(60, 0)));
  EXPECT_NE(ReadAll(write(0, 100)), ReadAll(write(60, 100)));
  // Declared 200, 100 written, smoothed: the last MCU row is still there.
  const std::string padded = write(60, 200);
  const Djpeg d = RunDjpeg(padded, folder_);
  EXPECT_EQ("", d.messages);
  ASSERT_EQ(100, d.image.height);
  // The last MCU row holds the picture, not the grey of missing data (row
  // 99 is smoothed with the copies of itself below it).
  const size_t row = size_t(d.image.RowBytes());
  for (size_t y = 96; y < 99; ++y) {
    const Bytes& want = lines[y];
    int64_t error = 0;
    for (size_t i = 0; i < row; ++i) error += std::abs(int(want[i]) - int(d.image.data[y * row + i]));
    EXPECT_LT(error / int64_t(row), 8) << y;
  }
}

TEST_F(JpegWriter, QualityAndDensityReachTheFile) {
  const auto lines = Picture(16, 16, 1);
  SetOptions(50, 0);
  const std::string path = Path("q.jpg");
  ASSERT_EQ(0, WriteImage(path, CI_TYPE_JPEG, Desc(CI_KIND_GREY), lines, 16, 150));
  const Bytes f = ReadAll(path);
  // JFIF: units 1 (dots per inch), 150 x 150.
  ASSERT_GT(f.size(), 20u);
  EXPECT_EQ(0, std::memcmp(f.data() + 6, "JFIF", 5));
  EXPECT_EQ(1, f[13]);
  EXPECT_EQ(150, f[14] << 8 | f[15]);
  EXPECT_EQ(150, f[16] << 8 | f[17]);
  // Quality 50 keeps the library's standard luminance table (DC 16).
  size_t dqt = 2;
  while (dqt + 5 < f.size() && !(f[dqt] == 0xFF && f[dqt + 1] == 0xDB)) ++dqt;
  ASSERT_LT(dqt + 5, f.size());
  EXPECT_EQ(16, f[dqt + 5]);
}

TEST_F(JpegWriter, BilevelAndPaletteLinesBecomeGreyOrRgbScanLines) {
  // Flat 16 x 16 blocks decode back to their values at quality 100.
  SetOptions(100, 0);
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;        // 32 pixels
    Bytes expected;    // grey values or RGB triples of the pixels
  };
  std::vector<Case> cases;
  {
    Case c{"bilevel", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{false, 16}, {true, 16}}), {}};
    for (int x = 0; x < 32; ++x) c.expected.push_back(x < 16 ? 0 : 255);
    cases.push_back(c);
  }
  {
    Case c{"grey, 256 entries", Desc(CI_KIND_GREY, 0, CI_PAL_256), {}, {}};
    for (int i = 0; i < 256; ++i) rastra_test::GreyTableOf(c.desc)[i] = static_cast<uint8_t>(255 - i);
    for (int x = 0; x < 32; ++x) c.line.push_back(x < 16 ? 10 : 200);
    for (int x = 0; x < 32; ++x) c.expected.push_back(x < 16 ? 245 : 55);
    cases.push_back(c);
  }
  {
    Case c{"grey, 16 entries", Desc(CI_KIND_GREY, 0, CI_PAL_16), Bytes(8, 0x33), {}};
    c.line.insert(c.line.end(), 8, 0xCC);
    for (int i = 0; i < 16; ++i) rastra_test::GreyTableOf(c.desc)[i] = static_cast<uint8_t>(i * 17);
    for (int x = 0; x < 32; ++x) c.expected.push_back(x < 16 ? 51 : 204);
    cases.push_back(c);
  }
  {
    Case c{"colour, 256 entries, blue first", Desc(CI_KIND_COLOUR, CI_FORM_BGR, CI_PAL_256), {}, {}};
    c.desc.palette[7][0] = 40;   // blue
    c.desc.palette[7][1] = 120;  // green
    c.desc.palette[7][2] = 220;  // red
    c.line.assign(32, 7);
    for (int x = 0; x < 32; ++x) c.expected.insert(c.expected.end(), {220, 120, 40});
    cases.push_back(c);
  }
  {
    Case c{"colour, 16 entries", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16), Bytes(16, 0x55), {}};
    c.desc.palette[5][0] = 30;
    c.desc.palette[5][1] = 160;
    c.desc.palette[5][2] = 90;
    for (int x = 0; x < 32; ++x) c.expected.insert(c.expected.end(), {30, 160, 90});
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    const std::string path = Path("kinds.jpg");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_JPEG, c.desc, std::vector<Bytes>(16, c.line), 16)) << c.what;
    const ReadResult r = ReadImage(path, CI_TYPE_JPEG);
    ASSERT_EQ(0, r.info.error) << c.what;
    EXPECT_EQ(32, r.info.width) << c.what;
    ASSERT_EQ(16u, r.lines.size()) << c.what;
    const bool grey = c.expected.size() == 32;
    EXPECT_EQ(grey ? CI_KIND_GREY : CI_KIND_COLOUR, r.lines[0].desc.kind) << c.what;
    for (const Line& line : r.lines) {
      ASSERT_EQ(c.expected.size(), line.bytes.size()) << c.what;
      for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(c.expected[i], line.bytes[i], grey ? 0 : 2) << c.what << " " << i;
    }
  }
}

TEST_F(JpegWriter, TheFrameStatesTheImagesOwnWidthNotTheBytesOfAPackedLine) {
  // 101 pixels: packed bilevel lines hold 104 (13 bytes), nibble lines 102
  // (51 bytes). The open request's width is the image's when the line holds
  // it; without one, or with one the line does not hold, the line's pixels.
  struct Case {
    const char* what;
    ci_pixdesc desc;
    Bytes line;
    int asked;  // the open request's width
    int width;  // the frame's
  } cases[] = {
      {"bilevel, packed", Desc(CI_KIND_BILEVEL), PackBlack(std::vector<int>(101, 1)), 101, 101},
      {"bilevel, packed, no width asked", Desc(CI_KIND_BILEVEL), PackBlack(std::vector<int>(101, 1)), 0, 104},
      {"bilevel, packed, more asked than held", Desc(CI_KIND_BILEVEL), PackBlack(std::vector<int>(101, 1)), 120, 104},
      {"bilevel, runs", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), Runs({{false, 101}}), 101, 101},
      {"grey, 16 entries", Desc(CI_KIND_GREY, 0, CI_PAL_16), Bytes(51, 0x00), 101, 101},
      {"colour, 16 entries", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16), Bytes(51, 0x00), 101, 101},
      {"colour, 256 entries", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256), Bytes(101, 0), 101, 101},
      {"grey", Desc(CI_KIND_GREY), Bytes(101, 0), 101, 101},
      {"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), Bytes(303, 0), 101, 101},
  };
  for (Case& c : cases) {
    // Black pixels: index 0 is black in the palettes.
    if (c.desc.palkind == CI_PAL_16 && c.desc.kind == CI_KIND_GREY) rastra_test::GreyTableOf(c.desc)[0] = 0;
    const std::string path = Path("width.jpg");
    ASSERT_EQ(0, WriteImage(path, CI_TYPE_JPEG, c.desc, std::vector<Bytes>(9, c.line), 9, 300, c.asked)) << c.what;
    EXPECT_EQ(c.width, FrameOf(ReadAll(path)).width) << c.what;
    const ReadResult r = ReadImage(path, CI_TYPE_JPEG);
    EXPECT_EQ(c.width, r.info.width) << c.what;
    if (r.info.error != 0 || r.lines.size() != 9u) {
      ADD_FAILURE() << c.what << ": error " << r.info.error << ", " << r.lines.size() << " lines";
      continue;
    }
    // The image is black to its last pixel; the padding past 101 pixels
    // that a wider frame takes in is white.
    const Bytes grey = ToGrey(r.lines[4]);
    if (grey.size() != size_t(c.width)) {
      ADD_FAILURE() << c.what << ": a line of " << grey.size() << " pixels";
      continue;
    }
    EXPECT_LT(grey[100], 64) << c.what;
    if (c.width > 101) {
      EXPECT_GT(grey[size_t(c.width - 1)], 192) << c.what;
    }
  }
}

TEST_F(JpegWriter, LinesPastTheDeclaredHeightAndImagesTooLargeAreRefused) {
  const std::string path = Path("limits.jpg");
  EXPECT_EQ(ci_err(CI_E_MAX_LINES), WriteImage(path, CI_TYPE_JPEG, Desc(CI_KIND_GREY), Picture(8, 3, 1), 2));
  // The two lines taken still make a complete image.
  const ReadResult r = ReadImage(path, CI_TYPE_JPEG);
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(2u, r.lines.size());
  EXPECT_EQ(-1, r.end);
  // Wider than the format allows: the library refuses the first line.
  EXPECT_EQ(ci_err(CI_E_CORRUPT), WriteImage(path, CI_TYPE_JPEG, Desc(CI_KIND_GREY), {Bytes(70000, 1)}, 1));
  EXPECT_EQ(ci_err(CI_E_CORRUPT), WriteImage(path, CI_TYPE_JPEG, Desc(CI_KIND_GREY), {Bytes(8, 1)}, 70000));
}

// ---- cjpeg as the peer: our files decode like cjpeg's own.

TEST_F(JpegWriter, OurFilesDecodeLikeCjpegsAtTheSameQuality) {
  SUITE_NEED_PEER("/usr/bin/cjpeg");
  SUITE_NEED_PEER("/usr/bin/djpeg");
  for (int components : {3, 1}) {
    Pnm picture;
    picture.kind = components == 3 ? '6' : '5';
    picture.width = 45;
    picture.height = 27;
    std::vector<Bytes> lines = Picture(picture.width, picture.height, components);
    for (const Bytes& l : lines) picture.data.insert(picture.data.end(), l.begin(), l.end());
    const std::string pnm = Path("in.pnm"), theirs = Path("cjpeg.jpg"), ours = Path("ours.jpg"), err = Path("e");
    WriteAll(pnm, PnmBytes(picture));
    for (int quality : {100, 75}) {
      SetOptions(quality, 0);
      ASSERT_EQ(0, RunPeer({"/usr/bin/cjpeg", "-quality", std::to_string(quality), pnm}, "", theirs, err))
          << TextOf(err);
      const ci_pixdesc desc = components == 3 ? Desc(CI_KIND_COLOUR, CI_FORM_RGB) : Desc(CI_KIND_GREY);
      ASSERT_EQ(0, WriteImage(ours, CI_TYPE_JPEG, desc, lines, picture.height));
      const Djpeg a = RunDjpeg(theirs, folder_);
      const Djpeg b = RunDjpeg(ours, folder_);
      EXPECT_EQ("", b.messages);
      EXPECT_EQ(a.image.data, b.image.data) << components << " " << quality;
    }
  }
}

}  // namespace
}  // namespace raster_test
