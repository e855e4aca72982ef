// The brightness, saturation and balance dialog offscreen: what it opens
// with, sliders and edits following each other, the defaults, Apply to the
// parent, OK and Cancel, and its picture.
#include "brightness_dlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brightness_dlg_resource.h"
#include "pf/controls.h"
#include "tone_dialog_parent.h"
#include "window_picture.h"

namespace {

// The colour page: records what Apply sends and the red balance it reads
// then.
class BrightnessPage : public tone_dialog_test::ReportRecorder {
 public:
  BrightnessPage() : ReportRecorder(kBrightnessApplied) {
    // The balance is copied while the report is being handled, so `red` shows what the dialog held
    // at Apply and not what it holds later.
    onReport = [this](LPARAM lParam) { red = Sender<CBrightnessDlg>(lParam)->m_red; };
  }
  int red = 0;
};

// Ties an edit and its slider to the dialog member they stand for; the pointer to member lets one
// loop set and read all five.
struct Correction {
  int edit;
  int slider;
  std::int32_t CBrightnessDlg::*member;
};

// The order matters: the lists passed to Open and returned by Members follow it, as brightness,
// saturation, red, green, blue.
const std::vector<Correction> kCorrections = {
    {IDC_BRIGHTNESS_EDIT, IDC_BRIGHTNESS_SLIDER, &CBrightnessDlg::m_brightness},
    {IDC_SATURATION_EDIT, IDC_SATURATION_SLIDER, &CBrightnessDlg::m_saturation},
    {IDC_RED_BALANCE_EDIT, IDC_RED_BALANCE_SLIDER, &CBrightnessDlg::m_red},
    {IDC_GREEN_BALANCE_EDIT, IDC_GREEN_BALANCE_SLIDER, &CBrightnessDlg::m_green},
    {IDC_BLUE_BALANCE_EDIT, IDC_BLUE_BALANCE_SLIDER, &CBrightnessDlg::m_blue},
};

class BrightnessDialog : public ::testing::Test {
 protected:
  // `values` must hold one entry for each row of kCorrections. The members are set before Create,
  // because the controls are expected to open with them.
  CBrightnessDlg& Open(std::vector<int> values) {
    dialog = std::make_unique<CBrightnessDlg>(&page);
    for (std::size_t i = 0; i < kCorrections.size(); ++i) (*dialog).*kCorrections[i].member = values[i];
    EXPECT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
    SettleWindows();
    return *dialog;
  }
  int SliderPos(int id) { return static_cast<int>(::SendMessageA(::GetDlgItem(dialog->m_hWnd, id), TBM_GETPOS, 0, 0)); }
  std::string Text(int id) {
    char text[32] = {};
    ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
    return text;
  }
  void MoveSlider(int id, int position) {
    const HWND slider = ::GetDlgItem(dialog->m_hWnd, id);
    ::SendMessageA(slider, TBM_SETPOS, TRUE, position);
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message that a user's
    // drag would cause is sent by hand.
    dialog->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
  }
  void Press(int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::vector<int> Members() {
    std::vector<int> values;
    for (const Correction& c : kCorrections) values.push_back((*dialog).*c.member);
    return values;
  }

  // Declared before the dialog and therefore destroyed after it, since the dialog is given a
  // pointer to this page.
  BrightnessPage page;
  std::unique_ptr<CBrightnessDlg> dialog;
};

TEST_F(BrightnessDialog, OpensWithEachValueInItsEditAndSlider) {
  // Both ends of the range are included, and the values all differ, so a mixed-up pair of controls
  // would show.
  const std::vector<int> values{10, -20, 100, -100, 0};
  Open(values);
  for (std::size_t i = 0; i < kCorrections.size(); ++i) {
    EXPECT_EQ(Text(kCorrections[i].edit), std::to_string(values[i])) << i;
    EXPECT_EQ(SliderPos(kCorrections[i].slider), values[i]) << i;
  }
}

TEST_F(BrightnessDialog, ASliderMoveShowsItsValueAndOkReadsTheSliders) {
  Open({0, 0, 0, 0, 0});
  for (std::size_t i = 0; i < kCorrections.size(); ++i) {
    // Gives -70, -40, -10, 20 and 50, a different position for each slider, which is the list
    // expected in the members after OK.
    const int position = static_cast<int>(i) * 30 - 70;
    MoveSlider(kCorrections[i].slider, position);
    EXPECT_EQ(Text(kCorrections[i].edit), std::to_string(position)) << i;
  }
  Press(IDOK);
  EXPECT_EQ(Members(), (std::vector<int>{-70, -40, -10, 20, 50}));
}

// A text for the saturation edit and the slider position expected from it.
struct TypedValue {
  const char* text;
  int slider;
};

class BrightnessTyped : public BrightnessDialog, public ::testing::WithParamInterface<TypedValue> {};

TEST_P(BrightnessTyped, MovesTheSliderWithinItsRange) {
  // Everything starts at 5, so an expected 5 below means that the text was not taken.
  Open({5, 5, 5, 5, 5});
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_SATURATION_EDIT, GetParam().text);
  EXPECT_EQ(SliderPos(IDC_SATURATION_SLIDER), GetParam().slider) << GetParam().text;
  Press(IDOK);
  EXPECT_EQ(dialog->m_saturation, GetParam().slider);
}

// 150 is held at the upper end, 100. A lone minus, an empty text and "4x" are not whole numbers
// and leave the slider where it was.
INSTANTIATE_TEST_SUITE_P(Texts, BrightnessTyped,
                         ::testing::Values(TypedValue{"150", 100}, TypedValue{"-99", -99}, TypedValue{"42", 42},
                                           TypedValue{"-", 5}, TypedValue{"", 5}, TypedValue{"4x", 5}));

TEST_F(BrightnessDialog, TheEditTakesAtMostThreeCharacters) {
  Open({0, 0, 0, 0, 0});
  const HWND edit = ::GetDlgItem(dialog->m_hWnd, IDC_RED_BALANCE_EDIT);
  // The limit applies to typing and not to text set by the program, so the edit can still show the
  // four characters of -100 when the slider gets there.
  EXPECT_EQ(::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 3);
  MoveSlider(IDC_RED_BALANCE_SLIDER, -100);
  EXPECT_EQ(Text(IDC_RED_BALANCE_EDIT), "-100") << "the slider reaches -100";
}

TEST_F(BrightnessDialog, DefaultsSetAllFiveToZero) {
  Open({10, 20, 30, 40, 50});
  Press(IDC_BRIGHTNESS_DEFAULTS);
  // The members are already 0 here, before OK has been pressed.
  EXPECT_EQ(Members(), (std::vector<int>{0, 0, 0, 0, 0}));
  for (const Correction& c : kCorrections) {
    EXPECT_EQ(SliderPos(c.slider), 0);
    EXPECT_EQ(Text(c.edit), "0");
  }
}

TEST_F(BrightnessDialog, ApplyThenCancelKeepsTheAppliedValues) {
  Open({0, 0, 0, 0, 0});
  MoveSlider(IDC_RED_BALANCE_SLIDER, 100);
  Press(IDC_BRIGHTNESS_APPLY);
  // Must be an ASSERT: the next line reads the first entry, which would not exist if nothing had
  // been sent.
  ASSERT_EQ(page.applied.size(), 1u);
  EXPECT_EQ(BrightnessPage::Sender<CBrightnessDlg>(page.applied[0]), dialog.get());
  EXPECT_EQ(page.red, 100);
  // Gives Cancel an unapplied -30 to drop, so that the 100 below can only come from Apply.
  MoveSlider(IDC_RED_BALANCE_SLIDER, -30);
  Press(IDCANCEL);
  EXPECT_EQ(dialog->m_red, 100);
}

TEST_F(BrightnessDialog, Picture) {
  Open({25, -40, 60, 0, -75});
  const WindowPictureFacts facts = SaveWindowPicture(dialog->m_hWnd, "scan-brightness.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  // A blank window would have one or two colours, so more than two means that controls were drawn.
  EXPECT_GT(facts.colours, 2);
}

}  // namespace
