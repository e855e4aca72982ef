// A filter that turns the image by 90, 180 or 270 degrees counter-clockwise
// through the core's 90-degree-step rotation module. It collects the whole
// image and passes nothing on until the pipe flushes it.
//
// With a line count the turned lines are that many pixels wide. Without one
// the module makes room for lines 1.42 times as long as the image is wide
// and the filter cuts each turned line to the lines that came; a taller
// image than that is refused (Put 0 with error CI_ERR_LIBC (3)) rather than overrunning.
//
// The module's state is process-wide: one rotate filter at a time; the
// constructor resets it and the destructor releases it.
#pragma once

#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIRotateFilter : public CIFilter {
 public:
  // `angle` in 1/1000 degree (90000, 180000 or 270000); `lines` the line
  // count of the image, 0 when unknown.
  CIRotateFilter(int angle, int lines, CIPalette* palette = nullptr);
  ~CIRotateFilter() override;

  // 1 while lines are collected; 0 with error CI_ERR_WRITE (7) (full disk) or CI_ERR_LIBC (3) when the
  // module refused the line (another angle, a line past the output width,
  // no memory, a temporary file); CI_ERR_DATA_TYPE (12) for separate colour planes.
  int Put(CIImageData* line) override;
  // Hands out one turned line: 1; 0 once every line is out.
  int Process() override;
  // Ends the turn: 1.
  int Abort() override;
  // 1.5 without a line count, 1 at 180 degrees, else lines / width.
  double GetHorizScalingFactor(int width) override;

  int GetAngle() const { return m_angle; }
  int GetLines() const { return m_lines; }

 private:
  int PassOn(int length);
  bool Quarter() const;

  int m_angle;
  int m_lines;
  bool m_done = false;
  bool m_started = false;     // a line was taken
  bool m_firstOut = true;
  int m_inWidth = 0;          // pixels of the first line
  int m_outWidth = 0;         // pixels of a line passed on
  int64_t m_moduleWidth = 0;  // pixels of a line as the module hands it out
  ci_pixdesc m_desc{};        // the first line's descriptor: the form handed out
  CIImageData m_line;         // the first line's description: the lines handed out
};
