#include "length_units.h"

#include "unit_and_paper_names_resource.h"

namespace {

struct UnitRow {
  int unitId;
  UINT nameId;
  int valueUnit;
  int decimals;
  double step;
};

constexpr UnitRow kUnits[] = {
    {kUnitScannerUnits, IDS_UNIT_SCALE_UNIT, CXValue::ScaleUnit, 2, 0.1},
    {kUnitMillimetre, IDS_UNIT_MILLIMETRE, CXValue::Millimetre, 0, 1.0},
    {kUnitInch, IDS_UNIT_INCH, CXValue::Inch, 1, 0.1},
};

const UnitRow* FindUnit(int unitId) {
  for (const UnitRow& row : kUnits) {
    if (row.unitId == unitId) return &row;
  }
  return nullptr;
}

}  // namespace

double CLengthUnits::GetValue(CXValue& length, int unitId) const {
  const UnitRow* row = FindUnit(unitId);
  if (row == nullptr) return 0.0;
  double value = -1.0;
  switch (row->valueUnit) {
    case CXValue::ScaleUnit: value = length.GetSU(); break;
    case CXValue::Millimetre: value = length.GetMM(); break;
    default: value = length.GetInch(); break;
  }
  // A pixel length keeps its resolution; only its unit and number change.
  length = CXValue(value, row->valueUnit, length.GetResolution());
  return value;
}

int CLengthUnits::MakeValue(double value, CXValue& length, int unitId) const {
  const UnitRow* row = FindUnit(unitId);
  if (row == nullptr) return 0;
  length = CXValue(value, row->valueUnit, 1);
  return 1;
}

int CLengthUnits::GetDecimals(int unitId) const {
  const UnitRow* row = FindUnit(unitId);
  return row != nullptr ? row->decimals : 0;
}

void CLengthUnits::GetFormat(int unitId, CString& format) const {
  format.Format("%%.%df", GetDecimals(unitId));
}

void CLengthUnits::InsertUnitName(CString& text, int unitId) const {
  const UnitRow* row = FindUnit(unitId);
  CString name = "??";
  if (row != nullptr) name.LoadString(row->nameId);
  // The format is filled here rather than by printf, so that a text with a
  // stray conversion (a translated text, say) cannot read a missing
  // argument: "%%" gives "%", the first "%s" the name, other characters stay.
  CString filled;
  bool named = false;
  for (int i = 0; text[i] != '\0'; ++i) {
    if (text[i] == '%' && text[i + 1] == '%') {
      filled += '%';
      ++i;
    } else if (!named && text[i] == '%' && text[i + 1] == 's') {
      filled += name;
      named = true;
      ++i;
    } else {
      filled += text[i];
    }
  }
  text = filled;
}

double CLengthUnits::GetStep(int unitId) const {
  const UnitRow* row = FindUnit(unitId);
  return row != nullptr ? row->step : 0.0;
}

int CLengthUnits::GetValueUnit(int unitId) const {
  const UnitRow* row = FindUnit(unitId);
  return row != nullptr ? row->valueUnit : -1;
}
