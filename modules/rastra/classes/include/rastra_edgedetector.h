// The edge detector of the prescan: finds the left and right edges of the
// paper in the lines it is shown (through the core's edge module).
//
// The core's edge module keeps one image for the whole process. The
// detector made (or cleared) last holds it: constructing or clearing a
// detector takes the module over, after the results of the detector that
// held it are kept in that detector's cache, so that a detector deleted or
// cleared later neither loses its own results nor disturbs the new one.
// A detector that no longer holds the module refuses lines with error CI_ERR_PIPE (10).
#pragma once

#include "rastra_export.h"
#include "rastra_linedetector.h"

class RASTRA_API CIEdgeDetector : public CIImageLineDetector {
 public:
  // Takes the edge module over and starts a new image.
  CIEdgeDetector(int lineLimit, CIPalette* palette);
  // Releases the module when this detector still holds it.
  ~CIEdgeDetector() override;

  // Takes the module over, frees and restarts it, then clears the base.
  void Clear() override;
  // A stopped detector ignores the line and returns 1. Otherwise the line
  // is counted and given to the module without its last ten pixels (grey,
  // colour) or ten bytes (bilevel); 1 when the module took it. 0 with
  // error CI_ERR_LIBC (3) when the module could not store a detection, CI_ERR_DATA_TYPE (12) for a palette
  // line without a palette, CI_ERR_PIPE (10) when the module is held by another detector.
  int Put(CIImageData* line) override;

  // Each writes its result (any pointer may be null) and returns 100, or 0
  // when there is nothing to report (a detector that lost the module
  // before computing any). The results over the lines taken are computed
  // once and kept until the next line:
  //   left, right   the mean of the most consistent detections (0 without);
  //   leftmost      the leftmost position that three detections confirm
  //                 (INT32_MAX until one does);
  //   rightmost     likewise the rightmost (0 until one does).
  int GetLeftEdge(int* left);
  int GetRightEdge(int* right);
  int GetLeftmostDetection(int* leftmost);
  int GetRightmostDetection(int* rightmost);

 private:
  // Makes this detector the module's holder; the former holder's results
  // are kept in its cache first.
  void TakeModule();
  bool HoldsModule() const;
  // Fills the cache from the module (the holder only).
  void ComputeResults();
  // Brings the cache up to date: 1 when it holds results.
  int Results();

  int m_left = 0;
  int m_right = 0;
  int m_leftmost = 0;
  int m_rightmost = 0;
  int m_result = 0;
};
