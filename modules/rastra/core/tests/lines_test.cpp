// Line operations and run-length helpers.
#include <random>

#include "core_test_util.h"

namespace rastra_test {
namespace {

const int kTooLong = ci_err(CI_E_COMPLEX);

Bytes Convert(const ci_pixdesc& to, const Bytes& in, const ci_pixdesc& from, ci_pixdesc* result = nullptr) {
  ci_pixdesc target = to;
  Bytes out(static_cast<size_t>(im_convert_size(&target, in.data(), static_cast<int>(in.size()), &from)));
  const int n =
      im_convert(out.data(), static_cast<int>(out.size()), &target, in.data(), static_cast<int>(in.size()), &from);
  EXPECT_GE(n, 0);
  if (result) *result = target;
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

// Pixel colours of a run-length line, one char a pixel ('w' or 'b').
std::string Pixels(const uint8_t* runs) {
  std::string s;
  for (; *runs; ++runs) s.append(*runs & 0x7F, (*runs & 0x80) ? 'w' : 'b');
  return s;
}

Bytes Runs(const std::string& pixels) {
  Bytes out(pixels.size() + 1);
  Bytes packed;
  int n = 0;
  for (size_t i = 0; i < pixels.size();) {
    size_t j = i;
    while (j < pixels.size() && pixels[j] == pixels[i] && j - i < 127) ++j;
    out[n++] = static_cast<uint8_t>((pixels[i] == 'w' ? 0x80 : 0) | (j - i));
    i = j;
  }
  out.resize(n);
  out.push_back(0);
  return out;
}

TEST(Threshold, GreyAndColourToBilevel) {
  // Grey 127 is black, 128 white; the bits past the width are white.
  EXPECT_EQ(Bytes({0x7F}), Convert(Desc(1, 1), {127, 128}, Desc(2)));
  EXPECT_EQ(Bytes({0x01, 0x81}), Convert(Desc(1, 2), {127, 128}, Desc(2)));
  // White RGB has the luminance 250 and is white.
  EXPECT_EQ(Bytes({250}), Convert(Desc(2), {255, 255, 255}, Desc(4, 4)));
  EXPECT_EQ(Bytes({0xFF}), Convert(Desc(1, 1), {255, 255, 255}, Desc(4, 4)));
  // A dark red is black in either component order.
  EXPECT_EQ(Bytes({0x7F}), Convert(Desc(1, 1), {200, 0, 0}, Desc(4, 4)));
  EXPECT_EQ(Bytes({0x7F}), Convert(Desc(1, 1), {0, 0, 200}, Desc(4, 8)));
}

TEST(RunLength, LongRunsAreSplitAt127) {
  const Bytes grey(300, 255);
  ci_pixdesc target = Desc(1, 2);
  uint8_t out[8];
  const ci_pixdesc source = Desc(2);
  ASSERT_EQ(3, im_convert(out, sizeof out, &target, grey.data(), 300, &source));
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xAE, 0x00}), Bytes(out, out + 4));
  // The runs need their terminator: three bytes of room are not enough.
  EXPECT_EQ(kTooLong, im_convert(out, 3, &target, grey.data(), 300, &source));
}

TEST(RunLength, PackedToRunsAndBackIsLossless) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    Bytes packed(1 + random() % 40);
    for (uint8_t& b : packed) {
      const int pick = random() % 4;
      b = pick == 0 ? 0x00 : pick == 1 ? 0xFF : static_cast<uint8_t>(random());
    }
    const Bytes runs = Convert(Desc(1, 2), packed, Desc(1, 1));
    const ci_pixdesc runsDesc = Desc(1, 2);
    EXPECT_EQ(static_cast<int>(packed.size()) * 8, im_width(runs.data(), static_cast<int>(runs.size()), &runsDesc));
    EXPECT_EQ(packed, Convert(Desc(1, 1), runs, Desc(1, 2)));
  }
}

// Packed lines whose runs start anywhere in a word and run past 127 pixels
// and past whole words: the runs of their pixels, neighbours of a colour
// joined and long ones split at 127; a buffer of the runs and their
// terminator is enough, one byte less is not.
TEST(RunLength, PackedLinesBecomeTheRunsOfTheirPixels) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string pixels(8 * (1 + random() % 60), 'w');
    for (size_t i = 0; i < pixels.size();) {
      const size_t n = 1 + (random() % 3 == 0 ? random() % 300 : random() % 9);
      const char colour = random() % 2 ? 'w' : 'b';
      for (size_t k = i; k < std::min(pixels.size(), i + n); ++k) pixels[k] = colour;
      i += n;
    }
    Bytes packed(pixels.size() / 8);
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] == 'w') packed[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    const Bytes expected = Runs(pixels);
    const ci_pixdesc source = Desc(1, 1);
    const int length = static_cast<int>(packed.size());
    for (const int capacity : {static_cast<int>(pixels.size()) + 1, static_cast<int>(expected.size())}) {
      Bytes out(static_cast<size_t>(capacity), 0xEE);
      ci_pixdesc target = Desc(1, 2);
      ASSERT_EQ(static_cast<int>(expected.size()) - 1,
                im_convert(out.data(), capacity, &target, packed.data(), length, &source));
      out.resize(expected.size());
      EXPECT_EQ(expected, out) << pixels;
    }
    Bytes out(expected.size() - 1);
    ci_pixdesc target = Desc(1, 2);
    EXPECT_EQ(kTooLong, im_convert(out.data(), static_cast<int>(out.size()), &target, packed.data(), length, &source));
  }
}

TEST(Conversion, ColourOrdersAndPalettes) {
  ci_pixdesc result;
  // Blue-green-red to red-green-blue swaps the outer bytes.
  EXPECT_EQ(Bytes({3, 2, 1, 6, 5, 4}), Convert(Desc(4, 4), {1, 2, 3, 4, 5, 6}, Desc(4, 8)));
  // A 256-entry palette line expands through its palette, kept in the
  // descriptor's order, and is swapped when the orders differ.
  ci_pixdesc pal = Desc(4, 8, 2);
  pal.palette[7][0] = 10, pal.palette[7][1] = 20, pal.palette[7][2] = 30;
  EXPECT_EQ(Bytes({30, 20, 10}), Convert(Desc(4, 4), {7}, pal));
  // A 16-entry palette gives two pixels a byte.
  ci_pixdesc pal16 = Desc(4, 4, 1);
  pal16.palette[1][0] = 1, pal16.palette[2][2] = 2;
  EXPECT_EQ(Bytes({1, 0, 0, 0, 0, 2}), Convert(Desc(4, 4), {0x12}, pal16));
  // Grey to colour repeats the value and makes the target plain RGB.
  EXPECT_EQ(Bytes({9, 9, 9}), Convert(Desc(4, 8, 2), {9}, Desc(2), &result));
  EXPECT_EQ(CI_FORM_RGB, result.form);
  EXPECT_EQ(CI_PAL_NONE, result.palkind);
  // A 4-bit grey line doubles through its value table.
  ci_pixdesc grey16 = Desc(2, 0, 1);
  for (int i = 0; i < 16; ++i) GreyTableOf(grey16)[i] = static_cast<uint8_t>(i * 17);
  EXPECT_EQ(Bytes({17, 34}), Convert(Desc(2), {0x12}, grey16));
  // A pair without a conversion writes nothing.
  ci_pixdesc target = Desc(2);
  uint8_t out[4];
  const ci_pixdesc bilevel = Desc(1, 1);
  const uint8_t in[1] = {0};
  EXPECT_EQ(0, im_convert(out, 4, &target, in, 1, &bilevel));
}

TEST(Conversion, RefusesToWritePastTheBuffer) {
  const Bytes grey(10, 128);
  ci_pixdesc target = Desc(4, 4);
  const ci_pixdesc source = Desc(2);
  Bytes out(30);
  EXPECT_EQ(kTooLong, im_convert(out.data(), 29, &target, grey.data(), 10, &source));
  EXPECT_EQ(30, im_convert(out.data(), 30, &target, grey.data(), 10, &source));
}

TEST(Width, ByDescriptor) {
  const uint8_t line[4] = {0x85, 0x03, 0x00, 0x00};
  struct Case {
    ci_pixdesc d;
    int length;
    int width;
  } cases[] = {
      {Desc(1, 1), 4, 32}, {Desc(1, 2), 4, 8},    {Desc(2), 4, 4},       {Desc(2, 0, 1), 4, 8},
      {Desc(4, 4), 3, 1},  {Desc(4, 8, 2), 4, 4}, {Desc(4, 4, 1), 4, 8}, {Desc(8), 4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.width, im_width(line, c.length, &c.d)) << c.d.kind << "/" << c.d.palkind;
}

TEST(Mirror, PackedStartsWithPaddingAndNibblesSwap) {
  // Ten pixels: pixel 8 black, the rest white, six white padding bits.
  Bytes line = {0xFF, 0x7F};
  ci_pixdesc d = Desc(1, 1);
  im_mirror(line.data(), 2, &d);
  EXPECT_EQ(Bytes({0xFE, 0xFF}), line);  // six padding bits, pixel 9, then pixel 8 (black)
  Bytes nibbles = {0x12, 0x34};
  d = Desc(4, 0, 1);
  im_mirror(nibbles.data(), 2, &d);
  EXPECT_EQ(Bytes({0x43, 0x21}), nibbles);
  Bytes runs = {0x03, 0x85, 0x00};
  d = Desc(1, 2);
  im_mirror(runs.data(), 2, &d);
  EXPECT_EQ(Bytes({0x85, 0x03, 0x00}), runs);
  Bytes rgb = {1, 2, 3, 4, 5, 6};
  d = Desc(4, 4);
  im_mirror(rgb.data(), 6, &d);
  EXPECT_EQ(Bytes({4, 5, 6, 1, 2, 3}), rgb);
}

TEST(Invert, PixelsOrPalette) {
  Bytes runs = {0x03, 0x85, 0x00};
  ci_pixdesc d = Desc(1, 2);
  im_invert(runs.data(), 2, &d);
  EXPECT_EQ(Bytes({0x83, 0x05, 0x00}), runs);
  // With a palette the table is inverted and the pixels stay.
  Bytes grey = {1, 2};
  d = Desc(2, 0, 2);
  for (int i = 0; i < 256; ++i) GreyTableOf(d)[i] = static_cast<uint8_t>(i);
  im_invert(grey.data(), 2, &d);
  EXPECT_EQ(Bytes({1, 2}), grey);
  EXPECT_EQ(255, GreyTableOf(d)[0]);
  EXPECT_EQ(0, GreyTableOf(d)[255]);
}

// Which pixels a window keeps; "last" counts as kept for some forms only.
TEST(Window, KeepsTheRangeByForm) {
  struct Case {
    const char* form;
    ci_pixdesc d;
    Bytes line;
    int first, last;
    int length;  // bytes after the cut
    int width;   // pixels after the cut
  };
  const Bytes packed(16, 0xFF);
  const Bytes grey(200, 7);
  const Bytes rgb(600, 7);
  const Bytes nibble(100, 0x77);
  Bytes white200 = Runs(std::string(200, 'w'));
  const Case cases[] = {
      {"packed 0..100 (last not kept)", Desc(1, 1), packed, 0, 100, 13, 104},
      {"packed 3..10", Desc(1, 1), packed, 3, 10, 1, 8},
      {"runs 0..100 (last kept, padded)", Desc(1, 2), white200, 0, 100, 2, 104},
      {"runs 10..19 (padded)", Desc(1, 2), white200, 10, 19, 2, 16},
      {"grey 0..100 (last kept)", Desc(2), grey, 0, 100, 101, 101},
      {"grey 10..19 (1 to 8 white bytes follow)", Desc(2), grey, 10, 19, 16, 16},
      {"colour 0..100 (last not kept)", Desc(4, 4), rgb, 0, 100, 300, 100},
      {"colour 10..19", Desc(4, 4), rgb, 10, 19, 30, 10},
      {"4-bit 0..100 (padded)", Desc(4, 0, 1), nibble, 0, 100, 52, 104},
      {"grey last 0: whole line", Desc(2), grey, 0, 0, 200, 200},
      {"grey past the end", Desc(2), grey, 0, 5000, 200, 200},
  };
  for (const Case& c : cases) {
    Bytes line = c.line;
    line.resize(line.size() + 16);
    const int n =
        im_window(line.data(), static_cast<int>(line.size()),
                  static_cast<int>(c.line.size()) - (c.d.form == 2 && c.d.kind == 1 ? 1 : 0), &c.d, c.first, c.last);
    EXPECT_EQ(c.length, n) << c.form;
    EXPECT_EQ(c.width, im_width(line.data(), n, &c.d)) << c.form;
  }
}

TEST(Window, RunLengthKeepsTheRightPixelsAndRefusesToOverrun) {
  Bytes line = Runs("wwwbbbbwww");
  line.resize(20);
  const ci_pixdesc d = Desc(1, 2);
  const int n = im_window(line.data(), 20, 9, &d, 2, 7);
  ASSERT_GT(n, 0);
  EXPECT_EQ(
      "wbbbbw"
      "ww",
      Pixels(line.data()));
  // Grey with first > 0 pads, and the padding must fit.
  Bytes grey(100, 1);
  const ci_pixdesc g = Desc(2);
  EXPECT_EQ(kTooLong, im_window(grey.data(), 100, 100, &g, 1, 99));
}

TEST(Scale, GreyAndRgbReturnTheirLastPosition) {
  Bytes grey(100), out(300);
  for (int i = 0; i < 100; ++i) grey[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(99, rlc_scale_grey(out.data(), 300, grey.data(), 100, 10000));
  EXPECT_EQ(Bytes(grey.begin(), grey.end()), Bytes(out.begin(), out.begin() + 100));
  const Bytes rgb(300, 5);
  EXPECT_EQ(300, rlc_scale_rgb(out.data(), 300, rgb.data(), 300, 10000));
  // Halving averages pairs.
  EXPECT_EQ(50, rlc_scale_grey(out.data(), 300, grey.data(), 100, 5000));
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(1, out[1]);  // (1 + 2) / 2
  // Enlarging needs room for every output pixel.
  EXPECT_EQ(kTooLong, rlc_scale_grey(out.data(), 150, grey.data(), 100, 20000));
}

TEST(Scale, UnitScaleLeavesTheLine) {
  Bytes line = {1, 2, 3};
  const ci_pixdesc d = Desc(2);
  EXPECT_EQ(3, im_scale(line.data(), 3, 3, &d, 10000));
  EXPECT_EQ(Bytes({1, 2, 3}), line);
}

TEST(Scale, RunLengthLineDoublesAndHalves) {
  const ci_pixdesc d = Desc(1, 2);
  Bytes line = Runs("wwbbwwww");
  line.resize(64);
  const int n = im_scale(line.data(), 64, 3, &d, 20000);
  ASSERT_GT(n, 0);
  EXPECT_EQ("wwwwbbbbwwwwwwww", Pixels(line.data()));
  EXPECT_EQ(kTooLong, im_scale(line.data(), 2, n, &d, 20000));
}

// Shrinking keeps a thin black line after white; a black pixel that scales
// to nothing before anything is written is dropped.
TEST(ScaleMerge, ThinBlackLines) {
  struct Case {
    std::string pixels;
    int scale;
    std::string expected;
  } cases[] = {
      {std::string(10, 'w') + "b" + std::string(10, 'w'), 5000, "wwwwwbwwww"},
      {std::string(10, 'w') + "b" + std::string(10, 'w'), 4000, "wwwwbwww"},  // kept by the one-pixel rule
      {"b" + std::string(20, 'w'), 4000, "wwwwwwww"},                         // nothing written yet: dropped
      {"b" + std::string(20, 'w'), 5000, "bwwwwwwwww"},                       // round(5000, 1) = 1
  };
  for (const Case& c : cases) {
    Bytes acc(64), work(64);
    const Bytes line = Runs(c.pixels);
    const int n = rlc_scale_merge(acc.data(), 64, line.data(), work.data(), 64, c.scale, 0);
    ASSERT_GE(n, 0);
    EXPECT_EQ(c.expected, Pixels(acc.data())) << c.pixels << " at " << c.scale;
  }
}

TEST(Merge, BlackWinsAndEmptyIsNeutral) {
  const Bytes a = Runs("wwwwwwwwww");
  const Bytes b = Runs("wwwwbbbwww");
  Bytes out(32);
  ASSERT_GT(rlc_merge(out.data(), 32, a.data(), b.data()), 0);
  EXPECT_EQ("wwwwbbbwww", Pixels(out.data()));
  const Bytes empty = {0};
  const Bytes c = Runs("bbwwwwwbbbbbbbbbb");
  ASSERT_GT(rlc_merge(out.data(), 32, c.data(), empty.data()), 0);
  EXPECT_EQ(Pixels(c.data()), Pixels(out.data()));
  // The wider input's tail is kept.
  const Bytes d = Runs("bwwb");
  ASSERT_GT(rlc_merge(out.data(), 32, d.data(), b.data()), 0);
  EXPECT_EQ("bwwbbbbwww", Pixels(out.data()));
  EXPECT_EQ(kTooLong, rlc_merge(out.data(), 3, d.data(), b.data()));
}

// im_merge by form: packed bytes OR the complement of the line's, runs let
// black win, direct grey and colour bytes take the mean, an 8-bit grey
// palette is applied to both lines and becomes the identity; the longer
// line's rest is kept, and an empty accumulator takes a copy of the line.
TEST(LineMerge, ByForm) {
  struct Case {
    const char* form;
    ci_pixdesc d;
    Bytes acc;
    Bytes line;
    Bytes merged;
  } cases[] = {
      {"packed", Desc(1, 1), {0x0F, 0x33}, {0x3C, 0x81, 0x42}, {0xCF, 0x7F, 0x42}},
      {"packed, longer accumulator", Desc(1, 1), {0x0F, 0x33}, {0x3C}, {0xCF, 0x33}},
      {"grey", Desc(2), {10, 200, 7}, {20, 101}, {15, 150, 7}},
      {"grey, longer line", Desc(2), {10}, {20, 101}, {15, 101}},
      {"colour", Desc(4, 4), {0, 0, 0, 9, 9, 9}, {255, 100, 1}, {127, 50, 0, 9, 9, 9}},
      {"packed into nothing", Desc(1, 1), {}, {0x3C, 0x81}, {0x3C, 0x81}},
      {"grey into nothing", Desc(2), {}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Bytes acc = c.acc;
    acc.resize(8, 0xEE);
    ci_pixdesc d = c.d;
    const int n =
        im_merge(acc.data(), 8, static_cast<int>(c.acc.size()), c.line.data(), static_cast<int>(c.line.size()), &d);
    EXPECT_EQ(static_cast<int>(c.merged.size()), n) << c.form;
    acc.resize(std::max(n, 0));
    EXPECT_EQ(c.merged, acc) << c.form;
  }
}

TEST(LineMerge, RunsLetBlackWinAndAnEmptyAccumulatorCopies) {
  ci_pixdesc d = Desc(1, 2);
  Bytes acc = Runs("wwwwbbwwww");
  acc.resize(32);
  const Bytes line = Runs("bwwwwwwwwwwb");
  int n = im_merge(acc.data(), 32, static_cast<int>(Runs("wwwwbbwwww").size()) - 1, line.data(),
                   static_cast<int>(line.size()) - 1, &d);
  ASSERT_GT(n, 0);
  EXPECT_EQ("bwwwbbwwwwwb", Pixels(acc.data()));
  EXPECT_EQ(0, acc[n]) << "the merged runs are terminated";

  Bytes empty(32, 0xEE);
  n = im_merge(empty.data(), 32, 0, line.data(), static_cast<int>(line.size()) - 1, &d);
  EXPECT_EQ(static_cast<int>(line.size()) - 1, n);
  EXPECT_EQ(Pixels(line.data()), Pixels(empty.data()));

  Bytes small(2);
  EXPECT_EQ(kTooLong, im_merge(small.data(), 2, 0, line.data(), static_cast<int>(line.size()) - 1, &d))
      << "the runs and their terminator do not fit";
}

TEST(LineMerge, EightBitGreyPaletteIsAppliedAndBecomesTheIdentity) {
  ci_pixdesc d = Desc(2, 0, 2);
  for (int i = 0; i < 256; ++i) GreyTableOf(d)[i] = static_cast<uint8_t>(255 - i);
  Bytes acc = {10, 20, 0, 0};
  const Bytes line = {30, 40, 50};
  EXPECT_EQ(3, im_merge(acc.data(), 4, 2, line.data(), 3, &d));
  // (245 + 225) / 2, (235 + 215) / 2, and the line's rest through the table.
  EXPECT_EQ(Bytes({235, 225, 205}), Bytes(acc.begin(), acc.begin() + 3));
  int identity = 0;
  for (int i = 0; i < 256; ++i) identity += GreyTableOf(d)[i] == i;
  EXPECT_EQ(256, identity);
}

TEST(LineMerge, RefusesToWritePastTheAccumulator) {
  ci_pixdesc g = Desc(2);
  Bytes acc = {10, 20};
  const Bytes line = {30, 40, 50};
  EXPECT_EQ(kTooLong, im_merge(acc.data(), 2, 2, line.data(), 3, &g));
  EXPECT_EQ(Bytes({10, 20}), acc);
  EXPECT_EQ(kTooLong, im_merge(acc.data(), 2, -1, line.data(), 3, &g));
  EXPECT_EQ(kTooLong, im_merge(acc.data(), 2, 0, nullptr, 3, &g));
}

// The operations on a writing line record: they work on its descriptor,
// length and buffer, and the cutting one stores the new length.
TEST(LineRecord, WindowInvertMirrorAndWidth) {
  Bytes grey(216, 7);
  for (int i = 0; i < 200; ++i) grey[i] = static_cast<uint8_t>(i);
  ci_line line = WriteLine(Desc(2), grey);
  line.length = 200;
  line.capacity = 216;
  EXPECT_EQ(200, im_width_line(&line));
  EXPECT_EQ(16, im_window_line(&line, 10, 19));
  EXPECT_EQ(16, line.length);
  EXPECT_EQ(Bytes({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 255, 255, 255, 255, 255, 255}),
            Bytes(grey.begin(), grey.begin() + 16));
  EXPECT_EQ(16, im_width_line(&line));

  // A cut that does not fit leaves the record as it was.
  Bytes full(100, 1);
  ci_line tight = WriteLine(Desc(2), full);
  tight.capacity = 100;
  EXPECT_EQ(kTooLong, im_window_line(&tight, 1, 99));
  EXPECT_EQ(100, tight.length);

  Bytes rgb = {1, 2, 3, 4, 5, 6};
  ci_line colour = WriteLine(Desc(4, 4), rgb);
  colour.capacity = 6;
  EXPECT_EQ(2, im_width_line(&colour));
  EXPECT_EQ(6, im_mirror_line(&colour));
  EXPECT_EQ(Bytes({4, 5, 6, 1, 2, 3}), rgb);
  im_invert_line(&colour);
  EXPECT_EQ(Bytes({251, 250, 249, 254, 253, 252}), rgb);

  // With a palette the record's table is inverted and the pixels stay.
  Bytes indexes = {1, 2};
  ci_line paletted = WriteLine(Desc(2, 0, 2), indexes);
  for (int i = 0; i < 256; ++i) GreyTableOf(paletted.pixdesc)[i] = static_cast<uint8_t>(i);
  im_invert_line(&paletted);
  EXPECT_EQ(Bytes({1, 2}), indexes);
  EXPECT_EQ(254, GreyTableOf(paletted.pixdesc)[1]);

  Bytes runs = Runs("wwwbbbbb");
  ci_line bilevel = WriteLine(Desc(1, 2), runs);
  bilevel.length = static_cast<int32_t>(runs.size()) - 1;
  EXPECT_EQ(8, im_width_line(&bilevel));
  EXPECT_EQ(2, im_mirror_line(&bilevel));
  EXPECT_EQ("bbbbbwww", Pixels(runs.data()));

  ci_line* none = nullptr;
  EXPECT_EQ(0, im_width_line(none));
  EXPECT_EQ(0, im_mirror_line(none));
  EXPECT_EQ(0, im_window_line(none, 0, 5));
  im_invert_line(none);
}

// The width of a reading line record, by its descriptor.
TEST(LineRecord, WidthOfAReadingLine) {
  Bytes bytes = {1, 2, 3, 4, 5, 6};
  const struct {
    ci_pixdesc d;
    int width;
  } cases[] = {{Desc(4, 4), 2}, {Desc(2), 6}, {Desc(2, 0, 1), 12}, {Desc(1, 1), 48}};
  for (const auto& c : cases) {
    ci_rline line{};
    line.handle = CI_HANDLE_READ;
    line.pixdesc = c.d;
    line.length = static_cast<int32_t>(bytes.size());
    line.buffer = bytes.data();
    line.capacity = line.length;
    EXPECT_EQ(c.width, im_width_line(&line)) << c.d.kind << "/" << c.d.form << "/" << c.d.palkind;
  }
  const ci_rline* none = nullptr;
  EXPECT_EQ(0, im_width_line(none));
}

TEST(ScalePacked, PolarityAndScale) {
  const Bytes white(4, 0xFF);
  Bytes acc(16, 0x55);
  // Flag bit 1 clear: black is 1, so a white line leaves all zeros.
  EXPECT_EQ(4, rlc_scale_packed(acc.data(), 16, white.data(), 4, 10000, 0));
  EXPECT_EQ(Bytes(4, 0x00), Bytes(acc.begin(), acc.begin() + 4));
  // Doubling a line with one black pixel at 0 paints two bits.
  const Bytes line = {0x7F};
  EXPECT_EQ(2, rlc_scale_packed(acc.data(), 16, line.data(), 1, 20000, 2));
  EXPECT_EQ(0x3F, acc[0]);
  EXPECT_EQ(0xFF, acc[1]);
  EXPECT_EQ(kTooLong, rlc_scale_packed(acc.data(), 1, line.data(), 1, 20000, 2));
}

TEST(Paste, ByForm) {
  Bytes packed = {0xFF, 0xFF};
  const Bytes black = {0x00};
  const ci_pixdesc p = Desc(1, 1);
  EXPECT_EQ(2, im_paste(packed.data(), 2, black.data(), &p, 6, 4));
  EXPECT_EQ(Bytes({0xFC, 0x3F}), packed);
  Bytes runs = Runs("wwwwww");
  runs.resize(16);
  const Bytes ins = Runs("bbbbbbbb");
  const ci_pixdesc r = Desc(1, 2);
  const int n = im_paste(runs.data(), 16, ins.data(), &r, 2, 3);
  ASSERT_GT(n, 0);
  EXPECT_EQ("wwbbb", Pixels(runs.data()));
  Bytes grey = {1, 2, 3, 4};
  const Bytes two = {9, 9};
  const ci_pixdesc g = Desc(2);
  EXPECT_EQ(3, im_paste(grey.data(), 4, two.data(), &g, 1, 2));
  EXPECT_EQ(Bytes({1, 9, 9, 4}), grey);
  EXPECT_EQ(kTooLong, im_paste(grey.data(), 4, two.data(), &g, 3, 2));
}

TEST(Fill, WhiteOrBlack) {
  Bytes b(5, 3);
  const ci_pixdesc g = Desc(2);
  EXPECT_EQ(5, im_fill(b.data(), 5, &g, 128));
  EXPECT_EQ(Bytes(5, 0xFF), b);
  EXPECT_EQ(5, im_fill(b.data(), 5, &g, 0));
  EXPECT_EQ(Bytes(5, 0x00), b);
}

TEST(SwapDouble, ReversesTheBytes) {
  const double one = 1.0;
  const double swapped = rlc_swap_double(one);
  uint8_t a[8], b[8];
  std::memcpy(a, &one, 8);
  std::memcpy(b, &swapped, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], b[7 - i]);
  EXPECT_EQ(one, rlc_swap_double(swapped));
}

}  // namespace
}  // namespace rastra_test
