// The settings page's paper sub-menu runs the paper size dialog and the Y
// offset dialog modally: OK brings the page's formats, order, selection,
// card options and Y offset up to date, Cancel leaves the page as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basekit_ini.h"
#include "control_test_support.h"
#include "length_units.h"
#include "paper_dialogs_resource.h"
#include "paper_format_list.h"
#include "paper_size_dlg.h"
#include "pf/controls.h"
#include "plexor_vocabulary.h"
#include "scripted_message_boxes.h"
#include "so_page_settings_fixture.h"
#include "y_offset_dlg.h"

namespace settings_page_test {
namespace {

// Opens the paper size and Y offset dialogs from the page's menu commands and works them while
// they are modal. A test passes a step function to Drive, which calls it from inside the dialog's
// message loop; the step edits rows or fields and posts OK or Cancel. Once the command has
// returned, the test compares the page's order, selection, card options and offsets, and the
// records the fake panel got, with what they were before. The constructor turns on the real
// dialogs, which the scripted page otherwise only counts.
class PaperDialogsFromThePage : public SettingsPageTest {
 protected:
  PaperDialogsFromThePage() { page_.realPaperDialogs = true; }

  // Runs a menu command whose dialog of class `Dialog` comes up modally;
  // `step` acts on the dialog on every tick until it answers true, having
  // ended the dialog.
  template <typename Dialog>
  bool Drive(UINT command, const char* what, const std::function<bool(Dialog&)>& step) {
    // The command does not return until the dialog has ended, so the step cannot simply follow it
    // and has to run on ticks within the modal loop.
    return control_test::DriveModal(
        what,
        [&](HWND active) {
          // FromHandlePermanent finds only windows that already have an object and makes no
          // temporary one. If another kind of window is active, such as a message box, the cast
          // gives null and the tick passes without calling the step.
          auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(active));
          return dialog != nullptr && step(*dialog);
        },
        [&] { page_.Command(command); });
  }
  bool DrivePaperSizes(const std::function<bool(CPaperSizeDlg&)>& step) {
    return Drive<CPaperSizeDlg>(ID_PAPER_SIZES, "the paper size dialog", step);
  }
  bool DriveYOffset(const std::function<bool(CYOffsetDlg&)>& step) {
    return Drive<CYOffsetDlg>(ID_PAPER_Y_OFFSET, "the Y offset dialog", step);
  }

  // Sent, so the button's handler has finished when Press returns and the step can go on with its
  // result.
  static void Press(CDialog& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
  }
  // Posted, so the dialog handles the button after the step has returned and is not ended while
  // the step still uses it.
  static void End(CDialog& dialog, int id) { dialog.PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // The card options as the operator sets them in the dialog.
  static void SetCardOptions(CPaperSizeDlg& dialog, const char* column, int handlingButton, const char* code) {
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_PAPER_START_COLUMN, column);
    ::CheckRadioButton(dialog.m_hWnd, IDC_PAPER_SKIP_CARD, IDC_PAPER_USE_DEFAULT_CODE, handlingButton);
    // CheckRadioButton changes only the marks and sends the dialog no click, so the click follows
    // here.
    Press(dialog, handlingButton);
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_PAPER_DEFAULT_CODE, code);
  }

  std::string Name(int id) {
    CString name;
    int user = 0;
    int portrait = 0;
    page_.GetPaperFormats().GetFormatInfo(page_.GetPaperFormats().FindIndexById(id), name, user, portrait);
    return static_cast<const char*>(name);
  }
  double YOffsetMM(int id) {
    // The offset starts at -1, so a lookup that leaves it untouched cannot pass for a real offset
    // of 0.
    CXValue x, y(-1.0, CXValue::Millimetre, 1), width, length;
    double reduction = 0.0;
    page_.GetPaperFormats().GetFormatById(id, x, y, width, length, reduction);
    return y.GetMM();
  }
  void PickPaper(int id) {
    auto* combo = static_cast<CComboBox*>(page_.GetDlgItem(IDC_SETTINGS_PAPER));
    // The format is searched by the id in the item data, because its position changes with the
    // paper order.
    for (int i = 0; i < combo->GetCount(); ++i) {
      if (static_cast<int>(combo->GetItemData(i)) != id) continue;
      combo->SetCurSel(i);
      page_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_PAPER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
      return;
    }
    // This marks the test as failed but does not stop it; a caller that depends on the choice has
    // to assert it.
    ADD_FAILURE() << "format " << id << " is not listed";
  }
  // A format of the operator's in the store, read by the page as it
  // attaches.
  void StoreOwnFormat(int id, const char* name) {
    CPaperFormatList formats;
    formats.SetInitialization(&store_);
    formats.SetScannerType(kWideFormatScanner);
    formats.Initialize("");
    formats.AddFormat(600.0, 900.0, 0.0, 0.0, 1.0, CXValue::Millimetre, id, name, "", 1);
    // The next free id moves past the one just used, 1001 after 1000, so that a later format does
    // not get the same id.
    formats.SetNextId(id + 1);
    formats.WriteToIniFile("");
  }

  // What Cancel must leave alone.
  struct PageState {
    std::vector<std::uint16_t> order;
    std::vector<std::string> combo;
    int paperId;
    // Only the number of records is kept: if it has grown, the page has sent something.
    size_t records;
    int column;
    int handling;
    std::string code;
  };
  PageState State() {
    return {page_.GetPaperOrder(), ComboTexts(IDC_SETTINGS_PAPER), page_.GetPaperFormatId(), panel_.records.size(),
            page_.GetHollerithColumn(), page_.GetNoSizeHandling(), static_cast<const char*>(page_.GetDefaultSizeCode())};
  }
  void ExpectUnchanged(const PageState& before) {
    // The fields are compared one by one, so a failure shows which part of the page changed.
    const PageState after = State();
    EXPECT_EQ(after.order, before.order);
    EXPECT_EQ(after.combo, before.combo);
    EXPECT_EQ(after.paperId, before.paperId);
    EXPECT_EQ(after.records, before.records) << "nothing sent";
    EXPECT_EQ(after.column, before.column);
    EXPECT_EQ(after.handling, before.handling);
    EXPECT_EQ(after.code, before.code);
  }
};

// ---- Paper size dialog -----------------------------------------------------

TEST_F(PaperDialogsFromThePage, OkTakesTheOrderTheOffsetsAndTheDialogsSelection) {
  Open();
  const std::vector<std::uint16_t> before = page_.GetPaperOrder();
  // The test moves row 2 up to row 1, so it needs at least three formats.
  ASSERT_GE(before.size(), 3u);
  const int moved = before[2];
  // If this format were already selected, the later check of the selection would prove nothing.
  ASSERT_NE(page_.GetPaperFormatId(), moved);
  const size_t sent = panel_.records.size();
  ASSERT_TRUE(DrivePaperSizes([&](CPaperSizeDlg& dialog) {
    EXPECT_FALSE(dialog.IsCardDialog());
    EXPECT_EQ(dialog.GetUnit(), kUnitMillimetre) << "the page's unit";
    EXPECT_EQ(dialog.List().RowIds().size(), before.size()) << "a row for each format of the page's order";
    // From the order a, b, c, moving row 2 up gives a, c, b. The moved format is then in row 1,
    // which is why the offset is typed there.
    dialog.List().SelectOnly(2);
    Press(dialog, IDC_PAPER_UP);
    dialog.List().SetItemText(1, kPaperColumnYOffset, "5");
    End(dialog, IDOK);
    return true;
  }));
  EXPECT_EQ(page_.paperSizeDialogs, 1);

  std::vector<std::uint16_t> expected = before;
  std::swap(expected[1], expected[2]);
  EXPECT_EQ(page_.GetPaperOrder(), expected);
  EXPECT_EQ(page_.GetPaperFormatId(), moved) << "the row selected when the dialog closed";
  const std::vector<std::string> combo = ComboTexts(IDC_SETTINGS_PAPER);
  ASSERT_GE(combo.size(), 3u);
  EXPECT_EQ(combo[1], Name(moved)) << "the combo follows the new order";
  EXPECT_EQ(SelectedText(IDC_SETTINGS_PAPER), Name(moved));
  EXPECT_NEAR(YOffsetMM(moved), 5.0, 1e-9);

  ASSERT_GT(panel_.records.size(), sent) << "the page sends its settings";
  CSOScanSettings record = LastRecord();
  CString paper;
  EXPECT_EQ(std::string(record.GetPaperName(paper)), Name(moved));
  EXPECT_NEAR(record.GetYOffset().GetMM(), 5.0, 1e-9);
}

TEST_F(PaperDialogsFromThePage, CancelLeavesThePageAsItWas) {
  Open();
  const PageState before = State();
  // The offset is typed into row 1 after the move. Both formats that have stood in that row are
  // checked below, so an edit that reached either of them would show.
  const int second = before.order[1];
  ASSERT_TRUE(DrivePaperSizes([&](CPaperSizeDlg& dialog) {
    dialog.List().SelectOnly(2);
    Press(dialog, IDC_PAPER_UP);
    dialog.List().SetItemText(1, kPaperColumnYOffset, "5");
    End(dialog, IDCANCEL);
    return true;
  }));
  ExpectUnchanged(before);
  EXPECT_EQ(YOffsetMM(before.order[2]), 0.0);
  EXPECT_EQ(YOffsetMM(second), 0.0);
}

TEST_F(PaperDialogsFromThePage, ADeletedFormatOfTheOperatorsLeavesPageAndStore) {
  StoreOwnFormat(1000, "Drawing 600");
  Open();
  PickPaper(1000);
  ASSERT_EQ(page_.GetPaperFormatId(), 1000);
  const std::vector<std::uint16_t> before = page_.GetPaperOrder();
  // Being last matters below: the order expected after the deletion is this one without its last
  // element.
  ASSERT_EQ(before.back(), 1000) << "the page appends the formats its stored order lacks";
  ASSERT_TRUE(DrivePaperSizes([&](CPaperSizeDlg& dialog) {
    const int row = dialog.List().FindRowById(1000);
    EXPECT_GE(row, 0);
    dialog.List().SelectOnly(row);
    // A modal dialog gets this message when its loop falls idle and updates its buttons then. It
    // is sent by hand so that the Delete button reflects the new selection before it is checked.
    dialog.SendMessage(WM_KICKIDLE, 0, 1);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDC_PAPER_DELETE)));
    Press(dialog, IDC_PAPER_DELETE);
    End(dialog, IDOK);
    return true;
  }));
  EXPECT_EQ(page_.GetPaperFormats().FindIndexById(1000), -1);
  const std::vector<std::uint16_t> after = page_.GetPaperOrder();
  EXPECT_EQ(after, std::vector<std::uint16_t>(before.begin(), before.end() - 1));
  const std::vector<std::string> combo = ComboTexts(IDC_SETTINGS_PAPER);
  EXPECT_EQ(std::find(combo.begin(), combo.end(), "Drawing 600"), combo.end());
  // The deleted row was the last, so the selection moves to the row above: of five rows, row 4
  // goes and row 3 is selected.
  EXPECT_EQ(page_.GetPaperFormatId(), before[before.size() - 2]) << "the row that took the deleted one's place";
  CSOScanSettings record = LastRecord();
  CString paper;
  EXPECT_EQ(std::string(record.GetPaperName(paper)), Name(before[before.size() - 2]));

  // The page writes its formats as its window goes.
  const int formats = page_.GetPaperFormats().GetFormatCount();
  page_.DestroyWindow();
  // A second list reads the store afresh, so the checks see what was written and not what the page
  // holds in memory.
  CPaperFormatList stored;
  stored.SetInitialization(&store_);
  stored.SetScannerType(kWideFormatScanner);
  stored.Initialize("");
  EXPECT_EQ(stored.FindIndexById(1000), -1);
  EXPECT_EQ(stored.GetFormatCount(), formats);
}

TEST_F(PaperDialogsFromThePage, TheCardDialogHandsBackTheCardOptions) {
  scanner_.Set(naType, kApertureCardScanner);
  Open();
  // The 3 differs from the 7 typed later, so the first check shows that the page's value reached
  // the dialog and the later one that the dialog's value came back.
  page_.SetHollerithColumn(3);
  const size_t sent = panel_.records.size();
  ASSERT_TRUE(DrivePaperSizes([&](CPaperSizeDlg& dialog) {
    EXPECT_TRUE(dialog.IsCardDialog());
    EXPECT_EQ(::GetDlgItemInt(dialog.m_hWnd, IDC_PAPER_START_COLUMN, nullptr, FALSE), 3u) << "the page's column";
    SetCardOptions(dialog, "7", IDC_PAPER_USE_DEFAULT_CODE, "A");
    End(dialog, IDOK);
    return true;
  }));
  EXPECT_EQ(page_.GetHollerithColumn(), 7);
  EXPECT_EQ(page_.GetNoSizeHandling(), kNoSizeUseDefaultCode);
  EXPECT_STREQ(page_.GetDefaultSizeCode(), "A");
  EXPECT_GT(panel_.records.size(), sent);
}

TEST_F(PaperDialogsFromThePage, CancelAfterAFailedCheckKeepsTheCardPageAsItWas) {
  scanner_.Set(naType, kApertureCardScanner);
  Open();
  const PageState before = State();
  const int first = before.order[0];
  suite_test::ScriptedMessageBoxes boxes;
  int ticks = 0;
  ASSERT_TRUE(DrivePaperSizes([&](CPaperSizeDlg& dialog) {
    // The first tick enters a code that the check refuses and posts OK. It returns false because
    // the dialog is to stay open; the posted OK is handled after the step has returned.
    if (ticks++ == 0) {
      dialog.List().SetItemText(0, kPaperColumnYOffset, "3");
      SetCardOptions(dialog, "9", IDC_PAPER_USE_DEFAULT_CODE, "Q");
      End(dialog, IDOK);
      return false;
    }
    // Until the message box has been counted, the check has not yet refused the code, and a Cancel
    // now would come too early.
    if (boxes.Count() == 0) return false;
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, IDC_PAPER_DEFAULT_CODE)) << "the code to correct";
    End(dialog, IDCANCEL);
    return true;
  }));
  ASSERT_EQ(boxes.Count(), 1);
  CString unknown;
  unknown.LoadString(IDS_PAPER_UNKNOWN_DEFAULT_CODE);
  EXPECT_EQ(boxes.boxes[0].text, std::string(unknown));
  ExpectUnchanged(before);
  // The 3 typed in the first row went out with the same OK as the refused code, so it must not
  // have reached the page's formats either.
  EXPECT_EQ(YOffsetMM(first), 0.0) << "the rows were checked on a copy";
}

// ---- Y offset dialog -------------------------------------------------------

struct YOffsetCase {
  // The name becomes part of the test's name, where googletest allows only letters, digits and
  // underscores.
  const char* name;
  int unit;
  const char* typed;
  int end;
  double expected;  // in the unit
};

class YOffsetFromThePage : public PaperDialogsFromThePage, public ::testing::WithParamInterface<YOffsetCase> {};

TEST_P(YOffsetFromThePage, OkSetsTheOffsetTheNextRecordCarries) {
  const YOffsetCase& c = GetParam();
  Open();
  page_.Command(ID_PAPER_AUTOMATIC);
  // Scanner units are chosen through their menu command, the other units through SetUnit.
  if (c.unit == kUnitScannerUnits) {
    page_.Command(ID_PAPER_SCANNER_UNITS);
  } else {
    page_.SetUnit(c.unit);
  }
  const size_t sent = panel_.records.size();
  ASSERT_TRUE(DriveYOffset([&](CYOffsetDlg& dialog) {
    EXPECT_EQ(dialog.Edit().GetDouble(), 0.0) << "the page's offset";
    ::SetWindowTextA(dialog.Edit().m_hWnd, c.typed);
    End(dialog, c.end);
    return true;
  }));
  EXPECT_EQ(page_.yOffsetDialogs, 1);
  // The new offset stays in the page until SendScanSettings is called below, which puts it into a
  // record.
  EXPECT_EQ(panel_.records.size(), sent) << "nothing is sent at once";
  const CLengthUnits units;
  CXValue offset = page_.GetYOffset();
  // The offset is read back in the unit it was typed in, so expected values need no conversion:
  // 2.5 inches are compared as 2.5, not as 63.5 mm.
  EXPECT_NEAR(units.GetValue(offset, c.unit), c.expected, 1e-9);

  page_.SendScanSettings(0);
  CSOScanSettings record = LastRecord();
  EXPECT_NEAR(units.GetValue(record.GetYOffset(), c.unit), c.expected, 1e-9);
}

// The cases cover a plain value, one beyond the range, where 250 typed comes back as 100,
// fractions in inches and scanner units, and a Cancel that leaves the offset at the 0 it started
// from.
INSTANTIATE_TEST_SUITE_P(
    Units, YOffsetFromThePage,
    ::testing::Values(YOffsetCase{"Millimetres", kUnitMillimetre, "12", IDOK, 12.0},
                      YOffsetCase{"MillimetresBeyondTheRange", kUnitMillimetre, "250", IDOK, 100.0},
                      YOffsetCase{"Inches", kUnitInch, "2.5", IDOK, 2.5},
                      YOffsetCase{"ScannerUnits", kUnitScannerUnits, "0.55", IDOK, 0.55},
                      YOffsetCase{"Cancelled", kUnitMillimetre, "12", IDCANCEL, 0.0}),
    [](const ::testing::TestParamInfo<YOffsetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace settings_page_test
