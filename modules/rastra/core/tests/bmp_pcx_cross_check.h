// The cross-checks of the bitmap and PCX formats against the outside tools,
// in both directions: pictures of odd sizes generated in the test, their
// lines for our writers, their pixels as red, green, blue, and the
// comparison of sizes and pixels.
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "raster_test_util.h"

namespace raster_test {

struct OddSize {
  int width;
  int height;
};

// Widths not a multiple of 8, 4 or 2 (257 and 101 also past a byte or a
// run's length), odd heights.
inline const OddSize kOddSizes[] = {{1, 1}, {7, 3}, {9, 5}, {13, 7}, {101, 37}, {257, 3}};

inline void PrintTo(const OddSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }

inline std::string OddSizeName(const ::testing::TestParamInfo<OddSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The colours a picture uses.
inline int ColoursOf(const Pnm& p) {
  const Bytes rgb = RgbOf(p);
  std::set<std::array<uint8_t, 3>> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) colours.insert({rgb[i], rgb[i + 1], rgb[i + 2]});
  return static_cast<int>(colours.size());
}

// A noisy picture: '4' bits (the padding bits of a row 0), '5' grey, '6' RGB.
inline Pnm NoisyPicture(char kind, int width, int height, uint32_t seed) {
  Pnm p;
  p.kind = kind;
  p.width = width;
  p.height = height;
  Noise noise(seed);
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < p.RowBytes(); ++i) {
      uint8_t v = noise.Next();
      // Runs of a value, as pictures have them.
      if (i % 13 > 8 && i > 0) v = p.data.back();
      if (kind == '4' && i == p.RowBytes() - 1 && width % 8) v &= static_cast<uint8_t>(0xFF << (8 - width % 8));
      p.data.push_back(v);
    }
  return p;
}

// An RGB picture of `colours` colours, each one used where the picture has
// room for them all.
inline Pnm FewColours(int width, int height, int colours, uint32_t seed) {
  Pnm p;
  p.kind = '6';
  p.width = width;
  p.height = height;
  Noise noise(seed);
  std::vector<std::array<uint8_t, 3>> set;
  for (int i = 0; i < colours; ++i) set.push_back({noise.Next(), noise.Next(), noise.Next()});
  for (int i = 0; i < width * height; ++i) {
    const auto& c = set[size_t(i < colours ? i : noise.Next() % colours)];
    p.data.insert(p.data.end(), c.begin(), c.end());
  }
  return p;
}

// The pictures both formats are checked with, and the bits a pixel (all
// planes) of the file they make.
struct PictureKind {
  const char* what;
  char pnm;     // the picture: '4' bits, '5' grey, '6' RGB
  int colours;  // of an RGB picture, 0 for noise
  int bits;     // a pixel in the file
};

inline const PictureKind kPictureKinds[] = {
    {"1 bit", '4', 0, 1},
    {"4 bits", '6', 16, 4},
    {"8-bit grey", '5', 0, 8},
    {"8-bit colour", '6', 200, 8},
    {"24 bits", '6', 0, 24},
};

// The picture of a kind at a size; its seed is mixed from the size and the
// bits by factors each format's test chooses, so that the formats see other
// pictures.
inline Pnm PictureOf(const PictureKind& k, const OddSize& s, int widthFactor, int heightFactor) {
  const uint32_t seed = static_cast<uint32_t>(s.width * widthFactor + s.height * heightFactor + k.bits);
  return k.colours > 0 ? FewColours(s.width, s.height, k.colours, seed) : NoisyPicture(k.pnm, s.width, s.height, seed);
}

// A picture as our writers take it: its lines and their descriptor.
struct CoreImage {
  ci_pixdesc desc{};
  std::vector<Bytes> lines;
};

// The lines of a picture at `bits` a pixel: 1 (a '4' picture, packed, 1
// white), 8 for a '5' picture (grey), 4 or 8 for a '6' picture of that
// many colours at most (palette indexes), 24 (RGB).
inline CoreImage CoreLinesOf(const Pnm& p, int bits) {
  CoreImage out;
  if (p.kind == '4') {
    out.desc = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
    for (int y = 0; y < p.height; ++y) {
      Bytes line;
      for (int i = 0; i < p.RowBytes(); ++i) line.push_back(static_cast<uint8_t>(~p.data[size_t(y * p.RowBytes() + i)]));
      out.lines.push_back(line);
    }
    return out;
  }
  if (p.kind == '5' || bits == 24) {
    out.desc = p.kind == '5' ? Desc(CI_KIND_GREY) : Desc(CI_KIND_COLOUR, CI_FORM_RGB);
    for (int y = 0; y < p.height; ++y)
      out.lines.emplace_back(p.data.begin() + y * p.RowBytes(), p.data.begin() + (y + 1) * p.RowBytes());
    return out;
  }
  out.desc = Desc(CI_KIND_COLOUR, CI_FORM_RGB, bits == 4 ? CI_PAL_16 : CI_PAL_256);
  std::vector<std::array<uint8_t, 3>> palette;
  auto indexOf = [&](const uint8_t* px) {
    const std::array<uint8_t, 3> c = {px[0], px[1], px[2]};
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c) return static_cast<int>(i);
    palette.push_back(c);
    std::copy(c.begin(), c.end(), out.desc.palette[palette.size() - 1]);
    return static_cast<int>(palette.size() - 1);
  };
  for (int y = 0; y < p.height; ++y) {
    Bytes line(bits == 4 ? size_t(p.width + 1) / 2 : size_t(p.width), 0);
    for (int x = 0; x < p.width; ++x) {
      const int i = indexOf(&p.data[size_t(y * p.RowBytes() + 3 * x)]);
      if (bits == 4) {
        line[size_t(x / 2)] |= static_cast<uint8_t>(x % 2 ? i : i << 4);
      } else {
        line[size_t(x)] = static_cast<uint8_t>(i);
      }
    }
    out.lines.push_back(line);
  }
  EXPECT_LE(palette.size(), size_t(1) << bits) << "the picture has more colours than its lines can index";
  return out;
}

// Runs a peer; a failure names the command, its status and its error text.
inline ::testing::AssertionResult PeerRan(const std::vector<std::string>& args, const std::string& out,
                                          const std::string& err) {
  const int status = RunPeer(args, "", out, err);
  if (status == 0) return ::testing::AssertionSuccess();
  std::string command;
  for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
  return ::testing::AssertionFailure() << command << " ended with " << status << ": " << TextOf(err);
}

// The same pixels, or a failure naming the first pixel that differs.
inline ::testing::AssertionResult SamePixels(const Bytes& got, const Bytes& want, int width) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() / 3 << " pixels where " << want.size() / 3 << " were expected";
  for (size_t i = 0; i < got.size(); i += 3) {
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2]) {
      const size_t pixel = i / 3;
      return ::testing::AssertionFailure()
             << "pixel (" << pixel % size_t(width) << ", " << pixel / size_t(width) << ") is " << int(got[i]) << " "
             << int(got[i + 1]) << " " << int(got[i + 2]) << ", expected " << int(want[i]) << " " << int(want[i + 1])
             << " " << int(want[i + 2]);
    }
  }
  return ::testing::AssertionSuccess();
}

// A netpbm picture a peer wrote has the size and the pixels of `want`.
inline void ExpectPeerPicture(const std::string& path, const Pnm& want) {
  Pnm got;
  ASSERT_TRUE(ParsePnm(ReadAll(path), got)) << "not a netpbm picture of 8 bits: " << path;
  EXPECT_EQ(want.width, got.width);
  EXPECT_EQ(want.height, got.height);
  if (got.width == want.width && got.height == want.height) {
    EXPECT_TRUE(SamePixels(RgbOf(got), RgbOf(want), want.width));
  }
}

// Our reader read a whole image of the size and the pixels of `want`.
inline void ExpectReadAs(const ReadResult& r, const Pnm& want) {
  ASSERT_EQ(0, r.info.error);
  EXPECT_EQ(want.width, r.info.width);
  EXPECT_EQ(want.height, r.info.height);
  EXPECT_EQ(-1, r.end);
  ASSERT_EQ(size_t(want.height), r.lines.size());
  EXPECT_TRUE(SamePixels(RgbOfLines(r, want.width), RgbOf(want), want.width));
}

// The picture ImageMagick reads from `file`: the reference for a file of
// its own whose writer lost pixels of the picture it was given (its palette
// writer maps grey levels close to each other onto one entry).
inline Pnm ImageMagickReading(const std::string& file, const std::string& out, const std::string& err) {
  Pnm p;
  EXPECT_TRUE(PeerRan({"/usr/bin/convert", file, "-depth", "8", "ppm:" + out}, "", err));
  EXPECT_TRUE(ParsePnm(ReadAll(out), p)) << "not a netpbm picture of 8 bits: " << out;
  return p;
}

}  // namespace raster_test
