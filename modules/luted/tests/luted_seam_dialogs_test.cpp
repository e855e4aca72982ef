// The view controls open the module's real dialogs for their editor core:
// the Create LUT, Setup and Import Color dialogs hand their values back only
// after OK, and the modeless apply-function dialog applies or withdraws its
// edit once and is deleted once, by itself.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/luted_dialog_resource.h"
#include "lut_methods.h"
#include "pf/commdlg.h"
#include "pf/controls.h"
#include "temp_folder.h"
#include "luted_control_test_support.h"

using namespace luted_control_test;
using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

namespace view_ids = lut_view_dispid;

// The levels of the palette's first `count` entries: the number of
// distinct reds, greens and blues; zeros when two entries share a colour or
// the handle is gone.
struct Levels {
  size_t red, green, blue;
  bool operator==(const Levels&) const = default;
};
Levels LevelsOfFirst(LONG handleId, int count) {
  ColorHist* lut = ColorHistFromId(static_cast<DWORD>(handleId));
  if (!lut) return {};
  std::set<int> reds, greens, blues;
  std::set<std::tuple<int, int, int>> colours;
  for (int i = 0; i < count; ++i) {
    const luted_test::Rgb c = luted_test::EntryRgb(lut, i);
    reds.insert(c.r);
    greens.insert(c.g);
    blues.insert(c.b);
    colours.insert({c.r, c.g, c.b});
  }
  if (colours.size() != static_cast<size_t>(count)) return {};
  return {reds.size(), greens.size(), blues.size()};
}

// The number of palette entries in use of the control's own LUT.
int EntriesInUse(LONG handleId) {
  ColorHist* lut = ColorHistFromId(static_cast<DWORD>(handleId));
  if (!lut) return -1;
  int used = 0;
  for (int i = 0; i < 256; ++i) used += luted_test::IsFree(lut, i) ? 0 : 1;
  return used;
}

// The visible top-level window that holds both controls, null when none.
HWND TopLevelWith(int first, int second) {
  for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::IsWindowVisible(w) && ::GetDlgItem(w, first) && ::GetDlgItem(w, second)) return w;
  }
  return nullptr;
}

// The tooltip windows made for `view` (a child window: its top-level
// window owns them).
std::vector<HWND> ToolTipsOf(HWND view) {
  const HWND owner = ::GetAncestor(view, GA_ROOT);
  std::vector<HWND> tips;
  for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    if (::GetWindow(w, GW_OWNER) == owner && std::string(name) == TOOLTIPS_CLASSA) tips.push_back(w);
  }
  return tips;
}

HWND ApplyDialog() { return TopLevelWith(IDC_APPLY_SLIDER, IDC_APPLY_EDIT); }

int FiredCount(const FiredEventLog& events, DISPID id) {
  return static_cast<int>(std::count_if(events.Events().begin(), events.Events().end(),
                                        [id](const FiredEventLog::Event& f) { return f.id == id; }));
}

class LutedSeamDialogs : public ViewControlTest {
 protected:
  void SetUp() override {
    ViewControlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Place(kProgIdHistogramCtrl, DIID__DHistogramEvents));
    ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
    events->Clear();
  }

  // Runs `open` (a dispatch call that shows a modal dialog) and hands the
  // dialog holding control `marker` to `step`, which ends it.
  void Drive(const char* what, int marker, const std::function<void(HWND)>& step,
             const std::function<void()>& open) {
    const bool shown = DriveModal(
        what,
        [&](HWND active) {
          if (!active || !::GetDlgItem(active, marker)) return false;
          step(active);
          return true;
        },
        open);
    ASSERT_TRUE(shown) << what << " was not shown";
  }

  LONG CreateDriven(const std::function<void(HWND)>& step) {
    LONG result = -1;
    Drive("the Create LUT dialog", IDC_CREATE_LINEAR_COUNT, step,
          [&] { result = I4(histogram_dispid::kCreate, {Arg::I4(0)}); });
    return result;
  }

  HistPtr lut = MakeLut({{100, 100, 100, 50}, {104, 100, 100, 5}, {200, 0, 0, 5}});
};

// Picks the linear method with the size at `position` of the list.
void PickLinear(HWND dialog, int position) {
  luted_test::Click(dialog, IDC_CREATE_LINEAR);
  HWND combo = ::GetDlgItem(dialog, IDC_CREATE_LINEAR_COUNT);
  ::SendMessageA(combo, CB_SETCURSEL, position, 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CREATE_LINEAR_COUNT, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

}  // namespace

TEST_F(LutedSeamDialogs, CreateWithOkBuildsTheLinearLutTheDialogAskedFor) {
  struct Case {
    int position;  // in the list of sizes
    int colours;
    Levels levels;
  };
  for (const Case& c : {Case{0, 8, {2, 2, 2}}, Case{3, 27, {3, 3, 3}}, Case{9, 125, {5, 5, 5}},
                        Case{13, 252, {6, 7, 6}}}) {
    SCOPED_TRACE(c.colours);
    const LONG result = CreateDriven([&](HWND dialog) {
      PickLinear(dialog, c.position);
      luted_test::PostCommand(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(LevelsOfFirst(I4(histogram_dispid::kGetLutHandle), c.colours), c.levels);
    EXPECT_EQ(FiredCount(*events.Get(), lut_event_dispid::kNeedLutHandle), 1);
    events->Clear();
  }
}

TEST_F(LutedSeamDialogs, CreateCancelledAnswersTwoAndKeepsTheSettings) {
  const int radios[] = {IDC_CREATE_PHOTO, IDC_CREATE_MAP, IDC_CREATE_LINEAR, IDC_CREATE_LOAD};
  auto checkedRadio = [&](HWND dialog) {
    for (int id : radios) {
      if (luted_test::Checked(dialog, id)) return id;
    }
    return 0;
  };
  const LONG before = I4(histogram_dispid::kGetLutHandle);
  int offered = 0;
  const LONG result = CreateDriven([&](HWND dialog) {
    offered = checkedRadio(dialog);
    // Another method and size are chosen, then dropped.
    PickLinear(dialog, 0);
    if (offered == IDC_CREATE_LINEAR) luted_test::Click(dialog, IDC_CREATE_MAP);
    luted_test::PostCommand(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, 2);
  EXPECT_NE(offered, 0);
  EXPECT_EQ(FiredCount(*events.Get(), lut_event_dispid::kNeedLutHandle), 0);
  EXPECT_EQ(I4(histogram_dispid::kGetLutHandle), before);
  EXPECT_EQ(EntriesInUse(before), 3);
  // The next dialog offers the settings as they were.
  int offeredAgain = -1;
  CreateDriven([&](HWND dialog) {
    offeredAgain = checkedRadio(dialog);
    luted_test::PostCommand(dialog, IDCANCEL);
  });
  EXPECT_EQ(offeredAgain, offered);
}

TEST_F(LutedSeamDialogs, SetupKeepsWhatOkTookAndDropsWhatCancelChose) {
  auto runSetup = [&](const std::function<void(HWND)>& step) {
    Drive("the Setup dialog", IDC_SETUP_MAP, step, [&] { EXPECT_EQ(Do(histogram_dispid::kSetup, {}), S_OK); });
  };
  runSetup([](HWND dialog) {
    luted_test::Click(dialog, IDC_SPACE_HSV);
    luted_test::Click(dialog, IDC_SETUP_MAP);
    luted_test::PostCommand(dialog, IDOK);
  });
  runSetup([](HWND dialog) {
    luted_test::Click(dialog, IDC_SPACE_RGB);
    luted_test::Click(dialog, IDC_SETUP_LINEAR);
    luted_test::PostCommand(dialog, IDCANCEL);
  });
  struct Shown {
    bool hsv, map, linear;
  } shown{};
  runSetup([&](HWND dialog) {
    shown = {luted_test::Checked(dialog, IDC_SPACE_HSV), luted_test::Checked(dialog, IDC_SETUP_MAP),
             luted_test::Checked(dialog, IDC_SETUP_LINEAR)};
    luted_test::PostCommand(dialog, IDCANCEL);
  });
  EXPECT_TRUE(shown.hsv);
  EXPECT_TRUE(shown.map);
  EXPECT_FALSE(shown.linear);
}

TEST_F(LutedSeamDialogs, ImportColorInsertsTheComposedColourOnlyAfterOk) {
  struct Case {
    int button;
    bool inserted;
  };
  for (const Case& c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
    SCOPED_TRACE(c.button);
    Drive(
        "the Import Color dialog", IDC_IMPORT_EDIT1,
        [&](HWND dialog) {
          luted_test::Click(dialog, IDC_IMPORT_RGB);
          luted_test::TypeText(dialog, IDC_IMPORT_EDIT1, "12");
          luted_test::TypeText(dialog, IDC_IMPORT_EDIT2, "34");
          luted_test::TypeText(dialog, IDC_IMPORT_EDIT3, "56");
          luted_test::PostCommand(dialog, c.button);
        },
        [&] { EXPECT_EQ(Do(histogram_dispid::kImportColor, {}), S_OK); });
    EXPECT_EQ(EntriesInUse(I4(histogram_dispid::kGetLutHandle)), c.inserted ? 4 : 3);
    // An imported colour stands protected.
    EXPECT_EQ(I4(histogram_dispid::kIsProtected, {Arg::I4(12), Arg::I4(34), Arg::I4(56)}) != 0, c.inserted);
  }
}

TEST_F(LutedSeamDialogs, TheApplyDialogAppliesOrWithdrawsOnceAndIsDeletedOnce) {
  // Opens the colour-distance dialog of Merge Similar Colors from the
  // current grey and forgets the events so far.
  auto openDialog = [&](HWND& dialog) {
    ASSERT_NO_FATAL_FAILURE(Hand(histogram_dispid::kSetLutHandle, lut.get()));
    ASSERT_EQ(Do(histogram_dispid::kSetPickColor, {Arg::I4(100), Arg::I4(100), Arg::I4(100)}), S_OK);
    ASSERT_NE(I4(view_ids::kMergeSimilarColors, {Arg::Bool(true)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return (dialog = ApplyDialog()) != nullptr; }, "the apply dialog to be shown"));
    EXPECT_EQ(luted_test::ItemText(dialog, IDC_APPLY_EDIT), "20");
    events->Clear();
  };
  auto awaitClosed = [&](HWND dialog) {
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(dialog); }, "the apply dialog to close"));
    PumpPending();
    EXPECT_EQ(ApplyDialog(), nullptr);
  };
  struct Case {
    int button;
    bool apply;         // the host's ApplyFunction that does the same
    int wholeNotices;   // what the dialog adds to it
    int entriesAfter;   // OK merges the two near greys
  };
  for (const Case& c : {Case{IDOK, true, 0, 2}, Case{IDCANCEL, false, 1, 3}}) {
    SCOPED_TRACE(c.button);
    // The host ending the method asks the open dialog to close.
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDialog(dialog));
    ASSERT_EQ(Do(view_ids::kApplyFunction, {Arg::Bool(c.apply)}), S_OK);
    ASSERT_NO_FATAL_FAILURE(awaitClosed(dialog));
    const int byHost = FiredCount(*events.Get(), lut_event_dispid::kLutChanged);
    EXPECT_EQ(EntriesInUse(I4(histogram_dispid::kGetLutHandle)), c.entriesAfter);

    // The dialog's button does it once, and the dialog goes by itself.
    ASSERT_NO_FATAL_FAILURE(openDialog(dialog));
    luted_test::PostCommand(dialog, c.button);
    ASSERT_NO_FATAL_FAILURE(awaitClosed(dialog));
    EXPECT_EQ(FiredCount(*events.Get(), lut_event_dispid::kLutChanged), byHost + c.wholeNotices);
    EXPECT_EQ(EntriesInUse(I4(histogram_dispid::kGetLutHandle)), c.entriesAfter);
    EXPECT_EQ(I4(view_ids::kIsMethodActivated, {Arg::I4(kLutEditMergeSimilar)}), 0);
    // A later edit mode finds no dialog to close; the deleted one is not
    // touched again.
    ASSERT_EQ(Do(view_ids::kPickColor, {Arg::Bool(true)}), S_OK);
    ASSERT_EQ(Do(view_ids::kPickColor, {Arg::Bool(false)}), S_OK);
  }
}

TEST_F(LutedSeamDialogs, AnApplyDialogStillOpenGoesWithItsControl) {
  ASSERT_EQ(Do(histogram_dispid::kSetPickColor, {Arg::I4(100), Arg::I4(100), Arg::I4(100)}), S_OK);
  ASSERT_NE(I4(view_ids::kMergeSimilarColors, {Arg::Bool(true)}), 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = ApplyDialog()) != nullptr; }, "the apply dialog to be shown"));
  TearDown();
  EXPECT_FALSE(::IsWindow(dialog));
  SetUp();
}

TEST_F(LutedSeamDialogs, EachPaintOfTheHistogramLeavesOneTooltipWithItsTools) {
  ASSERT_EQ(I4(view_ids::kBxlActivate, {Arg::I4(0)}), 1);
  for (int paint = 1; paint <= 2; ++paint) {
    SCOPED_TRACE(paint);
    ::InvalidateRect(window, nullptr, TRUE);
    PixelAt(0, 0);
    const std::vector<HWND> tips = ToolTipsOf(window);
    ASSERT_EQ(tips.size(), 1u) << "the previous paint's tooltip is not replaced";
    // A swatch and a bar for each of the three entries.
    EXPECT_EQ(::SendMessageA(tips[0], TTM_GETTOOLCOUNT, 0, 0), 6);
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.uId = 1;
    char text[128] = {};
    info.lpszText = text;
    ::SendMessageA(tips[0], TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::string(text), "RGB = (100, 100 , 100) : 50 Pixels");
  }
}

TEST_F(LutedSeamDialogs, SaveAndOpenGoThroughTheLutFileDialog) {
  suite_test::TempFolder folder("luted-seam");
  const std::string saved = folder.path() + "/saved.lut";
  StringArg noName("");
  struct Case {
    DISPID call;
    const char* typed;  // null: the dialog is cancelled
    bool succeeds;
  };
  for (const Case& c : {Case{histogram_dispid::kSave, nullptr, false}, Case{histogram_dispid::kSave, saved.c_str(), true},
                        Case{histogram_dispid::kOpen, nullptr, false}, Case{histogram_dispid::kOpen, saved.c_str(), true}}) {
    SCOPED_TRACE(std::to_string(c.call) + (c.typed ? " typed" : " cancelled"));
    std::string types, field;
    LONG result = -2;
    Drive(
        "the LUT file dialog", edt1,
        [&](HWND frame) {
          types = luted_test::ItemText(frame, cmb1);
          field = luted_test::ItemText(frame, edt1);
          if (c.typed) ::SetDlgItemTextA(frame, edt1, c.typed);
          ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(c.typed ? IDOK : IDCANCEL, BN_CLICKED), 0);
        },
        [&] { result = I4(c.call, {noName.arg}); });
    EXPECT_EQ(types, "LUT Files(*.lut)");
    // Save starts from the default name (Open's "*.lut" is a pattern).
    if (c.call == histogram_dispid::kSave) {
      EXPECT_EQ(field, "Default.lut");
    }
    EXPECT_EQ(result != 0, c.succeeds);
    EXPECT_EQ(std::filesystem::exists(saved), c.succeeds || c.call == histogram_dispid::kOpen);
  }
}

TEST_F(LutedSeamDialogs, CreateTakesTheAdaptiveSettingsOfItsNestedDialog) {
  // Photo method with a minimum distance of 100 percent: every colour lies
  // within it of the most used one, which alone survives.
  enum Stage { kOpenSettings, kSetDistance, kConfirm, kDone } stage = kOpenSettings;
  LONG result = -1;
  const bool shown = DriveModal(
      "the Create LUT dialog and its adaptive settings",
      [&](HWND active) {
        if (!active) return false;
        if (stage == kOpenSettings && ::GetDlgItem(active, IDC_CREATE_PHOTO_SETTINGS)) {
          luted_test::Click(active, IDC_CREATE_PHOTO);
          luted_test::PostCommand(active, IDC_CREATE_PHOTO_SETTINGS);
          stage = kSetDistance;
        } else if (stage == kSetDistance && ::GetDlgItem(active, IDC_ADAPTIVE_USE_DISTANCE)) {
          luted_test::Click(active, IDC_ADAPTIVE_USE_DISTANCE);
          ::SetDlgItemTextA(active, IDC_ADAPTIVE_DISTANCE, "100");
          luted_test::PostCommand(active, IDOK);
          stage = kConfirm;
        } else if (stage == kConfirm && ::GetDlgItem(active, IDC_CREATE_PHOTO_SETTINGS)) {
          luted_test::PostCommand(active, IDOK);
          stage = kDone;
        }
        return stage == kDone;
      },
      [&] { result = I4(histogram_dispid::kCreate, {Arg::I4(0)}); });
  ASSERT_TRUE(shown) << "stopped at stage " << stage;
  EXPECT_EQ(result, 1);
  EXPECT_EQ(EntriesInUse(I4(histogram_dispid::kGetLutHandle)), 1);
}
