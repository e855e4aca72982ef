// The image dialogs that the host's image view runs on a viewer control.
// The host makes one object on the stack for one command, calls one
// operation with the window of the viewer that shows the image and drops the
// object again. Every operation but DoSelectFont switches the framework's
// module state to askbox for its duration, so that templates and strings
// come from askbox's resources; each dialog is made without a parent.
#pragma once

#include "askbox_export.h"
#include "pf/afxwin.h"

class ASKBOX_API BxlCommonDialogs {
 public:
  BxlCommonDialogs();
  BxlCommonDialogs(const BxlCommonDialogs&) = default;
  BxlCommonDialogs& operator=(const BxlCommonDialogs&) = default;
  virtual ~BxlCommonDialogs();

  // The speckle filter and the scale of the viewer's image: the accepted
  // value goes into the view's filter log and the image is read again from
  // its source with every logged filter. 1 when the image was read again or
  // the operator cancelled, 0 when the re-read failed.
  int DoSpeckleFilter(CWnd* viewer);
  int DoResizeImage(CWnd* viewer);
  // The black and white points of the viewer's stretch filter on the
  // image's histogram; always 1.
  int DoHistogramStretch(CWnd* viewer);
  // Reduces the colours of the viewer's look-up table to an adaptive palette
  // or to one read from a file; always 1.
  int DoDecreaseColor8Bit(CWnd* viewer);
  // The system font chooser, starting from Arial of height -32; the chosen
  // font, which the caller owns, or null when the operator cancels.
  // `reserved` is not used.
  HFONT DoSelectFont(CWnd* owner, void* reserved);
};
