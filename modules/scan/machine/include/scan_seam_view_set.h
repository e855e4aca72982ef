// What the scan actions do with the control's views during a scan or a
// prescan: the preview's paper width, line position, visible part and the
// selection frame. The control binds it to its view set; tests record.
#pragma once

#include "pf/win_types.h"

class CScanViewSetSeam {
 public:
  CScanViewSetSeam() = default;
  CScanViewSetSeam(const CScanViewSetSeam&) = delete;
  CScanViewSetSeam& operator=(const CScanViewSetSeam&) = delete;
  virtual ~CScanViewSetSeam();

  virtual int SetCurrent(int index) = 0;
  virtual int GetCurrentClientRect(RECT* rect) const = 0;
  virtual int PointToPaperCurrent(int x, int y, int* px, int* py) = 0;
  virtual int GetCurrentPaperSize(int* width, int* length) const = 0;
  virtual int GetCurrentPaperLineNo() = 0;
  virtual int MoveCurrentToTop() = 0;
  virtual int SetPaperWidthAll(int width) = 0;
  virtual int SetLinePosAll(int line) = 0;
  virtual void MoveToTopAll() = 0;
  virtual int SetFrameMovableAll(int movable) = 0;
  virtual int EnableScrollBarsAll(int vertical, int horizontal) = 0;
};
