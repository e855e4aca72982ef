// The curve string: what is written, what is read back, and how the reader
// stays inside the text, the three channels and the grid whatever it holds.
#include "gamma_curve_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One line for each channel: C with the channel and mode digits, G with the channel digit and the
// gamma in hundredths, then a P group for each point with the channel digit, x and y.
constexpr const char* kCurveIdentityText =
    "C00G0100P0000000P0255255"
    "C10G1100P1000000P1255255"
    "C20G2100P2000000P2255255";

TEST(CurveString, TheIdentityReadsAsStraightIdentityCurvesAndWritesBackUnchanged) {
  const CurveSettings settings = ReadCurveString(kCurveIdentityText);
  // Default settings are the identity, so this one comparison covers the modes and points of all
  // three channels.
  EXPECT_EQ(settings, CurveSettings{});
  EXPECT_DOUBLE_EQ(settings.gamma, 1.0);
  EXPECT_EQ(WriteCurveString(settings), kCurveIdentityText);
}

TEST(CurveString, PointsModesAndGammaRoundTrip) {
  CurveSettings settings;
  settings.gamma = 2.3;  // 229.999... hundredths in binary
  settings.channels[kCurveGreen].mode = kCurveSpline;
  settings.channels[kCurveGreen].Place(16, 0);
  settings.channels[kCurveGreen].Place(240, 255);
  // There is a point at x 255 already, so this moves the right end down to 200 and adds none.
  settings.channels[kCurveBlue].Place(255, 200);
  const std::string text = WriteCurveString(settings);
  // C11 is channel 1 in spline mode and G1230 its gamma of 2.30. Cutting 229.999 down instead of
  // rounding it would have written 229.
  EXPECT_NE(text.find("C11G1230P1000000P1016000P1240255P1255255"), std::string::npos) << text;
  EXPECT_EQ(ReadCurveString(text.c_str()), settings);
}

struct CurveGammaText {
  double gamma;
  const char* written;
};

class CurveStringGamma : public ::testing::TestWithParam<CurveGammaText> {};

TEST_P(CurveStringGamma, IsWrittenAsThreeCharactersOfHundredthsAndReadBack) {
  CurveSettings settings;
  settings.gamma = GetParam().gamma;
  const std::string text = WriteCurveString(settings);
  // The first three characters are the C group of channel 0, so these five are its G group. A
  // gamma of 0.5 is 50 hundredths and is filled up to three characters with a space, not a zero.
  EXPECT_EQ(text.substr(3, 5), std::string("G0") + GetParam().written);
  EXPECT_NEAR(ReadCurveString(text.c_str()).gamma, GetParam().gamma, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Values, CurveStringGamma,
                         ::testing::Values(CurveGammaText{0.5, " 50"}, CurveGammaText{0.1, " 10"},
                                           CurveGammaText{1.0, "100"}, CurveGammaText{2.2, "220"},
                                           CurveGammaText{9.0, "900"}));

// What the reader makes of texts that were not written by the writer.
struct OddCurveText {
  // Used in failure messages only. The test names are made from the index, because gtest does not
  // allow spaces or punctuation in them.
  const char* name;
  const char* text;
  double gamma;
  // The only channel whose mode and points are compared; the gamma is one value for the whole
  // text.
  int channel;
  int mode;
  std::vector<CurveKnot> points;
};

class CurveStringReader : public ::testing::TestWithParam<OddCurveText> {};

TEST_P(CurveStringReader, StaysBounded) {
  const OddCurveText& odd = GetParam();
  const CurveSettings settings = ReadCurveString(odd.text);
  EXPECT_NEAR(settings.gamma, odd.gamma, 1e-9) << odd.name;
  const CurveChannelPoints& channel = settings.channels[static_cast<std::size_t>(odd.channel)];
  EXPECT_EQ(channel.mode, odd.mode) << odd.name;
  EXPECT_EQ(channel.points, odd.points) << odd.name;
}

// What a channel holds when the text gives it no usable points, so even an empty text leaves a
// complete curve.
const std::vector<CurveKnot> kCurveIdentityPoints{{0, 0}, {255, 255}};

// In "P1999999P1-10-50" the first group is x 999 and y 999, held at (255, 255), and the second is
// x -10 and y -50, held at (0, 0). In "C91G9 50" channel 9 does not exist, so neither the mode nor
// the gamma of 0.50 is taken. In "xPP0010010" the pair "xP" is skipped, and the second P starts
// the point (10, 10).
INSTANTIATE_TEST_SUITE_P(
    Texts, CurveStringReader,
    ::testing::Values(
        OddCurveText{"empty", "", 1.0, 0, kCurveStraight, kCurveIdentityPoints},
        OddCurveText{"a point cut short ends the text", "P0128", 1.0, 0, kCurveStraight, kCurveIdentityPoints},
        OddCurveText{
            "a gamma cut short ends the text", "P0010020G02", 1.0, 0, kCurveStraight, {{0, 0}, {10, 20}, {255, 255}}},
        OddCurveText{"a channel digit beyond blue skips the group", "P9100100P3100100C91G9 50", 1.0, 0, kCurveStraight,
                     kCurveIdentityPoints},
        OddCurveText{"x and y beyond the grid are held at its edges",
                     "P1999999P1-10-50",
                     1.0,
                     1,
                     kCurveStraight,
                     {{0, 0}, {255, 255}}},
        OddCurveText{"a repeated x replaces the y",
                     "P2100010P2100200",
                     1.0,
                     2,
                     kCurveStraight,
                     {{0, 0}, {100, 200}, {255, 255}}},
        OddCurveText{"inner points are kept in x order",
                     "P0200100P0050020",
                     1.0,
                     0,
                     kCurveStraight,
                     {{0, 0}, {50, 20}, {200, 100}, {255, 255}}},
        OddCurveText{
            "x 0 and 255 move the end points", "P0000030P0255220", 1.0, 0, kCurveStraight, {{0, 30}, {255, 220}}},
        OddCurveText{"gamma 0 is held at 0.1", "G0  0", 0.1, 0, kCurveStraight, kCurveIdentityPoints},
        OddCurveText{"gamma beyond 9 is held at 9", "G0999", 9.0, 0, kCurveStraight, kCurveIdentityPoints},
        OddCurveText{"the last gamma wins", "G0100G1250", 2.5, 0, kCurveStraight, kCurveIdentityPoints},
        OddCurveText{"a mode digit of 2 or more is the spline", "C17", 1.0, 1, kCurveSpline, kCurveIdentityPoints},
        OddCurveText{"a mode below '0' is straight", "C0!", 1.0, 0, kCurveStraight, kCurveIdentityPoints},
        OddCurveText{"other characters are skipped in pairs",
                     "xPP0010010",
                     1.0,
                     0,
                     kCurveStraight,
                     {{0, 0}, {10, 10}, {255, 255}}}),
    [](const ::testing::TestParamInfo<OddCurveText>& info) { return "Case" + std::to_string(info.index); });

// A null pointer is accepted and gives the same settings as a text with nothing in it.
TEST(CurveString, NullReadsAsTheDefaults) { EXPECT_EQ(ReadCurveString(nullptr), CurveSettings{}); }

}  // namespace
