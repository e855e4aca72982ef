// The scan control's read pipe over its scan input device, with the speckle
// filter's handle and the detectors of a measuring pre-step. The window
// thread opens, closes and replaces them only while the read thread is
// paused; the read thread reads lines and feeds the detectors.
#pragma once

#include <memory>
#include <vector>

#include "rastra_cfspecklefilter.h"
#include "rastra_facade.h"
#include "scan_read_pass.h"
#include "scan_read_pipe_plan.h"

// Which detectors a pre-step needs.
struct ScanDetectorRequest {
  bool skew = false;       // alignment on and not measured yet
  int skewLines = 0;       // the skew detector's line limit
  bool histogram = false;  // black-and-white point mode
  bool edge = false;       // a paper-size pre-step
};

// The skew detector's line limit: the alignment prescan length (mm in unit
// 2001, else inches) at the prescan resolution.
int SkewDetectorLineLimit(double alignmentLength, int unit, int prescanDpi);

class CScanReadPipe {
 public:
  CScanReadPipe() = default;
  ~CScanReadPipe();
  CScanReadPipe(const CScanReadPipe&) = delete;
  CScanReadPipe& operator=(const CScanReadPipe&) = delete;

  // A new pipe over the input device (which outlives it) with the planned
  // filters, opened; an old pipe is closed first. False, with no pipe, when
  // the pipe cannot be made, takes no filter or does not open.
  bool Open(CFInputDevice& input, CIPalette* palette, const std::vector<ReadPipeFilterStep>& steps,
            const FitFill& fill, const ReadPipeSpy& spy);
  // Closes and deletes the pipe and the speckle filter's handle; the pipe's
  // close result, 0 when there was none.
  int Close();
  bool IsOpen() const { return m_pipe != nullptr; }
  // The data type of the lines leaving the pipe (the input's without one).
  int GetOutputDataType(int inputDataType);
  // The next line, or null (end of data, time-out or no pipe).
  std::unique_ptr<ScanRoadLine> Read();
  CFSpeckleFilter* GetSpeckleFilter() const { return m_speckle.get(); }

  // Replaces the detectors by those the request asks for, each without a
  // line limit but the skew detector.
  void CreateDetectors(const ScanDetectorRequest& request, CIPalette* palette);
  void DeleteDetectors();
  // The line goes to each detector there is: skew, edge, histogram.
  void PutIntoDetectors(CIImageData& line);
  CFSkewDetector* GetSkewDetector() const { return m_skew.get(); }
  CFEdgeDetector* GetEdgeDetector() const { return m_edge.get(); }
  CFHistogramDetector* GetHistogramDetector() const { return m_histogram.get(); }

 private:
  std::unique_ptr<CFReadPipe> m_pipe;
  std::unique_ptr<CFSpeckleFilter> m_speckle;
  std::unique_ptr<CFSkewDetector> m_skew;
  std::unique_ptr<CFEdgeDetector> m_edge;
  std::unique_ptr<CFHistogramDetector> m_histogram;
};
