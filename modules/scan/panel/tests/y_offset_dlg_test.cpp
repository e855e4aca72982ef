// The Y offset dialog: the range, decimals, step and label of each unit, the
// value it opens with and the value OK gives back, and its picture.
#include <gtest/gtest.h>

#include <string>

#include "length_units.h"
#include "paper_dialogs_resource.h"
#include "pf/controls.h"
#include "window_picture.h"
#include "y_offset_dlg.h"

namespace {

// Text of 64 characters or more is cut to fit the buffer, and the result stays empty when the
// control has no text.
std::string ItemText(HWND dialog, int id) {
  char text[64] = "";
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// One row per unit: `given` is set before the dialog opens and may lie outside 0 to `maximum`;
// `shown` is the text expected after clamping and rounding to `digits`.
struct UnitCase {
  int unit;
  double maximum;
  int digits;
  double step;
  double given;
  const char* shown;
};

class YOffsetDialog : public ::testing::TestWithParam<UnitCase> {};

TEST_P(YOffsetDialog, OffersTheRangeOfItsUnitAndGivesBackTheClampedValue) {
  const UnitCase& c = GetParam();
  CYOffsetDlg dialog(nullptr, c.unit);
  // Set before Create, since the edit field is checked as it opens: 12.4 mm shows "12", 9.0 inches
  // is clamped to "4.0" and -3.0 scanner units to "0.00".
  dialog.SetYOffsetValue(c.given);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.Edit().GetMin(), 0.0);
  EXPECT_DOUBLE_EQ(dialog.Edit().GetMax(), c.maximum);
  EXPECT_EQ(dialog.Edit().GetNumberOfDigits(), c.digits);
  EXPECT_DOUBLE_EQ(dialog.Spin().GetMax(), c.maximum);
  EXPECT_EQ(dialog.Spin().GetNumberOfDigits(), c.digits);
  EXPECT_DOUBLE_EQ(dialog.Spin().GetStepFactor(), c.step);
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_Y_OFFSET_EDIT), c.shown);
  // InsertUnitName fills the "%s", so the expected label follows the unit's name instead of a
  // fixed text.
  CString name = "%s";
  CLengthUnits().InsertUnitName(name, c.unit);
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_Y_OFFSET_UNIT), std::string(name));

  // A typed value beyond the range comes back as the maximum.
  ::SetDlgItemTextA(dialog.m_hWnd, IDC_Y_OFFSET_EDIT, "999");
  // SendMessage returns only once the click is handled, so the value can be read straight after;
  // 999 exceeds all three maxima (100, 4 and 1).
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_DOUBLE_EQ(dialog.GetYOffsetValue(), c.maximum);
  dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Units, YOffsetDialog,
                         ::testing::Values(UnitCase{kUnitMillimetre, 100.0, 0, 1.0, 12.4, "12"},
                                           UnitCase{kUnitInch, 4.0, 1, 0.1, 9.0, "4.0"},
                                           UnitCase{kUnitScannerUnits, 1.0, 2, 0.1, -3.0, "0.00"}));

// 2.5 lies within 0 to 4 inches and has one decimal, so neither clamping nor rounding may change
// it.
TEST(YOffsetDialogValue, OkTakesTheTypedValue) {
  CYOffsetDlg dialog(nullptr, kUnitInch);
  ASSERT_TRUE(dialog.Create());
  ::SetDlgItemTextA(dialog.m_hWnd, IDC_Y_OFFSET_EDIT, "2.5");
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_DOUBLE_EQ(dialog.GetYOffsetValue(), 2.5);
  dialog.DestroyWindow();
  // 7 is none of the three units, whose maxima are all above zero; such a unit gets an empty
  // range.
  EXPECT_EQ(CYOffsetDlg::MaximumFor(7), 0.0);
}

TEST(YOffsetDialogPicture, InMillimetres) {
  CYOffsetDlg dialog(nullptr, kUnitMillimetre);
  dialog.SetYOffsetValue(15.0);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "scan-y-offset-808.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the picture is blank";
  dialog.DestroyWindow();
}

}  // namespace
