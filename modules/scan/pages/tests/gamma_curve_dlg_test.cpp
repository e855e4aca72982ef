// The gamma curve dialog offscreen: what it opens with, double clicks and
// drags on the graph, the curve buttons, the gamma edit, Apply to the parent
// and OK, and its picture with an S-curve.
#include "gamma_curve_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "gamma_curve_resource.h"
#include "pf/controls.h"
#include "tone_dialog_parent.h"
#include "window_picture.h"

namespace {

// For each channel, C is followed by the channel and mode digits, G by the channel digit and the
// gamma in hundredths, and each P by the channel digit and three digits each for x and y. P0255255
// is thus the point (255, 255) of channel 0, and G0100 a gamma of 1.00.
constexpr const char* kToneIdentityText = "C00G0100P0000000P0255255C10G1100P1000000P1255255C20G2100P2000000P2255255";

// The parent window: records what Apply sends.
class ApplyRecorder : public tone_dialog_test::ReportRecorder {
 public:
  ApplyRecorder() : ReportRecorder(kGammaCurveApplied) {}
};

class GammaCurveDialog : public ::testing::Test {
 protected:
  CGammaCurveDlg& Open(const char* text, BOOL single = FALSE) {
    dialog = std::make_unique<CGammaCurveDlg>(&parent, single, text);
    EXPECT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
    SettleWindows();
    return *dialog;
  }
  // Releases the mouse capture first, so that a drag left unfinished by a failed test cannot reach
  // into the next one, and destroys the dialog while its parent still exists.
  void TearDown() override {
    ::ReleaseCapture();
    dialog.reset();
  }
  // BM_CLICK goes through the button itself, so a check box changes its state as well as notifying
  // the dialog.
  void Click(int id) { ::SendMessageA(::GetDlgItem(dialog->m_hWnd, id), BM_CLICK, 0, 0); }
  bool Checked(int id) { return ::IsDlgButtonChecked(dialog->m_hWnd, id) == BST_CHECKED; }
  bool Visible(int id) { return ::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, id)) != FALSE; }
  std::string Text(int id) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
    return text;
  }
  // Takes curve levels from 0 to 255 and has the dialog convert them to the graph's window
  // coordinates, so tests do not depend on the graph's size.
  void DoubleClickGraph(int x, int y) {
    const CPoint at = dialog->GraphToWindow(x, y);
    dialog->Graph().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }
  // Drags a point window to `to` in the graph's window coordinates.
  void Drag(CCurvePointWnd* point, CPoint to) {
    // The mouse messages use the point window's own coordinates. Pressing at (3, 3) and moving by
    // the distance from the old centre to `to` puts the centre exactly there, unless the dialog
    // stops it earlier.
    const CPoint center = point->GetCenter();
    point->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    point->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3 + to.x - center.x, 3 + to.y - center.y));
    point->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }

  ApplyRecorder parent;
  std::unique_ptr<CGammaCurveDlg> dialog;
};

TEST_F(GammaCurveDialog, OpensWithAllChannelsCheckedAndIdenticalIdentityCurves) {
  CGammaCurveDlg& d = Open(kToneIdentityText);
  for (int id : {IDC_GAMMA_RED, IDC_GAMMA_GREEN, IDC_GAMMA_BLUE, IDC_GAMMA_IDENTICAL, IDC_GAMMA_RED_STRAIGHT})
    EXPECT_TRUE(Checked(id)) << id;
  EXPECT_DOUBLE_EQ(d.Gamma(), 1.0);
  EXPECT_EQ(Text(IDC_GAMMA_VALUE), "1.0");
  CurveTable red{}, green{}, blue{};
  d.GetTables(&red, &green, &blue);
  // With gamma 1.0 and a straight line from corner to corner, each level maps to itself.
  for (int i = 0; i < kCurveLevels; ++i) EXPECT_EQ(green[static_cast<std::size_t>(i)], i);
  ASSERT_NE(d.Handle(kCurveRed, 1), nullptr);
  EXPECT_TRUE(d.Handle(kCurveRed, 1)->GetStyle() & WS_VISIBLE);
}

TEST_F(GammaCurveDialog, ASingleChannelHidesGreenAndBlueAndUsesTheRedCurve) {
  // Channel 0 in spline mode with gamma 2.20 and an inner point at (128, 100); the TRUE asks for a
  // single channel.
  CGammaCurveDlg& d = Open("C01G0220P0000000P0128100P0255255", TRUE);
  for (int id : {IDC_GAMMA_GREEN, IDC_GAMMA_BLUE, IDC_GAMMA_IDENTICAL, IDC_GAMMA_GREEN_CURVE, IDC_GAMMA_BLUE_STRAIGHT})
    EXPECT_FALSE(Visible(id)) << id;
  EXPECT_TRUE(Checked(IDC_GAMMA_RED_CURVE));
  EXPECT_TRUE(Checked(IDC_GAMMA_IDENTICAL));
  EXPECT_FALSE(Checked(IDC_GAMMA_GREEN));
  EXPECT_NEAR(d.Gamma(), 2.2, 1e-9);
  CurveTable grey{};
  d.GetTable(&grey);
  // The table holds whole numbers cut from the curve's doubles, so the same cut is made before
  // comparing.
  EXPECT_EQ(grey[128], static_cast<int>(d.Output(kCurveRed)[128]));
}

TEST_F(GammaCurveDialog, ADoubleClickAddsAPointToTheNearestChannelOnceAndCopiesIt) {
  CGammaCurveDlg& d = Open(kToneIdentityText);
  DoubleClickGraph(100, 150);
  // The two end points and the new one, which sits at index 1 because points are kept in x order.
  ASSERT_EQ(d.Channel(kCurveRed).points.size(), 3u);
  const CurveKnot added = d.Channel(kCurveRed).points[1];
  // The position passes through whole window pixels on its way, so the point may land one level
  // off.
  EXPECT_NEAR(added.x, 100, 1);
  EXPECT_NEAR(added.y, 150, 1);
  EXPECT_EQ(d.Channel(kCurveBlue).points, d.Channel(kCurveRed).points) << "identical curves are copied";
  // Again at that x: the channel has a point there already.
  const CPoint at = dialog->GraphToWindow(added.x, 20);
  d.Graph().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(d.Channel(kCurveRed).points.size(), 3u);
}

TEST_F(GammaCurveDialog, ADragStopsSixPixelsShortOfItsNeighbourAndMovesTheCurve) {
  // Red gets inner points at x 100 and 200. Green and blue have no P groups and so keep their
  // default end points.
  CGammaCurveDlg& d = Open("C00G0100P0000000P0100100P0200200P0255255C10G1100C20G2100");
  CCurvePointWnd* inner = d.Handle(kCurveRed, 1);
  CCurvePointWnd* next = d.Handle(kCurveRed, 2);
  ASSERT_TRUE(inner && next);
  // Lies 20 pixels beyond the neighbour, so the drag can only end at the gap; the height, level
  // 50, is free to be reached.
  const CPoint target(next->GetCenter().x + 20, d.GraphToWindow(0, 50).y);
  Drag(inner, target);
  EXPECT_EQ(inner->GetCenter().x, next->GetCenter().x - kCurvePointGap);
  const CurveKnot moved = d.Channel(kCurveRed).points[1];
  EXPECT_LT(moved.x, 200);
  EXPECT_NEAR(moved.y, 50, 1);
  EXPECT_EQ(Text(IDC_GAMMA_INPUT), std::to_string(moved.x));
  // At gamma 1.0 the curve runs through its points, so the output at the point's x is its y.
  EXPECT_NEAR(d.Output(kCurveRed)[static_cast<std::size_t>(moved.x)], moved.y, 1e-9);
  // The start point keeps to the left edge.
  Drag(d.Handle(kCurveRed, 0), CPoint(60, d.GraphToWindow(0, 40).y));
  EXPECT_EQ(d.Channel(kCurveRed).points[0].x, 0);
}

TEST_F(GammaCurveDialog, ADoubleClickOnAnInnerPointRemovesIt) {
  CGammaCurveDlg& d = Open("C00G0100P0000000P0100030P0255255C10G1100C20G2100");
  ASSERT_EQ(d.Channel(kCurveRed).points.size(), 3u);
  // This first double click is on the left end point, which has to stay; only the one on the inner
  // point may remove anything.
  d.Handle(kCurveRed, 0)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
  d.Handle(kCurveRed, 1)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
  SettleWindows();
  EXPECT_EQ(d.Channel(kCurveRed).points, (std::vector<CurveKnot>{{0, 0}, {255, 255}}));
}

TEST_F(GammaCurveDialog, TheCurveButtonsShapeTheCheckedChannels) {
  // Red starts with raised ends, an inner point and gamma 2.50, so that each button has something
  // to change and Discard has something recognisable to bring back.
  CGammaCurveDlg& d = Open("C00G0250P0000040P0100030P0255200C10G1250C20G2250");
  Click(IDC_GAMMA_BLUE);  // blue unchecked: left alone
  Click(IDC_GAMMA_S_CURVE);
  EXPECT_DOUBLE_EQ(d.Gamma(), 1.0);
  EXPECT_EQ(d.Channel(kCurveRed).points, (std::vector<CurveKnot>{{0, 0}, {16, 0}, {240, 255}, {255, 255}}));
  EXPECT_EQ(d.Channel(kCurveRed).mode, kCurveSpline);
  EXPECT_TRUE(Checked(IDC_GAMMA_GREEN_CURVE));
  // Blue still has just its two end points, where the S-curve would have given it four.
  EXPECT_EQ(d.Channel(kCurveBlue).points.size(), 2u);
  Click(IDC_GAMMA_LINE);
  // The x positions are those of the S-curve, but each y now equals its x, which puts the points
  // on the diagonal.
  EXPECT_EQ(d.Channel(kCurveRed).points, (std::vector<CurveKnot>{{0, 0}, {16, 16}, {240, 240}, {255, 255}}));
  Click(IDC_GAMMA_RESET);
  EXPECT_EQ(d.Channel(kCurveGreen).points, (std::vector<CurveKnot>{{0, 0}, {255, 255}}));
  Click(IDC_GAMMA_DISCARD);
  // Discard returns to the text the dialog was opened with, gamma included, whereas Reset gave the
  // plain identity ends.
  EXPECT_EQ(d.Channel(kCurveRed).points, (std::vector<CurveKnot>{{0, 40}, {100, 30}, {255, 200}}));
  EXPECT_DOUBLE_EQ(d.Gamma(), 2.5);
}

TEST_F(GammaCurveDialog, ATypedGammaRecomputesTheCurves) {
  CGammaCurveDlg& d = Open(kToneIdentityText);
  ::SetDlgItemTextA(d.m_hWnd, IDC_GAMMA_VALUE, "2.2");
  // Compares the curve's doubles, about 186.4 at input 128, before they are cut to table values.
  EXPECT_NEAR(d.Output(kCurveGreen)[128], 255.0 * std::pow(128.0 / 255.0, 1.0 / 2.2), 1e-6);
}

TEST_F(GammaCurveDialog, ApplySendsTheDialogToTheParentAndOkKeepsTheEditedText) {
  CGammaCurveDlg& d = Open(kToneIdentityText);
  Click(IDC_GAMMA_S_CURVE);
  Click(IDC_GAMMA_APPLY);
  ASSERT_EQ(parent.applied.size(), 1u);
  // The message carries the dialog's address in lParam, from which the parent finds the sender,
  // and 0 in wParam.
  EXPECT_EQ(parent.applied[0], static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&d)));
  EXPECT_EQ(parent.wParams[0], 0u);
  // The second digit of C01 is the spline mode, and 16 to 0 and 240 to 255 are the inner points of
  // the S-curve.
  EXPECT_NE(d.GetCurveString().find("C01G0100P0000000P0016000P0240255P0255255"), std::string::npos);
  // Reset takes the points back and keeps each channel's mode.
  Click(IDC_GAMMA_RESET);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(d.GetCurveString(), "C01G0100P0000000P0255255C11G1100P1000000P1255255C21G2100P2000000P2255255");
}

// Run modally and ended by OK or Cancel: the dialog and its point windows go
// cleanly, and only OK gives back the edited text.
class GammaCurveModal : public ::testing::TestWithParam<int> {};

// The parameter is both the button that ends the dialog and the result DoModal must return.
TEST_P(GammaCurveModal, EndsAndGivesBackTheTextOnOkOnly) {
  ApplyRecorder page;
  CGammaCurveDlg d(&page, FALSE, kToneIdentityText);
  // Neither IDOK nor IDCANCEL, so a dialog that did not run cannot pass by chance.
  INT_PTR result = -1;
  control_test::DriveModal(
      "gamma curve dialog",
      [&](HWND active) {
        if (active != d.m_hWnd) return false;
        ::SendMessageA(::GetDlgItem(active, IDC_GAMMA_S_CURVE), BM_CLICK, 0, 0);
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(GetParam(), BN_CLICKED), 0);
        // The closing command above is posted and not sent, so this callback can return before the
        // modal loop handles it and ends.
        return true;
      },
      [&] { result = d.DoModal(); });
  EXPECT_EQ(result, GetParam());
  // The S-curve button was clicked in both runs, so an unchanged text after Cancel shows that the
  // edit was dropped.
  const bool edited = d.GetCurveString() != kToneIdentityText;
  EXPECT_EQ(edited, GetParam() == IDOK) << d.GetCurveString();
}

INSTANTIATE_TEST_SUITE_P(Buttons, GammaCurveModal, ::testing::Values(IDOK, IDCANCEL));

TEST_F(GammaCurveDialog, PictureWithAnSCurve) {
  CGammaCurveDlg& d = Open(kToneIdentityText);
  // With green and blue unchecked, the S-curve button shapes red alone.
  Click(IDC_GAMMA_GREEN);
  Click(IDC_GAMMA_BLUE);
  Click(IDC_GAMMA_S_CURVE);
  Click(IDC_GAMMA_GRID);
  const WindowPictureFacts facts = SaveWindowPicture(d.m_hWnd, "scan-gamma-curve.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 4) << "the curves or the grid are missing";
}

}  // namespace
