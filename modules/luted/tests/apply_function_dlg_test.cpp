// The apply-function dialog with a recording owner that, as the LUT editor
// does, asks the dialog to close when the edit is applied or ended: the
// slider and the edit preview each new value once, text out of range changes
// nothing, OK checks the text before applying, Cancel withdraws and notifies
// once, and the dialog is deleted once after its handler returned. With the
// tooltip's show-now tool and the memory surface.
#include "dialogs/apply_function_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bounded_wait.h"
#include "dialog_test_support.h"
#include "dialogs/lut_tooltip.h"
#include "dialogs/luted_dialog_resource.h"
#include "dialogs/memory_dc.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "scripted_message_boxes.h"
#include "test_windows.h"
#include "window_picture.h"

using namespace luted_test;

namespace {

// Records every call of the dialog; ending the edit asks the dialog to
// close, as the LUT editor does.
class RecordingOwner : public IApplyFunctionOwner {
 public:
  // Set by Open and cleared in OnApplyDialogGone, so a non-null value means that the dialog object
  // still exists. The closing requests below are skipped while it is null.
  CApplyFunctionDlg* dialog = nullptr;
  std::vector<double> previews;
  int applied = 0;
  std::vector<int> modes;
  std::vector<int> changes;
  int gone = 0;

  void SetParameter(double value) override { previews.push_back(value); }
  void ApplyEdit() override {
    ++applied;
    if (dialog) dialog->RequestClose();
  }
  void SetEditMode(int mode) override {
    modes.push_back(mode);
    // Mode 0 is the one that ends the edit; another mode is only recorded and leaves the dialog
    // open.
    if (mode == 0 && dialog) dialog->RequestClose();
  }
  void OnLutChanged(LutChangeKind what) override { changes.push_back(what); }
  void OnApplyDialogGone(CApplyFunctionDlg* closed) override {
    // The comparison has to come before the pointer is cleared, otherwise a notification from a
    // wrong dialog could not be told apart.
    EXPECT_EQ(closed, dialog);
    ++gone;
    dialog = nullptr;
  }
};

class ApplyFunction : public ::testing::Test {
 protected:
  void Open(ApplyFunctionKind kind) {
    // The fixture never deletes this object. Destroying the window ends it, and the owner learns
    // of that through OnApplyDialogGone.
    owner.dialog = new CApplyFunctionDlg(&owner);
    ASSERT_TRUE(owner.dialog->CreateFor(kind));
    owner.dialog->ShowWindow(SW_SHOW);
    hwnd = owner.dialog->m_hWnd;
  }
  void TearDown() override {
    // Covers the tests that finish with the dialog still open. The check after it proves that
    // destroying the window reached the owner, which is what sets the pointer to null.
    if (owner.dialog) owner.dialog->DestroyWindow();
    EXPECT_EQ(owner.dialog, nullptr);
  }
  int SliderPosition() const {
    return static_cast<int>(::SendMessageA(::GetDlgItem(hwnd, IDC_APPLY_SLIDER), TBM_GETPOS, 0, 0));
  }
  // TBM_SETPOS moves the thumb without telling the parent, so the scroll message that a drag would
  // produce is sent by hand. It carries the position in the high word and the slider's handle in
  // lParam.
  void MoveSlider(int position) {
    HWND slider = ::GetDlgItem(hwnd, IDC_APPLY_SLIDER);
    ::SendMessageA(slider, TBM_SETPOS, TRUE, position);
    ::SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
  }

  RecordingOwner owner;
  HWND hwnd = nullptr;
};

}  // namespace

TEST_F(ApplyFunction, EachKindOpensWithItsRangeAndValue) {
  // The slider holds whole numbers only, so the minor kind counts in thousandths: position 750
  // stands for the text 0.750. The other two kinds show the position itself.
  const struct {
    ApplyFunctionKind kind;
    int rangeMin, rangeMax, position;
    const char* text;
    int group;  // the id of the group box
    const char* caption;
  } cases[] = {
      {kApplySimilar, 0, 100, 20, "20", 201, "色距離(%)"},
      {kApplyExplode, 1, 63, 10, "10", 224, "色数"},
      {kApplyMinor, 0, 1000, 750, "0.750", 234, "ﾏｲﾅｰ ﾊﾟｰｾﾝﾃｲｼﾞ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Open(c.kind);
    HWND group = ::GetDlgItem(hwnd, c.group);
    ASSERT_NE(group, nullptr) << "group box " << c.group;
    // Button types are values in the low style bits and not separate flags, so the type is masked
    // out and compared as a whole.
    EXPECT_EQ(::GetWindowLongA(group, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
    EXPECT_EQ(ItemText(hwnd, c.group), c.caption);
    HWND slider = ::GetDlgItem(hwnd, IDC_APPLY_SLIDER);
    EXPECT_EQ(::SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), c.rangeMin);
    EXPECT_EQ(::SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), c.rangeMax);
    EXPECT_EQ(SliderPosition(), c.position);
    EXPECT_EQ(ItemText(hwnd, IDC_APPLY_EDIT), c.text);
    EXPECT_TRUE(owner.previews.empty()) << "opening previews nothing";
    // Each kind needs a dialog of its own. The destruction clears owner.dialog for the next Open,
    // and the counter is reset so that one notification per round can be checked.
    owner.dialog->DestroyWindow();
    EXPECT_EQ(owner.gone, 1);
    owner.gone = 0;
  }
}

TEST_F(ApplyFunction, TheMinorSliderAt250ShowsTheTextAndPreviewsOnce) {
  Open(kApplyMinor);
  MoveSlider(250);
  EXPECT_EQ(ItemText(hwnd, IDC_APPLY_EDIT), "0.250");
  // Position 250 of 1000 gives 0.25, which a double holds exactly, so comparing without a
  // tolerance is sound.
  EXPECT_EQ(owner.previews, std::vector<double>{0.25});
  MoveSlider(250);
  EXPECT_EQ(owner.previews.size(), 1u) << "the same position again previews nothing";
}

TEST_F(ApplyFunction, TypedTextPreviewsOnlyNewValuesInsideTheRange) {
  Open(kApplyExplode);
  // The steps share one dialog and build on each other. 64 and 0 leave the slider at its opening
  // 10, 12 previews once although typed twice, abc changes nothing, and 63 shows that the maximum
  // itself is allowed.
  const struct {
    const char* text;
    int position;     // the slider afterwards
    size_t previews;  // previews so far
  } steps[] = {
      {"64", 10, 0},                  // above the maximum 63
      {"0", 10, 0},                   // below the minimum 1
      {"12", 12, 1},  {"12", 12, 1},  // the value already previewed
      {"abc", 12, 1}, {"63", 63, 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    TypeText(hwnd, IDC_APPLY_EDIT, step.text);
    EXPECT_EQ(SliderPosition(), step.position);
    EXPECT_EQ(owner.previews.size(), step.previews);
  }
  EXPECT_EQ(owner.previews, (std::vector<double>{12, 63}));
}

TEST_F(ApplyFunction, LeavingTheEditMovesTheSliderToItsNumber) {
  Open(kApplySimilar);
  ::SetDlgItemTextA(hwnd, IDC_APPLY_EDIT, "45");
  LeaveEdit(hwnd, IDC_APPLY_EDIT);
  // This kind opens at 20, so 45 can only have come from the text.
  EXPECT_EQ(SliderPosition(), 45);
}

TEST_F(ApplyFunction, CancelWithdrawsNotifiesOnceAndTheDialogIsDeletedAfterItsHandler) {
  Open(kApplySimilar);
  TypeText(hwnd, IDC_APPLY_EDIT, "30");
  TypeText(hwnd, IDC_APPLY_EDIT, "40");
  ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // RequestClose is called from inside the dialog's own handler. Deleting the object there would
  // leave the handler running on freed memory, so it is only marked finished and goes away once
  // messages are pumped.
  EXPECT_EQ(owner.gone, 0) << "still alive when the handler returns";
  EXPECT_TRUE(owner.dialog && owner.dialog->m_finished);
  ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // a second press
  ASSERT_TRUE(suite_test::WaitUntil("the dialog's deletion", [&] {
    DrainWindowMessages();
    return owner.gone > 0;
  }));
  // A further round of messages gives a second notification the chance to arrive before the counts
  // are checked.
  DrainWindowMessages();
  // Two previews and two presses still lead to a single withdrawal, because the second press meets
  // a dialog that is already finished.
  EXPECT_EQ(owner.modes, std::vector<int>{0});
  EXPECT_EQ(owner.changes, std::vector<int>{2});
  EXPECT_EQ(owner.applied, 0);
  EXPECT_EQ(owner.gone, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(ApplyFunction, OkChecksTheTextFirstAndAppliesOnlyAValidValue) {
  Open(kApplyExplode);
  suite_test::ScriptedMessageBoxes boxes;
  // One text that is no number, one just above the maximum 63 and one just below the minimum 1.
  for (const char* bad : {"abc", "64", "0"}) {
    SCOPED_TRACE(bad);
    ::SetDlgItemTextA(hwnd, IDC_APPLY_EDIT, bad);
    ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // A deletion that was wrongly requested would only happen while messages are pumped, so the
    // check for the open window comes after this.
    DrainWindowMessages();
    EXPECT_EQ(owner.applied, 0) << "nothing is applied before the text passed";
    EXPECT_TRUE(::IsWindow(hwnd)) << "the dialog stays open";
  }
  EXPECT_EQ(boxes.Count(), 3) << "each refused text gets the framework's message";

  TypeText(hwnd, IDC_APPLY_EDIT, "12");
  ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(owner.applied, 1);
  ASSERT_TRUE(suite_test::WaitUntil("the dialog's deletion", [&] {
    DrainWindowMessages();
    return owner.gone > 0;
  }));
  EXPECT_EQ(owner.gone, 1) << "deleted once";
  // On this path the closing request comes from ApplyEdit, so the edit mode is never set to 0.
  EXPECT_TRUE(owner.modes.empty()) << "OK does not withdraw";
  EXPECT_EQ(boxes.Count(), 3);
}

TEST_F(ApplyFunction, PictureOfTheMinorPercentageDialog) {
  Open(kApplyMinor);
  MoveSlider(250);
  const WindowPictureFacts facts = SaveWindowPicture(hwnd, "luted-apply-minor-206.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  // A blank picture would have one or two colours, so a third shows that controls were drawn.
  EXPECT_GT(facts.colours, 2);
}

TEST(LutToolTip, AShowNowToolComesUpAtOnceWithItsText) {
  // The test moves this clock itself, so the tip's delay passes without real waiting.
  PfManualClock clock;
  HWND parent = MakeParentWindow(300, 200);
  CWnd view;
  ASSERT_TRUE(view.Attach(MakeChildWindow(parent, nullptr, 10, 0, 0, 300, 200)));
  CLutToolTip tip;
  ASSERT_TRUE(tip.Create(&view));
  EXPECT_EQ(tip.SendMessage(TTM_GETDELAYTIME, TTDT_INITIAL, 0), static_cast<LRESULT>(CLutToolTip::kDelayMs));
  ASSERT_TRUE(tip.AddRectTool(&view, "column 7", RECT{40, 20, 60, 180}, 7, TRUE));
  clock.Advance(CLutToolTip::kDelayMs);
  DrainWindowMessages();
  char shown[64] = {};
  EXPECT_GT(PfTooltipShownText(tip.m_hWnd, shown, sizeof shown), 0);
  EXPECT_STREQ(shown, "column 7");
  EXPECT_TRUE(tip.OnSetCursor(&tip, HTCLIENT, WM_MOUSEMOVE)) << "the tip never sets the cursor";

  // A window tool, held by the window's parent, with a text of this module.
  CWnd parentWnd;
  ASSERT_TRUE(parentWnd.Attach(parent));
  ASSERT_TRUE(tip.AddWindowTool(&view, MAKEINTRESOURCEA(IDS_IMPORT_RED)));
  CString text;
  // A window tool is identified by its parent together with the window's own handle as the id,
  // unlike the rectangle tool above, which has the number 7.
  tip.GetText(text, &parentWnd, reinterpret_cast<UINT_PTR>(view.m_hWnd));
  EXPECT_STREQ(text, "Red");
  parentWnd.Detach();
  // The tip goes first, while its windows still exist. The wrappers let go of their handles before
  // the parent is destroyed, which takes the child window with it.
  tip.DestroyWindow();
  view.Detach();
  ::DestroyWindow(parent);
}

TEST(LutMemoryDC, ASurfaceIsA32BitBottomUpBitmapOfTheGivenSize) {
  HWND window = MakeParentWindow(120, 80);
  CWnd wrapper;
  ASSERT_TRUE(wrapper.Attach(window));
  {
    CMemoryDC surface(&wrapper, 120, 80);
    ASSERT_NE(surface.GetSafeHdc(), nullptr);
    ASSERT_NE(surface.Bitmap(), nullptr);
    EXPECT_EQ(surface.m_hAttribDC, surface.m_hDC) << "every call acts on the memory DC";
    // One pixel high, so only the top row turns red and the rows below show what the surface held
    // before.
    const RECT top{0, 0, 120, 1};
    surface.FillSolidRect(&top, RGB(255, 0, 0));
    // Bottom-up rows: the top row of the picture is the last row in memory.
    const auto* pixels = static_cast<const std::uint32_t*>(surface.Bits());
    // The last of 80 rows starts at 79 * 120 = 9480. A bitmap pixel keeps red in bits 16 to 23,
    // whereas RGB() puts it in the lowest byte; the mask drops the unused top byte.
    EXPECT_EQ(pixels[79 * 120] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0u);
  }
  CMemoryDC empty(&wrapper, 0, 0);
  EXPECT_EQ(empty.Bitmap(), nullptr) << "no size, no bitmap";
  wrapper.Detach();
  ::DestroyWindow(window);
}
