// CLengthUnits: the length units the operator chooses for the scan pages
// (scanner units, millimetres, inches) and their link to CXValue: the
// length in a unit, a length made from a number, and each unit's decimals,
// input step, printf format and display name. Holds no state.
#pragma once

#include "basekit_value.h"
#include "pf/cstring.h"
#include "setupkit_units.h"

// The operator's length units as the pages and the stored settings name
// them are the scanner setup sheet's (UnitCode).

class CLengthUnits {
 public:
  virtual ~CLengthUnits() = default;

  // The length in `unitId`; the length itself is turned into that unit. An
  // unknown unit id gives 0 and leaves the length alone; a length whose own
  // unit has no conversion gives -1 and takes the unit with the value -1.
  double GetValue(CXValue& length, int unitId) const;
  // `length` becomes `value` in `unitId` at resolution 1; 1, or 0 (length
  // untouched) for an unknown unit id.
  int MakeValue(double value, CXValue& length, int unitId) const;
  int GetDecimals(int unitId) const;
  // "%.<decimals>f" for the unit.
  void GetFormat(int unitId, CString& format) const;
  // `text` holds one "%s"; it becomes the text with the unit's name ("??"
  // for an unknown unit id).
  void InsertUnitName(CString& text, int unitId) const;
  double GetStep(int unitId) const;
  // The CXValue unit of the unit id; -1 for an unknown one.
  int GetValueUnit(int unitId) const;
};
