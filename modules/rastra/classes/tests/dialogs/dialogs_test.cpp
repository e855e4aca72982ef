// The library's dialogs driven offscreen: the combo utilities, the quality
// and Xpress dialogs through the dialog device interface, and the cancel
// window. Modal dialogs are scripted from DialogShown with posted messages;
// every modal run is bounded by a watchdog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "window_picture.h"
#include "device_ui_script.h"
#include "dialog_script.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_device.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_dialogutils.h"
#include "rastra_qualitydialogs.h"

namespace {

using dialog_script::PostClick;
using dialog_script::ScriptedMessageBoxes;
using dialog_script::ScriptedUi;
using dialog_script::Text;

// Types `text` into the quality field, then OK; a refused OK is followed by
// Cancel, which ends the run.
std::function<void(CWnd*)> TypeAndOk(const char* text) {
  // The lambda keeps the pointer and copies no characters, so the string must outlive the modal
  // run; the callers pass literals from their case tables.
  return [text](CWnd* dialog) {
    ::SetWindowTextA(::GetDlgItem(dialog->GetSafeHwnd(), CI_IDC_QUALITY_EDIT), text);
    // Both commands are queued and handled in this order once the script has returned. With limits
    // 50 to 600, "450" lets OK end the run with 1, while "700" is refused and the waiting Cancel
    // ends it with 0, so a refusal cannot leave the modal loop without input.
    PostClick(dialog, IDOK);
    PostClick(dialog, IDCANCEL);
  };
}

// The assignments are the store: the value outlives these locals, and a test reads it back by
// default-constructing another object of the same type. What one test leaves is therefore seen by
// the next, so a test that depends on the mode has to set it first.
void StoreXpressMode(int mode, int resolution) {
  CIXpressPrintMode storedMode;
  CIXpressResolution storedResolution;
  storedMode = mode;
  storedResolution = resolution;
}

// ---------------------------------------------------------------------------
// Combo utilities

class ComboFill : public ::testing::Test {
 protected:
  // The quality dialog serves here just as a parent window for the combo box. A failed assertion
  // skips the test body but gtest still calls TearDown, which is why TearDown checks each handle.
  void SetUp() override {
    ASSERT_TRUE(host_.Create(CI_DLG_QUALITY));
    // Without CBS_SORT the entries keep the order in which they are inserted, so the tests can tie
    // a table row to a fixed index.
    ASSERT_TRUE(combo_.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VSCROLL, CRect(0, 0, 100, 120), &host_, 4000));
  }
  void TearDown() override {
    // The child goes first, because destroying the host would destroy its child windows with it.
    if (combo_.GetSafeHwnd()) combo_.DestroyWindow();
    if (host_.GetSafeHwnd()) host_.DestroyWindow();
  }
  CIQualityDialog host_{1, 0, 10};
  CComboBox combo_;
};

TEST_F(ComboFill, SelectsTheLastMatchOrTheFirstEntry) {
  // The row with the null text ends the table, so five rows give four entries. The value 2 stands
  // at indexes 1 and 3 to show which of two matches is selected.
  static const CIComboValue kTable[] = {{1, "one"}, {2, "two"}, {3, "three"}, {2, "two again"}, {0, nullptr}};
  struct Case {
    int selected;
    int expected;
  };
  // Asking for 2 selects index 3 rather than 1, so a later match replaces an earlier one; 9
  // matches no row and falls back to index 0.
  for (const Case& c : {Case{2, 3}, Case{1, 0}, Case{3, 2}, Case{9, 0}}) {
    SCOPED_TRACE(c.selected);
    // FillComboBox adds to what the box holds, so without this reset the second round would count
    // eight entries instead of four.
    combo_.ResetContent();
    FillComboBox(&combo_, kTable, c.selected);
    ASSERT_EQ(combo_.GetCount(), 4);
    EXPECT_EQ(combo_.GetCurSel(), c.expected);
    // The item data carries the value of the row, so a selected entry can be turned back into its
    // value without comparing texts.
    EXPECT_EQ(combo_.GetItemData(3), 2u);
    CString text;
    combo_.GetLBText(3, text);
    EXPECT_STREQ(static_cast<const char*>(text), "two again");
  }
}

TEST_F(ComboFill, AnEmptyTableLeavesTheBoxEmpty) {
  // The terminating row carries the very value that is asked for. It must still not count as a
  // match: the null text ends the table whatever number stands beside it.
  static const CIComboValue kEmpty[] = {{5, nullptr}};
  FillComboBox(&combo_, kEmpty, 5);
  EXPECT_EQ(combo_.GetCount(), 0);
  EXPECT_EQ(combo_.GetCurSel(), CB_ERR);
}

// The row goes in at its table position and not at the end: "kept" was at index 0 and is pushed
// down to 1 by "seven". The selection index 0 therefore refers to the new entry.
TEST_F(ComboFill, InsertsWithoutEmptyingTheBox) {
  static const CIComboValue kTable[] = {{7, "seven"}, {0, nullptr}};
  combo_.AddString("kept");
  FillComboBox(&combo_, kTable, 7);
  ASSERT_EQ(combo_.GetCount(), 2);
  CString first;
  combo_.GetLBText(0, first);
  EXPECT_STREQ(static_cast<const char*>(first), "seven");
  EXPECT_EQ(combo_.GetCurSel(), 0);
}

TEST(SharedTranslator, ADriveLetterFileIsNeverOpenedAndTextsStay) {
  CXLang* language = rastra_GetSharedTranslator();
  ASSERT_NE(language, nullptr);
  EXPECT_STREQ(static_cast<const char*>(language->GetLanguageFile()), "");
  CString out;
  // A true result does not mean that a translation was found, since the source text comes back
  // unchanged with it.
  EXPECT_TRUE(language->TranslateString(&out, "品質"));
  EXPECT_STREQ(static_cast<const char*>(out), "品質");
}

// ---------------------------------------------------------------------------
// Quality dialogs

TEST(QualityDialog, AcceptsWithinTheLimitsAndRefusesOutside) {
  struct Case {
    const char* typed;
    int result;
    int quality;
    int boxes;
  };
  // A refused entry leaves the caller's 300 as it was and raises one message box; an accepted one
  // is written back without a box.
  for (const Case& c : {Case{"450", 1, 450, 0}, Case{"700", 0, 300, 1}, Case{"40", 0, 300, 1}}) {
    SCOPED_TRACE(c.typed);
    ScriptedUi ui;
    ui.script = TypeAndOk(c.typed);
    // It has to exist before the run, because a refusal raises its box from inside the modal loop.
    ScriptedMessageBoxes boxes;
    int quality = 300;
    suite_test::QuitWatchdog watchdog("the quality dialog's modal run to end");
    EXPECT_EQ(ui.RunQualityDialog(&quality, 50, 600, nullptr), c.result);
    EXPECT_EQ(quality, c.quality);
    EXPECT_EQ(boxes.Count(), c.boxes);
    EXPECT_EQ(ui.shown, std::vector<int>{CI_DLG_QUALITY});
  }
}

TEST(QualityDialog, OpensWithTheQualityAndTheSpinLimits) {
  ScriptedUi ui;
  std::string shownText;
  int lower = 0, upper = 0;
  // The controls have to be read inside the script, since their windows are gone when the run
  // returns. The cast holds because RunQualityDialog shows a CIQualityDialog.
  ui.script = [&](CWnd* dialog) {
    shownText = Text(::GetDlgItem(dialog->GetSafeHwnd(), CI_IDC_QUALITY_EDIT));
    static_cast<CIQualityDialog*>(dialog)->m_qualitySpin.GetRange(lower, upper);
    PostClick(dialog, IDCANCEL);
  };
  int quality = 300;
  suite_test::QuitWatchdog watchdog("the quality dialog's Cancel to end its modal run");
  EXPECT_EQ(ui.RunQualityDialog(&quality, 50, 600, nullptr), 0);
  EXPECT_EQ(shownText, "300");
  EXPECT_EQ(lower, 50);
  EXPECT_EQ(upper, 600);
}

TEST(XpressQualityDialog, AcceptsFrom50To800WhateverTheLimits) {
  StoreXpressMode(8, 360);
  struct Case {
    const char* typed;
    int result;
    int quality;
  };
  // The limits passed below are 100 and 400, yet 500 and 50 are accepted and 40 and 900 refused,
  // so the arguments do not narrow the range of this dialog.
  for (const Case& c : {Case{"40", 0, 300}, Case{"900", 0, 300}, Case{"500", 1, 500}, Case{"50", 1, 50}}) {
    SCOPED_TRACE(c.typed);
    ScriptedUi ui;
    ui.script = TypeAndOk(c.typed);
    ScriptedMessageBoxes boxes;
    int quality = 300;
    suite_test::QuitWatchdog watchdog("the Xpress quality dialog's modal run to end");
    EXPECT_EQ(ui.RunXpressQualityDialog(&quality, 100, 400, nullptr), c.result);
    EXPECT_EQ(quality, c.quality);
    EXPECT_EQ(boxes.Count(), c.result ? 0 : 1);
  }
}

TEST(XpressQualityDialog, StoredModeTwelveChecks1204With720AndAChoiceIsStored) {
  // Mode and resolution are stored in disagreement on purpose: mode 12 belongs to 720. The dialog
  // has to show 720, which proves that it derives the resolution from the mode and not from the
  // stored 360.
  StoreXpressMode(12, 360);
  ScriptedUi ui;
  UINT checked1204 = 0;
  int shownResolution = 0;
  // The state is read before the clicks are posted, so it is what the dialog opened with. Radio
  // 1199 then stands for mode 5, which OK stores together with its resolution of 360.
  ui.script = [&](CWnd* dialog) {
    checked1204 = ::IsDlgButtonChecked(dialog->GetSafeHwnd(), 1204);
    shownResolution = static_cast<CIXpressQualityDialog*>(dialog)->m_resolution;
    PostClick(dialog, 1199);
    PostClick(dialog, IDOK);
  };
  int quality = 300;
  suite_test::QuitWatchdog watchdog("the Xpress quality dialog's OK to end its modal run");
  EXPECT_EQ(ui.RunXpressQualityDialog(&quality, 100, 400, nullptr), 1);
  EXPECT_EQ(checked1204, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(shownResolution, 720);
  // Default construction reads the stored values, so these objects must be created after the run.
  CIXpressPrintMode mode;
  CIXpressResolution resolution;
  EXPECT_EQ(static_cast<int>(mode), 5);
  EXPECT_EQ(static_cast<int>(resolution), 360);
}

TEST(XpressQualityDialog, CancelStoresNoNewMode) {
  StoreXpressMode(12, 720);
  ScriptedUi ui;
  // Radio 1196 would be mode 2. The choice is held in the dialog until OK, so Cancel leaves 12 in
  // the store; the resolution switch of the setup dialog behaves differently and stores at once.
  ui.script = [](CWnd* dialog) {
    PostClick(dialog, 1196);
    PostClick(dialog, IDCANCEL);
  };
  int quality = 300;
  suite_test::QuitWatchdog watchdog("the Xpress quality dialog's Cancel to end its modal run");
  EXPECT_EQ(ui.RunXpressQualityDialog(&quality, 100, 400, nullptr), 0);
  CIXpressPrintMode mode;
  EXPECT_EQ(static_cast<int>(mode), 12);
}

// Radio ids follow the modes with a gap: mode 2 is 1196 and mode 5 is 1199, an offset of 1194, but
// mode 12 is 1204, an offset of 1192, because 10 and 11 have no radio. An id can therefore not be
// computed from the mode by one addition.
TEST(XpressModes, TableOfRadiosAndResolutions) {
  EXPECT_EQ(CIXpressModeRadio(12), 1204);
  EXPECT_EQ(CIXpressModeResolution(12), 720);
  EXPECT_EQ(CIXpressModeResolution(13), 720);
  EXPECT_EQ(CIXpressModeRadio(2), 1196);
  EXPECT_EQ(CIXpressModeResolution(9), 360);
  // Zero is the answer for a mode without a radio, on both sides of the valid numbers and in the
  // gap between them.
  for (int missing : {0, 1, 10, 11, 14, -1}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(CIXpressModeRadio(missing), 0);
    EXPECT_EQ(CIXpressModeResolution(missing), 0);
  }
  // The reverse lookup follows the same table, and an id just below the first radio gives 0 as
  // well.
  EXPECT_EQ(CIXpressRadioMode(1205), 13);
  EXPECT_EQ(CIXpressRadioMode(1195), 0);
}

// ---------------------------------------------------------------------------
// Xpress setup dialog

class ScriptedSetup : public CIXpressSetupDialog {
 public:
  explicit ScriptedSetup(std::function<void(CIXpressSetupDialog*)> script)
      : CIXpressSetupDialog(0), m_script(std::move(script)) {}
  // The script runs after the base class has set up the dialog, so it sees the initial state of
  // the controls. It is called without a check for an empty function, so a script must be given.
  BOOL OnInitDialog() override {
    const BOOL result = CIXpressSetupDialog::OnInitDialog();
    m_script(this);
    return result;
  }

 private:
  std::function<void(CIXpressSetupDialog*)> m_script;
};

// Works as StoreXpressMode does, for all four settings the setup dialog deals with. Callers use it
// to put every setting into a known state, since earlier runs leave their values behind.
void StoreXpressSetup(int roll, int position, int resolution, int mode) {
  CIXpressRoll r;
  CIXpressPosition p;
  CIXpressResolution s;
  CIXpressPrintMode m;
  r = roll;
  p = position;
  s = resolution;
  m = mode;
}

TEST(XpressSetupDialog, ResolutionSwitchSetsThePlotModeAndCancelKeepsIt) {
  struct Case {
    std::vector<int> clicks;
    int mode;
    int resolution;
  };
  // The store starts at mode 5 with 360. Switching to 720 sets mode 12, and switching back sets 8,
  // not the earlier 5. Clicking 1188 while 360 is already in force is no switch, so 5 survives.
  const Case cases[] = {
      {{1189}, 12, 720},
      {{1189, 1188}, 8, 360},
      {{1188}, 5, 360},  // no switch, the stored mode stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks.size());
    // The settings are put back for each case, because a resolution switch is stored even though
    // the dialog ends with Cancel.
    StoreXpressSetup(0, -1, 360, 5);
    {
      // Capturing the case by reference is enough, as DoModal runs the script before it returns.
      ScriptedSetup dialog([&](CIXpressSetupDialog* d) {
        for (int id : c.clicks) PostClick(d, id);
        PostClick(d, IDCANCEL);
      });
      suite_test::QuitWatchdog watchdog("the Xpress setup dialog's Cancel to end its modal run");
      EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    CIXpressPrintMode mode;
    CIXpressResolution resolution;
    EXPECT_EQ(static_cast<int>(mode), c.mode);
    EXPECT_EQ(static_cast<int>(resolution), c.resolution);
  }
}

TEST(XpressSetupDialog, DefaultsShowAutomaticLeftAnd360) {
  StoreXpressSetup(0, -1, 360, 8);
  std::vector<int> checked;
  ScriptedSetup dialog([&](CIXpressSetupDialog* d) {
    // The whole id range is swept instead of asking for the three expected radios, so an
    // additional checked radio in any group would fail the comparison. Rising ids make the order
    // of the result fixed.
    for (int id = 1177; id <= 1189; ++id)
      if (::IsDlgButtonChecked(d->GetSafeHwnd(), id) == BST_CHECKED) checked.push_back(id);
    PostClick(d, IDOK);
  });
  suite_test::QuitWatchdog watchdog("the Xpress setup dialog's OK to end its modal run");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(checked, (std::vector<int>{1177, 1185, 1188}));
}

TEST(XpressSetupDialog, RadiosStoreRollAndPosition) {
  StoreXpressSetup(0, -1, 360, 8);
  {
    ScriptedSetup dialog([](CIXpressSetupDialog* d) {
      // Radio 1181 is four after 1177, the radio for roll 0, and gives roll 4. Positions do not
      // count from zero: 1185 stands for -1 and 1186 for 1.
      PostClick(d, 1181);
      PostClick(d, 1186);
      PostClick(d, IDOK);
    });
    suite_test::QuitWatchdog watchdog("the Xpress setup dialog's OK to end its modal run");
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  CIXpressRoll roll;
  CIXpressPosition position;
  EXPECT_EQ(static_cast<int>(roll), 4);
  EXPECT_EQ(static_cast<int>(position), 1);
}

// ---------------------------------------------------------------------------
// Print format option dialogs

std::string SelectedText(CWnd* dialog, int id) {
  // Returns the text rather than the index, because an index in a sorted box says nothing about
  // which value is chosen.
  HWND combo = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives a negative result when nothing is selected, and that is no index to fetch a
  // text with.
  if (index < 0) return "<none>";
  // CB_GETLBTEXT takes no buffer size, so this array has to be longer than the longest entry
  // including its terminator.
  char buffer[300] = {};
  ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

TEST(VersatecOptionsDialog, BytesPerLineOutsideOneTo99999IsRefused) {
  struct Case {
    const char* typed;
    int result;
    int bytesPerLine;
  };
  // Both ends belong to the range: 1 and 99999 are taken, while 0 and 100000 are refused and leave
  // 1320 in the array.
  for (const Case& c : {Case{"0", 0, 1320}, Case{"100000", 0, 1320}, Case{"99999", 1, 99999}, Case{"1", 1, 1}}) {
    SCOPED_TRACE(c.typed);
    ScriptedUi ui;
    ui.script = [&](CWnd* dialog) {
      ::SetWindowTextA(::GetDlgItem(dialog->GetSafeHwnd(), 1080), c.typed);
      // OK goes first; the queued Cancel ends the run where OK was refused.
      PostClick(dialog, IDOK);
      PostClick(dialog, IDCANCEL);
    };
    ScriptedMessageBoxes boxes;
    // The order is part of the call: bytes per line, resolution, data format. The last two are
    // checked afterwards to show that an edit of the first leaves them alone.
    int values[3] = {1320, 300, 1};
    suite_test::QuitWatchdog watchdog("the Versatec options dialog's modal run to end");
    EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_VERSATEC_OPTIONS, values, 3, nullptr), c.result);
    EXPECT_EQ(values[0], c.bytesPerLine);
    EXPECT_EQ(values[1], 300);
    EXPECT_EQ(values[2], 1);
    EXPECT_EQ(boxes.Count(), c.result ? 0 : 1);
  }
}

TEST(VersatecOptionsDialog, ComboBoxesPreselectTheValuesAndOkTakesTheirData) {
  struct Case {
    int resolution;
    int dataFormat;
    const char* shownResolution;
    const char* shownFormat;
    int storedResolution;  // OK without a change
  };
  // OK takes the item data of what is shown, so an unknown value is replaced even if the operator
  // touches nothing: 250 comes back as 100. The unknown format 7 is likewise shown as "Raw".
  const Case cases[] = {
      {250, 1, "100", "Versatec", 100},  // no entry: the first item of the sorted box
      {300, 0, "300", "Raw", 300},
      {400, 7, "400", "Raw", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    ScriptedUi ui;
    std::string resolution, format;
    ui.script = [&](CWnd* dialog) {
      resolution = SelectedText(dialog, 1088);
      format = SelectedText(dialog, 1089);
      PostClick(dialog, IDOK);
    };
    int values[3] = {1320, c.resolution, c.dataFormat};
    suite_test::QuitWatchdog watchdog("the Versatec options dialog's OK to end its modal run");
    EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_VERSATEC_OPTIONS, values, 3, nullptr), 1);
    EXPECT_EQ(resolution, c.shownResolution);
    EXPECT_EQ(format, c.shownFormat);
    EXPECT_EQ(values[1], c.storedResolution);
  }
}

// ---------------------------------------------------------------------------
// Cancel window

class TestDevice : public CIDevice {
 public:
  // The device opens and closes nothing; the tests need it for its cancel flag, whose getter is
  // made callable from here.
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  using CIDevice::IsCanceled;
};

// The three cancel windows: caption, 180 by 57 dialog units centred on the
// screen, the printing one with the printer icon; their pictures are saved.
TEST(CancelWindow, CaptionSizeCentreAndIconOfTheThreeTemplates) {
  ScriptedUi ui;
  TestDevice device;
  struct Case {
    int id;
    const char* caption;
    bool icon;
    const char* picture;
  };
  const Case cases[] = {{136, "印刷中...", true, "cancel-printing.png"},
                        {138, "読込み中...", false, "cancel-reading.png"},
                        {139, "保存中...", false, "cancel-saving.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CICancelWindow window = ui.CreateCancelWindow(&device, c.id);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ui.shown.back(), c.id);
    HWND dialog = static_cast<CWnd*>(window)->GetSafeHwnd();
    EXPECT_EQ(Text(dialog), c.caption);
    // Dialog units depend on the font of the dialog, so the expected pixels are computed by the
    // dialog itself. They describe the client area, hence the comparison with the client rectangle
    // and not with the frame.
    RECT size{0, 0, 180, 57};
    ::MapDialogRect(dialog, &size);
    RECT client{}, frame{};
    ::GetClientRect(dialog, &client);
    ::GetWindowRect(dialog, &frame);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // The sum of both edges is twice the centre and equals the screen size when centred. An odd
    // remainder costs one pixel: a frame 301 wide on a screen of 1024 starts at 361 and ends at
    // 662, which sums to 1023.
    EXPECT_LE(std::abs(frame.left + frame.right - screenWidth), 1) << "not centred across the screen";
    EXPECT_LE(std::abs(frame.top + frame.bottom - screenHeight), 1) << "not centred down the screen";
    HICON icon = nullptr;
    // The icon's control is found by asking every child in turn, so the test needs no control id.
    // A control without an icon answers with null and the search goes on.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!icon) icon = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
    }
    EXPECT_EQ(icon != nullptr, c.icon);
    // The picture has to be taken while the window still exists, so before DestroyCancelWindow.
    const WindowPictureFacts picture = SaveWindowPicture(dialog, c.picture);
    EXPECT_TRUE(picture.saved) << c.picture;
    ui.DestroyCancelWindow(window);
  }
}

TEST(CancelWindow, CancelButtonCancelsTheDeviceAndIsDisabled) {
  ScriptedUi ui;
  TestDevice device;
  CICancelWindow window = ui.CreateCancelWindow(&device, CI_CANCEL_SAVING);
  ASSERT_NE(window, nullptr);
  auto* dialog = static_cast<CWnd*>(window);
  EXPECT_EQ(device.IsCanceled(), 0);
  PostClick(dialog, IDCANCEL);
  // The predicate says "not cancelled", so the posted click is dispatched to the window, which
  // then sets the flag of the device.
  ui.PumpMessages(window, [] { return false; });
  EXPECT_EQ(device.IsCanceled(), 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog->GetSafeHwnd(), IDCANCEL)));
  EXPECT_TRUE(::IsWindow(dialog->GetSafeHwnd())) << "the window stays until the device destroys it";
  ui.DestroyCancelWindow(window);
}

TEST(CancelWindow, PumpingStopsWhenCancelled) {
  ScriptedUi ui;
  TestDevice device;
  CICancelWindow window = ui.CreateCancelWindow(&device, CI_CANCEL_SAVING);
  ASSERT_NE(window, nullptr);
  auto* dialog = static_cast<CWnd*>(window);
  PostClick(dialog, IDCANCEL);
  // The same click is queued as in the test before, but the predicate says "cancelled" from the
  // start, so the flag has to stay 0.
  ui.PumpMessages(window, [] { return true; });
  EXPECT_EQ(device.IsCanceled(), 0) << "the message taken when cancelled is not dispatched";
  ui.DestroyCancelWindow(window);
}

}  // namespace
