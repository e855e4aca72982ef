// What a view needs of the alignment line window laid over it: its end points
// in the view's window coordinates, and a repaint. The view set is given the
// factory that makes the window; without one no line is made.
#pragma once

#include <functional>
#include <memory>

#include "pf/afxwin.h"

class CScanView;

class IAlignmentLineOverlay {
 public:
  virtual ~IAlignmentLineOverlay() = default;
  // The line's window (a child of the view); it sends kViewAlignmentAngle to
  // the view when the operator releases a handle.
  virtual HWND Window() const = 0;
  virtual void GetEndPoints(POINT& first, POINT& second) const = 0;
  virtual void SetEndPoints(POINT first, POINT second) = 0;
};

// Makes the line window in `view` between two window points; null when it
// could not be made.
using AlignmentLineFactory =
    std::function<std::unique_ptr<IAlignmentLineOverlay>(CScanView& view, POINT first, POINT second)>;
