// The RTL and LTX print format dialogs and the Xerox/Versatec printer file's
// setup dialog, reached through the dialog device interface the way the
// formats call it, driven offscreen: each script runs once the dialog is
// initialised and posts its clicks; every modal run is bounded by a watchdog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "device_ui_script.h"
#include "dialog_script.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_printoptiondialogs.h"
#include "rastra_rtlprintformat.h"
#include "rastra_xesverformat.h"

namespace {

using namespace dialog_script;

// ---------------------------------------------------------------------------
// RTL options (150)

TEST(RTLOptionsDialog, ListsTheStringTableChoicesAndSelectsTheValuesGiven) {
  // The script only looks and then cancels, so the call returns 0 and both values come back as
  // they were given.
  ScriptedUi ui;
  std::vector<std::string> renderTypes, compressions;
  int renderSelected = -1, compressionSelected = -1;
  ui.script = [&](CWnd* dialog) {
    renderTypes = Items(dialog, CI_IDC_RTL_RENDER_TYPE);
    compressions = Items(dialog, CI_IDC_RTL_COMPRESSION);
    renderSelected = Selected(dialog, CI_IDC_RTL_RENDER_TYPE);
    compressionSelected = Selected(dialog, CI_IDC_RTL_COMPRESSION);
    PostClick(dialog, IDCANCEL);
  };
  // Both numbers are values attached to items and not positions: -1 belongs to the last render
  // type and 8 to the last compression, so each list must open on position 4.
  int values[2] = {-1, 8};
  suite_test::QuitWatchdog watchdog("the RTL options dialog's Cancel to end its modal run");
  EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_RTL_OPTIONS, values, 2, nullptr), 0);
  EXPECT_EQ(renderTypes, (std::vector<std::string>{"Device best=0", "Cluster dither=7", "ﾃﾞｨｻﾞ ﾊﾟﾀｰﾝ=11",
                                                   "Scatter dither=13", "CMYK Brixal RIP=-1"}));
  EXPECT_EQ(compressions, (std::vector<std::string>{"非圧縮=0", "ﾗﾝﾚﾝｸﾞｽ圧縮=1", "Pack Bits=2", "Seed-Row=3",
                                                    "Group 4=8"}));
  EXPECT_EQ(renderSelected, 4);
  EXPECT_EQ(compressionSelected, 4);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(values[1], 8);
}

// The print format writes the dialog's values back to its profile's "RTL"
// subsection however the dialog closed, and keeps them in its options.
TEST(RTLOptionsDialog, ThePrintFormatStoresTheChoiceOnOkAndWhatItReadOnCancel) {
  // The rows hold what the storage and the format's options must contain afterwards. Both buttons
  // start from 7 and 1; OK gives the chosen 13 and 3, Cancel the 7 and 1 again.
  struct Case {
    int button;
    int renderType;
    int compression;
  };
  for (const Case& c : {Case{IDOK, 13, 3}, Case{IDCANCEL, 7, 1}}) {
    SCOPED_TRACE(c.button);
    Store("RtlDialogProfile\\RTL", "RenderType", 7);
    Store("RtlDialogProfile\\RTL", "Compression", 1);
    // Not a value of this dialog. It is stored to show that writing the dialog's values back
    // leaves its neighbour in the same subsection alone.
    Store("RtlDialogProfile\\RTL", "Quality", 2);
    // The format is not handed this object, but its dialog is reached through it, so it has to be
    // alive during InvokeOptionsDialog.
    ScriptedUi ui;
    ui.script = [&](CWnd* dialog) {
      // Position 3 is the item with the value 13, so the expected result differs from the
      // position. In the compression list below, position and value are both 3.
      Select(dialog, CI_IDC_RTL_RENDER_TYPE, 3);  // "Scatter dither"
      Select(dialog, CI_IDC_RTL_COMPRESSION, 3);  // "Seed-Row"
      PostClick(dialog, c.button);
    };
    CIRTLPrintFormat format;
    CIIniStorage* store = rastra_GetGlobalStorage();
    // Selects the profile, not the subsection: the format goes from here to "RTL" by itself. It
    // has to come before the call that opens the dialog.
    store->SetSection("RtlDialogProfile");
    {
      suite_test::QuitWatchdog watchdog("the RTL options dialog to close");
      format.InvokeOptionsDialog(store);
    }
    EXPECT_EQ(ui.shown, std::vector<int>{CI_DLG_RTL_OPTIONS});
    EXPECT_EQ(Stored("RtlDialogProfile\\RTL", "RenderType"), c.renderType);
    EXPECT_EQ(Stored("RtlDialogProfile\\RTL", "Compression"), c.compression);
    EXPECT_EQ(Stored("RtlDialogProfile\\RTL", "Quality"), 2);
    // The options must agree with the storage after either button, so a later use of the format
    // sees the same values as the profile.
    EXPECT_EQ(format.GetOptions().RenderType, c.renderType);
    EXPECT_EQ(format.GetOptions().Compression, c.compression);
  }
}

// ---------------------------------------------------------------------------
// RTL quality (179)

TEST(RtlQualityDialog, ResolutionsOutside50To800AreRefusedWhateverTheSpinLimits) {
  // The spin is limited to 100 and 400 here, yet 800 and 50 are accepted. Typed values are checked
  // against the fixed range of 50 to 800, whose ends belong to it; the 40 and 900 outside it bring
  // up a box and leave the 300.
  struct Case {
    const char* typed;
    int result;
    int resolution;
    int boxes;
  };
  for (const Case& c : {Case{"40", 0, 300, 1}, Case{"900", 0, 300, 1}, Case{"800", 1, 800, 0}, Case{"50", 1, 50, 0}}) {
    SCOPED_TRACE(c.typed);
    ScriptedUi ui;
    ui.script = [&](CWnd* dialog) {
      Type(dialog, CI_IDC_RTL_RESOLUTION, c.typed);
      PostClick(dialog, IDOK);
      // Ends a run whose OK was refused.
      PostClick(dialog, IDCANCEL);
    };
    ScriptedMessageBoxes boxes;
    // The order is resolution, lower spin limit, upper spin limit and quality. The two limits are
    // input and come back unchanged.
    int values[4] = {300, 100, 400, 2};
    suite_test::QuitWatchdog watchdog("the RTL quality dialog's modal run to end");
    EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_RTL_QUALITY, values, 4, nullptr), c.result);
    EXPECT_EQ(values[0], c.resolution);
    EXPECT_EQ(values[1], 100);
    EXPECT_EQ(values[2], 400);
    EXPECT_EQ(values[3], 2);
    EXPECT_EQ(boxes.Count(), c.boxes);
  }
}

TEST(RtlQualityDialog, ChecksTheRadioOfTheQualityAndAClickedRadioIsTheResult) {
  // The quality numbers do not follow the order of the buttons: manual is 0 but has the last id,
  // while fast, normal and best are 1, 2 and 3. The four rows start once from each quality and end
  // once on each.
  struct Case {
    int quality;     // given
    int checked;     // radio checked at the start
    int clicked;     // radio clicked before OK
    int result;      // quality given back
  };
  const Case cases[] = {
      {0, CI_IDC_RTL_MANUAL, CI_IDC_RTL_FAST, 1},
      {1, CI_IDC_RTL_FAST, CI_IDC_RTL_NORMAL, 2},
      {2, CI_IDC_RTL_NORMAL, CI_IDC_RTL_BEST, 3},
      {3, CI_IDC_RTL_BEST, CI_IDC_RTL_MANUAL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    ScriptedUi ui;
    std::vector<int> checked;
    std::string shown;
    int lower = 0, upper = 0;
    ui.script = [&](CWnd* dialog) {
      // Goes through the whole group, whose ids must follow one another from fast to manual, and
      // collects every checked button. The later comparison with a single id proves that exactly
      // one was set.
      for (int id = CI_IDC_RTL_FAST; id <= CI_IDC_RTL_MANUAL; ++id) {
        if (::IsDlgButtonChecked(dialog->GetSafeHwnd(), id) == BST_CHECKED) checked.push_back(id);
      }
      shown = Text(Item(dialog, CI_IDC_RTL_RESOLUTION));
      // The spin is a member of the dialog class, so the script needs the concrete type. The cast
      // is unchecked and relies on this template opening a CIRtlQualityDialog.
      static_cast<CIRtlQualityDialog*>(dialog)->m_resolutionSpin.GetRange(lower, upper);
      ::CheckRadioButton(dialog->GetSafeHwnd(), CI_IDC_RTL_FAST, CI_IDC_RTL_MANUAL, c.clicked);
      // CheckRadioButton only changes how the buttons look and sends no click, so the click is
      // posted separately for the dialog to take notice.
      PostClick(dialog, c.clicked);
      PostClick(dialog, IDOK);
    };
    int values[4] = {360, 100, 720, c.quality};
    suite_test::QuitWatchdog watchdog("the RTL quality dialog's OK to end its modal run");
    EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_RTL_QUALITY, values, 4, nullptr), 1);
    EXPECT_EQ(checked, std::vector<int>{c.checked});
    EXPECT_EQ(shown, "360");
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 720);
    EXPECT_EQ(values[0], 360);
    EXPECT_EQ(values[3], c.result);
  }
}

// A valid resolution of 600 is typed and another quality clicked before the Cancel. The caller
// still finds 300 and 1, so the dialog does not write to the caller's array while it is being
// edited.
TEST(RtlQualityDialog, CancelGivesNothingBack) {
  ScriptedUi ui;
  ui.script = [&](CWnd* dialog) {
    Type(dialog, CI_IDC_RTL_RESOLUTION, "600");
    PostClick(dialog, CI_IDC_RTL_BEST);
    PostClick(dialog, IDCANCEL);
  };
  int values[4] = {300, 50, 800, 1};
  suite_test::QuitWatchdog watchdog("the RTL quality dialog's Cancel to end its modal run");
  EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_RTL_QUALITY, values, 4, nullptr), 0);
  EXPECT_EQ(values[0], 300);
  EXPECT_EQ(values[3], 1);
}

// ---------------------------------------------------------------------------
// LTX options (153)

TEST(LtxOptionsDialog, ShowsAnEmptyModelListAndKeepsNothing) {
  // There are no values to pass, so the call gets a null pointer with a count of 0. The return
  // value is the one result: 1 for OK and 0 for Cancel.
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    ScriptedUi ui;
    // Starts at -1, as an empty list is the expected answer and 0 could not be told from a count
    // that was never taken.
    int count = -1;
    std::string caption;
    ui.script = [&](CWnd* dialog) {
      count = static_cast<int>(::SendMessageA(Item(dialog, CI_IDC_LTX_MODEL), CB_GETCOUNT, 0, 0));
      caption = Text(dialog->GetSafeHwnd());
      PostClick(dialog, button);
    };
    suite_test::QuitWatchdog watchdog("the LTX options dialog to close");
    EXPECT_EQ(ui.RunPrintOptionsDialog(CI_DLG_LTX_OPTIONS, nullptr, 0, nullptr), button == IDOK ? 1 : 0);
    EXPECT_EQ(ui.shown, std::vector<int>{CI_DLG_LTX_OPTIONS});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(caption, "LTX 設定");
  }
}

// ---------------------------------------------------------------------------
// Xerox/Versatec printer file (168)

void StoreXesVer(int bytesPerLine, int resolution, int dataFormat) {
  Store("XeroxVersatecOptions", "BytesPerLine", bytesPerLine);
  Store("XeroxVersatecOptions", "Resolution", resolution);
  Store("XeroxVersatecOptions", "VersatecDataFormat", dataFormat);
}

// Opens the dialog through the format and checks that the call returns 1. Runs ended by Cancel
// come through here too, so that 1 does not mean that something was chosen; the tests look at the
// storage instead.
void RunXesVer(std::function<void(CWnd*)> script, std::vector<int>* shown = nullptr) {
  ScriptedUi ui;
  ui.script = std::move(script);
  CIXesVerImageFormat format;
  suite_test::QuitWatchdog watchdog("the Xerox/Versatec setup dialog's modal run to end");
  EXPECT_EQ(format.InvokeOptionsDialog(0), 1);
  // Copied out because the record is lost with ui when this function returns.
  if (shown) *shown = ui.shown;
}

// Opening state and result are checked in one run. The resolution 400 shows as position 3, and
// choosing position 1 stores 200, the item's value. The typed 99999 is the highest number of bytes
// the dialog takes.
TEST(XesVerSetupDialog, ShowsTheStoredValuesAndStoresTheChoiceOnOk) {
  StoreXesVer(2000, 400, 0);
  std::vector<std::string> resolutions, formats;
  int resolutionSelected = -1, formatSelected = -1;
  std::string bytes;
  std::vector<int> shown;
  RunXesVer(
      [&](CWnd* dialog) {
        resolutions = Items(dialog, CI_IDC_XESVER_RESOLUTION);
        formats = Items(dialog, CI_IDC_XESVER_DATA_FORMAT);
        resolutionSelected = Selected(dialog, CI_IDC_XESVER_RESOLUTION);
        formatSelected = Selected(dialog, CI_IDC_XESVER_DATA_FORMAT);
        bytes = Text(Item(dialog, CI_IDC_XESVER_BYTES_PER_LINE));
        Select(dialog, CI_IDC_XESVER_RESOLUTION, 1);
        Select(dialog, CI_IDC_XESVER_DATA_FORMAT, 1);
        Type(dialog, CI_IDC_XESVER_BYTES_PER_LINE, "99999");
        PostClick(dialog, IDOK);
      },
      &shown);
  EXPECT_EQ(shown, std::vector<int>{kXesVerSetupTemplate});
  EXPECT_EQ(resolutions, (std::vector<std::string>{"100=100", "200=200", "300=300", "400=400"}));
  EXPECT_EQ(formats, (std::vector<std::string>{"Raw=0", "Versatec=1"}));
  EXPECT_EQ(resolutionSelected, 3);
  EXPECT_EQ(formatSelected, 0);
  EXPECT_EQ(bytes, "2000");
  EXPECT_EQ(Stored("XeroxVersatecOptions", "BytesPerLine"), 99999);
  EXPECT_EQ(Stored("XeroxVersatecOptions", "Resolution"), 200);
  EXPECT_EQ(Stored("XeroxVersatecOptions", "VersatecDataFormat"), 1);
}

TEST(XesVerSetupDialog, AStoredResolutionOutsideTheListOpensOnTheFirstAndOkStoresIt) {
  // 250 is not among the four resolutions, so the list opens on position 0. Pressing OK without a
  // choice then replaces the 250 by 100, the value of that entry.
  StoreXesVer(1320, 250, 1);
  int selected = -1;
  RunXesVer([&](CWnd* dialog) {
    selected = Selected(dialog, CI_IDC_XESVER_RESOLUTION);
    PostClick(dialog, IDOK);
  });
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(Stored("XeroxVersatecOptions", "Resolution"), 100);
}

TEST(XesVerSetupDialog, BytesPerLineOutside1To99999AreRefusedAndCancelStoresWhatWasRead) {
  // Each row also switches the data format from 1 to 0, to show whether OK took effect as a whole.
  // With "0" or "100000" a box appears and both the 1320 and the format 1 stay; with "1", the
  // lowest valid number, both changes are stored.
  struct Case {
    const char* typed;
    int boxes;
    int stored;
  };
  for (const Case& c : {Case{"0", 1, 1320}, Case{"100000", 1, 1320}, Case{"1", 0, 1}}) {
    SCOPED_TRACE(c.typed);
    StoreXesVer(1320, 300, 1);
    ScriptedMessageBoxes boxes;
    RunXesVer([&](CWnd* dialog) {
      Type(dialog, CI_IDC_XESVER_BYTES_PER_LINE, c.typed);
      Select(dialog, CI_IDC_XESVER_DATA_FORMAT, 0);
      PostClick(dialog, IDOK);
      PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(boxes.Count(), c.boxes);
    EXPECT_EQ(Stored("XeroxVersatecOptions", "BytesPerLine"), c.stored);
    // Refused and then cancelled: the stored data format stays.
    EXPECT_EQ(Stored("XeroxVersatecOptions", "VersatecDataFormat"), c.boxes ? 1 : 0);
    // The resolution was not touched by the script and is in the list, so it must stay 300
    // whichever button ended the run.
    EXPECT_EQ(Stored("XeroxVersatecOptions", "Resolution"), 300);
  }
}

}  // namespace
