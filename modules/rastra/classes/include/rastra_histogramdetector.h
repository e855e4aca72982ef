// The histogram detector of the prescan: counts the grey, red, green and
// blue values of the lines it is shown, and finds a black-and-white
// threshold in the grey histogram (moment-preserving split, then a search
// for the valley around it).
//
// Counts are 64-bit: a large scan (43200 x 60000 pixels) passes 2^31.
#pragma once

#include <cstdint>

#include "rastra_export.h"
#include "rastra_linedetector.h"

class RASTRA_API CIHistogramDetector : public CIImageLineDetector {
 public:
  static constexpr int kLevels = 256;

  // All histograms zero.
  CIHistogramDetector(int lineLimit, CIPalette* palette);
  ~CIHistogramDetector() override;

  // Zeroes the histograms, makes the detection invalid and clears the base.
  void Clear() override;
  // Makes the detection valid; a stopped detector then ignores the line and
  // returns 1. Otherwise the line is counted and, by data type:
  //   256        each pixel value counts in all four histograms;
  //   16, 32     each pixel counts (R + G + B) / 3 in grey, R, G, B in red,
  //              green and blue;
  //   64, 128, 512, 1024
  //              the same with the colour of the pixel's palette entry;
  //              without a palette nothing is counted: 0 with error CI_ERR_DATA_TYPE (12);
  //   any other  (bilevel, planes) nothing is counted: 0 with error CI_ERR_DATA_TYPE (12).
  int Put(CIImageData* line) override;

  // Each copies 256 counts out (a null pointer is skipped). A histogram
  // whose entry 128 is 0 first gets the mean of entries 127 and 129 there,
  // and keeps it. 100 when the detection is valid, else 0.
  int GetGray(int64_t* gray);
  int GetRGB(int64_t* red, int64_t* green, int64_t* blue);
  // Writes the threshold of the grey histogram (see ComputeGrayThreshold).
  // 100 when the detection is valid, else 0.
  int GetGrayThreshold(int* threshold);

  // The threshold of a grey histogram of 256 counts; entry 128 is mended as
  // GetGray does (in place); negative counts count as none.
  //  1. No pixels: 0. Otherwise the moment-preserving split of the whole
  //     histogram gives the level t1 below which the dark share lies; when
  //     the histogram has no spread the provisional threshold is its mean
  //     + 15.
  //  2. The same split of the part from t1 upwards gives t2; the
  //     provisional threshold is t2 + 5 (10 / max(t2 - t1, 3)); the part's
  //     mean + 15 when it has no spread, t1 when it is empty.
  //  3. Kept to 0..255, the threshold moves left to levels (from 1 up, at
  //     most 9 away) whose count is not above its own, and right to one
  //     (at most 9 away) whose count is below, until no level to the left
  //     qualifies; then it walks right while the next count is not larger.
  // "No spread" is a variance of at most 0.00001, or moments whose split
  // has two coinciding levels (the split would divide by their distance).
  static int ComputeGrayThreshold(int64_t* histogram);

 private:
  int64_t m_gray[kLevels];
  int64_t m_red[kLevels];
  int64_t m_green[kLevels];
  int64_t m_blue[kLevels];
};
