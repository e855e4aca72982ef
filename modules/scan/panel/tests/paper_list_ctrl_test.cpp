// The paper list of the paper size dialogs: its width range, which cells are
// locked and grey, the editors' ranges, how ValidateRow brings a row into
// range and what StoreAll writes into a list.
#include <cmath>

#include "basekit_editdoubleinplace.h"
#include "basekit_editinplace.h"
#include "paper_size_dlg_fixture.h"

namespace {

using paper_dialogs_test::PaperSizeDialogTest;

using PaperListTest = PaperSizeDialogTest;

constexpr double kWideMM = 914.4;     // 36 inches
constexpr double kNarrowMM = 107.696;  // one scanner unit

// The film maximum of 1000 units of 1/1200 inch is multiplied by 40, the largest reduction: 40000
// / 1200 inches are about 846.67 mm. The wide-format list takes its maximum of 914.4 mm as it is,
// and its shortest length is 0 instead of one scanner unit.
TEST_F(PaperListTest, AFilmListMayBeFortyTimesAsWideAndNoShorterThanTheNarrowestPaper) {
  Load(kApertureCardScanner);
  Open(kApertureCardScanner, kUnitMillimetre, CXValue::From1200(1000));
  EXPECT_NEAR(List().MaxWidthInUnit(), 40000 * 0.021166666666666667, 1e-9);
  EXPECT_EQ(List().GetMaxWidth().GetUnit(), CXValue::Inch1200);
  EXPECT_NEAR(List().MinLengthInUnit(), kNarrowMM, 1e-9);
  EXPECT_EQ(List().GetHeaderCtrl()->GetItemCount(), 7);
  dialog_->DestroyWindow();

  Load(kWideFormatScanner);
  Open(kWideFormatScanner);
  EXPECT_NEAR(List().MaxWidthInUnit(), kWideMM, 1e-9);
  EXPECT_EQ(List().MinLengthInUnit(), 0.0);
}

// In a standard row only the two offsets (columns 3 and 4) and the size code (column 6) can be
// edited. Locking and grey text have to agree for each column, and an own row has neither.
TEST_F(PaperListTest, StandardNamesSizesAndReductionsAreLockedAndGrey) {
  Load(kApertureCardScanner);
  AddOwn(1000, "Own", 300.0, 400.0, 15.0, "X");
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  const int own = List().FindRowById(1000);
  const DWORD_PTR standard = List().GetItemData(0);
  // An unusual colour as the starting value makes it visible when GetCellColors leaves a colour as
  // it was.
  const COLORREF plain = RGB(1, 2, 3);
  for (int column = 0; column < 7; ++column) {
    SCOPED_TRACE(column);
    const bool locked = column == 0 || column == 1 || column == 2 || column == 5;
    EXPECT_EQ(List().CanEditCell(0, column, standard), locked ? 0 : 1);
    EXPECT_EQ(List().CanEditCell(own, column, 1000), 1);
    COLORREF text = plain;
    COLORREF background = plain;
    List().GetCellColors(0, column, standard, FALSE, FALSE, text, background);
    EXPECT_EQ(text, locked ? List().GetGreyTextColour() : plain);
    EXPECT_EQ(background, plain);
    text = plain;
    List().GetCellColors(own, column, 1000, FALSE, FALSE, text, background);
    EXPECT_EQ(text, plain);
  }
  EXPECT_EQ(List().GetGreyTextColour(), ::GetSysColor(COLOR_GRAYTEXT));
}

// The paper maximum is 914.4 / 40 mm, so that times 40 the list again allows 914.4 mm. Width and X
// offset share this room: with an X offset of 10 the width may reach 904.4, and the X offset may
// reach 914.4 less the row's width.
TEST_F(PaperListTest, EditorsTakeTheRangesOfTheirCells) {
  Load(kApertureCardScanner);
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(kWideMM / 40.0, CXValue::Millimetre, 1));
  List().SetItemText(0, kPaperColumnXOffset, "10");
  const double width = List().GetCellDouble(0, kPaperColumnWidth);
  struct Case {
    int column;
    double minimum;
    double maximum;
    int digits;
  };
  const Case cases[] = {
      {kPaperColumnWidth, kNarrowMM, kWideMM - 10.0, 0},
      {kPaperColumnLength, kNarrowMM, CPaperListCtrl::kLongest, 0},
      {kPaperColumnXOffset, 0.0, kWideMM - width, 0},
      {kPaperColumnYOffset, 0.0, CPaperListCtrl::kLongest, 0},
      {kPaperColumnReduction, 5.0, 40.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    CEdit* editor = List().CreateCellEditor(0, c.column, "1", List().GetItemData(0));
    auto* numeric = dynamic_cast<CXEditDoubleInPlace*>(editor);
    ASSERT_NE(numeric, nullptr);
    EXPECT_NEAR(numeric->GetMin(), c.minimum, 0.5);
    // The maxima run from 40 up to kLongest, so they are compared as a ratio; one absolute
    // tolerance would not suit both ends.
    EXPECT_NEAR(numeric->GetMax() / c.maximum, 1.0, 1e-3);
    EXPECT_EQ(numeric->GetNumberOfDigits(), c.digits);
    // The editor belongs to the caller here, so each one is deleted before the next is made.
    delete editor;
  }
  // Name and size code hold text. Their editor must be the plain in-place one, since a numeric
  // editor would not take letters.
  for (const int column : {kPaperColumnName, kPaperColumnSizeCode}) {
    CEdit* editor = List().CreateCellEditor(0, column, "A", List().GetItemData(0));
    EXPECT_EQ(dynamic_cast<CXEditDoubleInPlace*>(editor), nullptr);
    EXPECT_NE(dynamic_cast<CXEditInPlace*>(editor), nullptr);
    delete editor;
  }
}

// When width and X offset together exceed 914.4 mm, the width gives way and the offset stays: 900
// at offset 20 becomes 894.4, shown as 894, and 500 at offset 600 becomes 314.4, shown as 314.
// Negative numbers become 0, lengths and Y offsets end at 1e27, and text that is no number counts
// as 0, which for the width means the narrowest paper, 107.696 shown as 108.
TEST_F(PaperListTest, ValidateRowBringsTheNumbersIntoTheScannersRange) {
  Load(kWideFormatScanner);
  Open(kWideFormatScanner);
  struct Case {
    const char* in[4];  // width, length, X, Y
    double out[4];
  };
  const Case cases[] = {
      {{"50", "10", "0", "0"}, {108, 10, 0, 0}},
      {{"900", "-5", "20", "-1"}, {894, 0, 20, 0}},
      {{"500", "100", "600", "3"}, {314, 100, 600, 3}},
      {{"500", "2e27", "-3", "5e27"}, {500, 1e27, 0, 1e27}},
      {{"abc", "", "", ""}, {108, 0, 0, 0}},
  };
  // All cases reuse this row, so each one has to overwrite all four cells.
  const int row = List().AppendUserRow(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in[0]);
    for (int k = 0; k < 4; ++k) List().SetItemText(row, kPaperColumnWidth + k, c.in[k]);
    List().ValidateRow(row);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(List().GetCellDouble(row, kPaperColumnWidth + k), c.out[k]) << k;
    EXPECT_EQ(Cell(row, kPaperColumnWidth).find('.'), std::string::npos) << "millimetres without decimals";
  }
}

// Besides the limits the text itself is rewritten with one decimal: 12.34 is within range and
// still becomes 12.3.
TEST_F(PaperListTest, ValidateRowKeepsAFilmReductionWithinFiveAndForty) {
  Load(kA3Scanner);
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  const int row = List().AppendUserRow(1000);
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"2", "5.0"}, Case{"50", "40.0"}, Case{"12.34", "12.3"}}) {
    List().SetItemText(row, kPaperColumnReduction, c.in);
    List().ValidateRow(row);
    EXPECT_EQ(Cell(row, kPaperColumnReduction), c.out);
  }
}

// The wide-format list has no columns for reduction and size code. StoreAll must therefore take
// both from the stored format; otherwise an own film format edited on this scanner would lose its
// 30 and its "F".
TEST_F(PaperListTest, AWideListKeepsTheFilmValuesOfAnOwnFormat) {
  Load(kWideFormatScanner);
  AddOwn(1000, "Film", 900.0, 1200.0, 30.0, "F");
  Open(kWideFormatScanner);
  const int row = List().FindRowById(1000);
  // The new name proves that the row was really written, so the kept film values are not just the
  // result of a skipped row.
  List().SetItemText(row, kPaperColumnName, "Renamed");
  CPaperFormatList stored;
  stored.CopyFormatsFrom(formats_);
  // The two invalid ids must vanish: StoreAll replaces the order by the ids of the rows and does
  // not append to it.
  PaperFormatOrder order = {999, 999};
  List().StoreAll(stored, order);
  const int index = stored.FindIndexById(1000);
  ASSERT_GE(index, 0);
  CXValue x, y, width, length;
  double reduction = 0.0;
  stored.GetFormatAt(index, x, y, width, length, reduction);
  EXPECT_EQ(reduction, 30.0);
  CString code;
  stored.GetSizeCodeAt(index, code);
  EXPECT_STREQ(code, "F");
  CString name;
  int user = 0;
  int portrait = 0;
  stored.GetFormatInfo(index, name, user, portrait);
  EXPECT_STREQ(name, "Renamed");
  EXPECT_EQ(order.size(), static_cast<size_t>(List().GetItemCount()));
  EXPECT_EQ(order.back(), 1000);
}

}  // namespace
