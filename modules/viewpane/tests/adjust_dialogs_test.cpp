// The adjustment dialogs run by the viewer's commands: the filter each one
// finds or makes, previews, OK and Cancel with their neutral rules, the
// range checks of the edit fields, the trackbars and the pictures of the
// dialogs. The operator's part is scripted inside each dialog's modal loop.
#include <functional>
#include <string>

#include "dialogs/adjust_dialog.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"
#include "vengine_filters.h"
#include "viewer_test_support.h"
#include "viewpane_resource.h"
#include "window_picture.h"

using namespace viewer_test;
namespace dispid = viewer_dispid;

namespace {

// Setting the text of a single-line edit sends EN_CHANGE to its dialog before this returns, so a
// caller can read the matching trackbar straight away. The focus does not move, so a dialog that
// checks an entry on EN_KILLFOCUS has not seen it yet.
void TypeInto(HWND dialog, int id, const char* text) { ::SetWindowTextA(::GetDlgItem(dialog, id), text); }
// The position is in the trackbar's own units, which need not be those of the edit beside it: a
// gamma of 1.5 sits at position 50.
int SliderAt(HWND dialog, int id) { return static_cast<int>(::SendMessageA(::GetDlgItem(dialog, id), TBM_GETPOS, 0, 0)); }
std::pair<int, int> SliderRange(HWND dialog, int id) {
  HWND slider = ::GetDlgItem(dialog, id);
  return {static_cast<int>(::SendMessageA(slider, TBM_GETRANGEMIN, 0, 0)),
          static_cast<int>(::SendMessageA(slider, TBM_GETRANGEMAX, 0, 0))};
}
// A button pressed now (the dialog handles it before this returns).
void PressButton(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}
// The operator steps a trackbar one position to the right with the keyboard.
void StepRight(HWND dialog, int sliderId) { ::SendMessageA(::GetDlgItem(dialog, sliderId), WM_KEYDOWN, VK_RIGHT, 0); }

// Fixture with a loaded image, so each dialog has something to adjust. A test scripts the operator
// through Run and then looks at the engine's filters and the modified flag.
class AdjustDialogs : public ViewerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the viewer that Load needs. The flag is
    // cleared last, so that a modified image in a test can only come from what the test itself
    // did. A failed load is fatal here and skips the test body.
    ViewerTest::SetUp();
    ASSERT_TRUE(Load(new MemoryImage(40, 30, CI_DT_RGB)));
    viewer->SetModified(FALSE);
  }
  OCHANDLE Engine() const { return viewer->GetViewEngine(); }
  // A stock filter added to the engine before a dialog runs.
  OCHANDLE AddFilter(const char* name) {
    // Engine methods are looked up by name on the object and then called with that same object as
    // first argument, hence the two Engine() calls.
    OCHANDLE filter = ocMethodAs<OcViewCreateStockFilterFn>(Engine(), "mCreateStockFilter")(Engine(), name);
    EXPECT_NE(filter, nullptr) << name;
    if (filter) {
      // Creating a filter does not put it into the engine; it has to be added as a second step
      // before FindFilter or a dialog can come across it.
      EXPECT_TRUE(ocMethodAs<OcViewObjectFn>(Engine(), "mAddFilter")(Engine(), filter));
    }
    return filter;
  }
  // Calls `member`, whose dialog `step` drives (it gets the dialog each
  // tick until it answers true); the member's result.
  LONG Run(DISPID member, const std::function<bool(HWND)>& step, bool expectShown = true) {
    // A result no dialog is expected to give, so that a command which never ran is not mistaken
    // for one that answered 0.
    LONG result = -9999;
    // The command blocks inside its modal loop until the dialog closes, so `step` has to run from
    // within that loop. Result and captured locals may be read only after this returns.
    const bool shown = DriveModal("an adjustment dialog", step, [&] { result = I4(member, {}); });
    EXPECT_EQ(shown, expectShown) << "DISPID " << member;
    return result;
  }
  // The two values come in the filter's order, not the dialog's: for the brightness and contrast
  // filter that is contrast first, then brightness.
  static std::pair<int, int> Params2(OCHANDLE filter) {
    std::int32_t a = -1, b = -1;
    ocMethodAs<OcFilterGetParam2Fn>(filter, "mGetParam")(filter, &a, &b);
    return {a, b};
  }
  // The same method name as in Params2, but cast to the signature with three outputs. The cast has
  // to match the filter's parameter count, so use this for the RGB and HSV filters only.
  static std::vector<int> Params3(OCHANDLE filter) {
    std::int32_t a = -1, b = -1, c = -1;
    ocMethodAs<OcFilterGetParam3Fn>(filter, "mGetParam")(filter, &a, &b, &c);
    return {a, b, c};
  }
  static int Threshold(OCHANDLE filter) {
    std::int32_t t = -1;
    ocMethodAs<OcFilterGetParam1Fn>(filter, "mGetParam")(filter, &t);
    return t;
  }
};

// Starts with no filter in the engine. The dialog makes one on opening, seen from inside the
// script, and Cancel takes it out again, answers 0 and leaves the image unmodified.
TEST_F(AdjustDialogs, BrightnessContrastMakesItsFilterForTheDialogAndCancelRemovesIt) {
  OCHANDLE during = nullptr;
  std::string brightness, contrast;
  std::pair<int, int> range;
  const LONG result = Run(dispid::kBxlDlgBrightnessContrast, [&](HWND dialog) {
    during = viewer->FindFilter(OC_STOCK_ADJUST_CB);
    brightness = ItemText(dialog, IDC_BRIGHTNESS_EDIT);
    contrast = ItemText(dialog, IDC_CONTRAST_EDIT);
    range = SliderRange(dialog, IDC_CONTRAST_SLIDER);
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(result, 0);
  // The handle is only compared with null, never used, because the filter has left the engine by
  // now.
  EXPECT_NE(during, nullptr) << "no filter while the dialog was open";
  EXPECT_EQ(brightness, "0");
  EXPECT_EQ(contrast, "0");
  EXPECT_EQ(range, std::make_pair(-100, 100));
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_ADJUST_CB), nullptr) << "Cancel left the neutral filter";
  EXPECT_FALSE(viewer->IsImageModified());
}

// The counterpart with a filter that was there before: Cancel must restore it rather than remove
// it. From (10, 20), typing brightness 50 and previewing gives (10, 50), and Cancel goes back to
// (10, 20).
TEST_F(AdjustDialogs, APreviewShowsAtOnceAndCancelPutsTheOldParametersBack) {
  OCHANDLE filter = AddFilter(OC_STOCK_ADJUST_CB);
  ocMethodAs<OcFilterSetParam2Fn>(filter, "mSetParam")(filter, 10, 20);  // contrast, brightness
  std::pair<int, int> previewed;
  int slider = 0;
  Run(dispid::kBxlDlgBrightnessContrast, [&](HWND dialog) {
    TypeInto(dialog, IDC_BRIGHTNESS_EDIT, "50");
    slider = SliderAt(dialog, IDC_BRIGHTNESS_SLIDER);
    PressButton(dialog, IDC_ADJUST_PREVIEW);
    previewed = Params2(filter);
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(slider, 50) << "the typed value did not move its trackbar";
  EXPECT_EQ(previewed, std::make_pair(10, 50));
  // Fatal on purpose: the parameters below are read through this handle, which must still belong
  // to a filter in the engine.
  ASSERT_EQ(viewer->FindFilter(OC_STOCK_ADJUST_CB), filter);
  EXPECT_EQ(Params2(filter), std::make_pair(10, 20));
  EXPECT_FALSE(viewer->IsImageModified());
}

// 150 is above the limit of 100. The message comes as soon as the text changes, and again when OK
// is pressed, which makes two boxes in all.
TEST_F(AdjustDialogs, AnEntryOutOfRangeShowsTheRangeMessageAndKeepsTheTrackbar) {
  suite_test::ScriptedMessageBoxes boxes;
  int slider = -1;
  std::string messages;
  Run(dispid::kBxlDlgBrightnessContrast, [&](HWND dialog) {
    TypeInto(dialog, IDC_BRIGHTNESS_EDIT, "150");
    slider = SliderAt(dialog, IDC_BRIGHTNESS_SLIDER);
    // Collected before OK is pressed, so the text compared below is that of the first box alone.
    for (const auto& box : boxes.boxes) messages += box.text;
    // OK does not pass the check either: the dialog stays.
    PressButton(dialog, IDOK);
    // PressButton sends its message, so OK has been fully handled here and a window that still
    // exists means that it was refused.
    EXPECT_TRUE(::IsWindow(dialog));
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(messages, "Please enter an integer between -100 and 100.");
  EXPECT_EQ(slider, 0);
  EXPECT_EQ(boxes.Count(), 2);
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_ADJUST_CB), nullptr);
}

// Zero in all three fields is the neutral setting, so OK removes even a filter that existed before
// the dialog. Its removal changes the picture, so unlike Cancel it marks the image as modified.
TEST_F(AdjustDialogs, RedGreenBlueZerosConfirmedRemoveTheFilterAndMarkTheImageModified) {
  OCHANDLE filter = AddFilter(OC_STOCK_ADJUST_RGB);
  ocMethodAs<OcFilterSetParam3Fn>(filter, "mSetParam")(filter, 5, -5, 7);
  std::vector<std::string> shown;
  const LONG result = Run(dispid::kBxlDlgRedGreenBlue, [&](HWND dialog) {
    for (int id : {IDC_RED_EDIT, IDC_GREEN_EDIT, IDC_BLUE_EDIT}) shown.push_back(ItemText(dialog, id));
    for (int id : {IDC_RED_EDIT, IDC_GREEN_EDIT, IDC_BLUE_EDIT}) TypeInto(dialog, id, "0");
    PostCommand(dialog, IDOK);
    return true;
  });
  EXPECT_NE(result, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "-5", "7"}));
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_ADJUST_RGB), nullptr);
  EXPECT_TRUE(viewer->IsImageModified());
}

// The same entries 1, -2 and 3 go into each dialog in the order of its fields. Only brightness and
// contrast swap on the way: brightness 1 and contrast -2 are read back as (-2, 1).
TEST_F(AdjustDialogs, ConfirmedValuesStayOnTheFilterInItsParameterOrder) {
  struct Case {
    DISPID member;
    const char* filterName;
    std::vector<int> edits;
    std::vector<int> expected;  // the filter's parameters after OK
  };
  const Case cases[] = {
      {dispid::kBxlDlgBrightnessContrast, OC_STOCK_ADJUST_CB, {IDC_BRIGHTNESS_EDIT, IDC_CONTRAST_EDIT}, {-2, 1}},
      {dispid::kBxlDlgHueSaturationValue, OC_STOCK_ADJUST_HSV, {IDC_HUE_EDIT, IDC_SATURATION_EDIT, IDC_VALUE_EDIT},
       {1, -2, 3}},
      {dispid::kBxlDlgRedGreenBlue, OC_STOCK_ADJUST_RGB, {IDC_RED_EDIT, IDC_GREEN_EDIT, IDC_BLUE_EDIT}, {1, -2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filterName);
    // Each confirmed case sets the flag, so without this reset the later cases would pass on what
    // the first one left behind.
    viewer->SetModified(FALSE);
    Run(c.member, [&](HWND dialog) {
      const char* typed[] = {"1", "-2", "3"};
      // Runs over the case's own fields, so the dialog with two edits leaves the third typed value
      // unused.
      for (std::size_t i = 0; i < c.edits.size(); ++i) TypeInto(dialog, c.edits[i], typed[i]);
      PostCommand(dialog, IDOK);
      return true;
    });
    OCHANDLE filter = viewer->FindFilter(c.filterName);
    ASSERT_NE(filter, nullptr);
    if (c.expected.size() == 2) {
      const auto p = Params2(filter);
      EXPECT_EQ((std::vector<int>{p.first, p.second}), c.expected);
    } else {
      EXPECT_EQ(Params3(filter), c.expected);
    }
    EXPECT_TRUE(viewer->IsImageModified());
  }
}

// The script needs two stages, since the keys of the second are queued and only take effect once
// the dialog's loop runs again. Brightness goes from 0 to 1 without Ctrl, then to 2 with it.
TEST_F(AdjustDialogs, MovingATrackbarWithCtrlHeldPreviewsAtOnceAndWithoutItNot) {
  OCHANDLE filter = nullptr;
  std::pair<int, int> plain{-1, -1}, withCtrl{-1, -1};
  std::string edit;
  int stage = 0;
  Run(dispid::kBxlDlgBrightnessContrast, [&](HWND dialog) {
    HWND slider = ::GetDlgItem(dialog, IDC_BRIGHTNESS_SLIDER);
    filter = viewer->FindFilter(OC_STOCK_ADJUST_CB);
    if (stage == 0) {
      StepRight(dialog, IDC_BRIGHTNESS_SLIDER);
      // Read right after a sent key, so the trackbar and its edit have already moved to 1 while
      // the filter must still hold (0, 0).
      plain = Params2(filter);
      edit = ItemText(dialog, IDC_BRIGHTNESS_EDIT);
      // Ctrl goes down as real input, then the trackbar steps on.
      ::PfPostInputMessage(slider, WM_KEYDOWN, VK_CONTROL, 0);
      ::PfPostInputMessage(slider, WM_KEYDOWN, VK_RIGHT, 0);
      ::PfPostInputMessage(slider, WM_KEYUP, VK_CONTROL, 0);
      // Returning false keeps the script alive and hands control back to the modal loop, which
      // must process the queued keys before there is anything to check.
      stage = 1;
      return false;
    }
    // Position 2 shows that the Right key has arrived; until then every tick just waits. The
    // filter is read before Cancel, which would remove it.
    if (SliderAt(dialog, IDC_BRIGHTNESS_SLIDER) != 2) return false;
    withCtrl = Params2(filter);
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(edit, "1") << "the edit did not follow its trackbar";
  EXPECT_EQ(plain, std::make_pair(0, 0)) << "a move without Ctrl changed the filter";
  EXPECT_EQ(withCtrl, std::make_pair(0, 2)) << "a move with Ctrl did not preview";
}

// A gamma value is 1 plus the position divided by 100, so the range 0 to 100 covers 1 to 2.
// Position 36 and one step right give 37, shown as 1.37. This command answers non-zero even after
// Cancel, unlike brightness and contrast.
TEST_F(AdjustDialogs, TheGammaTrackbarShowsHundredthsAboveOne) {
  std::string red, opened;
  std::pair<int, int> range;
  const LONG result = Run(dispid::kBxlDlgGamma, [&](HWND dialog) {
    opened = ItemText(dialog, IDC_RED_EDIT);
    range = SliderRange(dialog, IDC_RED_SLIDER);
    ::SendMessageA(::GetDlgItem(dialog, IDC_RED_SLIDER), TBM_SETPOS, TRUE, 36);
    // TBM_SETPOS moves the thumb without telling the parent. The key step does notify it, and that
    // is what makes the edit follow.
    StepRight(dialog, IDC_RED_SLIDER);
    red = ItemText(dialog, IDC_RED_EDIT);
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  EXPECT_NE(result, 0);
  EXPECT_EQ(opened, "1");
  EXPECT_EQ(range, std::make_pair(0, 100));
  EXPECT_EQ(red, "1.37");
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_GAMMA), nullptr) << "Cancel left the filter it made";
}

// Two runs on one filter: the first makes it and keeps it with OK, the second opens on the kept
// value and removes it through the delete box, which is confirmed with OK as well.
TEST_F(AdjustDialogs, GammaKeepsItsValuesOnOkAndItsDeleteBoxRemovesTheFilter) {
  Run(dispid::kBxlDlgGamma, [&](HWND dialog) {
    TypeInto(dialog, IDC_GREEN_EDIT, "1.5");
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GREEN_EDIT, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_GREEN_EDIT)));
    // 1.5 is 50 hundredths above 1. The kill-focus message sent above is what brings the typed
    // text to the trackbar.
    EXPECT_EQ(SliderAt(dialog, IDC_GREEN_SLIDER), 50);
    PostCommand(dialog, IDOK);
    return true;
  });
  OCHANDLE filter = viewer->FindFilter(OC_STOCK_GAMMA);
  ASSERT_NE(filter, nullptr);
  double r = 0, g = 0, b = 0;
  ocMethodAs<OcFilterGetGammaFn>(filter, "mGetParam")(filter, &r, &g, &b);
  EXPECT_DOUBLE_EQ(g, 1.5);
  EXPECT_TRUE(viewer->IsImageModified());
  Run(dispid::kBxlDlgGamma, [&](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, IDC_GREEN_EDIT), "1.5");
    ::CheckDlgButton(dialog, IDC_GAMMA_DELETE, BST_CHECKED);
    PostCommand(dialog, IDOK);
    return true;
  });
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_GAMMA), nullptr);
}

// 2.5 is above the limit of 2. Here the check runs on Preview and not while typing, so exactly one
// box appears, and the trackbar stays at 0, the position of gamma 1.
TEST_F(AdjustDialogs, GammaOutOfRangeShowsTheRealRangeMessage) {
  suite_test::ScriptedMessageBoxes boxes;
  Run(dispid::kBxlDlgGamma, [&](HWND dialog) {
    TypeInto(dialog, IDC_BLUE_EDIT, "2.5");
    PressButton(dialog, IDC_ADJUST_PREVIEW);
    EXPECT_EQ(SliderAt(dialog, IDC_BLUE_SLIDER), 0);
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  std::string all;
  for (const auto& box : boxes.boxes) all += box.text + "|";
  // All texts are joined first so that a wrong count reports what was shown. The assertion also
  // guards the index into the list below.
  ASSERT_EQ(boxes.Count(), 1) << all;
  EXPECT_EQ(boxes.boxes[0].text, "Please enter a number between 1 and 2.");
}

// With no filter beforehand the dialog shows the default of 127 in both edit and trackbar, and
// Cancel leaves the engine without one.
TEST_F(AdjustDialogs, ThresholdOpensAtTheFiltersDefaultAndCancelLeavesNoFilter) {
  std::string opened;
  int slider = -1;
  const LONG result = Run(dispid::kBxlDlgThreshold, [&](HWND dialog) {
    opened = ItemText(dialog, IDC_THRESHOLD_EDIT);
    slider = SliderAt(dialog, IDC_THRESHOLD_SLIDER);
    EXPECT_FALSE(::IsDlgButtonChecked(dialog, IDC_FILTER_DISABLE));
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(opened, "127");
  EXPECT_EQ(slider, 127);
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_THRESHOLD), nullptr);
  EXPECT_FALSE(viewer->IsImageModified());
}

// Three runs on one existing filter: a preview of 30 that Cancel takes back to 100, a confirmed
// 200, and the disable box confirmed with OK, which takes the filter out.
TEST_F(AdjustDialogs, ThresholdKeepsAnOldFilterOnCancelAndItsDisableBoxRemovesIt) {
  OCHANDLE filter = AddFilter(OC_STOCK_THRESHOLD);
  ocMethodAs<OcFilterSetParam1Fn>(filter, "mSetParam")(filter, 100);
  Run(dispid::kBxlDlgThreshold, [&](HWND dialog) {
    TypeInto(dialog, IDC_THRESHOLD_EDIT, "30");
    PressButton(dialog, IDC_ADJUST_PREVIEW);
    EXPECT_EQ(Threshold(filter), 30);
    PostCommand(dialog, IDCANCEL);
    return true;
  });
  ASSERT_EQ(viewer->FindFilter(OC_STOCK_THRESHOLD), filter);
  EXPECT_EQ(Threshold(filter), 100);
  Run(dispid::kBxlDlgThreshold, [&](HWND dialog) {
    TypeInto(dialog, IDC_THRESHOLD_EDIT, "200");
    PostCommand(dialog, IDOK);
    return true;
  });
  // Still read through the first handle: OK changes the existing filter in place instead of
  // replacing it.
  EXPECT_EQ(Threshold(filter), 200);
  EXPECT_TRUE(viewer->IsImageModified());
  Run(dispid::kBxlDlgThreshold, [&](HWND dialog) {
    ::CheckDlgButton(dialog, IDC_FILTER_DISABLE, BST_CHECKED);
    PostCommand(dialog, IDOK);
    return true;
  });
  EXPECT_EQ(viewer->FindFilter(OC_STOCK_THRESHOLD), nullptr);
}

// Confirming this dialog answers non-zero, yet no filter appears and the image stays unmodified.
// It has no Preview button either.
TEST_F(AdjustDialogs, TheScaleDialogOpensAtOneAndChangesNothing) {
  std::string opened;
  const LONG result = Run(dispid::kBxlDlgScale, [&](HWND dialog) {
    opened = ItemText(dialog, IDC_SCALE_EDIT);
    EXPECT_EQ(::GetDlgItem(dialog, IDC_ADJUST_PREVIEW), nullptr);
    EXPECT_EQ(SliderRange(dialog, IDC_SCALE_SLIDER), std::make_pair(0, 100));
    PostCommand(dialog, IDOK);
    return true;
  });
  EXPECT_NE(result, 0);
  EXPECT_EQ(opened, "1");
  // Index 0 asks for the first filter, so null means that the engine holds none.
  EXPECT_EQ(viewer->GetViewEngine() ? ocMethodAs<OcViewGetFilterFn>(Engine(), "mGetFilter")(Engine(), 0) : nullptr,
            nullptr);
  EXPECT_FALSE(viewer->IsImageModified());
}

// One run per dialog, each closed with Cancel so that it leaves no change for the next picture.
// The number in a file name tells the dialogs apart.
TEST_F(AdjustDialogs, ThePicturesOfTheDialogs) {
  struct Case {
    DISPID member;
    const char* png;
  };
  for (const Case& c : {Case{dispid::kBxlDlgBrightnessContrast, "dialog-215-brightness-contrast.png"},
                        Case{dispid::kBxlDlgHueSaturationValue, "dialog-216-hue-saturation-value.png"},
                        Case{dispid::kBxlDlgRedGreenBlue, "dialog-217-red-green-blue.png"},
                        Case{dispid::kBxlDlgThreshold, "dialog-218-threshold.png"},
                        Case{dispid::kBxlDlgScale, "dialog-219-scale.png"},
                        Case{dispid::kBxlDlgGamma, "dialog-228-gamma.png"}}) {
    SCOPED_TRACE(c.png);
    Run(c.member, [&](HWND dialog) {
      const WindowPictureFacts facts = SaveWindowPicture(dialog, c.png);
      EXPECT_TRUE(facts.taken);
      EXPECT_TRUE(facts.saved) << facts.path;
      // A window that was never painted would have hardly any colours, so more than two is taken
      // as proof that something was drawn.
      EXPECT_GT(facts.colours, 2) << "blank";
      PostCommand(dialog, IDCANCEL);
      return true;
    });
  }
}

// Adds no set-up of its own, so unlike in the fixture above no image gets loaded.
class AdjustDialogsWithoutImage : public ViewerTest {};

TEST_F(AdjustDialogsWithoutImage, GammaAndThresholdNeedAnImageAndTheOthersAnEngine) {
  for (DISPID member : {dispid::kBxlDlgGamma, dispid::kBxlDlgThreshold, dispid::kBxlDlgBrightnessContrast,
                        dispid::kBxlDlgHueSaturationValue, dispid::kBxlDlgRedGreenBlue}) {
    SCOPED_TRACE(member);
    bool shown = false;
    LONG result = -9999;
    // Calls DriveModal directly, as Run cancels nothing by itself. An unexpected dialog has to be
    // closed here, or the command would never return and the test would hang instead of failing.
    DriveModal(
        "no dialog without an image",
        [&](HWND active) {
          // While no dialog is open the host's frame is the active window; any other window counts
          // as a dialog that should not have appeared.
          if (active == host->frame.m_hWnd) return false;
          shown = true;
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          return true;
        },
        [&] { result = I4(member, {}); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(result, 0);
  }
  EXPECT_FALSE(viewer->IsImageModified());
}

}  // namespace
