// The texts of the About box, as plain rules: its title and what it tells
// of the program and of the current scanner.
#pragma once

#include "dialogs/scanner_info_source.h"
#include "pf/cstring.h"

namespace qiv {

// The scanner's model, firmware version and firmware date.
struct ScannerTexts {
  CString model;
  CString firmware;
  CString firmwareDate;
};

// The scanner texts from `source`; all empty without a source (no scan
// view). The firmware text is the firmware revision of an aperture-card
// scanner, the firmware release from generation 5 on, and for older
// scanners the EPC revision followed by the two characters after the
// two-character prefix of the FPGA and the firmware revisions ("V1", "FP21",
// "FW34" give "V12134"). The date is the firmware date, two blanks and the
// firmware time.
ScannerTexts AboutScannerTexts(ScannerInfoSource* source);

// "About " followed by at most 50 characters of `applicationTitle`, cut
// between UTF-8 characters.
CString AboutTitle(const CString& applicationTitle);

// The "FileVersion" string of the version information of the module file
// `moduleFile`; empty when it has none.
CString FileVersionText(const char* moduleFile);

}  // namespace qiv
