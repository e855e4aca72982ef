// What the About box asks of the scan view about the current scanner. The
// scan view answers through its scan control's named information; a name
// that the control does not know gives an empty text or 0.
#pragma once

#include "pf/cstring.h"

namespace qiv {

class ScannerInfoSource {
 public:
  virtual ~ScannerInfoSource() = default;
  // The information `name` as text ("Info Scanner Name", ...).
  virtual CString InfoText(const char* name) = 0;
  // The information `name` as a number ("Info Scanner Generation", ...).
  virtual int InfoNumber(const char* name) = 0;
  // Whether the current scanner is an aperture-card scanner.
  virtual bool IsApertureCardScanner() = 0;
};

}  // namespace qiv
