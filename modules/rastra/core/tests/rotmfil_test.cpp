// The alignment module: lines through at 0 degrees, the ring and geometry
// of small angles, hole filling and span widening, turning there and back,
// the right angles against the 90-degree module, and its errors.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "rotate_test_util.h"

namespace {

using namespace rotate_test;

class Align : public RotateTest {};

double Radians(int angle) { return angle / 1000.0 * std::numbers::pi / 180.0; }

TEST_F(Align, AtZeroDegreesEveryLinePassesThroughUnchangedAsItComes) {
  const Form forms[] = {Form::Packed, Form::Runs, Form::Grey,     Form::Grey256,
                        Form::Rgb,    Form::Bgr,  Form::Palette4, Form::Palette256};
  for (Form form : forms)
    for (int width : {1, 13, 16, 37})
      for (int height : {9, 0}) {
        SCOPED_TRACE(std::string(FormName(form)) + ", " + std::to_string(width) + " pixels, height " +
                     std::to_string(height));
        Image im = Pattern(form, width, 9);
        // A white pixel between dark ones is a pixel, not a hole.
        if (form == Form::Grey && width >= 3) im.at(1, 4) = 255, im.at(0, 4) = 10, im.at(2, 4) = 12;
        const ci_pixdesc d = DescOf(form);
        Bytes out(256);
        for (int y = 0; y < im.height; ++y) {
          Line line = LineOf(im, y);
          const int r = rotmfil_line(out.data(), 256, line.bytes.data(), &d, line.length, 0, height);
          ASSERT_EQ(r, line.length) << "line " << y << " comes out with its own call";
          Bytes want = line.bytes;
          if (form == Form::Packed && width % 8) {
            // The padding bits of the last byte are white.
            want.back() |= static_cast<uint8_t>(0xFF >> (width % 8));
          }
          EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(want.size())), want) << "line " << y;
        }
        EXPECT_EQ(rotmfil_line(out.data(), 256, nullptr, &d, 0, 0, height), 0) << "the image is out";
        EXPECT_EQ(rotmfil_line(out.data(), 256, nullptr, &d, 0, 0, height), -1);
        EXPECT_EQ(StatusAlign().lines_out, 9);
      }
}

TEST_F(Align, HalfADegreeAtAThousandPixelsHoldsARingOfTenLines) {
  // One black line across a 1000 x 200 image, at line 100.
  Image im{Form::Packed, 1000, 200, std::vector<uint32_t>(1000 * 200, 1)};
  for (int x = 0; x < 1000; ++x) im.at(x, 100) = 0;
  const Output run = AlignAll(im, 500, 200);
  const rotmfil_info info = StatusAlign();
  EXPECT_EQ(info.ring_lines, 10) << "floor(sin 0.5 deg x 1000) + 2";
  const double s = std::sin(Radians(500)), c = std::cos(Radians(500));
  EXPECT_EQ(info.out_width, static_cast<int64_t>(std::floor(s * 200 + c * 1000)));
  EXPECT_EQ(info.out_height, static_cast<int64_t>(std::floor(c * 200 + s * 1000)));
  EXPECT_EQ(run.end, 0);
  ASSERT_EQ(static_cast<int64_t>(run.lines.size()), info.out_height);
  for (const Bytes& line : run.lines) EXPECT_EQ(static_cast<int64_t>(line.size()), (info.out_width + 7) / 8);

  // The line's pixels lie on the turned line: column u and row v of input
  // pixel (x, 100) are u = x cos + 100 sin, v = 100 cos - x sin + 1000 sin.
  const Image out = Decoded(Form::Packed, run, static_cast<int>(info.out_width));
  int black = 0;
  for (int v = 0; v < out.height; ++v)
    for (int u = 0; u < out.width; ++u) {
      if (out.at(u, v) != 0) continue;
      ++black;
      const double x = (u + 0.5 - 100.5 * s) / c;
      const double want = 100.5 * c - x * s + 1000 * s;
      EXPECT_LE(std::fabs(v + 0.5 - want), 1.0) << "black pixel at column " << u << ", row " << v;
    }
  EXPECT_GE(black, 995) << "neighbouring pixels of a line may share a column";
  EXPECT_LE(black, 1000 + 2 * 9 * 2) << "a span widens by at most two pixels at each end";
}

TEST_F(Align, LinesComeOutWhileTheImageComesInAtSmallAnglesBothWays) {
  for (int angle : {500, 2000, 359500, 358000, -2000}) {
    SCOPED_TRACE(angle);
    const Image im = Pattern(Form::Grey, 300, 120);
    const ci_pixdesc d = DescOf(Form::Grey);
    Bytes out(4096);
    int during = 0;
    for (int y = 0; y < im.height; ++y) {
      Line line = LineOf(im, y);
      const int r = rotmfil_line(out.data(), 4096, line.bytes.data(), &d, line.length, angle, 120);
      ASSERT_GE(r, 0);
      if (r > 0) ++during;
    }
    int flushed = 0;
    while (rotmfil_line(out.data(), 4096, nullptr, &d, 0, angle, 120) > 0) ++flushed;
    const rotmfil_info info = StatusAlign();
    EXPECT_EQ(during + flushed, info.out_height);
    EXPECT_GE(during, 120 - info.ring_lines) << "a line is out once no later line can reach it";
    EXPECT_LE(flushed, info.ring_lines);
  }
}

// The fraction of the output's inner pixels (those whose centre maps back
// more than a pixel inside the input) that do not have `value`.
double WrongInside(const Image& out, const Image& in, int angle, uint32_t value) {
  const double s = std::sin(Radians(angle)), c = std::cos(Radians(angle));
  const double w = in.width, h = in.height;
  // This test's angles lie between -90 and 90 degrees.
  const double r = s >= 0 ? 0 : -h * s, t = s >= 0 ? w * s : 0;
  int inner = 0, wrong = 0;
  for (int v = 0; v < out.height; ++v)
    for (int u = 0; u < out.width; ++u) {
      const double du = u + 0.5 - r, dv = v + 0.5 - t;
      const double x = du * c - dv * s, y = du * s + dv * c;
      if (x < 1.5 || y < 1.5 || x > w - 1.5 || y > h - 1.5) continue;
      ++inner;
      if (out.at(u, v) != value) ++wrong;
    }
  return inner ? static_cast<double>(wrong) / inner : 1.0;
}

TEST_F(Align, ATurnedAreaOfOneColourHasNoHoles) {
  // Mapping pixels forward leaves holes between them; the hand-out fills
  // grey, palette and colour holes, and bilevel spans are widened over them.
  struct Case {
    Form form;
    uint32_t value;
  };
  const Case cases[] = {
      {Form::Grey, 100},   {Form::Rgb, 0x6496C8}, {Form::Palette256, 7},
      {Form::Palette4, 3}, {Form::Packed, 0},     {Form::Runs, 0},
  };
  for (const Case& k : cases)
    for (int angle : {2000, 3500, 357000}) {
      SCOPED_TRACE(std::string(FormName(k.form)) + " at " + std::to_string(angle));
      Image im{k.form, 160, 100, std::vector<uint32_t>(160 * 100, k.value)};
      const Output run = AlignAll(im, angle, 100);
      const rotmfil_info info = StatusAlign();
      const Image out = Decoded(k.form, run, static_cast<int>(info.out_width));
      EXPECT_EQ(WrongInside(out, im, angle, k.value), 0.0);
      EXPECT_EQ(out.at(0, 0), WhiteOf(k.form)) << "a corner outside the turned image stays white";
    }
}

TEST_F(Align, HolesAreFilledByTheFormsRules) {
  // At 1/1000 degree the pixels land where they were: only the hole rules
  // change them. At 0 degrees nothing is a hole.
  struct Case {
    const char* what;
    Form form;
    std::vector<uint32_t> in, want;
  };
  const Case cases[] = {
      {"grey: the mean of neighbours below 224", Form::Grey, {10, 255, 12, 255, 230}, {10, 11, 12, 255, 230}},
      {"grey: a neighbour of 224 is light", Form::Grey, {10, 255, 224, 0}, {10, 255, 224, 0}},
      {"grey: two holes side by side stay", Form::Grey, {10, 255, 255, 12}, {10, 255, 255, 12}},
      {"palette: the left neighbour", Form::Grey256, {10, 255, 12, 255, 255, 3}, {10, 10, 12, 255, 255, 3}},
      {"4-bit palette: the left neighbour", Form::Palette4, {4, 15, 9, 2}, {4, 15, 9, 2}},
      {"colour: the mean where each neighbour has a dark component",
       Form::Rgb,
       {0x0A141E, 0xFFFFFF, 0x28FAFA, 0xFFFFFF, 0xFAFAFA},
       {0x0A141E, 0x19878C, 0x28FAFA, 0xFFFFFF, 0xFAFAFA}},
  };
  for (const Case& k : cases)
    for (int angle : {1, 0}) {
      SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(angle));
      const int w = static_cast<int>(k.in.size());
      Image im{k.form, w, 1, k.in};
      const Output run = AlignAll(im, angle, 1);
      ASSERT_EQ(run.lines.size(), 1u);
      EXPECT_EQ(PixelsOf(k.form, run.lines[0], w), angle == 0 ? k.in : k.want);
    }
}

TEST_F(Align, TurningThereAndBackGivesTheImageAgain) {
  // A black rectangle turned by 3 degrees, then its output by -3 degrees:
  // the rectangle is back where the two turns put it, within a pixel.
  Image im{Form::Runs, 200, 120, std::vector<uint32_t>(200 * 120, 1)};
  for (int y = 30; y < 90; ++y)
    for (int x = 50; x < 150; ++x) im.at(x, y) = 0;
  const Output there = AlignAll(im, 3000, 120);
  const rotmfil_info first = StatusAlign();
  const Image turned = Decoded(Form::Runs, there, static_cast<int>(first.out_width));
  const Output back = AlignAll(turned, -3000, turned.height);
  const rotmfil_info second = StatusAlign();
  const Image out = Decoded(Form::Runs, back, static_cast<int>(second.out_width));
  // Where the original's pixel (x, y) ends up: (x + dx, y + dy).
  const double s = std::sin(Radians(3000)), c = std::cos(Radians(3000));
  const double dx = -200 * s * s + turned.height * s, dy = 200 * s * c;
  int wrong = 0;
  for (int v = 0; v < out.height; ++v)
    for (int u = 0; u < out.width; ++u) {
      const double x = u + 0.5 - dx, y = v + 0.5 - dy;
      const bool inside = x > 51.5 && x < 148.5 && y > 31.5 && y < 88.5;
      const bool outside = x < 48.5 || x > 151.5 || y < 28.5 || y > 91.5;
      if ((inside && out.at(u, v) != 0) || (outside && out.at(u, v) != 1)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Align, RightAnglesGiveWhatTheNinetyDegreeModuleGives) {
  for (Form form : {Form::Packed, Form::Runs, Form::Grey, Form::Rgb, Form::Palette4})
    for (int angle : {90000, 180000, 270000}) {
      SCOPED_TRACE(std::string(FormName(form)) + " at " + std::to_string(angle));
      // Packed and 4-bit lines are as wide as their bytes here.
      const bool whole = form == Form::Packed || form == Form::Palette4;
      const Image im = Pattern(form, whole ? 24 : 23, 17);
      const Output aligned = AlignAll(im, angle, 17);
      EXPECT_EQ(aligned.end, 0);
      const Output turned = TurnAll(im, angle, 17, 0);
      const Image want = Turned(im, angle, 17);
      EXPECT_EQ(Difference(want, Decoded(form, turned, want.width)), "");
      EXPECT_EQ(Difference(want, Decoded(form, aligned, want.width)), "");
    }
}

TEST_F(Align, WithTheHeightUnknownTheOutputHeightComesFromTheLinesTaken) {
  const Image im = Pattern(Form::Grey, 200, 77);
  const Output run = AlignAll(im, 2000, 0);
  const rotmfil_info info = StatusAlign();
  const double s = std::sin(Radians(2000)), c = std::cos(Radians(2000));
  EXPECT_EQ(info.out_width, 200) << "the input width while the height is unknown";
  EXPECT_EQ(info.out_height, static_cast<int64_t>(std::floor(c * 77 + s * 200)));
  EXPECT_EQ(static_cast<int64_t>(run.lines.size()), info.out_height);
}

TEST_F(Align, Errors) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY), raw = Desc(CI_KIND_RAW), none = Desc(CI_KIND_NONE);
  Bytes line(1000, 50), out(2000);
  EXPECT_EQ(rotmfil_line(out.data(), 2000, line.data(), &raw, 10, 500, 0), ci_err(CI_E_FORMAT));
  EXPECT_EQ(rotmfil_line(out.data(), 2000, line.data(), &none, 10, 500, 0), ci_err(CI_E_FORMAT));
  EXPECT_EQ(rotmfil_line(out.data(), 2000, nullptr, &grey, 0, 500, 0), -1) << "nothing was started";
  // Between 90 and 270 degrees the ring holds the whole output: 1.5 x 10^9
  // lines of 1001 bytes cannot be had.
  EXPECT_EQ(rotmfil_line(out.data(), 2000, line.data(), &grey, 1000, 135000, INT_MAX - 1), ci_err(CI_E_MEMORY));
  EXPECT_EQ(rotmfil_line(out.data(), 2000, nullptr, &grey, 0, 135000, 0), -1) << "nothing was started";

  // A line longer than the caller's buffer is refused and comes again.
  EXPECT_EQ(rotmfil_line(out.data(), 999, line.data(), &grey, 1000, 0, 2), ci_err(CI_E_COMPLEX));
  ASSERT_EQ(rotmfil_line(out.data(), 1000, nullptr, &grey, 0, 0, 2), 1000);
  EXPECT_EQ(out[999], 50);
  EXPECT_EQ(rotmfil_line(out.data(), 1000, nullptr, &grey, 0, 0, 2), 1000) << "the white second line";
  EXPECT_EQ(out[999], 255);
  EXPECT_EQ(rotmfil_line(out.data(), 1000, nullptr, &grey, 0, 0, 2), 0);

  // A line that cannot be converted to the first line's kind is refused.
  const ci_pixdesc bilevel = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  EXPECT_EQ(rotmfil_line(out.data(), 2000, line.data(), &grey, 4, 0, 0), 4);
  EXPECT_EQ(rotmfil_line(out.data(), 2000, line.data(), &bilevel, 4, 0, 0), ci_err(CI_E_FORMAT));
  EXPECT_EQ(StatusAlign().lines_in, 1);
  rotmfil_reset();
  EXPECT_EQ(rotmfil_line(out.data(), 2000, nullptr, &grey, 0, 0, 0), -1) << "the reset ended the image";
}

TEST_F(Align, LinesOfOtherWidthsAreTakenAtTheFirstLinesWidth) {
  const ci_pixdesc grey = Desc(CI_KIND_GREY);
  Bytes a = {1, 2, 3, 4}, shorter = {5, 6}, longer = {7, 8, 9, 10, 11, 12};
  Bytes out(16);
  ASSERT_EQ(rotmfil_line(out.data(), 16, a.data(), &grey, 4, 0, 0), 4);
  ASSERT_EQ(rotmfil_line(out.data(), 16, shorter.data(), &grey, 2, 0, 0), 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes({5, 6, 255, 255}));
  ASSERT_EQ(rotmfil_line(out.data(), 16, longer.data(), &grey, 6, 0, 0), 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes({7, 8, 9, 10}));
}

TEST_F(Align, TheOutputMayBeTheInputLinesBuffer) {
  const Image im = Pattern(Form::Runs, 90, 40);
  const ci_pixdesc d = DescOf(Form::Runs);
  Bytes buffer(4096);
  Output run;
  auto keep = [&](int r) { run.lines.emplace_back(buffer.begin(), buffer.begin() + r + 1); };
  for (int y = 0; y < im.height; ++y) {
    Line line = LineOf(im, y);
    std::copy(line.bytes.begin(), line.bytes.end(), buffer.begin());
    const int r = rotmfil_line(buffer.data(), 4096, buffer.data(), &d, line.length, 1500, 40);
    ASSERT_GE(r, 0);
    if (r > 0) keep(r);
  }
  for (int r; (r = rotmfil_line(buffer.data(), 4096, nullptr, &d, 0, 1500, 40)) > 0;) keep(r);
  const Output apart = AlignAll(im, 1500, 40);
  EXPECT_EQ(run.lines, apart.lines);
}

// An alignment abandoned half way is ended by the filters' reset and close
// with the alignment's bit (0x02) alone: its ring goes, and a flush call
// finds no image.
TEST_F(Align, TheFiltersResetBitEndsAnAlignment) {
  for (int mask : {0x02, 0xFF}) {
    SCOPED_TRACE(mask);
    const ci_pixdesc packed = DescOf(Form::Packed);
    Bytes white(125, 0xFF);
    Bytes out(1 << 12);
    for (int y = 0; y < 50; ++y)
      ASSERT_GE(rotmfil_line(out.data(), int(out.size()), white.data(), &packed, 125, 500, 200), 0);
    im_filters_reset(0xFF & ~0x02);
    rotmfil_info held{};
    rotmfil_status(&held);
    EXPECT_EQ(held.lines_in, 50) << "a reset without the alignment's bit ended it";
    im_filters_close(mask);
    EXPECT_EQ(rotmfil_line(out.data(), int(out.size()), nullptr, &packed, 0, 500, 200), -1)
        << "the flush found the abandoned image";
  }
}

}  // namespace
