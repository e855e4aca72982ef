// The histogram detector and its black-and-white threshold.
#include "rastra_histogramdetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kLevels = CIHistogramDetector::kLevels;
// A variance or a squared level distance at or below this is no spread.
constexpr double kNoSpread = 0.00001;
// How far the valley search looks to either side.
constexpr int kValleyReach = 9;

// Entry 128 of a scanner histogram is often missing; a 0 there becomes the
// mean of its neighbours (computed without overflow).
void MendMiddle(int64_t* h) {
  if (h[128] != 0) return;
  h[128] = static_cast<int64_t>((static_cast<__int128>(h[127]) + h[129]) / 2);
}

// The moment-preserving split of the levels from `from` up: the level below
// which the share of the lower of two levels with the same first three
// moments lies.
struct Split {
  enum Kind { kEmpty, kNoSpread, kLevel } kind = kEmpty;
  int level = 0;
  double mean = 0;
};

Split MomentSplit(const double* h, int from) {
  double n = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int i = from; i < kLevels; ++i) {
    const double x = i;
    n += h[i];
    s1 += x * h[i];
    s2 += x * x * h[i];
    s3 += x * x * x * h[i];
  }
  Split split;
  if (!(n > 0)) return split;
  const double m1 = s1 / n, m2 = s2 / n, m3 = s3 / n;
  split.mean = m1;
  split.kind = Split::kNoSpread;
  const double variance = m2 - m1 * m1;
  if (!(variance > kNoSpread)) return split;
  const double c1 = (m1 * m2 - m3) / variance;
  const double c0 = (m1 * m3 - m2 * m2) / variance;
  const double radicand = c1 * c1 - 4 * c0;
  // The two levels coincide (only rounding gets here once the variance is
  // above the limit): p would divide by their distance 0.
  if (!(radicand > kNoSpread)) return split;
  const double z = std::sqrt(radicand);
  const double p = ((z - c1) / 2 - m1) / z;
  const double target = std::floor(n * p);
  int level = kLevels - 1;
  double cumulative = 0;
  for (int i = from; i < kLevels; ++i) {
    cumulative += h[i];
    if (cumulative >= target) {
      level = cumulative > target ? i - 1 : i;
      break;
    }
  }
  split.kind = Split::kLevel;
  split.level = std::max(level, from);
  return split;
}

int MeanPlus15(double mean) { return static_cast<int>(std::floor(mean)) + 15; }

// The search for the valley around the provisional threshold c (0..255).
int Valley(const double* h, int c) {
  for (;;) {
    int left = -1;
    for (int l = c - 1; l >= std::max(c - kValleyReach, 1); --l) {
      if (h[l] <= h[c]) {
        left = l;
        break;
      }
    }
    if (left < 0) break;
    c = left;
    for (int r = c + 1; r <= std::min(c + kValleyReach, kLevels - 1); ++r) {
      if (h[r] < h[c]) {
        c = r;
        break;
      }
    }
  }
  while (c < kLevels - 1 && h[c + 1] <= h[c]) ++c;
  return c;
}

}  // namespace

CIHistogramDetector::CIHistogramDetector(int lineLimit, CIPalette* palette)
    : CIImageLineDetector(lineLimit, palette) {
  std::memset(m_gray, 0, sizeof m_gray);
  std::memset(m_red, 0, sizeof m_red);
  std::memset(m_green, 0, sizeof m_green);
  std::memset(m_blue, 0, sizeof m_blue);
}

CIHistogramDetector::~CIHistogramDetector() = default;

void CIHistogramDetector::Clear() {
  std::memset(m_gray, 0, sizeof m_gray);
  std::memset(m_red, 0, sizeof m_red);
  std::memset(m_green, 0, sizeof m_green);
  std::memset(m_blue, 0, sizeof m_blue);
  SetCurrentDetectionInvalid();
  CIImageLineDetector::Clear();
}

int CIHistogramDetector::Put(CIImageData* line) {
  SetCurrentDetectionValid();
  if (IsDetectionStopped()) return 1;
  IncrementLineCount();
  const int type = line ? line->GetDataType() : 0;
  const CIPalette* palette = GetPalette();
  const bool counted = type == CI_DT_GREY || type == CI_DT_RGB || type == CI_DT_BGR ||
                       (IsPaletteType(type) && palette);
  if (!counted || !line->GetBuffer()) {
    SetLastError(CI_ERR_DATA_TYPE);
    return 0;
  }
  // A line holds at most INT_MAX pixels: 32-bit counts of its own, added
  // to the histograms once per level.
  const int width = line->GetWidth();
  const std::ptrdiff_t d = line->GetDistance();
  if (type == CI_DT_GREY) {
    uint32_t levels[kLevels] = {};
    const unsigned char* p = &line->R();
    for (int i = 0; i < width; ++i) ++levels[p[i * d]];
    for (int v = 0; v < kLevels; ++v) {
      m_gray[v] += levels[v];
      m_red[v] += levels[v];
      m_green[v] += levels[v];
      m_blue[v] += levels[v];
    }
  } else if (type == CI_DT_RGB || type == CI_DT_BGR) {
    uint32_t gray[kLevels] = {}, red[kLevels] = {}, green[kLevels] = {}, blue[kLevels] = {};
    const unsigned char* r = &line->R();
    const unsigned char* g = &line->G();
    const unsigned char* b = &line->B();
    for (int i = 0; i < width; ++i) {
      const int rv = r[i * d], gv = g[i * d], bv = b[i * d];
      ++gray[(rv + gv + bv) / 3];
      ++red[rv];
      ++green[gv];
      ++blue[bv];
    }
    for (int v = 0; v < kLevels; ++v) {
      m_gray[v] += gray[v];
      m_red[v] += red[v];
      m_green[v] += green[v];
      m_blue[v] += blue[v];
    }
  } else {
    // Indexes first, then each index's count under its entry's colour.
    uint32_t indexes[kLevels] = {};
    const unsigned char* p = &line->R();
    if (type == CI_DT_PAL16_RGB || type == CI_DT_PAL16_BGR) {
      for (int i = 0; i < width; ++i) ++indexes[i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4];
    } else {
      for (int i = 0; i < width; ++i) ++indexes[p[i * d]];
    }
    for (int index = 0; index < kLevels; ++index) {
      if (!indexes[index]) continue;
      const RGBTRIPLE c = palette->GetColor(index);
      m_gray[(c.rgbtRed + c.rgbtGreen + c.rgbtBlue) / 3] += indexes[index];
      m_red[c.rgbtRed] += indexes[index];
      m_green[c.rgbtGreen] += indexes[index];
      m_blue[c.rgbtBlue] += indexes[index];
    }
  }
  return 1;
}

int CIHistogramDetector::GetGray(int64_t* gray) {
  MendMiddle(m_gray);
  if (gray) std::memcpy(gray, m_gray, sizeof m_gray);
  return IsCurrentDetectionValid() ? CI_DETECTION_OK : 0;
}

int CIHistogramDetector::GetRGB(int64_t* red, int64_t* green, int64_t* blue) {
  MendMiddle(m_red);
  MendMiddle(m_green);
  MendMiddle(m_blue);
  if (red) std::memcpy(red, m_red, sizeof m_red);
  if (green) std::memcpy(green, m_green, sizeof m_green);
  if (blue) std::memcpy(blue, m_blue, sizeof m_blue);
  return IsCurrentDetectionValid() ? CI_DETECTION_OK : 0;
}

int CIHistogramDetector::GetGrayThreshold(int* threshold) {
  const int value = ComputeGrayThreshold(m_gray);
  if (threshold) *threshold = value;
  return IsCurrentDetectionValid() ? CI_DETECTION_OK : 0;
}

int CIHistogramDetector::ComputeGrayThreshold(int64_t* histogram) {
  if (!histogram) return 0;
  MendMiddle(histogram);
  double h[kLevels];
  for (int i = 0; i < kLevels; ++i) h[i] = histogram[i] > 0 ? static_cast<double>(histogram[i]) : 0.0;
  const Split whole = MomentSplit(h, 0);
  if (whole.kind == Split::kEmpty) return 0;
  int c;
  if (whole.kind == Split::kNoSpread) {
    c = MeanPlus15(whole.mean);
  } else {
    const int t1 = whole.level;
    const Split upper = MomentSplit(h, t1);
    if (upper.kind == Split::kEmpty) {
      c = t1;
    } else if (upper.kind == Split::kNoSpread) {
      c = MeanPlus15(upper.mean);
    } else {
      const int t2 = upper.level;
      const int j = std::max(t2 - t1, 3);
      c = t2 + 5 * (10 / j);
    }
  }
  // A mean near the top puts the provisional threshold past the last
  // level; the search looks only at levels of the histogram.
  return Valley(h, std::clamp(c, 0, kLevels - 1));
}
