// The skew detector of the prescan: follows near-horizontal edges down the
// lines it is shown and reports the skew angle (1/1000 degree) and one line
// that describes it (through the core's skew module).
//
// The core's skew module keeps one image for the whole process; the
// detector made (or cleared) last holds it, as with the edge detector: the
// former holder keeps its results in its cache and refuses further lines
// with error CI_ERR_PIPE (10).
#pragma once

#include "rastra_export.h"
#include "rastra_linedetector.h"

class RASTRA_API CISkewDetector : public CIImageLineDetector {
 public:
  // Takes the skew module over and starts a new image.
  CISkewDetector(int lineLimit, CIPalette* palette);
  // Releases the module when this detector still holds it.
  ~CISkewDetector() override;

  // Takes the module over, frees and restarts it, then clears the base.
  void Clear() override;
  // A stopped detector ignores the line and returns 1. Otherwise the line
  // is counted and given to the module whole; 1 when the module took it.
  // 0 with error CI_ERR_LIBC (3) when the module's rows could not be had, CI_ERR_DATA_TYPE (12) for a
  // palette line without a palette, CI_ERR_PIPE (10) when the module is held by another
  // detector.
  int Put(CIImageData* line) override;

  // The skew over the lines taken, computed once and kept until the next
  // line: 100, or 0 (every value 0) when no edge segment was found. Also 0,
  // writing nothing, for a detector that lost the module before computing
  // its results. Any pointer may be null.
  int GetSkew(int* skew);
  // The heaviest segment, x1 <= x2, y1 the line of its left end and y2 the
  // line the skew gives at x2; the result as GetSkew.
  int GetSkewLine(int* x1, int* y1, int* x2, int* y2);

 private:
  void TakeModule();
  bool HoldsModule() const;
  void ComputeResults();
  // Brings the cache up to date: false when there is none.
  bool Results();

  int m_skew = 0;
  int m_x1 = 0;
  int m_y1 = 0;
  int m_x2 = 0;
  int m_y2 = 0;
  int m_result = 0;
};
