// A filter that turns grey into bilevel lines (data type 2) with a
// threshold that adapts to the neighbourhood of each pixel, by error
// diffusion, or by both: the scan control's bilevel output of documents
// with a background.
//
// Parameters: level L (darkness), background B, the adaptive and the dither
// flag, and a neighbourhood mode (0 none, 1 smoothing, 2 sharpening).
// Derived: K = B - 4L (L > 0) or B - 2L, the background limit, and
// M = 39 - 2L, the least grey value that can turn white.
//
// Every line is first made grey: grey lines as they are, colour lines
// (16, 32) as (R + G + B) / 3 of each pixel, palette lines (128, 1024, and
// the 4-bit 64 and 512) as that mean of their palette entry. The image's
// width is that of its first line after Open; a later line is cut to it,
// or padded with white.
//
// The filter works on three consecutive lines, the centre one two lines
// behind the newest (the lines above the first are white), so it passes its
// first line on with the third and the last two at the flush. The tables
// and trackers follow one fixed recipe: each table value computed in double
// precision, truncated toward zero and kept as the integer's low byte.
//
// The dither module keeps one image in process-wide state (see
// rastra_ditherfilter.h): the filter claims it when made and in Open,
// releases it in its destructor, and fails with error CI_ERR_PIPE (10) after a later
// dither filter took it.
#pragma once

#include <cstdint>
#include <vector>

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIAdaptiveDitherFilter : public CIFilter {
 public:
  // Sharpening wins when smoothing is also asked for. Level and background
  // are kept to -1000000..1000000.
  CIAdaptiveDitherFilter(int level, int adaptive, int dither, int smoothing, int sharpening, int background,
                         CIPalette* palette = nullptr);
  ~CIAdaptiveDitherFilter() override;

  // Also sizes the filter's rows for lines of `size` pixels (they grow for
  // a wider first line).
  void Initialize(int size) override;
  int Open() override;
  // 1 while the line is held back (the first two of an image), else the
  // next filter's result for the centre line (its code on failure). Lines
  // that cannot be made grey (bilevel, separate planes, palette lines
  // without a palette) fail with error CI_ERR_DATA_TYPE (12); a filter with neither the
  // adaptive nor the dither flag has nothing to do and fails with error CI_ERR_PIPE (10);
  // a failure of the dither module with error CI_ERR_WRITE (7) when it reports a full
  // disk, else CI_ERR_LIBC (3).
  int Put(CIImageData* line) override;
  // Feeds white lines until every line received has been passed on: one a
  // call, the result of its Put; 0 when nothing is held.
  int Process() override;
  int GetOutputDataType(int dataType) override;

  // The tables, for their callers' checks. Indexes outside a table give 0.
  enum Table {
    kADGamma, kADPf, kADPr, kADGPf, kADPrATBS, kADATBS, kEDGamma, kUDPf, kUDPr, kUDG, kEDGammaUD, kTableCount
  };
  int GetTableValue(Table table, int index) const;
  int GetK() const { return m_k; }
  int GetM() const { return m_m; }

 private:
  void BuildTables();
  bool MakeGrey(const CIImageData& line, unsigned char* grey) const;
  int PutGrey(CIDirection direction);
  void BlackPeak(const unsigned char* line);
  void UnsharpPeak(const unsigned char* line);
  int Smooth(int i) const;
  int Sharpen(int i) const;
  int SharpenDiagonal(int i) const;
  int Emit(int length, CIDirection direction);

  int m_level;
  int m_background;
  bool m_adaptive;
  bool m_dither;
  int m_mode;
  int m_k;
  int m_m;

  std::vector<uint8_t> m_tables[kTableCount];

  int m_width = 0;        // of the image, 0 before its first line
  int64_t m_lines = 0;    // lines put, white ones of the flush included
  int64_t m_received = 0; // lines received
  int64_t m_passed = 0;   // lines passed on (centre lines)
  std::vector<uint8_t> m_ring[4];
  CIDirection m_direction[4] = {};
  std::vector<int> m_values;      // tracker values
  std::vector<int> m_thresholds;  // per pixel
  std::vector<int> m_blackState;
  std::vector<int> m_unsharpState;
  std::vector<uint8_t> m_output;  // packed
  std::vector<uint8_t> m_mask;
  std::vector<uint8_t> m_input;   // the dither module's grey line
  // The neighbourhood of the current centre line.
  const uint8_t* m_n = nullptr;
  const uint8_t* m_c = nullptr;
  const uint8_t* m_s = nullptr;
};
