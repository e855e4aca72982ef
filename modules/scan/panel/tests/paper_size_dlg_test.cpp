// The paper size dialog: its rows, the buttons and their idle update, the
// checks of OK, what OK hands back to the page and what Cancel leaves, and
// pictures of both templates.
#include <algorithm>

#include "paper_size_dlg_fixture.h"
#include "bounded_wait.h"
#include "scripted_message_boxes.h"

namespace {

using paper_dialogs_test::PaperSizeDialogTest;
using paper_dialogs_test::StringResource;

// The order holds WORDs, so the id is narrowed in the same way before it is compared.
bool InOrder(const PaperFormatOrder& order, int id) {
  return std::find(order.begin(), order.end(), static_cast<WORD>(id)) != order.end();
}

// Five ids give four rows, because 999 has no format. Format 10 is third in the order but ends up
// in row 1, so the selection has to be found by id and not by its place in the order. Its width of
// 34 inches is 863.6 mm, shown as 864.
TEST_F(PaperSizeDialogTest, RowsFollowTheOrderAndShowTheFormatsInTheUnit) {
  Load(kWideFormatScanner);
  AddOwn(1000, "Own", 500.0, 700.0);
  // An id without a format stays out of the rows; the order's sequence
  // gives the rows' sequence.
  order_ = {7, 999, 10, 1000, 0};
  selectedId_ = 10;
  Open(kWideFormatScanner, kUnitMillimetre);
  ASSERT_EQ(List().GetItemCount(), 4);
  EXPECT_EQ(List().RowIds(), (std::vector<int>{7, 10, 1000, 0}));
  EXPECT_EQ(Cell(0, kPaperColumnName), "A3 landscape");
  EXPECT_EQ(Cell(0, kPaperColumnWidth), "420");
  EXPECT_EQ(Cell(0, kPaperColumnLength), "297");
  EXPECT_EQ(Cell(1, kPaperColumnWidth), "864") << "34 inches in millimetres, no decimals";
  EXPECT_EQ(List().GetHeaderCtrl()->GetItemCount(), 5) << "no film columns on a wide-format scanner";
  struct Image {
    int row;
    int image;
  };
  for (const Image& expected : {Image{0, kPaperImageLandscape}, Image{2, kPaperImageUser}, Image{3, kPaperImagePortrait}}) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = expected.row;
    List().GetItem(&item);
    EXPECT_EQ(item.iImage, expected.image) << "row " << expected.row;
  }
  EXPECT_EQ(SelectedRow(), 1) << "the page's current format is selected";
  EXPECT_EQ(dialog_->GetSelectedId(), -1) << "until the dialog closes";
  // Closing the window is enough to take over the selected id; OK is not needed for it.
  dialog_->DestroyWindow();
  EXPECT_EQ(dialog_->GetSelectedId(), 10);
}

// The same 841 mm are 33.11 inches and 841 / 107.696 = 7.809 scanner units, shown with no, one and
// two decimals.
TEST_F(PaperSizeDialogTest, NumbersTakeTheDecimalsOfTheUnit) {
  Load(kWideFormatScanner);
  struct Case {
    int unit;
    const char* width;  // A0 portrait, 841 mm
  };
  for (const Case& c : {Case{kUnitMillimetre, "841"}, Case{kUnitInch, "33.1"}, Case{kUnitScannerUnits, "7.81"}}) {
    Open(kWideFormatScanner, c.unit);
    EXPECT_EQ(Cell(0, kPaperColumnWidth), c.width) << c.unit;
    dialog_->DestroyWindow();
  }
}

// Up needs a row above, down a row below, and delete an own format. The last row is the own one,
// so it can be deleted but not moved down; row 5 is a standard format with neighbours on both
// sides.
TEST_F(PaperSizeDialogTest, ButtonsFollowTheSelectionInIdleTime) {
  Load(kWideFormatScanner);
  AddOwn(1000, "Own", 500.0, 700.0);
  Open(kWideFormatScanner);
  const int last = List().GetItemCount() - 1;
  struct Case {
    int row;
    bool up, down, remove;
  };
  const Case cases[] = {{-1, false, false, false}, {0, false, true, false}, {5, true, true, false},
                        {last, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    if (c.row >= 0) Select(c.row);
    else SelectNone();
    EXPECT_NE(Idle(1), 0) << "more idle time is asked for";
    EXPECT_EQ(Enabled(IDC_PAPER_UP), c.up);
    EXPECT_EQ(Enabled(IDC_PAPER_DOWN), c.down);
    EXPECT_EQ(Enabled(IDC_PAPER_DELETE), c.remove);
    EXPECT_TRUE(Enabled(IDC_PAPER_ADD));
  }
  // Only the first counted round updates; the third ends the idle time.
  Select(0);
  EXPECT_NE(Idle(2), 0);
  EXPECT_TRUE(Enabled(IDC_PAPER_DELETE));
  EXPECT_EQ(Idle(3), 0);
}

// Format 0 starts in row 0. Up does nothing there, two downs bring it to row 2, and one up brings
// it back to row 1. The selection has to move along with the row, or the second down would move a
// different format. OK then writes the ids 1 and 0 to the front of the page's order.
TEST_F(PaperSizeDialogTest, UpAndDownMoveTheSelectedRowAndOkOrdersThePage) {
  Load(kWideFormatScanner);
  Open(kWideFormatScanner);
  Select(0);
  Press(IDC_PAPER_UP);
  EXPECT_EQ(List().RowIds()[0], 0) << "nothing above the first row";
  Press(IDC_PAPER_DOWN);
  Press(IDC_PAPER_DOWN);
  EXPECT_EQ(SelectedRow(), 2);
  EXPECT_EQ(List().RowIds()[2], 0);
  Press(IDC_PAPER_UP);
  EXPECT_EQ(List().RowIds()[1], 0);
  Press(IDOK);
  EXPECT_EQ(dialog_->Result(), IDOK);
  EXPECT_EQ(order_[0], 1);
  EXPECT_EQ(order_[1], 0);
}

// The new row takes the list's next id, 1004, and the dialog counts on to 1005 by itself. The
// width starts at 107.696 mm, shown as 108, because 0 would lie below the scanner's range; the
// length may be 0 on this scanner.
TEST_F(PaperSizeDialogTest, ANewRowOnAWideFormatScannerStartsAtTheNarrowestPaper) {
  Load(kWideFormatScanner);
  formats_.SetNextId(1004);
  Open(kWideFormatScanner);
  // The old row count is also the index of the row that is added next.
  const int rows = List().GetItemCount();
  Press(IDC_PAPER_ADD);
  ASSERT_EQ(List().GetItemCount(), rows + 1);
  EXPECT_EQ(SelectedRow(), rows);
  EXPECT_EQ(List().GetItemData(rows), 1004u);
  EXPECT_EQ(dialog_->GetNextId(), 1005);
  EXPECT_EQ(Cell(rows, kPaperColumnWidth), "108") << "one scanner unit in millimetres";
  EXPECT_EQ(Cell(rows, kPaperColumnLength), "0");
  EXPECT_EQ(Cell(rows, kPaperColumnXOffset), "0");
  EXPECT_EQ(Cell(rows, kPaperColumnYOffset), "0");
  EXPECT_EQ(List().GetEditRow(), rows);
  EXPECT_EQ(List().GetEditColumn(), kPaperColumnName) << "the editor opens on the name";
}

// On film the length has a minimum too, so a new row starts at 108 and not at 0 as on a
// wide-format scanner. The size code starts empty, and the operator has to enter one before cards
// can find the format by code.
TEST_F(PaperSizeDialogTest, ANewFilmFormatStartsWithReductionThirtyAndTheNarrowestLength) {
  Load(kApertureCardScanner);
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  const int rows = List().GetItemCount();
  Press(IDC_PAPER_ADD);
  EXPECT_EQ(Cell(rows, kPaperColumnReduction), "30.0");
  EXPECT_EQ(Cell(rows, kPaperColumnLength), "108");
  EXPECT_EQ(Cell(rows, kPaperColumnSizeCode), "");
}

// The own formats 1000 and 1001 are the last two rows. After 1000 is deleted, 1001 moves up to
// rows - 2 and is selected there; after it is deleted as well nothing follows, so the selection
// falls back to rows - 3.
TEST_F(PaperSizeDialogTest, DeleteTakesAnOwnRowAndSelectsTheNextOnly) {
  Load(kWideFormatScanner);
  AddOwn(1000, "First", 300.0, 400.0);
  AddOwn(1001, "Second", 300.0, 400.0);
  Open(kWideFormatScanner);
  const int rows = List().GetItemCount();
  Select(0);
  // Press sends the command straight to the dialog, even when the button is disabled. The handler
  // itself therefore has to refuse a standard row.
  Press(IDC_PAPER_DELETE);
  EXPECT_EQ(List().GetItemCount(), rows) << "a standard row is never deleted";
  Select(rows - 2);
  Press(IDC_PAPER_DELETE);
  EXPECT_EQ(List().GetItemCount(), rows - 1);
  EXPECT_EQ(SelectedRow(), rows - 2) << "the row now at the same place";
  EXPECT_EQ(List().GetItemData(rows - 2), 1001u);
  EXPECT_EQ(::GetFocus(), List().m_hWnd);
  Press(IDC_PAPER_DELETE);
  EXPECT_EQ(SelectedRow(), rows - 3) << "the last row when the deleted one was last";
}

// The edits stay in the rows until OK writes them to the format list. The list's next id moves on
// only then as well, from 1000 to 1001, so that the next new format does not get an id already in
// use.
TEST_F(PaperSizeDialogTest, OkStoresOffsetsAndNewFormatsAndAdvancesTheNextId) {
  Load(kWideFormatScanner);
  formats_.SetNextId(1000);
  Open(kWideFormatScanner);
  List().SetItemText(0, kPaperColumnXOffset, "12");
  // SetItemText goes past the cell's lock, so the storing itself has to leave a standard size
  // alone: the width is still 841 mm afterwards.
  List().SetItemText(0, kPaperColumnWidth, "5");  // locked: a standard size never changes
  Press(IDC_PAPER_ADD);
  const int added = List().GetItemCount() - 1;
  List().SetItemText(added, kPaperColumnName, "Drawing");
  List().SetItemText(added, kPaperColumnWidth, "600");
  List().SetItemText(added, kPaperColumnLength, "900");
  Press(IDOK);
  ASSERT_EQ(dialog_->Result(), IDOK);
  EXPECT_NEAR(XOffsetMM(0), 12.0, 1e-9);
  CXValue x, y, width, length;
  double reduction = 0.0;
  formats_.GetFormatById(0, x, y, width, length, reduction);
  EXPECT_NEAR(width.GetMM(), 841.0, 1e-9);
  const int index = formats_.FindIndexById(1000);
  ASSERT_GE(index, 0);
  CString name;
  int user = 0;
  int portrait = 0;
  formats_.GetFormatInfo(index, name, user, portrait);
  EXPECT_STREQ(name, "Drawing");
  EXPECT_EQ(user, 1);
  EXPECT_EQ(formats_.GetNextId(), 1001);
  EXPECT_EQ(order_.back(), 1000);
  // The standard formats keep their series and orientation.
  CXValue a3(300.0, CXValue::Millimetre, 0);
  // 300 mm is nearest to the 297 mm of A3 portrait, format 6. The search can find it only if OK
  // has not turned the standard formats into plain user formats.
  EXPECT_EQ(formats_.FindClosestByWidth(a3, 1, 1), 6);
}

// Only a format whose row was deleted leaves the list; 1002 never had a row and must not be taken
// for a deleted one. The order is rebuilt from the rows: the 26 standard formats and 1001 give 27
// ids, while 1000 and the invalid 999 drop out.
TEST_F(PaperSizeDialogTest, ADeletedOwnFormatLeavesTheListAndTheOrderEndsWithTheRows) {
  Load(kWideFormatScanner);
  AddOwn(1000, "Gone", 300.0, 400.0);
  AddOwn(1001, "Kept", 300.0, 400.0);
  // An id without a format, and a format of the operator's that the order
  // does not show (it has no row and stays).
  order_.push_back(999);
  formats_.AddFormat(200.0, 200.0, 0.0, 0.0, 1.0, CXValue::Millimetre, 1002, "Hidden", "", 1);
  Open(kWideFormatScanner);
  Select(List().FindRowById(1000));
  Press(IDC_PAPER_DELETE);
  Press(IDOK);
  ASSERT_EQ(dialog_->Result(), IDOK);
  EXPECT_EQ(formats_.FindIndexById(1000), -1);
  EXPECT_GE(formats_.FindIndexById(1001), 0);
  EXPECT_GE(formats_.FindIndexById(1002), 0);
  EXPECT_EQ(order_.size(), 27u);
  EXPECT_FALSE(InOrder(order_, 1000));
  EXPECT_FALSE(InOrder(order_, 999));
  EXPECT_EQ(order_.back(), 1001);
}

// "a" and "A" count as the same code, since a card could not tell the two formats apart. The
// message names the code as the first of the two formats spells it.
TEST_F(PaperSizeDialogTest, ACodeGivenTwiceInAnyCaseKeepsTheDialogOpen) {
  Load(kA3Scanner);
  AddOwn(1000, "Small", 100.0, 100.0, 10.0, "a");
  AddOwn(1001, "Other", 100.0, 100.0, 10.0, "A");
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  // The scripted boxes have to exist before OK is pressed, because they take the place of the
  // message box that the check brings up.
  suite_test::ScriptedMessageBoxes boxes;
  Press(IDOK);
  ASSERT_EQ(boxes.Count(), 1);
  std::string expected = StringResource(IDS_PAPER_DUPLICATE_CODE);
  expected.replace(expected.find("%1"), 2, "a");
  EXPECT_EQ(boxes.boxes[0].text, expected);
  EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_NE(dialog_->Result(), IDOK);
}

// maximumMM is the scanner's film width, whereas width and length are those of the paper before
// the reduction.
struct FilmCase {
  const char* what;
  double maximumMM;
  double width;
  double length;
  double reduction;
  UINT message;  // 0: OK closes the dialog
};

class FilmFormatsFit : public PaperSizeDialogTest, public ::testing::WithParamInterface<FilmCase> {};

// One own format is checked by OK. If it fits, the dialog closes without a message; if not, one
// message names the format and the dialog stays open.
TEST_P(FilmFormatsFit, TheScannerOrTheDialogStaysOpen) {
  const FilmCase& c = GetParam();
  Load(kA3Scanner);
  AddOwn(1000, "Film", c.width, c.length, c.reduction);
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(c.maximumMM, CXValue::Millimetre, 1));
  suite_test::ScriptedMessageBoxes boxes;
  Press(IDOK);
  if (c.message == 0) {
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(dialog_->Result(), IDOK);
    // The checks below expect a message box, so the accepted cases end here.
    return;
  }
  ASSERT_EQ(boxes.Count(), 1);
  std::string expected = StringResource(c.message);
  expected.replace(expected.find("%1"), 2, "Film");
  EXPECT_EQ(boxes.boxes[0].text, expected);
  EXPECT_NE(dialog_->Result(), IDOK);
}

// The width is divided by the reduction and compared with the film width: 900 / 30 = 30 mm fits
// 30.0 but not 29.9, so the limit itself is allowed. The length is checked in 1/1200 inch: 420 /
// 10 = 42 mm are 1984.25 units and too long, while 420 / 10.1 is about 41.6 mm or 1965 units and
// fits. The limit lies between the two.
INSTANTIATE_TEST_SUITE_P(
    Films, FilmFormatsFit,
    ::testing::Values(FilmCase{"as wide as the scanner at 30", 30.0, 900.0, 100.0, 30.0, 0},
                      FilmCase{"wider than the scanner", 29.9, 900.0, 100.0, 30.0, IDS_PAPER_TOO_WIDE},
                      FilmCase{"1984.3 after the reduction", 40.0, 100.0, 420.0, 10.0, IDS_PAPER_TOO_LONG},
                      FilmCase{"1964.7 after the reduction", 40.0, 100.0, 420.0, 10.1, 0}));

// The default code is used for cards without a known code, so it has to belong to a format itself.
// "Q" does not: OK warns, keeps the dialog open and puts the focus on the edit to be corrected.
TEST_F(PaperSizeDialogTest, ADefaultCodeNoFormatCarriesFocusesTheCode) {
  Load(kApertureCardScanner);
  handling_ = kCardUseDefaultCode;
  defaultCode_ = "Q";
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  EXPECT_TRUE(Enabled(IDC_PAPER_DEFAULT_CODE));
  suite_test::ScriptedMessageBoxes boxes;
  Press(IDOK);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, StringResource(IDS_PAPER_UNKNOWN_DEFAULT_CODE));
  EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(::GetFocus(), Item(IDC_PAPER_DEFAULT_CODE));
  // A code of the list ("A" of the A-1 film) lets the dialog close.
  ::SetDlgItemTextA(dialog_->m_hWnd, IDC_PAPER_DEFAULT_CODE, "A");
  Press(IDOK);
  // Count is the total since boxes was made; still 1 means that the second OK brought no new
  // message.
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_EQ(dialog_->Result(), IDOK);
  EXPECT_STREQ(dialog_->GetDefaultSizeCode(), "A");
  EXPECT_EQ(dialog_->GetCodeHandling(), kCardUseDefaultCode);
}

// Before OK is refused, an offset is changed, rows are moved and one is added. After Cancel none
// of this may show in the list or the order, so the check of the default code must not leave a
// half-stored state behind.
TEST_F(PaperSizeDialogTest, CancelAfterAFailedCheckLeavesTheListAndOrderAsBefore) {
  Load(kApertureCardScanner);
  handling_ = kCardUseDefaultCode;
  defaultCode_ = "Q";
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  const int count = formats_.GetFormatCount();
  // This is a copy; the dialog works with the address of order_ and could change it.
  const PaperFormatOrder before = order_;
  // The id is read before the moves, since row 0 holds a different format afterwards.
  const int first = static_cast<int>(List().GetItemData(0));
  List().SetItemText(0, kPaperColumnXOffset, "7");
  Press(IDC_PAPER_DOWN);
  Select(0);
  Press(IDC_PAPER_DOWN);
  Press(IDC_PAPER_ADD);
  suite_test::ScriptedMessageBoxes boxes;
  Press(IDOK);
  ASSERT_EQ(boxes.Count(), 1) << "the default code is refused";
  Press(IDCANCEL);
  EXPECT_EQ(dialog_->Result(), IDCANCEL);
  EXPECT_EQ(formats_.GetFormatCount(), count);
  EXPECT_EQ(order_, before);
  EXPECT_NEAR(XOffsetMM(first), 0.0, 1e-9);
}

// The column counts from 1, so a stored 0 is raised when the dialog opens. The default code edit
// is enabled only while its radio button is chosen.
TEST_F(PaperSizeDialogTest, TheStartColumnOpensWithinItsRangeAndTheCodeEditFollowsTheRadio) {
  Load(kApertureCardScanner);
  startColumn_ = 0;
  handling_ = kCardStopReading;
  Open(kApertureCardScanner, kUnitMillimetre, CXValue(40.0, CXValue::Millimetre, 1));
  char text[16] = "";
  ::GetDlgItemTextA(dialog_->m_hWnd, IDC_PAPER_START_COLUMN, text, sizeof text);
  EXPECT_STREQ(text, "1") << "a stored column 0 reads as 1";
  EXPECT_FALSE(Enabled(IDC_PAPER_DEFAULT_CODE));
  ::CheckRadioButton(dialog_->m_hWnd, IDC_PAPER_SKIP_CARD, IDC_PAPER_USE_DEFAULT_CODE, IDC_PAPER_USE_DEFAULT_CODE);
  // CheckRadioButton only sets the marks and sends no command. The click has to follow, for it is
  // what makes the dialog enable or disable the edit.
  Press(IDC_PAPER_USE_DEFAULT_CODE);
  EXPECT_TRUE(Enabled(IDC_PAPER_DEFAULT_CODE));
  ::CheckRadioButton(dialog_->m_hWnd, IDC_PAPER_SKIP_CARD, IDC_PAPER_USE_DEFAULT_CODE, IDC_PAPER_SKIP_CARD);
  Press(IDC_PAPER_SKIP_CARD);
  EXPECT_FALSE(Enabled(IDC_PAPER_DEFAULT_CODE));
  ::SetDlgItemTextA(dialog_->m_hWnd, IDC_PAPER_START_COLUMN, "12");
  Press(IDOK);
  EXPECT_EQ(dialog_->Result(), IDOK);
  EXPECT_EQ(dialog_->GetHollerithStartColumn(), 12);
  EXPECT_EQ(dialog_->GetCodeHandling(), kCardSkipCard);
}

// The editor is driven by real mouse and key messages here, so the lock and the range are tested
// on the way the operator takes, unlike in the tests that set the cell text directly.
TEST_F(PaperSizeDialogTest, TheOperatorEditsAStandardOffsetButNotItsSize) {
  Load(kWideFormatScanner);
  Open(kWideFormatScanner);
  CPaperListCtrl& list = List();
  // Clicks the middle of a cell: the row's left edge plus the widths of the columns before it,
  // plus half of its own. The row's bounds are read for each click, because they shift when the
  // list scrolls.
  auto click = [&](int row, int column) {
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    for (int c = 0; c < column; ++c) left += list.GetColumnWidth(c);
    const LPARAM at = MAKELPARAM(left + list.GetColumnWidth(column) / 2, (bounds.top + bounds.bottom) / 2);
    ::PfPostInputMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PfPostInputMessage(list.m_hWnd, WM_LBUTTONUP, 0, at);
    SettleWindows();
  };
  // The editor is looked up anew each time, since its window exists only while a cell is being
  // edited; null means that none is open.
  auto editor = [&] { return ::GetDlgItem(list.m_hWnd, static_cast<int>(kGridCellEditorId)); };
  // Two clicks on the same cell make sure that the lock holds, and not merely that a first click
  // only selects the row.
  click(0, kPaperColumnWidth);
  click(0, kPaperColumnWidth);
  EXPECT_EQ(editor(), nullptr) << "a standard width is locked";
  click(0, kPaperColumnXOffset);
  ASSERT_NE(editor(), nullptr);
  // 500 mm lies beyond the room the 841 mm wide format leaves on 36 inches.
  ::SetWindowTextA(editor(), "500");
  ::PfPostInputMessage(editor(), WM_KEYDOWN, VK_RETURN, 0);
  ::PfPostInputMessage(editor(), WM_KEYUP, VK_RETURN, 0);
  SettleWindows();
  EXPECT_EQ(editor(), nullptr);
  // Return brings the typed 500 down to the room that is left: 914.4 - 841 = 73.4 mm, shown and
  // stored as 73.
  EXPECT_EQ(Cell(0, kPaperColumnXOffset), "73");
  Press(IDOK);
  EXPECT_NEAR(XOffsetMM(0), 73.0, 1e-9);
}

TEST_F(PaperSizeDialogTest, TheButtonsCarryTheirTooltips) {
  Load(kWideFormatScanner);
  Open(kWideFormatScanner);
  EXPECT_EQ(dialog_->GetTooltipCtrl().GetToolCount(), 4);
}

// The dialog run as the page runs it: modally, closed by OK once it is up.
class ClosedByOk : public CPaperSizeDlg {
 public:
  using CPaperSizeDlg::CPaperSizeDlg;
  // The base call has to come first, as it fills the rows that the next line edits. OK is posted
  // and not sent, so it is handled only after the initialisation has returned; sent, it would end
  // the dialog in the middle of its own setup.
  BOOL OnInitDialog() override {
    const BOOL result = CPaperSizeDlg::OnInitDialog();
    List().SetItemText(0, kPaperColumnYOffset, "4");
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return result;
  }
};

// The other tests show the dialog modelessly, while this one goes through DoModal. The selected id
// and the edited Y offset must still be readable after the window is gone.
TEST_F(PaperSizeDialogTest, AModalRunGivesTheSelectedIdAndTheEditedFormats) {
  Load(kWideFormatScanner);
  ClosedByOk dialog(CPaperSizeDlg::TemplateFor(kWideFormatScanner), kWideFormatScanner);
  dialog.SetUnit(kUnitMillimetre);
  dialog.SetWidthRange(Narrowest(), WideMaximum());
  dialog.SetPaperFormatList(&formats_);
  dialog.SetPaperFormatOrder(&order_);
  dialog.SetSelectedId(3);
  {
    // The watchdog lives only as long as this block, so it guards the modal run alone and not the
    // checks that follow.
    suite_test::QuitWatchdog watchdog("the paper size dialog's modal run to end");
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.GetSelectedId(), 3);
  CXValue x, y, width, length;
  double reduction = 0.0;
  formats_.GetFormatById(0, x, y, width, length, reduction);
  EXPECT_NEAR(y.GetMM(), 4.0, 1e-9);
}

TEST_F(PaperSizeDialogTest, PictureOfTheWideFormatDialog) {
  Load(kWideFormatScanner);
  AddOwn(1000, "Drawing 600", 600.0, 900.0);
  selectedId_ = 2;
  Open(kWideFormatScanner);
  // The buttons get their state only in an idle round, so one is run before the picture is taken;
  // otherwise it would not show them as they belong to the selected row.
  Idle(1);
  const WindowPictureFacts facts = SaveWindowPicture(dialog_->m_hWnd, "scan-paper-size-200.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 4) << "grey cells, images and buttons";
}

// The own film fits the scanner, 600 / 24 = 25 mm of the 40 allowed, and the unit is inches, so
// the picture shows decimals and the two film columns that the wide-format picture lacks.
TEST_F(PaperSizeDialogTest, PictureOfTheApertureCardDialog) {
  Load(kApertureCardScanner);
  // These values are handed to the dialog inside Open, so they have to be set before it.
  handling_ = kCardUseDefaultCode;
  defaultCode_ = "A";
  startColumn_ = 5;
  AddOwn(1000, "Own film", 600.0, 900.0, 24.0, "F");
  selectedId_ = 1000;
  Open(kApertureCardScanner, kUnitInch, CXValue(40.0, CXValue::Millimetre, 1));
  Idle(1);
  const WindowPictureFacts facts = SaveWindowPicture(dialog_->m_hWnd, "scan-paper-size-201.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 4);
}

}  // namespace
