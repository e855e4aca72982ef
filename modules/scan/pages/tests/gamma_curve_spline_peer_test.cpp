// The spline mode against an outside peer: scipy's CubicSpline with natural
// ends through the same knots gives the same table values (after truncation,
// within 1) at every input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "gamma_curve_tables.h"
#include "temp_folder.h"

namespace {

// A full path, so the search path plays no part in which interpreter runs.
constexpr const char* kSplinePeerPython = "/usr/bin/python3";

// Reads knots "x y" a line from argv[1] and prints the spline's values at
// 0 to 255, one a line.
constexpr const char* kSplinePeerScript =
    "import sys\n"
    "from scipy.interpolate import CubicSpline\n"
    "xs, ys = [], []\n"
    "for line in open(sys.argv[1]):\n"
    "    x, y = line.split()\n"
    "    xs.append(float(x)); ys.append(float(y))\n"
    "s = CubicSpline(xs, ys, bc_type='natural')\n"
    "for i in range(256):\n"
    "    print(repr(float(s(i))))\n";

// The peer's values at 0 to 255 for `knots` (already multiplied by 1000).
std::vector<double> SplinePeerValues(suite_test::TempFolder& folder, const std::vector<CurveKnot>& knots) {
  std::ostringstream lines;
  // Scaling every y scales the whole spline by the same factor, so the test gets the plain curve
  // back by multiplying the results by 0.001.
  for (const CurveKnot& k : knots) lines << k.x << ' ' << k.y * 1000 << '\n';
  const std::string script = folder.File("spline.py", kSplinePeerScript);
  const std::string input = folder.File("knots.txt", lines.str());
  // timeout ends an interpreter that hangs after 60 seconds, and 2>&1 brings Python's error text
  // into the output, where the failure message can show it.
  const std::string command = std::string("timeout 60 ") + kSplinePeerPython + " '" + script + "' '" + input + "' 2>&1";
  std::vector<double> values;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start " << command;
    return values;
  }
  std::string output;
  char buffer[4096];
  // Reads to the end of the output before pclose, so the child is not left blocked on a full pipe
  // while this side waits for it.
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  EXPECT_EQ(0, ::pclose(pipe)) << "python3-scipy is the outside peer: " << output;
  std::istringstream read(output);
  // Stops at the first word that is not a number. An error text therefore gives too few values,
  // which the caller's check for 256 catches.
  for (double value; read >> value;) values.push_back(value);
  return values;
}

class GammaCurveSplinePeer : public ::testing::TestWithParam<std::vector<CurveKnot>> {};

TEST_P(GammaCurveSplinePeer, ScipysNaturalSplineGivesTheSameTable) {
  // A missing interpreter fails the test instead of skipping it, so the comparison cannot drop out
  // unnoticed.
  ASSERT_EQ(0, ::access(kSplinePeerPython, X_OK)) << "the outside peer " << kSplinePeerPython << " is missing";
  suite_test::TempFolder folder("spline");
  const std::vector<double> peer = SplinePeerValues(folder, GetParam());
  ASSERT_EQ(peer.size(), 256u) << "python3-scipy (CubicSpline) gave no table";
  CurveChannelPoints channel;
  channel.mode = kCurveSpline;
  channel.points = GetParam();
  // Gamma 1.0 leaves the curve as it is, so only the interpolation is compared.
  const CurveTable ours = CurveTableOf(ComputeChannelCurves(channel, GammaFactorTable(1.0)).output);
  for (int i = 0; i < kCurveLevels; ++i) {
    // A spline can overshoot its knots: the first set below dips under 0 between x 0 and 16. The
    // peer's values are therefore held to 0 to 255 before they are compared with the table.
    const double theirs = std::clamp(peer[static_cast<std::size_t>(i)] * 0.001, 0.0, 255.0);
    EXPECT_NEAR(ours[static_cast<std::size_t>(i)], static_cast<int>(theirs), 1) << "at " << i;
  }
}

// Covers the S-curve, the plain diagonal that two knots give, a curve that swings up and down, and
// a steep fall within 7 levels.
INSTANTIATE_TEST_SUITE_P(Knots, GammaCurveSplinePeer,
                         ::testing::Values(std::vector<CurveKnot>{{0, 0}, {16, 0}, {240, 255}, {255, 255}},
                                           std::vector<CurveKnot>{{0, 0}, {255, 255}},
                                           std::vector<CurveKnot>{{0, 30}, {60, 200}, {128, 90}, {200, 250}, {255, 10}},
                                           std::vector<CurveKnot>{{0, 255}, {7, 0}, {255, 128}}));

}  // namespace
