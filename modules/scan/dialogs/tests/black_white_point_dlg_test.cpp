// The black-and-white point dialog over panelhost's own graph and mini
// scroll and a fake scan control: the levels of the scanner, the values it
// opens with, the automatic search, balanced thumbs, picking from the
// preview, the log scale, luminance, what OK and Cancel write, and its
// picture.
#include "black_white_point_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "black_white_point_owner.h"
#include "black_white_point_resource.h"
#include "control_test_support.h"
#include "dialog_texts.h"
#include "panelhost_ids.h"
#include "pf/com.h"
#include "pf/controls.h"
#include "plexor_optionsets.h"
#include "plexor_vocabulary.h"
#include "selection_wnd.h"
#include "window_picture.h"

namespace {

using scan_dialogs_test::ItemText;

// The three channels differ, so a swapped channel shows in a pick. Their mean is (250 + 240 + 230)
// / 3 = 240, the value a balanced pick must give.
constexpr COLORREF kPreviewColour = RGB(250, 240, 230);

// The scan control as the dialog sees it: a window, a scanner's attributes,
// its RGB option set and the finish, which closes the dialog.
class FakeScanControl : public IBlackWhitePointOwner {
 public:
  // The window is real because the dialog asks for it through OwnerWindow and the preview becomes
  // its child. It spans x 40 to 680, which leaves the place at 700 free for the dialog that Open
  // sets beside it.
  FakeScanControl() {
    window.CreateEx(0, AfxRegisterWndClass(0), "Scan control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 480,
                    nullptr, nullptr);
  }
  ~FakeScanControl() override {
    if (window.m_hWnd) window.DestroyWindow();
  }
  CWnd* OwnerWindow() override { return &window; }
  // Attributes are told apart by their ids. An attribute other than these two reads as 0, so a
  // test chooses the scanner with newScu and generation alone.
  int CurrentScannerAttribute(const CSNumericAttribute& attribute) override {
    if (attribute.GetId() == naNewSCU.GetId()) return newScu;
    if (attribute.GetId() == naGeneration.GetId()) return generation;
    return 0;
  }
  // Null stands for a scanner without an RGB option set; the dialog must then open with its
  // defaults.
  CSRGBOptionSet* CurrentRgbOptionSet() override { return hasOptionSet ? &optionSet : nullptr; }
  // This runs while the click on OK or Cancel is still being handled. It destroys only the window:
  // the dialog object stays with the fixture until TearDown, so the handler can return into it and
  // a test can still read it.
  void FinishBlackWhitePoint() override {
    ++finished;
    if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
  }

  // Both vectors need a value for each of the kColourChannels channels, as the size is not
  // checked. The changed mark is cleared, so a 1 found later was set by the dialog.
  void SetPoints(std::vector<int> black, std::vector<int> white) {
    for (int c = 0; c < kColourChannels; ++c) {
      optionSet.BlackPoint[c] = black[static_cast<size_t>(c)];
      optionSet.WhitePoint[c] = white[static_cast<size_t>(c)];
    }
    optionSet.BWPointChanged = 0;
  }

  CWnd window;
  int newScu = 0;
  int generation = 4;
  bool hasOptionSet = true;
  CSRGBOptionSet optionSet;
  // Not owned. Open sets it; in tests that build their dialog themselves it stays null, and
  // finishing then closes nothing.
  CDialog* dialog = nullptr;
  int finished = 0;
};

// The channel arrays are copied into vectors because gtest compares and prints those by value,
// while plain arrays would be compared as pointers.
std::vector<int> Blacks(const BlackWhitePoints& p) { return {p.black, p.black + kColourChannels}; }
std::vector<int> Whites(const BlackWhitePoints& p) { return {p.white, p.white + kColourChannels}; }
std::vector<int> Blacks(const CSRGBOptionSet& s) { return {s.BlackPoint, s.BlackPoint + kColourChannels}; }
std::vector<int> Whites(const CSRGBOptionSet& s) { return {s.WhitePoint, s.WhitePoint + kColourChannels}; }

// The click is sent, not posted, so the button's handler has run by the time this returns and the
// caller can check at once.
void Click(CDialog& dialog, int id) { ::SendMessageA(::GetDlgItem(dialog.m_hWnd, id), BM_CLICK, 0, 0); }
bool Checked(CDialog& dialog, int id) { return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED; }
bool Visible(CDialog& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
bool Enabled(CDialog& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }

// The graph is an ActiveX control and is asked through automation. The two VTS_I4 strings join
// into one description of two long arguments, which must match the curve and the level passed
// after it. The -1 it starts with is no value that a test expects.
LONG GraphValue(CBxlGraph& graph, LONG curve, LONG level) {
  LONG value = -1;
  static const BYTE params[] = VTS_I4 VTS_I4;
  graph.InvokeHelper(graph_dispid::kGetValue, DISPATCH_METHOD, VT_I4, &value, params, curve, level);
  return value;
}

// SetUp prepares the module and the values of the option set, a test may then call MakePreview,
// and Open builds the dialog on the control and the preview. TearDown goes the other way, since
// the dialog holds plain pointers to both.
class BlackWhitePointDialog : public control_test::RegisteredModuleTest {
 protected:
  BlackWhitePointDialog() : RegisteredModuleTest(PANELHOST_MODULE) {}
  void SetUp() override {
    RegisteredModuleTest::SetUp();
    // Without container support a dialog cannot host ActiveX controls such as the graph and the
    // mini scroll, so this comes before a dialog is created.
    AfxEnableControlContainer();
    // Six different values: a mix-up of channels or of black and white shows, and the balance
    // starts switched off.
    control.SetPoints({1, 2, 3}, {250, 240, 230});
  }
  // The dialog goes with the graph and the mini scroll it hosted, and
  // panelhost is unloaded as a host would unload it; what it left behind
  // shows in the leak check at the end of the process.
  void TearDown() override {
    ::ReleaseCapture();
    // The dialog goes first because the controls it hosts keep objects of panelhost alive; the
    // base class and the check below need them gone.
    dialog.reset();
    if (preview.m_hWnd) preview.DestroyWindow();
    // Messages still in the queue are handled while the module is loaded, before the base class
    // takes it down.
    control_test::PumpPending();
    RegisteredModuleTest::TearDown();
    EXPECT_FALSE(PfComIsModuleLoaded(PANELHOST_MODULE)) << "an object or a lock of panelhost is still alive";
  }
  // The reference is good until the dialog is replaced or TearDown resets it. A failed Create is
  // reported with EXPECT, because gtest's ASSERT cannot be used in a function that returns a
  // value.
  CBlackWhitePointDlg& Open(BOOL logScale = FALSE) {
    dialog = std::make_unique<CBlackWhitePointDlg>(&control, logScale, &preview);
    // Set before the window exists, so FinishBlackWhitePoint can close the dialog from the start.
    control.dialog = dialog.get();
    EXPECT_TRUE(dialog->Create());
    // Beside the preview, which the picker finds under the mouse.
    dialog->SetWindowPos(nullptr, 700, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog->ShowWindow(SW_SHOW);
    control_test::PumpPending();
    return *dialog;
  }
  // A preview of one colour in the scan control's window.
  void MakePreview() {
    // The background brush is all that gives the window its colour, so the pixels read from it
    // have one known value.
    const LPCSTR cls = AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(kPreviewColour));
    // With 300 by 200 pixels the child holds all the areas that the tests pick, the largest
    // reaching to (60, 50).
    preview.CreateEx(0, cls, "Preview", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, control.window.m_hWnd, nullptr);
    preview.Invalidate();
    // The picker reads pixels from the screen area of this window, so it has to be painted before
    // a pick begins.
    control_test::PumpPending();
  }
  // Spans the picker from (x0, y0) to (x1, y1) of the preview.
  void Pick(int id, int x0, int y0, int x1, int y1) {
    // The click on a pick button starts the pick and creates the picker, so Picker can be asked
    // only after it.
    Click(*dialog, id);
    CSelectionWnd* picker = dialog->Picker();
    // A failed ASSERT leaves this helper only; the calling test runs on and its own checks then
    // fail.
    ASSERT_NE(picker, nullptr);
    // Points go from the preview's client area to the screen and from there to the picker. The
    // picker's rectangle is read anew for each message. Its window corner is taken as its client
    // origin, which holds for a window without a border.
    const auto mouse = [&](UINT message, UINT flags, int x, int y) {
      CRect rect;
      picker->GetWindowRect(&rect);
      CPoint screen(x, y);
      ::ClientToScreen(preview.m_hWnd, &screen);
      picker->SendMessage(message, flags, MAKELPARAM(screen.x - rect.left, screen.y - rect.top));
    };
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, x0, y0);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
    // Releasing the button ends the pick and the picker with it, so the pointer must not be used
    // below this line.
    mouse(WM_LBUTTONUP, 0, x1, y1);
    control_test::PumpPending();
  }

  // The dialog is declared last and so destroyed first, before the control and the preview it
  // points to.
  FakeScanControl control;
  CWnd preview;
  std::unique_ptr<CBlackWhitePointDlg> dialog;
};

struct LevelsCase {
  const char* what;
  // When false the dialog gets no control, and newScu and generation must have no effect.
  bool withControl;
  int newScu;
  int generation;
  int levels;
};

class BlackWhitePointLevels : public BlackWhitePointDialog, public ::testing::WithParamInterface<LevelsCase> {};

TEST_P(BlackWhitePointLevels, FollowTheScannerAndBoundTheWhiteValues) {
  const LevelsCase& c = GetParam();
  control.newScu = c.newScu;
  control.generation = c.generation;
  // Built here and not by Open, which would pass the control in each case.
  dialog = std::make_unique<CBlackWhitePointDlg>(c.withControl ? &control : nullptr, FALSE, nullptr);
  ASSERT_TRUE(dialog->Create(IDD_BLACK_WHITE_POINT));
  EXPECT_EQ(dialog->Levels(), c.levels);
  int low = 0, high = 0;
  ::SendMessageA(::GetDlgItem(dialog->m_hWnd, IDC_BW_WHITE_GREEN_SPIN), UDM_GETRANGE32,
                 reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  // The spin button starts at the lowest white value allowed and not at 0, so its arrows cannot
  // leave the limits.
  EXPECT_EQ(low, kWhitePointLowest);
  EXPECT_EQ(high, c.levels - 1);
  LONG barLow = 0, barHigh = 0;
  // Bar 2 is the last of the three channels. Its upper end must follow the levels as the spin
  // button's does.
  dialog->Scroll().GetRange(2, &barLow, &barHigh);
  EXPECT_EQ(barHigh, c.levels - 1);
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_BW_WHITE_GREEN, std::to_string(c.levels - 1).c_str());
  // Setting the text notifies the dialog at once, so no messages need pumping. The highest level
  // itself must be accepted: levels run from 0 to levels - 1.
  EXPECT_EQ(dialog->Points().white[kCurveGreen], c.levels - 1);
}

// Either sign is enough for the wide levels: the first case has generation 3 with the new SCU, the
// second generation 5 without it. The last case sets both but passes no control, and still gets
// the plain levels.
INSTANTIATE_TEST_SUITE_P(Scanners, BlackWhitePointLevels,
                         ::testing::Values(LevelsCase{"NewScu", true, 1, 3, kWideLevels},
                                           LevelsCase{"Generation5", true, 0, 5, kWideLevels},
                                           LevelsCase{"Generation4", true, 0, 4, kPlainLevels},
                                           LevelsCase{"NoControl", false, 1, 5, kPlainLevels}),
                         [](const ::testing::TestParamInfo<LevelsCase>& info) { return std::string(info.param.what); });

TEST_F(BlackWhitePointDialog, OpensWithTheOptionSetsValuesInEditsColoursAndThumbs) {
  CBlackWhitePointDlg& d = Open();
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{250, 240, 230}));
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_BLACK_BLUE), "3");
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_WHITE_RED), "250");
  EXPECT_FALSE(Checked(d, IDC_BW_KEEP_BALANCE));  // the channels differ
  EXPECT_TRUE(Checked(d, IDC_BW_SHOW_RGB));
  EXPECT_FALSE(Checked(d, IDC_BW_LOG_SCALE));
  // The pixel fields belong to a pick and stay hidden until one starts.
  for (int id : {IDC_BW_PIXEL_LABEL, IDC_BW_PIXEL_COLOR, IDC_BW_PIXEL_VALUE}) EXPECT_FALSE(Visible(d, id)) << id;
  CBxlMiniScroll& scroll = d.Scroll();
  EXPECT_EQ(scroll.GetNScrollBars(), kColourChannels);
  // The expected positions follow the opening values: black rises by 1 and white falls by 10 per
  // bar, so bar 1 stands at 2 and 240.
  for (LONG bar = 0; bar < kColourChannels; ++bar) {
    EXPECT_EQ(scroll.CountThumps(bar), 2) << bar;
    EXPECT_EQ(scroll.GetThumpPos(bar, kBlackThumb), bar + 1) << bar;
    EXPECT_EQ(scroll.GetThumpPos(bar, kWhiteThumb), 250 - 10 * bar) << bar;
  }
}

TEST_F(BlackWhitePointDialog, WithoutAnOptionSetOpensAt0And255Balanced) {
  control.hasOptionSet = false;
  CBlackWhitePointDlg& d = Open();
  // A default BlackWhitePoints holds 0 and 255 in each channel. Equal channels make the dialog
  // open with the balance checked.
  EXPECT_EQ(d.Points(), BlackWhitePoints{});
  EXPECT_TRUE(Checked(d, IDC_BW_KEEP_BALANCE));
}

TEST_F(BlackWhitePointDialog, AutomaticFindsThe3PercentLevelsWithinTheLimits) {
  CBlackWhitePointDlg& d = Open();
  std::vector<std::int64_t> counts(kPlainLevels, 0);
  // Of 100 counts, 3 % are 3. From below they are reached at level 20, which the black limit takes
  // down to 15; from above, level 200 alone holds more than enough.
  counts[20] = 3;
  counts[200] = 97;
  d.SetHistogram(counts.data(), counts.data(), counts.data(), kPlainLevels);
  Click(d, IDC_BW_AUTOMATIC);
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{15, 15, 15}));
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{200, 200, 200}));
  // The search must reach the edits and the thumbs as well as the stored points.
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_BLACK_GREEN), "15");
  EXPECT_EQ(d.Scroll().GetThumpPos(kCurveBlue, kWhiteThumb), 200);
  Click(d, IDC_BW_RESET);
  EXPECT_EQ(d.Points(), BlackWhitePoints{});
}

TEST_F(BlackWhitePointDialog, ABalancedThumbDragMovesAllThreeChannels) {
  CBlackWhitePointDlg& d = Open();
  // The handler is called directly, as if the mini scroll had reported the move. With the balance
  // off only green changes.
  d.OnThumpMoved(kCurveGreen, kBlackThumb, 9);
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{1, 9, 3}));  // balance not kept
  Click(d, IDC_BW_KEEP_BALANCE);
  // A whole drag in its order of down, move and up. Green already stands at 9, so the move shows
  // in red and blue alone.
  d.OnThumpDown(kCurveGreen, kBlackThumb);
  d.OnThumpMoved(kCurveGreen, kBlackThumb, 9);
  d.OnThumpUp(kCurveGreen, kBlackThumb);
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{9, 9, 9}));
  EXPECT_EQ(d.Scroll().GetThumpPos(kCurveRed, kBlackThumb), 9);
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_BLACK_BLUE), "9");
  // Keeping the balance does not level values that already differ: the white ends stay apart until
  // one of them is changed.
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{250, 240, 230}));
}

TEST_F(BlackWhitePointDialog, EditsSetTheirChannelAndAllWithBalanceKeptWithinTheLimits) {
  CBlackWhitePointDlg& d = Open();
  ::SetDlgItemTextA(d.m_hWnd, IDC_BW_WHITE_BLUE, "200");
  // The balance is off here, so a typed value stays in its own channel.
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{250, 240, 200}));
  Click(d, IDC_BW_KEEP_BALANCE);
  ::SetDlgItemTextA(d.m_hWnd, IDC_BW_BLACK_RED, "7");
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{7, 7, 7}));
  // Above the black limit only the channel changes, and comes back to 15;
  // the typed text stays until the edit corrects it when the focus leaves.
  ::SetDlgItemTextA(d.m_hWnd, IDC_BW_BLACK_RED, "40");
  // 40 is over the limit of 15. Red is held at 15, while green and blue keep the 7 from the edit
  // before.
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{15, 7, 7}));
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_BLACK_RED), "40");
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_BLACK_GREEN), "7");
  ::SendMessageA(::GetDlgItem(d.m_hWnd, IDC_BW_BLACK_RED), WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_BLACK_RED), "15");
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{15, 15, 15}));  // now within the limit: all three
  // A white value typed digit by digit is not rewritten on the way.
  ::SetDlgItemTextA(d.m_hWnd, IDC_BW_WHITE_RED, "2");
  ::SetDlgItemTextA(d.m_hWnd, IDC_BW_WHITE_RED, "20");
  ::SetDlgItemTextA(d.m_hWnd, IDC_BW_WHITE_RED, "201");
  // 2 and 20 lie under the lowest white value of 128. Only 201 is within the limits, and with the
  // balance on it goes to all three channels.
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{201, 201, 201}));
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_WHITE_BLUE), "201");
}

TEST_F(BlackWhitePointDialog, PickingAWhiteAreaTakesItsMeansOrOneValueWithBalance) {
  MakePreview();
  CBlackWhitePointDlg& d = Open();
  // The pick is started without the Pick helper, so the state in the middle of it can be checked.
  Click(d, IDC_BW_PICK_WHITE);
  ASSERT_NE(d.Picker(), nullptr);
  EXPECT_EQ(d.PickMode(), kPickWhite);
  EXPECT_TRUE(Visible(d, IDC_BW_PIXEL_VALUE));
  // OK is locked while a pick is under way and comes back when it ends.
  EXPECT_FALSE(Enabled(d, IDOK));
  // Hovering shows the pixel under the mouse.
  CPoint screen(50, 50);
  ::ClientToScreen(preview.m_hWnd, &screen);
  // The position travels in screen coordinates, unlike the mouse messages in Pick. The message is
  // sent by hand, so the real mouse does not matter.
  d.SendMessage(kPickHover, MK_LBUTTON, MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(ItemText(d.m_hWnd, IDC_BW_PIXEL_VALUE), "250, 240, 230");
  // Ends the first pick, so the next click on a pick button starts a new one.
  d.SendMessage(kPickCancelled);

  // From here on the option set no longer holds 250, 240, 230, the values that the pick must give.
  control.SetPoints({0, 0, 0}, {255, 255, 255});
  Pick(IDC_BW_PICK_WHITE, 20, 20, 60, 50);
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{250, 240, 230}));
  // A finished pick undoes all that its start changed: the mode, the picker, the pixel fields and
  // the lock on OK.
  EXPECT_EQ(d.PickMode(), kPickNone);
  EXPECT_EQ(d.Picker(), nullptr);
  EXPECT_FALSE(Visible(d, IDC_BW_PIXEL_VALUE));
  EXPECT_TRUE(Enabled(d, IDOK));
  Click(d, IDC_BW_KEEP_BALANCE);
  Pick(IDC_BW_PICK_WHITE, 20, 20, 60, 50);
  // With the balance kept the three means become one: (250 + 240 + 230) / 3 = 240.
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{240, 240, 240}));
  // A black pick of a light area stops at the black limit.
  Pick(IDC_BW_PICK_BLACK, 5, 5, 10, 10);
  EXPECT_EQ(Blacks(d.Points()), (std::vector<int>{15, 15, 15}));
}

TEST_F(BlackWhitePointDialog, CancelWritesTheInitialValuesBackAfterPicks) {
  MakePreview();
  CBlackWhitePointDlg& d = Open();
  // Two picks in a row, so the values remembered for Cancel must outlast more than one of them.
  Pick(IDC_BW_PICK_WHITE, 20, 20, 60, 50);
  Pick(IDC_BW_PICK_BLACK, 20, 20, 60, 50);
  control.SetPoints({9, 9, 9}, {200, 200, 200});  // what the scan changed meanwhile
  Click(d, IDCANCEL);
  EXPECT_EQ(control.finished, 1);
  // 1, 2, 3 are the opening values. The black pick would have left 15 in each channel and the scan
  // 9, so neither may come through.
  EXPECT_EQ(Blacks(control.optionSet), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Whites(control.optionSet), (std::vector<int>{250, 240, 230}));
  EXPECT_EQ(control.optionSet.BWPointChanged, 1);
  // The finish destroyed the window, but the object is still held by the fixture and can be read.
  EXPECT_EQ(d.m_hWnd, nullptr);
}

TEST_F(BlackWhitePointDialog, OkWritesTheCurrentValues) {
  CBlackWhitePointDlg& d = Open();
  // The reset makes the current values differ from the opening ones, so the checks below show
  // which of the two OK writes.
  Click(d, IDC_BW_RESET);
  Click(d, IDOK);
  EXPECT_EQ(control.finished, 1);
  EXPECT_EQ(Blacks(control.optionSet), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Whites(control.optionSet), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(control.optionSet.BWPointChanged, 1);
}

TEST_F(BlackWhitePointDialog, WithoutAControlOkWritesNothingAndCloses) {
  dialog = std::make_unique<CBlackWhitePointDlg>(nullptr, FALSE, nullptr);
  ASSERT_TRUE(dialog->Create(IDD_BLACK_WHITE_POINT));
  Click(*dialog, IDC_BW_RESET);
  Click(*dialog, IDOK);
  // The fake control was never handed over and must stay untouched. With no owner to close it, the
  // dialog has to end its window itself.
  EXPECT_EQ(control.finished, 0);
  EXPECT_EQ(control.optionSet.BWPointChanged, 0);
  EXPECT_EQ(dialog->m_hWnd, nullptr);
}

TEST_F(BlackWhitePointDialog, TheLogScaleShowsLogarithmsAndAnEmptyLevelAt0) {
  CBlackWhitePointDlg& d = Open(TRUE);
  EXPECT_TRUE(Checked(d, IDC_BW_LOG_SCALE));
  std::vector<std::int64_t> red(kPlainLevels, 0), green(kPlainLevels, 0), blue(kPlainLevels, 0);
  // Red and green differ and blue is empty, so the curves can be told apart: the mean is (1000 +
  // 2000 + 0) / 3 = 1000.
  red[5] = 1000;
  green[5] = 2000;
  d.SetHistogram(red.data(), green.data(), blue.data(), kPlainLevels);
  EXPECT_EQ(GraphValue(d.Graph(), kCurveRed, 5), 3000);
  // The mean curve is the logarithm of the mean count. The mean of the three logarithms would be
  // about 2100 instead of 3000.
  EXPECT_EQ(GraphValue(d.Graph(), kCurveMean, 5), 3000);  // log10(1000)
  EXPECT_EQ(GraphValue(d.Graph(), kCurveBlue, 5), 0);
  // Switching the scale shows the plain counts of the same histogram; it is not set a second time.
  Click(d, IDC_BW_LOG_SCALE);
  EXPECT_EQ(GraphValue(d.Graph(), kCurveGreen, 5), 2000);
  EXPECT_EQ(GraphValue(d.Graph(), kCurveMean, 5), 1000);
}

TEST_F(BlackWhitePointDialog, LuminanceHoldsTheBalanceUntilCleared) {
  CBlackWhitePointDlg& d = Open();
  Click(d, IDC_BW_LUMINANCE);
  EXPECT_TRUE(Checked(d, IDC_BW_KEEP_BALANCE));
  // Luminance checks the balance and locks its box, so the user cannot separate the channels while
  // it is on.
  EXPECT_FALSE(Enabled(d, IDC_BW_KEEP_BALANCE));
  d.OnThumpMoved(kCurveRed, kWhiteThumb, 180);
  EXPECT_EQ(Whites(d.Points()), (std::vector<int>{180, 180, 180}));
  Click(d, IDC_BW_LUMINANCE);
  EXPECT_TRUE(Enabled(d, IDC_BW_KEEP_BALANCE));
  // Clearing luminance only unlocks the box. The balance stays checked, not put back to its state
  // at opening.
  EXPECT_TRUE(Checked(d, IDC_BW_KEEP_BALANCE));
}

TEST_F(BlackWhitePointDialog, Picture) {
  CBlackWhitePointDlg& d = Open();
  std::vector<std::int64_t> red(kPlainLevels), green(kPlainLevels), blue(kPlainLevels);
  for (int level = 0; level < kPlainLevels; ++level) {
    // A bell has its full height at the centre and falls to about 37 % one width away: the first
    // red bell goes from 900 at level 150 to 331 at level 190. The cast drops the fraction.
    const auto bell = [level](double centre, double width, double height) {
      return static_cast<std::int64_t>(height * std::exp(-std::pow((level - centre) / width, 2)));
    };
    // Each channel gets a broad hill and a narrow peak near the bright end, at different levels,
    // so that the curves do not cover one another.
    red[static_cast<size_t>(level)] = bell(150, 40, 900) + bell(230, 12, 500);
    green[static_cast<size_t>(level)] = bell(120, 50, 800) + bell(225, 10, 400);
    blue[static_cast<size_t>(level)] = bell(90, 35, 700) + bell(220, 15, 450);
  }
  d.SetHistogram(red.data(), green.data(), blue.data(), kPlainLevels);
  const WindowPictureFacts facts = SaveWindowPicture(d.m_hWnd, "scan-black-white-point.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  // A window drawn without its graph or colour fields would have few colours; the count catches
  // that without comparing against a stored picture.
  EXPECT_GT(facts.colours, 4) << "the curves and the colour fields are missing";
}

}  // namespace
