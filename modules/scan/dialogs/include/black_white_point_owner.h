// What the black-and-white point dialog needs of the scan control that owns
// it: its window, the current scanner's attributes and RGB option set, and
// the step that ends the black-and-white point setting.
#pragma once

#include "pf/afxwin.h"

class CSNumericAttribute;
class CSRGBOptionSet;

class IBlackWhitePointOwner {
 public:
  virtual ~IBlackWhitePointOwner() = default;
  // The dialog's parent.
  virtual CWnd* OwnerWindow() = 0;
  // A numeric attribute of the current scanner; 0 without a scanner.
  virtual int CurrentScannerAttribute(const CSNumericAttribute& attribute) = 0;
  // The RGB option set of the current scanner-list item; null when none.
  virtual CSRGBOptionSet* CurrentRgbOptionSet() = 0;
  // Closes the dialog and carries on with the scan.
  virtual void FinishBlackWhitePoint() = 0;
};
