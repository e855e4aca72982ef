// What the calibration driver reaches of the wizard: its four text lines and
// its three buttons.
#pragma once

#include "pf/ui.h"

enum class CalibLine { kInfo1, kInfo2, kStatus, kAction };

class CalibWizardView {
 public:
  // Shows the text of message `code` on `line` when the message table
  // reports success (a missing listed code leaves the line as it was).
  virtual void SetLineMsg(CalibLine line, int code) = 0;
  // Shows `text` on `line`.
  virtual void SetLineText(CalibLine line, const char* text) = 0;
  virtual void EnableButtons(bool retry, bool next, bool cancel) = 0;
  // The window that owns the driver's message boxes.
  virtual HWND OwnerWindow() = 0;

 protected:
  ~CalibWizardView() = default;
};
