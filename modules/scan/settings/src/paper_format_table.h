// The standard paper formats: one row per standard id (0 to 48), the scanner
// type whose list they belong to, and the film reduction ratios of aperture
// cards.
#pragma once

#include "pf/win_types.h"

struct StandardPaperRow {
  UINT nameId;
  double width;
  double length;
  int valueUnit;  // a CXValue unit
  double reduction;
  int iso;
  int portrait;
  int scannerType;  // PaperScannerType
  const char* sizeCode;
};

constexpr int kStandardPaperRows = 49;
extern const StandardPaperRow kStandardPaper[kStandardPaperRows];

constexpr int kStandardReductionCount = 10;
extern const double kStandardReductions[kStandardReductionCount];
