// What the scan actions do with the current option page: hand its option set
// to the scanner and change, keep and give back the set's scan window. The
// control binds it to the scan panel's current page; tests record.
#pragma once

#include "basekit_value.h"

class CScanOptionPageSeam {
 public:
  CScanOptionPageSeam() = default;
  CScanOptionPageSeam(const CScanOptionPageSeam&) = delete;
  CScanOptionPageSeam& operator=(const CScanOptionPageSeam&) = delete;
  virtual ~CScanOptionPageSeam();

  // The page's option set goes to the scanner.
  virtual void ApplyToScanner() = 0;
  // Copies the window into each value that is not null.
  virtual void GetWindow(CXValue* x, CXValue* y, CXValue* width, CXValue* length) = 0;
  // apertureCard nonzero centres the window on the card; 0 without option set.
  virtual int SetWindow(const CXValue& x, const CXValue& y, const CXValue& width, const CXValue& length,
                        int apertureCard) = 0;
  // Keeps the window unless one is kept already.
  virtual void SaveWindow() = 0;
  // Writes the kept window back and drops it.
  virtual void RestoreWindow() = 0;
};
