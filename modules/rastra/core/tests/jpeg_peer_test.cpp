// The JPEG reader and writer against libjpeg-turbo's cjpeg and djpeg, at
// odd sizes: cjpeg's files (baseline, progressive, arithmetic, the chroma
// samplings, restart markers, one scan a component) read by us exactly as
// djpeg decodes them; our files decoded by djpeg exactly as we read them,
// with the source's width and height. Both sides use the same library with
// its defaults (accurate integer DCT, smooth upsampling), so the pixels are
// equal, not near.
#include "jpeg_test_util.h"

namespace raster_test {
namespace {

class JpegCrossCheck : public rastra_test::CoreTest {
 protected:
  // `jpeg` read by us against djpeg's decoding of it; both must be
  // `width` x `height`. djpeg's decoding.
  Djpeg ExpectLikeDjpeg(const std::string& jpeg, int width, int height, const std::string& what) {
    Djpeg d = RunDjpeg(jpeg, folder_);
    CompareWithDjpeg(d, jpeg, width, height, what);
    return d;
  }

 private:
  void CompareWithDjpeg(const Djpeg& d, const std::string& jpeg, int width, int height, const std::string& what) {
    ASSERT_EQ(0, d.status) << what << ": " << d.messages;
    EXPECT_EQ("", d.messages) << what;
    EXPECT_EQ(width, d.image.width) << what;
    EXPECT_EQ(height, d.image.height) << what;
    const ReadResult r = ReadImage(jpeg, CI_TYPE_JPEG);
    ASSERT_EQ(0, r.info.error) << what;
    EXPECT_EQ(width, r.info.width) << what;
    EXPECT_EQ(height, r.info.height) << what;
    EXPECT_EQ(-1, r.end) << what;
    ASSERT_EQ(size_t(height), r.lines.size()) << what;
    const bool grey = d.image.kind == '5';
    EXPECT_EQ(grey ? CI_KIND_GREY : CI_KIND_COLOUR, r.lines[0].desc.kind) << what;
    Bytes ours;
    for (const Line& line : r.lines) ours.insert(ours.end(), line.bytes.begin(), line.bytes.end());
    EXPECT_TRUE(d.image.data == ours) << what << ": our pixels differ from djpeg's";
  }
};

struct Size {
  int width, height;
};
const Size kSizes[] = {{1, 1}, {7, 3}, {13, 7}, {9, 1}, {1, 17}, {51, 33}, {101, 37}, {257, 9}};

// A picture with gradients, edges and some noise, so that every coefficient
// and both chroma planes carry something.
Pnm Picture(int width, int height, char kind) {
  Pnm p;
  p.kind = kind;
  p.width = width;
  p.height = height;
  Noise noise(uint32_t(width * 1000 + height));
  const int components = kind == '5' ? 1 : 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        const int edge = ((x / 6 + y / 4 + c) % 3) * 50;
        p.data.push_back(static_cast<uint8_t>((x * 3 + y * 5 + c * 70 + edge + (noise.Next() & 15)) & 0xFF));
      }
  return p;
}

TEST_F(JpegCrossCheck, CjpegFilesReadExactlyAsDjpegDecodesThem) {
  SUITE_NEED_PEER("/usr/bin/cjpeg");
  SUITE_NEED_PEER("/usr/bin/djpeg");
  // One sequential scan for each component.
  const std::string script = Path("scans.txt");
  WriteAll(script, rastra_test::Text("0;\n1;\n2;\n"));
  struct Case {
    char kind;  // of the source: '5' grey, '6' colour
    std::vector<std::string> options;
  } cases[] = {
      {'5', {}},
      {'5', {"-progressive"}},
      {'5', {"-arithmetic"}},
      {'5', {"-restart", "1"}},
      {'6', {}},
      {'6', {"-quality", "100"}},
      {'6', {"-optimize"}},
      {'6', {"-progressive"}},
      {'6', {"-progressive", "-arithmetic"}},
      {'6', {"-arithmetic"}},
      {'6', {"-sample", "1x1"}},
      {'6', {"-sample", "2x1"}},
      {'6', {"-sample", "1x2"}},
      {'6', {"-restart", "1"}},
      {'6', {"-scans", script}},
      {'6', {"-grayscale"}},
      {'6', {"-rgb"}},
  };
  const std::string pnm = Path("in.pnm"), jpeg = Path("cjpeg.jpg"), err = Path("err");
  for (const Size& size : kSizes) {
    for (const Case& c : cases) {
      std::string what =
          std::to_string(size.width) + " x " + std::to_string(size.height) + (c.kind == '5' ? " grey" : " colour");
      for (const std::string& o : c.options) what += " " + o;
      WriteAll(pnm, PnmBytes(Picture(size.width, size.height, c.kind)));
      std::vector<std::string> args = {"/usr/bin/cjpeg"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(pnm);
      ASSERT_EQ(0, RunPeer(args, "", jpeg, err)) << what << ": " << TextOf(err);
      ExpectLikeDjpeg(jpeg, size.width, size.height, what);
    }
  }
}

// Source lines of one pixel kind, `width` pixels each, from a picture.
struct Source {
  const char* what;
  ci_pixdesc desc;
  std::vector<Bytes> lines;
};

std::vector<Source> Sources(int width, int height) {
  const Pnm grey = Picture(width, height, '5'), colour = Picture(width, height, '6');
  auto row = [](const Pnm& p, int y) {
    const size_t n = size_t(p.RowBytes());
    return Bytes(p.data.begin() + long(n * size_t(y)), p.data.begin() + long(n * size_t(y + 1)));
  };
  std::vector<Source> out;
  Source g{"grey", Desc(CI_KIND_GREY), {}}, rgb{"RGB", Desc(CI_KIND_COLOUR, CI_FORM_RGB), {}};
  Source bgr{"BGR", Desc(CI_KIND_COLOUR, CI_FORM_BGR), {}};
  Source packed{"bilevel, packed", Desc(CI_KIND_BILEVEL), {}};
  Source runs{"bilevel, runs", Desc(CI_KIND_BILEVEL, CI_FORM_RUNS), {}};
  Source grey256{"grey, 256 entries", Desc(CI_KIND_GREY, 0, CI_PAL_256), {}};
  Source grey16{"grey, 16 entries", Desc(CI_KIND_GREY, 0, CI_PAL_16), {}};
  Source colour256{"colour, 256 entries", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256), {}};
  Source colour16{"colour, 16 entries", Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16), {}};
  for (int i = 0; i < 256; ++i) {
    rastra_test::GreyTableOf(grey256.desc)[i] = static_cast<uint8_t>(255 - i);
    colour256.desc.palette[i][0] = static_cast<uint8_t>(i);
    colour256.desc.palette[i][1] = static_cast<uint8_t>(255 - i);
    colour256.desc.palette[i][2] = static_cast<uint8_t>(i * 7);
  }
  for (int i = 0; i < 16; ++i) {
    rastra_test::GreyTableOf(grey16.desc)[i] = static_cast<uint8_t>(i * 17);
    colour16.desc.palette[i][0] = static_cast<uint8_t>(i * 16);
    colour16.desc.palette[i][1] = static_cast<uint8_t>(255 - i * 16);
    colour16.desc.palette[i][2] = static_cast<uint8_t>(i * 40);
  }
  for (int y = 0; y < height; ++y) {
    const Bytes gl = row(grey, y), cl = row(colour, y);
    g.lines.push_back(gl);
    rgb.lines.push_back(cl);
    Bytes b = cl;
    for (size_t i = 0; i + 2 < b.size(); i += 3) std::swap(b[i], b[i + 2]);
    bgr.lines.push_back(b);
    std::vector<int> black(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) black[size_t(x)] = gl[size_t(x)] < 128;
    packed.lines.push_back(PackBlack(black));
    Bytes r;
    for (int x = 0; x < width; ++x) {
      const bool white = !black[size_t(x)];
      if (!r.empty() && bool(r.back() & 0x80) == white && (r.back() & 0x7F) < 127)
        ++r.back();
      else
        r.push_back(static_cast<uint8_t>((white ? 0x80 : 0) | 1));
    }
    runs.lines.push_back(r);
    grey256.lines.push_back(gl);
    colour256.lines.push_back(gl);
    Bytes nibbles(size_t((width + 1) / 2), 0);
    for (int x = 0; x < width; ++x)
      nibbles[size_t(x / 2)] |= static_cast<uint8_t>((gl[size_t(x)] >> 4) << ((x & 1) ? 0 : 4));
    grey16.lines.push_back(nibbles);
    colour16.lines.push_back(nibbles);
  }
  return {g, rgb, bgr, packed, runs, grey256, grey16, colour256, colour16};
}

// The picture of source lines as the writer takes it: grey values for the
// bilevel and grey kinds, RGB for the colour ones.
Pnm PictureOf(const Source& source, int width) {
  Pnm p;
  p.kind = source.desc.kind == CI_KIND_COLOUR ? '6' : '5';
  p.width = width;
  p.height = static_cast<int>(source.lines.size());
  for (const Bytes& l : source.lines) {
    if (source.desc.kind == CI_KIND_BILEVEL) {
      for (int black : BlackPixels({source.desc, l}, width)) p.data.push_back(black ? 0 : 255);
      continue;
    }
    Bytes rgb = ToRgb({source.desc, l});
    rgb.resize(size_t(width) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      if (p.kind == '5')
        p.data.push_back(rgb[i]);
      else
        p.data.insert(p.data.end(), {rgb[i], rgb[i + 1], rgb[i + 2]});
    }
  }
  return p;
}

TEST_F(JpegCrossCheck, OurFilesDecodeByDjpegExactlyAsWeReadThemAndAsCjpegsFiles) {
  SUITE_NEED_PEER("/usr/bin/cjpeg");
  SUITE_NEED_PEER("/usr/bin/djpeg");
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_JPEG;
  block.words[0] = 95;  // quality
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
  const std::string jpeg = Path("ours.jpg"), pnm = Path("in.pnm"), cjpeg = Path("cjpeg.jpg"), err = Path("err");
  for (const Size& size : kSizes) {
    for (const Source& source : Sources(size.width, size.height)) {
      WriteAll(pnm, PnmBytes(PictureOf(source, size.width)));
      ASSERT_EQ(0, RunPeer({"/usr/bin/cjpeg", "-quality", "95", pnm}, "", cjpeg, err)) << TextOf(err);
      const Djpeg djpegOfCjpeg = RunDjpeg(cjpeg, folder_);
      // A known height, and one left open (the frame patched at the end).
      for (int height : {size.height, 0}) {
        const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height) + " " + source.what +
                                 (height == 0 ? ", height unknown" : "");
        ASSERT_EQ(0, WriteImage(jpeg, CI_TYPE_JPEG, source.desc, source.lines, height, 300, size.width)) << what;
        const Frame frame = FrameOf(ReadAll(jpeg));
        EXPECT_EQ(size.width, frame.width) << what;
        EXPECT_EQ(size.height, frame.height) << what;
        const Djpeg d = ExpectLikeDjpeg(jpeg, size.width, size.height, what);
        // And it is the source's picture, coded as cjpeg codes it at the
        // same quality: no row or column moved, no pixel of another value.
        EXPECT_TRUE(djpegOfCjpeg.image.data == d.image.data) << what << ": not the picture cjpeg codes";
      }
    }
  }
}

}  // namespace
}  // namespace raster_test
