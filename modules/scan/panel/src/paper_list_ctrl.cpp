/*
 * Shows paper formats as rows of cells, lets the operator edit them in the shown unit and writes
 * them back. FillFromOrder makes the rows from the format list in a given order, and each row
 * carries its format's id as item data, the one link back to the format. The cell editor and
 * ValidateRow keep numbers within the width range, so kind of list, unit and range must be set
 * before rows are edited. StoreAll finally updates or adds the formats and rebuilds the order from
 * the rows.
 */
#include "paper_list_ctrl.h"

#include <algorithm>

#include "basekit_editdoubleinplace.h"
#include "basekit_editinplace.h"
#include "length_units.h"
#include "paper_dialogs_resource.h"

namespace {

// The largest film reduction: a film format may be this many times as wide
// as the scanner.
constexpr int kWidestFilmFactor = 40;
// Goes with kReductionDecimals: the cell shows as many decimals as the editor accepts, so a change
// to one needs the same change to the other.
constexpr const char* kReductionFormat = "%.1f";
constexpr int kReductionDecimals = 1;
// The reduction a new film format starts with.
constexpr double kNewFilmReduction = 30.0;

// The length with each of its numbers multiplied by `factor` (whole-number
// units stay whole).
CXValue Times(const CXValue& length, int factor) {
  const int resolution = length.GetResolution();
  // The product is built in the length's own unit, so there is no detour through another unit: 300
  // mm times 40 becomes 12000 mm.
  switch (length.GetUnit()) {
    case CXValue::Inch: return CXValue(length.GetInch() * factor, CXValue::Inch, resolution);
    case CXValue::Millimetre: return CXValue(length.GetMM() * factor, CXValue::Millimetre, resolution);
    case CXValue::ScaleUnit: return CXValue(length.GetSU() * factor, CXValue::ScaleUnit, resolution);
    case CXValue::Inch1200:
      return CXValue(static_cast<double>(length.To1200()) * factor, CXValue::Inch1200, resolution);
    case CXValue::Pixel: return CXValue(static_cast<double>(length.GetPixels(0)) * factor, CXValue::Pixel, resolution);
    default: return length;
  }
}

struct ColumnHeading {
  UINT text;
  int format;
};

// InsertPaperColumns takes entry n for column n, so the order must follow the kPaperColumn
// numbers. The two film columns stand last, so that a list can do without them by a smaller column
// count.
constexpr ColumnHeading kHeadings[] = {
    {IDS_PAPER_COLUMN_NAME, LVCFMT_LEFT},       {IDS_PAPER_COLUMN_WIDTH, LVCFMT_RIGHT},
    {IDS_PAPER_COLUMN_LENGTH, LVCFMT_RIGHT},    {IDS_PAPER_COLUMN_X_OFFSET, LVCFMT_RIGHT},
    {IDS_PAPER_COLUMN_Y_OFFSET, LVCFMT_RIGHT},  {IDS_PAPER_COLUMN_REDUCTION, LVCFMT_RIGHT},
    {IDS_PAPER_COLUMN_SIZE_CODE, LVCFMT_RIGHT},
};

}  // namespace

// Does no range check of its own; FillRow and StoreRow test the index before they call it.
PaperFormatValues FormatValuesAt(const CPaperFormatList& list, int index) {
  PaperFormatValues values;
  values.id = list.GetIdAt(index);
  list.GetFormatAt(index, values.x, values.y, values.width, values.length, values.reduction);
  list.GetFormatInfo(index, values.name, values.user, values.portrait);
  list.GetSizeCodeAt(index, values.sizeCode);
  return values;
}

CPaperListCtrl::CPaperListCtrl()
    : m_greyText(::GetSysColor(COLOR_GRAYTEXT)), m_unit(kUnitScannerUnits) {
  SetExclusiveSelection(TRUE);
}

CPaperListCtrl::~CPaperListCtrl() = default;

void CPaperListCtrl::SetWidthRange(const CXValue& minimum, const CXValue& maximum) {
  m_minWidth = minimum;
  m_maxWidth = maximum;
  // Film formats are given in the size of the original, so a scanner maximum of 300 mm lets a
  // format be 12000 mm wide. IsCardList is asked here and the result kept, so the kind of list
  // must be settled before the range is set.
  if (IsCardList()) {
    m_maxWidth = Times(maximum, kWidestFilmFactor);
    m_minLength = m_minWidth;
  } else {
    // Without film columns a length may go down to zero, expressed in the unit and resolution of
    // the minimum width.
    m_minLength = CXValue(0.0, m_minWidth.GetUnit(), m_minWidth.GetResolution());
  }
}

double CPaperListCtrl::InUnit(const CXValue& length) const {
  CXValue copy = length;
  return CLengthUnits().GetValue(copy, m_unit);
}

double CPaperListCtrl::MinWidthInUnit() const { return InUnit(m_minWidth); }
double CPaperListCtrl::MaxWidthInUnit() const { return InUnit(m_maxWidth); }
double CPaperListCtrl::MinLengthInUnit() const { return InUnit(m_minLength); }

CString CPaperListCtrl::UnitFormat() const {
  CString format;
  CLengthUnits().GetFormat(m_unit, format);
  return format;
}

void CPaperListCtrl::SetLengthCell(int row, int column, double value) {
  SetCellFormatted(row, column, value, UnitFormat());
}

void CPaperListCtrl::InsertPaperColumns() {
  for (int column = 0; column < PaperColumnCount(); ++column) {
    CString heading;
    heading.LoadString(kHeadings[column].text);
    InsertColumn(column, heading, LVCF_TEXT | LVCF_FMT, kHeadings[column].format);
  }
}

void CPaperListCtrl::FillFromOrder(const PaperFormatOrder& order) {
  if (m_list == nullptr || m_list->GetFormatCount() == 0) return;
  int row = 0;
  for (const WORD id : order) {
    const int index = m_list->FindIndexById(id);
    // An id without a format is passed over and takes no row: for the ids 5, 99, 7 with 99
    // unknown, 5 lands in row 0 and 7 in row 1. A format missing from the order gets no row at
    // all.
    if (index < 0) continue;
    FillRow(row++, index);
  }
}

void CPaperListCtrl::FillRow(int row, int index) {
  if (row < 0 || index < 0 || m_list == nullptr || index >= m_list->GetFormatCount()) return;
  const PaperFormatValues format = FormatValuesAt(*m_list, index);
  // The operator's own formats get the user picture whatever their orientation; portrait or
  // landscape is told apart for standard formats.
  const int image = format.user ? kPaperImageUser : format.portrait ? kPaperImagePortrait : kPaperImageLandscape;
  SetCell(row, kPaperColumnName, format.name, image);
  SetLengthCell(row, kPaperColumnWidth, InUnit(format.width));
  SetLengthCell(row, kPaperColumnLength, InUnit(format.length));
  SetLengthCell(row, kPaperColumnXOffset, InUnit(format.x));
  SetLengthCell(row, kPaperColumnYOffset, InUnit(format.y));
  if (IsCardList()) {
    SetCellFormatted(row, kPaperColumnReduction, format.reduction, kReductionFormat);
    SetCell(row, kPaperColumnSizeCode, format.sizeCode);
  }
  // The id ties the row to its format when rows are swapped or deleted; FindRowById, StoreAll and
  // the edit lock rely on it.
  SetItemData(row, static_cast<DWORD_PTR>(format.id));
}

int CPaperListCtrl::AppendUserRow(int id) {
  const int row = GetItemCount();
  SetCell(row, kPaperColumnName, "", kPaperImageUser);
  // The length cells stay empty until ValidateRow writes numbers into them, which the dialog has
  // it do right after the append.
  for (int column = kPaperColumnWidth; column <= kPaperColumnYOffset; ++column) SetCell(row, column, "");
  if (IsCardList()) {
    SetCellFormatted(row, kPaperColumnReduction, kNewFilmReduction, kReductionFormat);
    SetCell(row, kPaperColumnSizeCode, "");
  }
  SetItemData(row, static_cast<DWORD_PTR>(id));
  return row;
}

PaperRow CPaperListCtrl::ReadRow(int row) const {
  PaperRow values;
  values.id = static_cast<int>(GetItemData(row));
  values.name = GetItemText(row, kPaperColumnName);
  values.width = GetCellDouble(row, kPaperColumnWidth);
  values.length = GetCellDouble(row, kPaperColumnLength);
  values.x = GetCellDouble(row, kPaperColumnXOffset);
  values.y = GetCellDouble(row, kPaperColumnYOffset);
  // Without film columns reduction and size code keep the defaults of PaperRow, which is why
  // StoreRow takes them from the format instead.
  if (IsCardList()) {
    values.reduction = GetCellDouble(row, kPaperColumnReduction);
    values.sizeCode = GetItemText(row, kPaperColumnSizeCode);
  }
  return values;
}

void CPaperListCtrl::StoreRow(CPaperFormatList& list, int index, int row) const {
  if (index < 0 || index >= list.GetFormatCount()) return;
  const PaperRow values = ReadRow(row);
  const int unit = CLengthUnits().GetValueUnit(m_unit);
  const CXValue x(values.x, unit, 1);
  const CXValue y(values.y, unit, 1);
  const PaperFormatValues format = FormatValuesAt(list, index);
  // A list without the film columns leaves a format's reduction and size
  // code as they are: a film format of the operator's, shared with the
  // aperture-card scanners, keeps them.
  const CString sizeCode = IsCardList() ? values.sizeCode : format.sizeCode;
  if (CPaperFormatList::IsUserFormatId(values.id)) {
    const double reduction = IsCardList() ? values.reduction : format.reduction;
    list.UpdateFormat(index, CXValue(values.width, unit, 1), CXValue(values.length, unit, 1), x, y, reduction,
                      values.id, values.name, sizeCode, 1);
  } else {
    // A standard format takes only its offsets and, in a card list, its size code from the row.
    // Width and length come from the format itself, since the cells hold text rounded to the
    // unit's decimals and storing that would shift the size a little.
    list.UpdateFormat(index, format.width, format.length, x, y, format.reduction, format.id, format.name, sizeCode,
                      format.user);
  }
}

void CPaperListCtrl::AddFromRow(CPaperFormatList& list, int row) const {
  const PaperRow values = ReadRow(row);
  // The id from the row is passed along, so the new format keeps the id handed out when its row
  // was appended and the order entry matches it.
  list.AddFormat(values.width, values.length, values.x, values.y, values.reduction,
                 CLengthUnits().GetValueUnit(m_unit), values.id, values.name, values.sizeCode, 1);
}

void CPaperListCtrl::StoreAll(CPaperFormatList& list, PaperFormatOrder& order) const {
  const int rows = GetItemCount();
  order.resize(static_cast<size_t>(std::max(rows, 0)));
  for (int row = 0; row < rows; ++row) {
    const int id = static_cast<int>(GetItemData(row));
    // Looked up afresh for each row, because AddFromRow may have lengthened the list since the
    // last one. Formats that have no row stay in the list; removing them is left to the caller.
    const int index = list.FindIndexById(id);
    if (index >= 0) {
      StoreRow(list, index, row);
    } else {
      AddFromRow(list, row);
    }
    // The order holds 16-bit values, so ids must fit a WORD.
    order[static_cast<size_t>(row)] = static_cast<WORD>(id);
  }
}

// Width is settled before the X offset, so when their sum is too large the width gives way first:
// with a maximum of 300, width 290 at offset 20 becomes 280 and the offset stays. If the width has
// been raised to its minimum, the offset gives way instead: minimum 50, width 10 and offset 280
// end as 50 and 250.
void CPaperListCtrl::ValidateRow(int row) {
  const double minWidth = MinWidthInUnit();
  const double maxWidth = MaxWidthInUnit();
  const double minLength = MinLengthInUnit();
  double width = GetCellDouble(row, kPaperColumnWidth);
  double length = GetCellDouble(row, kPaperColumnLength);
  double x = GetCellDouble(row, kPaperColumnXOffset);
  double y = GetCellDouble(row, kPaperColumnYOffset);
  if (width < minWidth) {
    width = minWidth;
  } else if (width > maxWidth - x) {
    width = maxWidth - x;
  }
  if (length < minLength) {
    length = minLength;
  } else if (length > kLongest) {
    length = kLongest;
  }
  if (x < 0.0) {
    x = 0.0;
  } else if (x > maxWidth - width) {
    x = maxWidth - width;
  }
  if (y < 0.0) {
    y = 0.0;
  } else if (y > kLongest) {
    y = kLongest;
  }
  SetLengthCell(row, kPaperColumnWidth, width);
  SetLengthCell(row, kPaperColumnLength, length);
  SetLengthCell(row, kPaperColumnXOffset, x);
  SetLengthCell(row, kPaperColumnYOffset, y);
  if (IsCardList()) {
    const double reduction = std::clamp(GetCellDouble(row, kPaperColumnReduction), kLeastReduction, kMostReduction);
    SetCellFormatted(row, kPaperColumnReduction, reduction, kReductionFormat);
  }
}

void CPaperListCtrl::SelectOnly(int row) {
  // Index -1 addresses all rows at once, which clears any earlier selection before the new one is
  // made.
  SetItemState(-1, 0, LVIS_SELECTED);
  SelectItem(row, TRUE);
}

std::vector<int> CPaperListCtrl::RowIds() const {
  std::vector<int> ids;
  for (int row = 0; row < GetItemCount(); ++row) ids.push_back(static_cast<int>(GetItemData(row)));
  return ids;
}

int CPaperListCtrl::FindRowById(int id) const {
  for (int row = 0; row < GetItemCount(); ++row) {
    if (static_cast<int>(GetItemData(row)) == id) return row;
  }
  return -1;
}

bool CPaperListCtrl::IsLockedForStandard(int column) {
  // Offsets and size code are missing from this test on purpose of use: they can be edited on
  // standard formats too, and StoreRow writes them back.
  return column == kPaperColumnName || column == kPaperColumnWidth || column == kPaperColumnLength ||
         column == kPaperColumnReduction;
}

int CPaperListCtrl::CanEditCell(int, int column, DWORD_PTR data) {
  if (!IsLockedForStandard(column)) return 1;
  // The item data is the format's id, and the id alone tells whether the operator owns the format.
  return CPaperFormatList::IsUserFormatId(static_cast<int>(data));
}

void CPaperListCtrl::GetCellColors(int, int column, DWORD_PTR data, BOOL, BOOL, COLORREF& text, COLORREF&) {
  if (IsLockedForStandard(column) && !CPaperFormatList::IsUserFormatId(static_cast<int>(data))) text = m_greyText;
}

CEdit* CPaperListCtrl::CreateCellEditor(int row, int column, const CString& text, DWORD_PTR) {
  if (column == kPaperColumnName || column == kPaperColumnSizeCode) return new CXEditInPlace(row, column, text);
  const double maxWidth = MaxWidthInUnit();
  double minimum = 0.0;
  double maximum = kLongest;
  switch (column) {
    case kPaperColumnWidth:
      minimum = MinWidthInUnit();
      // Width and X offset limit each other as in ValidateRow: with a maximum of 300 and an offset
      // of 20 the editor accepts widths up to 280.
      maximum = maxWidth - GetCellDouble(row, kPaperColumnXOffset);
      break;
    case kPaperColumnLength: minimum = MinLengthInUnit(); break;
    case kPaperColumnXOffset: maximum = maxWidth - GetCellDouble(row, kPaperColumnWidth); break;
    case kPaperColumnReduction:
      minimum = kLeastReduction;
      maximum = kMostReduction;
      break;
    default: break;
  }
  auto* editor = new CXEditDoubleInPlace(row, column, text);
  // The editor's decimals follow the cell's format, so reductions get one and lengths as many as
  // the shown unit has.
  editor->SetNumberOfDigits(column == kPaperColumnReduction ? kReductionDecimals : CLengthUnits().GetDecimals(m_unit));
  editor->SetMinMax(minimum, maximum);
  return editor;
}
