/*
 * Converts curve settings to and from a text of lettered groups: C for a channel's mode, G for the
 * gamma and P for a knot. Writing walks the channels and emits C, G and then the knots of each.
 * Reading starts from default settings and applies the groups in text order, so what the text
 * leaves out keeps its default. Both directions limit gamma and coordinates to their ranges.
 */
#include "gamma_curve_string.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Group lengths and their number fields.
constexpr std::size_t kCurveModeGroupLength = 3;
constexpr std::size_t kCurveGammaGroupLength = 5;
constexpr std::size_t kCurvePointGroupLength = 8;
constexpr std::size_t kCurveNumberLength = 3;
// A character that opens no group is skipped together with the one after it.
constexpr std::size_t kCurveSkippedLength = 2;
constexpr double kCurveGammaScale = 100.0;
// The gamma is written truncated to hundredths; this keeps a value such as
// 2.3 (229.99999... hundredths in binary) from losing a hundredth.
constexpr double kCurveGammaRoundingSlack = 1e-6;

int CurveChannelOfDigit(char digit) { return (digit >= '0' && digit < '0' + kCurveChannels) ? digit - '0' : -1; }

// A mode digit of 2 or more counts as the spline, anything up to '0' as
// straight lines.
int CurveModeOfDigit(char digit) { return digit > '0' ? kCurveSpline : kCurveStraight; }

// A three-character number as written with "%3i" or "%03i": blanks, an
// optional sign and digits; reading stops at the first other character.
int CurveNumberOf(const char* field) {
  std::size_t i = 0;
  while (i < kCurveNumberLength && field[i] == ' ') ++i;
  bool negative = false;
  if (i < kCurveNumberLength && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int value = 0;
  for (; i < kCurveNumberLength && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

}  // namespace

// Keeps the knots sorted by x with one knot for each x, provided they were so before; lower_bound
// relies on that order. Placing (10, 40) where (10, 20) stands changes only its y to 40.
void CurveChannelPoints::Place(int x, int y) {
  const CurveKnot knot{std::clamp(x, 0, kCurveTop), std::clamp(y, 0, kCurveTop)};
  auto at =
      std::lower_bound(points.begin(), points.end(), knot.x, [](const CurveKnot& p, int value) { return p.x < value; });
  if (at != points.end() && at->x == knot.x) {
    at->y = knot.y;
    return;
  }
  points.insert(at, knot);
}

double ClampCurveGamma(double gamma) {
  // NaN compares false with both limits, so clamp alone would let it through.
  if (!std::isfinite(gamma)) return kCurveGammaDefault;
  return std::clamp(gamma, kCurveGammaMin, kCurveGammaMax);
}

std::string WriteCurveString(const CurveSettings& settings) {
  const int hundredths =
      static_cast<int>(ClampCurveGamma(settings.gamma) * kCurveGammaScale + kCurveGammaRoundingSlack);
  std::string text;
  char group[32];
  for (int c = 0; c < kCurveChannels; ++c) {
    const CurveChannelPoints& channel = settings.channels[static_cast<std::size_t>(c)];
    // With the spline on, channel 0 and gamma 2.2 give "C01G0220".
    std::snprintf(group, sizeof group, "C%1i%1iG%1i%3i", c, channel.mode == kCurveSpline ? 1 : 0, c, hundredths);
    text += group;
    for (const CurveKnot& point : channel.points) {
      std::snprintf(group, sizeof group, "P%1i%03i%03i", c, std::clamp(point.x, 0, kCurveTop),
                    std::clamp(point.y, 0, kCurveTop));
      text += group;
    }
  }
  return text;
}

CurveSettings ReadCurveString(const char* text) {
  CurveSettings settings;
  if (!text) return settings;
  const std::size_t length = std::strlen(text);
  std::size_t at = 0;
  while (at < length) {
    const char kind = text[at];
    const std::size_t groupLength = kind == 'C'   ? kCurveModeGroupLength
                                    : kind == 'G' ? kCurveGammaGroupLength
                                    : kind == 'P' ? kCurvePointGroupLength
                                                  : kCurveSkippedLength;
    if (groupLength == kCurveSkippedLength) {
      at += kCurveSkippedLength;
      continue;
    }
    // A group cut short at the end of the text is dropped and ends the reading; earlier groups
    // stay applied.
    if (length - at < groupLength) break;
    const char* group = text + at;
    at += groupLength;
    const int channel = CurveChannelOfDigit(group[1]);
    // The position has already moved on, so a bad channel digit drops the whole group.
    if (channel < 0) continue;
    CurveChannelPoints& points = settings.channels[static_cast<std::size_t>(channel)];
    if (kind == 'C') {
      points.mode = CurveModeOfDigit(group[2]);
    } else if (kind == 'G') {
      // One gamma serves all channels, so the last G group with a valid channel digit wins.
      settings.gamma = ClampCurveGamma(CurveNumberOf(group + 2) / kCurveGammaScale);
    } else {
      points.Place(CurveNumberOf(group + 2), CurveNumberOf(group + 2 + kCurveNumberLength));
    }
  }
  return settings;
}
