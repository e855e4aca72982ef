// The grid list of the paper size dialogs: one row per paper format, its
// cells in the operator's length unit. The name, width, length and
// reduction of a standard format are locked and drawn grey; every cell of
// a format of the operator's may be edited. The list fills its rows from a
// paper format order and writes them back into a paper format list.
#pragma once

#include <vector>

#include "basekit_value.h"
#include "grid_list_ctrl.h"
#include "paper_format_list.h"
#include "pf/cstring.h"

// The order in which the settings page offers the paper formats: their ids.
using PaperFormatOrder = std::vector<WORD>;

// The columns of the list; the last two on an aperture-card scanner only.
enum PaperListColumn : int {
  kPaperColumnName = 0,
  kPaperColumnWidth = 1,
  kPaperColumnLength = 2,
  kPaperColumnXOffset = 3,
  kPaperColumnYOffset = 4,
  kPaperColumnReduction = 5,
  kPaperColumnSizeCode = 6,
};

// The small images of the rows.
enum PaperRowImage : int {
  kPaperImagePortrait = 0,
  kPaperImageLandscape = 1,
  kPaperImageUser = 2,
};

// The values of one row; lengths are numbers in the list's unit.
struct PaperRow {
  int id = -1;
  CString name;
  double width = 0.0;
  double length = 0.0;
  double x = 0.0;
  double y = 0.0;
  double reduction = 1.0;
  CString sizeCode;
};

// Every value of one format of a paper format list.
struct PaperFormatValues {
  int id = -1;
  CXValue x, y, width, length;
  double reduction = 1.0;
  CString name;
  int user = 0;
  int portrait = 0;
  CString sizeCode;
};
// The values of the format at `index` (the defaults for an index outside
// the list).
PaperFormatValues FormatValuesAt(const CPaperFormatList& list, int index);

class CPaperListCtrl : public CGridListCtrl {
 public:
  // The range of the reduction cell of a film format.
  static constexpr double kLeastReduction = 5.0;
  static constexpr double kMostReduction = 40.0;
  // The largest length or Y offset a cell takes.
  static constexpr double kLongest = 1e27;

  CPaperListCtrl();
  ~CPaperListCtrl() override;

  void SetPaperFormatList(const CPaperFormatList* list) { m_list = list; }
  // A unit of UnitCode: the unit of the numbers in the cells.
  void SetUnit(int unit) { m_unit = unit; }
  int GetUnit() const { return m_unit; }
  // kApertureCardScanner adds the reduction and size code columns.
  void SetScannerType(int type) { m_scannerType = type; }
  int GetScannerType() const { return m_scannerType; }
  bool IsCardList() const { return m_scannerType == kApertureCardScanner; }
  // The paper widths the scanner takes. A film format may be as wide as 40
  // times the scanner (the largest film reduction) and no shorter than the
  // narrowest paper; other formats have no least length.
  void SetWidthRange(const CXValue& minimum, const CXValue& maximum);
  const CXValue& GetMinWidth() const { return m_minWidth; }
  const CXValue& GetMaxWidth() const { return m_maxWidth; }
  const CXValue& GetMinLength() const { return m_minLength; }
  // The width range and the least length as numbers in the unit.
  double MinWidthInUnit() const;
  double MaxWidthInUnit() const;
  double MinLengthInUnit() const;

  // The headings of the columns the scanner type has.
  void InsertPaperColumns();
  int PaperColumnCount() const { return IsCardList() ? kPaperColumnSizeCode + 1 : kPaperColumnYOffset + 1; }
  // A row for each id of the order that the list has a format for.
  void FillFromOrder(const PaperFormatOrder& order);
  // Inserts row `row` showing the format at `index`; nothing for a negative
  // row or index.
  void FillRow(int row, int index);
  // Appends an empty row of the operator's with `id`; its row index.
  int AppendUserRow(int id);
  PaperRow ReadRow(int row) const;
  // Writes row `row` into the format at `index` of `list`: every value for
  // a format of the operator's, offsets and size code for a standard one.
  void StoreRow(CPaperFormatList& list, int index, int row) const;
  // Appends a format of the operator's made from row `row` to `list`.
  void AddFromRow(CPaperFormatList& list, int row) const;
  // Every row into `list` (an update, or a new format for a new row); the
  // order takes the rows' ids in display order and ends with them.
  void StoreAll(CPaperFormatList& list, PaperFormatOrder& order) const;
  // Brings the numbers of a row into the scanner's ranges and rewrites them
  // in the unit's format.
  void ValidateRow(int row);
  // Selects and focuses the row and no other.
  void SelectOnly(int row);
  // The ids of the rows, top to bottom.
  std::vector<int> RowIds() const;
  // The row showing format `id`; -1 when none.
  int FindRowById(int id) const;

  CEdit* CreateCellEditor(int row, int column, const CString& text, DWORD_PTR data) override;
  int CanEditCell(int row, int column, DWORD_PTR data) override;
  void GetCellColors(int row, int column, DWORD_PTR data, BOOL highlighted, BOOL focused, COLORREF& text,
                     COLORREF& background) override;

  COLORREF GetGreyTextColour() const { return m_greyText; }
  // Whether the cell of a standard format is locked (name, size, reduction).
  static bool IsLockedForStandard(int column);

 private:
  // A length of the list in the unit (the length itself untouched).
  double InUnit(const CXValue& length) const;
  CString UnitFormat() const;
  void SetLengthCell(int row, int column, double value);

  CXValue m_minWidth;
  CXValue m_maxWidth;
  CXValue m_minLength;
  COLORREF m_greyText;
  const CPaperFormatList* m_list = nullptr;
  int m_unit;
  int m_scannerType = kWideFormatScanner;
};
