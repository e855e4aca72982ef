// The box that tells the operator about a scanner error: a kind (error or
// warning, SCSI or ASPI), the scanner library's error code and a title, shown
// modally. The holder makes one per error through a factory, so that tests
// run without windows.
#pragma once

#include <functional>
#include <memory>

#include "pf/cstring.h"

class CScanErrorBoxSeam {
 public:
  CScanErrorBoxSeam() = default;
  CScanErrorBoxSeam(const CScanErrorBoxSeam&) = delete;
  CScanErrorBoxSeam& operator=(const CScanErrorBoxSeam&) = delete;
  virtual ~CScanErrorBoxSeam();

  virtual void SetErrorKind(int kind) = 0;
  virtual void SetErrorCode(int code) = 0;
  virtual void SetTitle(const CString& title) = 0;
  virtual INT_PTR DoModal() = 0;
};

// Makes an error box without a parent window, or null.
using ScanErrorBoxFactory = std::function<std::unique_ptr<CScanErrorBoxSeam>()>;
