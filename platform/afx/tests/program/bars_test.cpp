// Control bars: status bar panes and texts, the message bar across an id
// swap, toolbar buttons, placeholders, disabled images, command updates,
// docking on the sides and floating, and the bar state.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "afx_test_support.h"
#include "bars_test_ids.h"
#include "pf/afxbars.h"
#include "pf/clock.h"
#include "pf/gdi_qt.h"
#include "pf/ui_qt.h"

namespace {

// A top-level window that carries bars and records the commands it gets.
class Host : public CWnd {
 public:
  // The commands differ on purpose: ID_BARS_FIRST has a command handler, ID_BARS_THIRD just an
  // update handler, ID_BARS_SECOND neither, and the command update tests rest on that split.
  // WS_POPUP without caption or border makes the client area as large as the window, so tests can
  // use width and height directly as edges, such as 800 and 600.
  explicit Host(int width = 800, int height = 600) {
    HandleCommand(ID_BARS_FIRST, &Host::OnFirst);
    HandleUpdateCommandUI(ID_BARS_THIRD, &Host::OnUpdateThird);
    CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
  }
  // The window may already have been destroyed, so the handle is checked first. The tests declare
  // the host before its bars, so C++ destroys the bars first and they never outlive their parent
  // window.
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
  void OnFirst() { ++firstCommands; }
  // This command has no command handler, so the explicit Enable is what keeps its button usable
  // during an idle update. The check mark gives the tests a second visible effect of the handler.
  void OnUpdateThird(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(1);
  }
  int firstCommands = 0;
};

// Bar states kept in memory.
class MemoryStore : public PfBarStateStore {
 public:
  // The key is section, slash, entry, for example "BarState/Bar9001". Tests plant values under
  // such keys directly, so the format must stay as it is. A second write to the same key replaces
  // the first.
  BOOL Write(LPCSTR section, LPCSTR entry, const std::vector<BYTE>& bytes) override {
    values[std::string(section) + "/" + entry] = bytes;
    return TRUE;
  }
  std::optional<std::vector<BYTE>> Read(LPCSTR section, LPCSTR entry) override {
    auto it = values.find(std::string(section) + "/" + entry);
    // A missing entry is reported as nullopt, which stays distinct from an entry that exists with
    // no bytes.
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::vector<BYTE>> values;
};

// The index is a position in the bar, not a command id. Callers that start from an id go through
// CommandToIndex first.
CRect ItemRect(const CStatusBar& bar, int index) {
  CRect rect;
  bar.GetItemRect(index, &rect);
  return rect;
}

CRect ItemRect(const CToolBar& bar, int index) {
  CRect rect;
  bar.GetItemRect(index, &rect);
  return rect;
}

// The window rectangle of `window` in the client coordinates of `host`.
CRect RectIn(const CWnd& window, const CWnd& host) {
  CRect rect;
  // GetWindowRect answers in screen coordinates. Converting through the host lets bars be compared
  // whether their parent is the host, a dock bar or a floating frame.
  window.GetWindowRect(&rect);
  host.ScreenToClient(&rect);
  return rect;
}

// Counts pixels whose grey value is below 80. Black gives 0 and pure blue gives 255 * 5 / 32 = 39,
// so both count, while a grey of 128, 128, 128 does not. The right and bottom edges are excluded,
// and the rectangle must lie inside the image because QImage::pixel needs valid coordinates.
int CountDarkPixels(const QImage& image, const CRect& rect) {
  int dark = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (qGray(image.pixel(x, y)) < 80) ++dark;
    }
  }
  return dark;
}

// ---------------------------------------------------------------------------
// Status bar

TEST(StatusBar, FixedPanesKeepTheirWidthsAndPaneZeroStretches) {
  Host host;
  CStatusBar bar;
  ASSERT_TRUE(bar.Create(&host));
  // A null id array makes three panes without ids or strings; the SetPaneInfo calls then give two
  // of them an id and a fixed width. Pane 0 is left alone so that it takes the remaining space.
  ASSERT_TRUE(bar.SetIndicators(nullptr, 3));
  bar.SetPaneInfo(1, ID_BARS_PANE_WIDE, SBPS_NORMAL, 150);
  bar.SetPaneInfo(2, ID_BARS_PANE_NARROW, SBPS_NORMAL, 350);
  bar.MoveWindow(CRect(0, 580, 800, 600));
  EXPECT_EQ(ItemRect(bar, 1).Width(), 150);
  EXPECT_EQ(ItemRect(bar, 2).Width(), 350);
  EXPECT_EQ(ItemRect(bar, 2).right, 800 - bar.m_cxRightBorder);
  EXPECT_EQ(ItemRect(bar, 0).left, bar.m_cxLeftBorder);
  const int first = ItemRect(bar, 0).Width();
  // The fixed panes leave 800 - 150 - 350 = 300 pixels. The bound of 200 leaves room for borders
  // and the gaps between panes without fixing their exact size.
  EXPECT_GT(first, 200);
  // A narrower bar takes its loss from pane 0 alone.
  bar.MoveWindow(CRect(0, 580, 700, 600));
  // The bar went from 800 to 700, so pane 0 must lose exactly those 100 pixels.
  EXPECT_EQ(ItemRect(bar, 0).Width(), first - 100);
  EXPECT_EQ(ItemRect(bar, 1).Width(), 150);
  EXPECT_EQ(ItemRect(bar, 2).Width(), 350);
  // The comparison is strict: neighbouring panes have a gap between them and do not merely touch.
  EXPECT_LT(ItemRect(bar, 0).right, ItemRect(bar, 1).left);
  EXPECT_LT(ItemRect(bar, 1).right, ItemRect(bar, 2).left);
}

TEST(StatusBar, IndicatorsWithIdsShowTheirStringsAndAreSizedToThem) {
  Host host;
  CStatusBar bar;
  ASSERT_TRUE(bar.Create(&host));
  const UINT ids[] = {ID_SEPARATOR, ID_BARS_PANE_WIDE, ID_BARS_PANE_NARROW};
  ASSERT_TRUE(bar.SetIndicators(ids, 3));
  EXPECT_EQ(bar.GetPaneText(0), CString(""));
  EXPECT_EQ(bar.GetPaneText(1), CString("WIDE"));
  EXPECT_EQ(bar.CommandToIndex(ID_BARS_PANE_NARROW), 2);
  UINT id = 0, style = 0;
  int wide = 0, narrow = 0;
  bar.GetPaneInfo(1, id, style, wide);
  bar.GetPaneInfo(2, id, style, narrow);
  // Widths come from measuring the strings, so the exact numbers depend on the font. The test
  // compares "WIDE" with "N" instead of naming pixel values.
  EXPECT_GT(wide, narrow);
  EXPECT_GT(narrow, 0);
  // The variables are reused, so the style tested next is that of pane 0; the width written here
  // is not looked at again.
  bar.GetPaneInfo(0, id, style, wide);
  EXPECT_TRUE(style & SBPS_STRETCH);

  // An id without a string: the call says so, and the pane is there with
  // its id and no text.
  const UINT missing[] = {ID_SEPARATOR, ID_BARS_NOTIP, ID_BARS_PANE_NARROW};
  // FALSE does not mean that nothing changed. The old panes are already replaced, and the pane
  // after the one without a string still gets its text, as the checks on pane 2 and on the old id
  // show.
  EXPECT_FALSE(bar.SetIndicators(missing, 3));
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_BARS_NOTIP));
  EXPECT_EQ(bar.GetPaneText(1), CString(""));
  EXPECT_EQ(bar.GetPaneText(2), CString("N"));
  EXPECT_EQ(bar.CommandToIndex(ID_BARS_PANE_WIDE), -1) << "the earlier panes are gone";
}

TEST(StatusBar, TextWrittenWhileHiddenIsShownLater) {
  Host host;
  CStatusBar bar;
  // WS_VISIBLE is left out, so the bar starts hidden. The text set below must therefore be stored
  // by the bar and painted later, not just drawn once when it is set.
  ASSERT_TRUE(bar.Create(&host, WS_CHILD | CBRS_BOTTOM));
  ASSERT_TRUE(bar.SetIndicators(nullptr, 2));
  bar.SetPaneInfo(1, 0, SBPS_NORMAL, 100);
  bar.MoveWindow(CRect(0, 570, 800, 600));
  ASSERT_FALSE(bar.IsWindowVisible());
  bar.SetPaneText(0, "Scanning page 3");
  EXPECT_EQ(bar.GetPaneText(0), CString("Scanning page 3"));
  bar.ShowWindow(SW_SHOW);
  bar.UpdateWindow();
  Pump();
  const QImage image = PfWindowImage(bar.m_hWnd);
  // A low bound is used because the number of dark pixels depends on how the font is drawn. The
  // zero for the empty pane shows that background and borders add none, so the dark pixels counted
  // here do come from text.
  EXPECT_GT(CountDarkPixels(image, ItemRect(bar, 0)), 10) << "the pane's text is drawn";
  EXPECT_EQ(CountDarkPixels(image, ItemRect(bar, 1)), 0) << "the empty pane stays empty";
}

TEST(StatusBar, ANewPaneTextInvalidatesItsPaneUnlessToldNotTo) {
  Host host;
  CStatusBar bar;
  ASSERT_TRUE(bar.Create(&host));
  ASSERT_TRUE(bar.SetIndicators(nullptr, 3));
  bar.SetPaneInfo(1, 0, SBPS_NORMAL, 150);
  bar.SetPaneInfo(2, 0, SBPS_NORMAL, 100);
  bar.MoveWindow(CRect(0, 580, 800, 600));
  // Gives the pane a known text, so that the first row of the table is a real change.
  bar.SetPaneText(1, "first");
  struct Case {
    const char* what;
    const char* text;
    BOOL update;
    bool invalidates;
  };
  // The rows build on one another and must keep their order: the second repeats the text the first
  // one set, and the last clears the "third" that was stored without a redraw.
  const Case cases[] = {
      {"a new text", "second", TRUE, true},
      {"the same text", "second", TRUE, false},
      {"a new text without update", "third", FALSE, false},
      {"the empty text", "", TRUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Painting and then validating leaves no update region. Whatever GetUpdateRect reports after
    // SetPaneText was therefore caused by that call.
    bar.UpdateWindow();
    ::ValidateRect(bar.m_hWnd, nullptr);
    CRect dirty;
    ASSERT_FALSE(::GetUpdateRect(bar.m_hWnd, &dirty, FALSE));
    EXPECT_TRUE(bar.SetPaneText(1, c.text, c.update));
    EXPECT_EQ(bar.GetPaneText(1), CString(c.text));
    EXPECT_EQ(static_cast<bool>(::GetUpdateRect(bar.m_hWnd, &dirty, FALSE)), c.invalidates);
    if (c.invalidates) {
      const CRect pane = ItemRect(bar, 1);
      const CRect other = ItemRect(bar, 2);
      // If the union of both rectangles equals the dirty one, the pane lies wholly inside it. The
      // failed intersection with pane 2 shows that the bar did not invalidate itself as a whole.
      CRect both, overlap;
      ::UnionRect(&both, &dirty, &pane);
      EXPECT_EQ(both, dirty) << "the pane's rectangle is to be drawn again";
      EXPECT_FALSE(::IntersectRect(&overlap, &dirty, &other)) << "the other panes stay";
    }
  }
  // Three panes have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(bar.SetPaneText(3, "none")) << "no such pane";
}

TEST(StatusBar, FlyByPromptsFollowTheMessageBarIdAcrossASwap) {
  Host host;
  CStatusBar main;
  CStatusBar other;
  // The message bar is found by the id AFX_IDW_STATUS_BAR. The second bar starts with the next id,
  // so at first it cannot be taken for it. Both need one pane, because prompts are written to pane
  // 0.
  ASSERT_TRUE(main.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
  ASSERT_TRUE(other.Create(&host, WS_CHILD | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1));
  ASSERT_TRUE(main.SetIndicators(nullptr, 1));
  ASSERT_TRUE(other.SetIndicators(nullptr, 1));
  CToolBar toolbar;
  // CBRS_FLYBY makes the toolbar send a button's prompt to the message bar when the mouse is
  // merely over it, so no click is needed below.
  ASSERT_TRUE(toolbar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  EXPECT_EQ(PfAfxGetMessageBar(&host), &main);

  const CPoint first = ItemRect(toolbar, toolbar.CommandToIndex(ID_BARS_FIRST)).CenterPoint();
  // Mouse messages carry client coordinates of the window that gets them, and ItemRect already
  // answers in the toolbar's own coordinates, so no conversion is needed.
  toolbar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(first.x, first.y));
  EXPECT_EQ(main.GetPaneText(0), CString("Opens the first thing"));

  // The first bar gives up the message bar id before the second takes it, so the two never share
  // an id in between.
  main.SetDlgCtrlID(AFX_IDW_STATUS_BAR + 1);
  other.SetDlgCtrlID(AFX_IDW_STATUS_BAR);
  // The lookup must follow the current ids. A pointer remembered from the first lookup would still
  // name the old bar here.
  EXPECT_EQ(PfAfxGetMessageBar(&host), &other);
  // A different button is used so that the mouse move brings a new prompt. The old bar must keep
  // its earlier text, which shows that the prompt went to one bar alone.
  const CPoint third = ItemRect(toolbar, toolbar.CommandToIndex(ID_BARS_THIRD)).CenterPoint();
  toolbar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(third.x, third.y));
  EXPECT_EQ(other.GetPaneText(0), CString("Third prompt"));
  EXPECT_EQ(main.GetPaneText(0), CString("Opens the first thing"));
}

// ---------------------------------------------------------------------------
// Toolbar

TEST(ToolBar, LoadsButtonsSeparatorsAndTooltipsFromResources) {
  Host host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  // The separator counts as an item: first button, separator, second button, third button. That is
  // why the third command has index 3 and not 2.
  ASSERT_EQ(toolbar.GetCount(), 4);
  EXPECT_EQ(toolbar.GetItemID(0), static_cast<UINT>(ID_BARS_FIRST));
  EXPECT_EQ(toolbar.GetItemID(1), ID_SEPARATOR);
  EXPECT_TRUE(toolbar.GetButtonStyle(1) & TBBS_SEPARATOR);
  EXPECT_EQ(toolbar.CommandToIndex(ID_BARS_THIRD), 3);
  EXPECT_EQ(toolbar.CommandToIndex(ID_BARS_NOTIP), -1);
  // A button is 7 pixels larger than its image in both directions: 16 + 7 = 23 wide and 15 + 7 =
  // 22 high.
  EXPECT_EQ(toolbar.GetButtonSize(), CSize(23, 22));
  EXPECT_EQ(toolbar.GetImageSize(), CSize(16, 15));
  // Buttons side by side, the separator narrow between them.
  EXPECT_EQ(ItemRect(toolbar, 0).Width(), 23);
  EXPECT_EQ(ItemRect(toolbar, 1).left, ItemRect(toolbar, 0).right);
  EXPECT_EQ(ItemRect(toolbar, 2).left, ItemRect(toolbar, 1).right);
  EXPECT_LT(ItemRect(toolbar, 1).Width(), 23);
  // The same count is asked through the control's message, so the class and the message interface
  // must agree.
  EXPECT_EQ(toolbar.SendMessage(TB_BUTTONCOUNT), 4);

  struct Tip {
    UINT id;
    const char* text;
  };
  const Tip tips[] = {{ID_BARS_FIRST, "First"},
                      {ID_BARS_SECOND, "Second prompt only"},
                      {ID_BARS_THIRD, "Third"},
                      {ID_BARS_NOTIP, ""}};
  // Tooltip text is looked up by command id, not by button. ID_BARS_NOTIP is not on the toolbar at
  // all and gives an empty text instead of an error.
  for (const Tip& tip : tips) EXPECT_EQ(toolbar.GetToolTipText(tip.id), CString(tip.text)) << tip.id;
}

TEST(ToolBar, AControlSitsOnThePlaceholdersRectangle) {
  Host host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  const CRect before = ItemRect(toolbar, 2);
  // Item 2 was a real button. With TBBS_SEPARATOR the last argument is a width in pixels, whereas
  // for a button it would be an image index. The item takes the new id 3119, so its old command
  // can no longer be found.
  toolbar.SetButtonInfo(2, 3119, TBBS_SEPARATOR, 100);
  const CRect place = ItemRect(toolbar, 2);
  EXPECT_EQ(place.left, before.left);
  EXPECT_EQ(place.Width(), 100);
  EXPECT_EQ(place.Height(), 22);
  EXPECT_EQ(ItemRect(toolbar, 3).left, place.right) << "the next button moves behind the placeholder";
  EXPECT_EQ(toolbar.CommandToIndex(3119), 2);
  EXPECT_EQ(toolbar.GetItemID(2), 3119u);
  UINT id = 0, style = 0;
  int width = 0;
  toolbar.GetButtonInfo(2, id, style, width);
  EXPECT_EQ(id, 3119u);
  EXPECT_TRUE(style & TBBS_SEPARATOR);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(toolbar.CommandToIndex(ID_BARS_SECOND), -1) << "the placeholder took the button's place";
  CRect sent;
  // TB_GETITEMRECT takes the item's index in wParam and writes the rectangle through the pointer
  // in lParam.
  ASSERT_TRUE(toolbar.SendMessage(TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&sent)));
  EXPECT_EQ(sent, place);

  // The height given to a drop-down combo box includes its list, so 200 pixels are added for that.
  // This is also why the checks below compare left, top and width but not the height.
  CRect dropped = place;
  dropped.bottom += 200;
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, dropped, &toolbar, 3119));
  CRect on;
  combo.GetWindowRect(&on);
  // The combo box is a child of the toolbar, so its screen rectangle is converted to toolbar
  // coordinates before it is compared with the placeholder.
  toolbar.ScreenToClient(&on);
  EXPECT_EQ(on.left, place.left);
  EXPECT_EQ(on.top, place.top);
  EXPECT_EQ(on.Width(), 100);
  EXPECT_EQ(toolbar.GetDlgItem(3119), &combo);
}

TEST(ToolBar, ADisabledButtonIsDrawnEmbossed) {
  Host host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  // FALSE asks for the bar's own length without stretching, TRUE for the horizontal layout. The
  // window then fits all items, so the pixels read below lie inside the image.
  const CSize size = toolbar.CalcFixedLayout(FALSE, TRUE);
  toolbar.MoveWindow(CRect(0, 0, size.cx, size.cy));
  // The current style is kept and the disabled bit added; assigning the bit alone would drop other
  // style bits.
  toolbar.SetButtonStyle(0, toolbar.GetButtonStyle(0) | TBBS_DISABLED);
  toolbar.Invalidate();
  toolbar.UpdateWindow();
  Pump();
  const QImage image = PfWindowImage(toolbar.m_hWnd);
  ASSERT_FALSE(image.isNull());
  // Each image is a square of 8 x 7 pixels at (4, 4) of the 16 x 15 image
  // (black, blue, green) on the face colour.
  auto imageOrigin = [&](int index) {
    // The image is centred in its button. For a button of 23 x 22 the offset is (23 - 16) / 2 = 3
    // and (22 - 15) / 2 = 3.
    const CRect rect = ItemRect(toolbar, index);
    return CPoint(rect.left + (rect.Width() - 16) / 2, rect.top + (rect.Height() - 15) / 2);
  };
  const COLORREF shadowRef = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF lightRef = GetSysColor(COLOR_BTNHIGHLIGHT);
  // COLORREF and QRgb keep red and blue in opposite byte order, so the colour is rebuilt channel
  // by channel; comparing the raw numbers would swap the two.
  const QRgb shadow = qRgb(GetRValue(shadowRef), GetGValue(shadowRef), GetBValue(shadowRef));
  const QRgb light = qRgb(GetRValue(lightRef), GetGValue(lightRef), GetBValue(lightRef));
  const CPoint disabled = imageOrigin(0);
  // The two points are the first and last pixel of the square: it starts at (4, 4) and ends at (4
  // + 8 - 1, 4 + 7 - 1) = (11, 10). The highlight check then uses (12, 11), one step past that
  // corner.
  EXPECT_EQ(image.pixel(disabled.x + 4, disabled.y + 4), shadow);
  EXPECT_EQ(image.pixel(disabled.x + 11, disabled.y + 10), shadow);
  // The highlight copy one pixel down and right shows past the square.
  EXPECT_EQ(image.pixel(disabled.x + 12, disabled.y + 11), light);
  EXPECT_EQ(CountDarkPixels(image, ItemRect(toolbar, 0)), 0) << "no black of the image is left";
  // An enabled button shows its image as it is.
  const CPoint enabled = imageOrigin(2);
  // Item 2 shows the second image, blue, because the separator at index 1 uses up no image. The
  // point (6, 6) is well inside the square.
  EXPECT_EQ(image.pixel(enabled.x + 6, enabled.y + 6), qRgb(0, 0, 255));
}

TEST(ToolBar, CommandUpdatesDisableButtonsWithoutHandlerAndClicksReachTheHandler) {
  Host host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  // TRUE in wParam asks for commands without any handler to be disabled; that is what turns the
  // second button off.
  toolbar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONENABLED, ID_BARS_FIRST)) << "a command handler enables it";
  EXPECT_FALSE(toolbar.SendMessage(TB_ISBUTTONENABLED, ID_BARS_SECOND)) << "no handler on the route";
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONENABLED, ID_BARS_THIRD)) << "its update handler enables it";
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONCHECKED, ID_BARS_THIRD));

  auto click = [&](UINT id) {
    // The TB_ state messages here take command ids, but a click needs a position, so the id is
    // turned into an index and then into the centre of that item.
    const CPoint at = ItemRect(toolbar, toolbar.CommandToIndex(id)).CenterPoint();
    toolbar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    toolbar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  };
  click(ID_BARS_FIRST);
  EXPECT_EQ(host.firstCommands, 1);
  // A disabled button gives no command, and neither does a release away
  // from the pressed button.
  toolbar.SendMessage(TB_ENABLEBUTTON, ID_BARS_FIRST, FALSE);
  click(ID_BARS_FIRST);
  EXPECT_EQ(host.firstCommands, 1);
  // The button is enabled again first, so that the missing command in the next step can be blamed
  // on the place of the release and not on the button's state.
  toolbar.SendMessage(TB_ENABLEBUTTON, ID_BARS_FIRST, TRUE);
  const CPoint at = ItemRect(toolbar, 0).CenterPoint();
  const CPoint away = ItemRect(toolbar, 3).CenterPoint();
  toolbar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  toolbar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(away.x, away.y));
  EXPECT_EQ(host.firstCommands, 1);
}

// A parent that asks for item drawing and records the stages.
class CustomDrawHost : public Host {
 public:
  // The notification is routed by its code and by the sender's control id, so this handler sees a
  // toolbar that has the id AFX_IDW_TOOLBAR. A toolbar with another id would leave the vectors
  // empty.
  CustomDrawHost() { HandleNotify(NM_CUSTOMDRAW, AFX_IDW_TOOLBAR, &CustomDrawHost::OnCustomDraw); }
  void OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    // Stages of the whole bar and of its items arrive in the same handler. Item stages come only
    // if the answer to CDDS_PREPAINT asks for them with CDRF_NOTIFYITEMDRAW, so the result set
    // below decides whether `items` is ever filled.
    stages.push_back(draw->dwDrawStage);
    if (draw->dwDrawStage == CDDS_ITEMPREPAINT) items.push_back({static_cast<UINT>(draw->dwItemSpec), draw->uItemState});
    *result = draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  }
  std::vector<DWORD> stages;
  // Command id and item state of each button about to be painted, in painting order across all
  // paints.
  std::vector<std::pair<UINT, UINT>> items;
};

TEST(ToolBar, PaintingTellsItsCreationParentEveryStageAskedFor) {
  CustomDrawHost host;
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&host));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  toolbar.MoveWindow(CRect(0, 0, 200, 30));
  toolbar.SetButtonStyle(2, TBBS_DISABLED);
  toolbar.Invalidate();
  toolbar.UpdateWindow();
  Pump();
  ASSERT_FALSE(host.stages.empty());
  EXPECT_EQ(host.stages.front(), CDDS_PREPAINT);
  const std::vector<std::pair<UINT, UINT>> expected = {
      {ID_BARS_FIRST, 0}, {ID_BARS_SECOND, CDIS_DISABLED}, {ID_BARS_THIRD, 0}};
  // The last paint drew every button once, separators not being items.
  ASSERT_GE(host.items.size(), 3u);
  // The number of paints is not fixed, so just the last three entries are compared: four items
  // less one separator make three buttons for a paint.
  const std::vector<std::pair<UINT, UINT>> last(host.items.end() - 3, host.items.end());
  EXPECT_EQ(last, expected);
}

// ---------------------------------------------------------------------------
// Toolbar tooltips

// A host that answers the tooltip's question for the third command itself
// and records every question.
class TipOwner : public Host {
 public:
  // Returning TRUE ends the search with the owner's text. Other commands and other notifications
  // go on to the base class, which leaves the toolbar free to use the command's string.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_NEEDTEXTA) {
      // The question is recorded before it is decided who answers, so ids left to the fallback are
      // listed as well.
      asked.push_back(static_cast<UINT>(header->idFrom));
      if (header->idFrom == ID_BARS_THIRD) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // szText is a fixed array inside the structure; snprintf with its size cuts a longer text
        // and still ends it with a null.
        std::snprintf(info->szText, sizeof info->szText, "%s", "Said by the owner");
        *result = 0;
        return TRUE;
      }
    }
    return Host::OnNotify(wParam, lParam, result);
  }
  std::vector<UINT> asked;
};

// An empty result can mean that there is no tooltip window or that nothing is shown. Tests that
// need the difference check GetToolTipWindow as well.
std::string ShownTip(const CToolBar& bar) {
  if (!bar.GetToolTipWindow()) return "";
  char text[128] = {};
  const int n = PfTooltipShownText(bar.GetToolTipWindow(), text, sizeof text);
  return std::string(text, static_cast<std::size_t>(n));
}

// The move is posted and then pumped, so it passes AfxPreTranslateMessage before it is dispatched.
// A message sent directly with SendMessage would go around that step.
void MoveOver(HWND window, CPoint point) {
  PfPostInputMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  Pump();
}

struct TipBar {
  // Declared first so that the manual clock is in place before the windows are made and is
  // destroyed after them. Time moves only when a test advances it, so hover delays need no real
  // waiting.
  PfManualClock clock{1000};
  TipOwner host;
  CToolBar bar;
  // Passing 0 gives a bar without tooltips. The checks are EXPECT because the ASSERT macros return
  // from the function, which a constructor does not allow.
  explicit TipBar(DWORD barStyle = CBRS_TOOLTIPS) {
    EXPECT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | barStyle));
    EXPECT_TRUE(bar.LoadToolBar(IDR_BARS_TOOLBAR));
  }
  CPoint Over(UINT id) const { return ItemRect(bar, bar.CommandToIndex(id)).CenterPoint(); }
};

TEST(ToolBarTips, ATipShowsAfterTheHoverTimeAndGoesOnClickOrLeave) {
  struct Ending {
    const char* what;
    int hotAfter;  // the hot button afterwards
    std::function<void(TipBar&)> act;
  };
  const Ending endings[] = {
      {"a click on the button", 0,
       [](TipBar& t) {
         // After the click the mouse is still on the button, so the tip goes but the button stays
         // hot. In the other three endings the mouse is no longer on any button and the hot item
         // becomes -1.
         const CPoint at = t.Over(ID_BARS_FIRST);
         PfPostInputMessage(t.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
         PfPostInputMessage(t.bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
         Pump();
       }},
      {"the mouse over another window", -1, [](TipBar& t) { MoveOver(t.host.m_hWnd, CPoint(400, 300)); }},
      {"the mouse over a separator", -1,
       [](TipBar& t) { MoveOver(t.bar.m_hWnd, ItemRect(t.bar, 1).CenterPoint()); }},
      {"the mouse leaving the bar", -1, [](TipBar& t) { t.bar.SendMessage(WM_MOUSELEAVE); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    // A new clock, host and bar for every ending, so that no hot button or running delay carries
    // over from the one before.
    TipBar t;
    MoveOver(t.bar.m_hWnd, t.Over(ID_BARS_FIRST));
    ASSERT_NE(t.bar.GetToolTipWindow(), nullptr);
    // The hover time is 500 milliseconds: after 499 nothing may show, and one more must bring the
    // tip.
    t.clock.Advance(499);
    Pump();
    EXPECT_EQ(ShownTip(t.bar), "") << "not before the hover time";
    t.clock.Advance(1);
    Pump();
    EXPECT_EQ(ShownTip(t.bar), "First");
    EXPECT_TRUE(::IsWindowVisible(t.bar.GetToolTipWindow()));
    EXPECT_EQ(t.bar.GetHotItem(), 0);
    ending.act(t);
    EXPECT_EQ(t.bar.GetHotItem(), ending.hotAfter);
    EXPECT_EQ(ShownTip(t.bar), "");
    EXPECT_FALSE(::IsWindowVisible(t.bar.GetToolTipWindow()));
    // Nothing comes back while the mouse stays where it went.
    t.clock.Advance(1000);
    // The 1000 milliseconds are twice the hover time, so a delay started again by mistake would
    // have run out by now.
    Pump();
    EXPECT_EQ(ShownTip(t.bar), "");
  }
}

TEST(ToolBarTips, TheOwnerIsAskedFirstAndTheCommandStringIsTheFallback) {
  TipBar t;
  MoveOver(t.bar.m_hWnd, t.Over(ID_BARS_THIRD));
  t.clock.Advance(500);
  Pump();
  EXPECT_EQ(ShownTip(t.bar), "Said by the owner");
  // Another button: the tip goes and the next one comes after the delay.
  MoveOver(t.bar.m_hWnd, t.Over(ID_BARS_FIRST));
  // The old tip must go at once on the move, before the clock advances; the new one has to wait
  // its own full 500 milliseconds.
  EXPECT_EQ(ShownTip(t.bar), "");
  t.clock.Advance(500);
  Pump();
  EXPECT_EQ(ShownTip(t.bar), "First");
  // One question for each tip shown, including the one the owner passed on. The first button's
  // delay alone, before it runs out, asks nothing.
  EXPECT_EQ(t.host.asked, (std::vector<UINT>{ID_BARS_THIRD, ID_BARS_FIRST}));
}

TEST(ToolBarTips, ABarWithoutTheTooltipStyleShowsNone) {
  TipBar t(0);
  MoveOver(t.bar.m_hWnd, t.Over(ID_BARS_FIRST));
  t.clock.Advance(1000);
  Pump();
  // Without CBRS_TOOLTIPS there is no tooltip window to ask about, and the owner gets no question.
  // Hot tracking does not depend on that style, as the last checks show.
  EXPECT_EQ(t.bar.GetToolTipWindow(), nullptr);
  EXPECT_TRUE(t.host.asked.empty());
  // Its hot button still goes when the mouse is seen over another window.
  EXPECT_EQ(t.bar.GetHotItem(), 0);
  MoveOver(t.host.m_hWnd, CPoint(400, 300));
  EXPECT_EQ(t.bar.GetHotItem(), -1);
}

// ---------------------------------------------------------------------------
// Docking

struct Docked {
  Host host;
  // The site keeps the host's address, so it is declared after the host. Members are destroyed in
  // reverse order: bars, site, host.
  PfDockSite site{&host};
  CToolBar bars[4];
  Docked() {
    site.EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < 4; ++i) {
      // The ids 9001 to 9004 must differ, since a bar's state is stored under a name made from its
      // id, such as "Bar9001". The bars begin as children of the host and move to a dock bar when
      // docked.
      bars[i].CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 9001 + i);
      bars[i].LoadToolBar(IDR_BARS_TOOLBAR);
      bars[i].EnableDocking(CBRS_ALIGN_ANY);
    }
  }
};

TEST(Docking, BarsDockOnAllFourSidesAndTheRestIsLeftOver) {
  Docked d;
  const UINT sides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
  for (int i = 0; i < 4; ++i) d.site.DockControlBar(&d.bars[i], sides[i]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.site.GetBarSide(&d.bars[i]), sides[i]) << i;
    EXPECT_FALSE(d.bars[i].IsFloating());
    // Docking changes the parent: the bar becomes a child of the dock bar for its side.
    EXPECT_EQ(d.bars[i].GetParent(), d.site.GetDockBar(sides[i]));
  }
  const CRect left = d.site.RecalcLayout();
  const CSize horz = d.bars[0].CalcFixedLayout(FALSE, TRUE);
  const CSize vert = d.bars[2].CalcFixedLayout(FALSE, FALSE);
  // The top and bottom strips take the full width and the left and right ones fit between them. So
  // the height loses horz.cy twice and the width loses vert.cx twice, and the left bar starts at y
  // = horz.cy.
  EXPECT_EQ(left, CRect(vert.cx, horz.cy, 800 - vert.cx, 600 - horz.cy));
  EXPECT_EQ(RectIn(d.bars[0], d.host).TopLeft(), CPoint(0, 0));
  EXPECT_EQ(RectIn(d.bars[1], d.host).bottom, 600);
  EXPECT_EQ(RectIn(d.bars[2], d.host).TopLeft(), CPoint(0, horz.cy));
  EXPECT_EQ(RectIn(d.bars[3], d.host).right, 800);
  // A vertical bar stacks its buttons.
  EXPECT_EQ(ItemRect(d.bars[2], 2).left, ItemRect(d.bars[2], 0).left);
  EXPECT_GT(ItemRect(d.bars[2], 2).top, ItemRect(d.bars[2], 0).bottom - 1);
}

TEST(Docking, TheDockBarPaintsTheStripBesideItsBars) {
  Docked d;
  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_TOP);
  d.site.DockControlBar(&d.bars[1], AFX_IDW_DOCKBAR_LEFT);
  d.site.RecalcLayout();
  const QRgb face = qRgb(GetRValue(::GetSysColor(COLOR_BTNFACE)), GetGValue(::GetSysColor(COLOR_BTNFACE)),
                         GetBValue(::GetSysColor(COLOR_BTNFACE)));
  struct Strip {
    UINT side;
    CToolBar* bar;
  };
  const Strip strips[] = {{AFX_IDW_DOCKBAR_TOP, &d.bars[0]}, {AFX_IDW_DOCKBAR_LEFT, &d.bars[1]}};
  for (const Strip& strip : strips) {
    CDockBar* dock = d.site.GetDockBar(strip.side);
    ASSERT_NE(dock, nullptr);
    dock->UpdateWindow();
    Pump();
    const QImage image = PfWindowImage(dock->m_hWnd);
    CRect client;
    dock->GetClientRect(&client);
    const CRect bar = RectIn(*strip.bar, *dock);
    // A point past the end of the bar, along the strip.
    const CPoint empty = dock->IsHorz() ? CPoint((bar.right + client.right) / 2, client.Height() / 2)
                                        : CPoint(client.Width() / 2, (bar.bottom + client.bottom) / 2);
    // These two guards make sure the point is in the strip but beside the bar. Otherwise a bar
    // that filled the strip could let the colour check pass or fail for the wrong reason.
    ASSERT_TRUE(client.PtInRect(empty)) << strip.side;
    ASSERT_FALSE(bar.PtInRect(empty)) << strip.side;
    EXPECT_EQ(image.pixel(empty.x, empty.y), face) << "side " << strip.side << ": the empty part has the face colour";
  }
}

// Four bars docked in order on one side of a host whose side holds two of
// them in a row.
struct Rows {
  Host host;
  PfDockSite site{&host};
  CToolBar bars[4];
  UINT side;
  Rows(UINT sideGiven, int width, int height) : host(width, height), side(sideGiven) {
    site.EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < 4; ++i) {
      bars[i].CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 9001 + i);
      bars[i].LoadToolBar(IDR_BARS_TOOLBAR);
      bars[i].EnableDocking(CBRS_ALIGN_ANY);
      site.DockControlBar(&bars[i], side);
    }
  }
  // Along, Across and Depth use this to swap x and y, so the same expectations serve all four
  // sides.
  bool Horz() const { return side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM; }
  // Where along the side and across it (the row) bar `i` lies.
  int Along(int i) const { return Horz() ? RectIn(bars[i], host).left : RectIn(bars[i], host).top; }
  // Right and bottom edges are exclusive, so a bar whose Along equals the AlongEnd of another
  // touches it without gap or overlap.
  int AlongEnd(int i) const { return Horz() ? RectIn(bars[i], host).right : RectIn(bars[i], host).bottom; }
  int Across(int i) const { return Horz() ? RectIn(bars[i], host).top : RectIn(bars[i], host).left; }
  // The thickness of one row. Bar 0 can stand for all because they load the same toolbar. The
  // const_cast is needed as CalcFixedLayout is not a const method.
  int Depth() const {
    const CSize size = const_cast<CToolBar&>(bars[0]).CalcFixedLayout(FALSE, Horz());
    return Horz() ? size.cy : size.cx;
  }
};

TEST(Docking, BarsOfASideShareARowAndWrapWhenItIsFull) {
  // Each bar is 81 pixels long horizontally, 78 vertically: two fit in
  // 200, three do not.
  struct Side {
    UINT side;
    int width;
    int height;
  };
  // The length along the side is 200 in all four rows. Horizontally 2 * 81 = 162 fits and 3 * 81 =
  // 243 does not; vertically 2 * 78 = 156 fits and 234 does not. The 400 across leaves space for
  // both rows.
  const Side sides[] = {{AFX_IDW_DOCKBAR_TOP, 200, 400},
                        {AFX_IDW_DOCKBAR_BOTTOM, 200, 400},
                        {AFX_IDW_DOCKBAR_LEFT, 400, 200},
                        {AFX_IDW_DOCKBAR_RIGHT, 400, 200}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.side);
    Rows r(side.side, side.width, side.height);
    const CRect left = r.site.RecalcLayout();
    const int depth = r.Depth();
    // The first row: bars 0 and 1 side by side; the second: bars 2 and 3.
    EXPECT_EQ(r.Along(0), 0);
    EXPECT_EQ(r.Along(1), r.AlongEnd(0));
    EXPECT_EQ(r.Across(1), r.Across(0));
    EXPECT_EQ(r.Along(2), 0) << "the third bar starts a new row";
    // Rows are counted from the top or from the left on every side. At the bottom and on the right
    // the second row is therefore the one nearest the host's edge.
    EXPECT_EQ(r.Across(2), r.Across(0) + depth);
    EXPECT_EQ(r.Along(3), r.AlongEnd(2));
    EXPECT_EQ(r.Across(3), r.Across(2));
    // Both rows are taken off the client area.
    switch (side.side) {
      case AFX_IDW_DOCKBAR_TOP: EXPECT_EQ(left, CRect(0, 2 * depth, 200, 400)); break;
      case AFX_IDW_DOCKBAR_BOTTOM: EXPECT_EQ(left, CRect(0, 0, 200, 400 - 2 * depth)); break;
      case AFX_IDW_DOCKBAR_LEFT: EXPECT_EQ(left, CRect(2 * depth, 0, 400, 200)); break;
      default: EXPECT_EQ(left, CRect(0, 0, 400 - 2 * depth, 200)); break;
    }
    // A hidden bar gives its place to the next one.
    r.site.ShowControlBar(&r.bars[1], FALSE);
    // With bar 1 hidden the visible order is 0, 2, 3, so bar 2 moves up into the first row and bar
    // 3 begins the second. RecalcLayout is not called here: ShowControlBar must lay the bars out
    // itself.
    EXPECT_EQ(r.Along(2), r.AlongEnd(0));
    EXPECT_EQ(r.Across(2), r.Across(0));
    EXPECT_EQ(r.Along(3), 0);
    EXPECT_EQ(r.Across(3), r.Across(0) + depth);
  }
}

TEST(Docking, TheOrderAlongASideComesBackWithTheBarState) {
  Rows r(AFX_IDW_DOCKBAR_TOP, 200, 400);
  MemoryStore store;
  r.site.RecalcLayout();
  std::vector<CRect> before;
  for (const CToolBar& bar : r.bars) before.push_back(RectIn(bar, r.host));
  r.site.SaveBarState("BarState", &store);
  // The reverse order, then the stored one again.
  for (int i = 3; i >= 0; --i) r.site.DockControlBar(&r.bars[i], AFX_IDW_DOCKBAR_TOP);
  // Docking a bar that is already on the side moves it to the end of the order. Taking 3, 2, 1, 0
  // in turn leaves bar 3 at the start.
  EXPECT_EQ(RectIn(r.bars[3], r.host).TopLeft(), CPoint(0, 0));
  r.site.LoadBarState("BarState", &store);
  EXPECT_EQ(r.site.GetDockBar(AFX_IDW_DOCKBAR_TOP)->m_bars,
            (std::vector<CControlBar*>{&r.bars[0], &r.bars[1], &r.bars[2], &r.bars[3]}));
  // The rectangles are compared without a RecalcLayout in between, so LoadBarState has to lay out
  // the bars as well as restore their order.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RectIn(r.bars[i], r.host), before[static_cast<std::size_t>(i)]) << i;
}

TEST(Docking, AFloatingBarLivesInItsOwnFrameThatIsHiddenAndShownWithIt) {
  Docked d;
  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_TOP);
  d.site.FloatControlBar(&d.bars[0], CPoint(300, 200));
  ASSERT_TRUE(d.bars[0].IsFloating());
  CMiniDockFrameWnd* frame = d.site.GetFloatingFrame(&d.bars[0]);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(d.bars[0].GetParent(), frame);
  EXPECT_TRUE(frame->IsWindowVisible());
  CRect rect;
  frame->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(300, 200));
  // A floating bar belongs to no side, which is reported as 0.
  EXPECT_EQ(d.site.GetBarSide(&d.bars[0]), 0u);

  d.site.ShowControlBar(&d.bars[0], FALSE);
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_FALSE(d.bars[0].IsWindowVisible());
  d.site.ShowControlBar(&d.bars[0], TRUE);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_TRUE(d.bars[0].IsWindowVisible());
  // Closing the small frame hides the bar rather than destroying it.
  frame->SendMessage(WM_CLOSE);
  // WM_CLOSE must only hide the frame. The bar object belongs to the test, and its window has to
  // live on so that it can be docked again below.
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(d.bars[0].m_hWnd));

  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(d.bars[0].IsFloating());
  // Once the bar is docked, its floating frame is no longer found, so a pointer got earlier must
  // not be used after this.
  EXPECT_EQ(d.site.GetFloatingFrame(&d.bars[0]), nullptr);
  EXPECT_EQ(d.bars[0].GetParent(), d.site.GetDockBar(AFX_IDW_DOCKBAR_LEFT));
}

TEST(Docking, ABarWithDockStyleZeroStaysAtTheTop) {
  Docked d;
  // Replaces the CBRS_ALIGN_ANY set by the fixture. With no side allowed, a request for the left
  // ends at the top and a request to float changes nothing.
  d.bars[1].EnableDocking(0);
  d.site.DockControlBar(&d.bars[1], AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(d.site.GetBarSide(&d.bars[1]), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  d.site.FloatControlBar(&d.bars[1], CPoint(100, 100));
  EXPECT_FALSE(d.bars[1].IsFloating());
  EXPECT_EQ(d.site.GetBarSide(&d.bars[1]), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  // A bar that may dock only on the right goes there whatever is asked.
  d.bars[2].EnableDocking(CBRS_ALIGN_RIGHT);
  d.site.DockControlBar(&d.bars[2], AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(d.site.GetBarSide(&d.bars[2]), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
}

TEST(Docking, TheStatusBarMadeFirstTakesTheBottomBeforeTheDockBars) {
  Host host;
  CStatusBar status;
  // The order of creation matters: the status bar exists before the dock bars and so gets the
  // outermost strip at the bottom.
  ASSERT_TRUE(status.Create(&host));
  ASSERT_TRUE(status.SetIndicators(nullptr, 1));
  PfDockSite site(&host);
  site.EnableDocking(CBRS_ALIGN_ANY);
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 9001));
  ASSERT_TRUE(bar.LoadToolBar(IDR_BARS_TOOLBAR));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  site.DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
  const CRect left = site.RecalcLayout();
  const CRect statusRect = RectIn(status, host);
  const CRect barRect = RectIn(bar, host);
  EXPECT_EQ(statusRect.bottom, 600);
  EXPECT_EQ(statusRect.Width(), 800);
  // From the bottom up the edges meet exactly: the status bar ends at 600, the toolbar ends where
  // the status bar starts, and the free area ends where the toolbar starts.
  EXPECT_EQ(barRect.bottom, statusRect.top);
  EXPECT_EQ(left.bottom, barRect.top);
  EXPECT_EQ(left.top, 0);
}

// ---------------------------------------------------------------------------
// Bar state

TEST(BarState, StoredBytesAreLittleEndianFieldByField) {
  PfBarInfo info;
  // The id has two different non-zero bytes and one coordinate is negative, so a wrong byte order
  // or a lost sign would show in the stored bytes.
  info.id = 0x1234;
  info.visible = TRUE;
  info.floating = TRUE;
  info.side = AFX_IDW_DOCKBAR_LEFT;
  info.order = 2;
  info.floatPos = POINT{-5, 300};
  const std::vector<BYTE> bytes = PfEncodeBarInfo(info);
  ASSERT_EQ(bytes.size(), PF_BAR_STATE_SIZE);
  // Numbers are stored low byte first in four bytes: 0x1234 becomes 34 12 00 00, -5 is 0xFFFFFFFB
  // and becomes FB FF FF FF, and 300 is 0x12C and becomes 2C 01 00 00. These bytes are what saved
  // states contain, so changing them makes existing states unreadable.
  const std::vector<BYTE> expected = {1, 0, 0, 0, 0x34, 0x12, 0, 0, 3, 0, 0, 0, 0x1C, 0xE8, 0, 0,
                                      2, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0};
  EXPECT_EQ(bytes, expected);
  const auto back = PfDecodeBarInfo(bytes.data(), bytes.size());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->id, info.id);
  EXPECT_EQ(back->floatPos.x, -5);
  EXPECT_EQ(back->floatPos.y, 300);
  EXPECT_TRUE(back->floating);

  struct Damage {
    const char* what;
    std::size_t at;
    BYTE value;
  };
  // Offsets 19 and 23 are the highest bytes of the order and of the x position. Writing 0x7F turns
  // the order 2 into 0x7F000002, and 0x40 turns -5 into 0x40FFFFFB, both far outside what is
  // accepted.
  const Damage damages[] = {{"version", 0, 2},      {"unknown flag", 8, 7},  {"side", 12, 0x20},
                            {"order far out", 19, 0x7F}, {"position far out", 23, 0x40}, {"bar id 0", 4, 0}};
  for (const Damage& damage : damages) {
    // Each row damages a new copy, so exactly one field is wrong and the refusal can be tied to
    // it.
    std::vector<BYTE> broken = bytes;
    broken[damage.at] = damage.value;
    // The id 0x1234 fills two bytes. Clearing the first alone would leave 0x1200, which is not
    // zero, so the second is cleared too.
    if (damage.at == 4) broken[5] = 0;
    EXPECT_FALSE(PfDecodeBarInfo(broken.data(), broken.size()).has_value()) << damage.what;
  }
  // The size must match exactly: one byte less and one byte more are both refused.
  EXPECT_FALSE(PfDecodeBarInfo(bytes.data(), bytes.size() - 1).has_value());
  std::vector<BYTE> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(PfDecodeBarInfo(longer.data(), longer.size()).has_value());
}

TEST(BarState, SidesOrderFloatingAndVisibilityComeBack) {
  Docked d;
  MemoryStore store;
  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_LEFT);
  d.site.DockControlBar(&d.bars[1], AFX_IDW_DOCKBAR_TOP);
  d.site.DockControlBar(&d.bars[3], AFX_IDW_DOCKBAR_TOP);
  d.site.FloatControlBar(&d.bars[2], CPoint(320, 240));
  d.site.ShowControlBar(&d.bars[3], FALSE);
  d.site.SaveBarState("BarState", &store);
  // One value for each bar, whether it is docked, floating or hidden.
  EXPECT_EQ(store.values.size(), 4u);

  // Everything moved away and shown again.
  for (CToolBar& bar : d.bars) {
    d.site.DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    d.site.ShowControlBar(&bar, TRUE);
  }
  d.site.LoadBarState("BarState", &store);
  EXPECT_EQ(d.site.GetBarSide(&d.bars[0]), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(d.site.GetBarSide(&d.bars[1]), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(d.site.GetBarSide(&d.bars[3]), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  const auto& top = d.site.GetDockBar(AFX_IDW_DOCKBAR_TOP)->m_bars;
  // Bar 3 was hidden when the state was saved, yet it keeps its place in the list behind bar 1.
  EXPECT_EQ(top, (std::vector<CControlBar*>{&d.bars[1], &d.bars[3]}));
  // This has to be an ASSERT: for a bar that is not floating GetFloatingFrame gives null, and the
  // next lines call a method on its result.
  ASSERT_TRUE(d.bars[2].IsFloating());
  CRect rect;
  d.site.GetFloatingFrame(&d.bars[2])->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(320, 240));
  EXPECT_FALSE(d.bars[3].IsWindowVisible());
  EXPECT_TRUE(d.bars[0].IsWindowVisible());
}

TEST(BarState, AMissingBarAndGarbageBytesAreSkipped) {
  Docked d;
  MemoryStore store;
  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_LEFT);
  d.site.DockControlBar(&d.bars[1], AFX_IDW_DOCKBAR_LEFT);
  d.site.SaveBarState("BarState", &store);
  // A bar that no longer exists, garbage for the first bar, and the second
  // bar's value copied under the third's name.
  PfBarInfo gone;
  // No bar of the fixture has this id. Loading must neither fail on it nor make a bar for it.
  gone.id = 9999;
  gone.side = AFX_IDW_DOCKBAR_RIGHT;
  store.values["BarState/Bar9999"] = PfEncodeBarInfo(gone);
  store.values["BarState/Bar9001"] = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'a', 'r'};
  // The bytes are well formed but hold the id 9002 under the name of 9003. If the name alone were
  // trusted, bar 2 would move to the left.
  store.values["BarState/Bar9003"] = store.values["BarState/Bar9002"];

  // All bars go to the top first, so a skipped value shows as top and an applied one as left.
  for (CToolBar& bar : d.bars) d.site.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  d.site.LoadBarState("BarState", &store);
  EXPECT_EQ(d.site.GetBarSide(&d.bars[0]), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP)) << "garbage: left as it was";
  EXPECT_EQ(d.site.GetBarSide(&d.bars[1]), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(d.site.GetBarSide(&d.bars[2]), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP)) << "another bar's value";
  EXPECT_EQ(d.site.GetControlBar(9999), nullptr);
}

TEST(BarState, TheRegistryStoreKeepsOneBinaryValuePerBar) {
  Docked d;
  // The store is returned as an owning pointer and only lent to the site through get(), so it must
  // live until the last load.
  auto store = PfRegistryBarStateStore("Software\\Bxl\\BarTest");
  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_RIGHT);
  d.site.SaveBarState("BarState", store.get());
  const auto bytes = store->Read("BarState", "Bar9001");
  ASSERT_TRUE(bytes.has_value());
  const auto info = PfDecodeBarInfo(bytes->data(), bytes->size());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->side, static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
  // Moves the bar off the stored side; without this the last check would pass even if loading did
  // nothing.
  d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_TOP);
  d.site.LoadBarState("BarState", store.get());
  EXPECT_EQ(d.site.GetBarSide(&d.bars[0]), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
}

TEST(BarState, TheDefaultStoreIsTheApplicationsProfile) {
  struct Profile {
    const char* what;
    const char* registryKey;  // null: the INI file
  };
  const Profile profiles[] = {{"registry", "Bxl"}, {"INI file", nullptr}};
  for (const Profile& profile : profiles) {
    SCOPED_TRACE(profile.what);
    CWinApp app(profile.registryKey ? "BarsRegistry" : "BarsIni");
    if (profile.registryKey) app.SetRegistryKey(profile.registryKey);
    // Made after the application and inside the loop, so the bars and their site are gone before
    // the application object is.
    Docked d;
    d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_RIGHT);
    // With no store given, the state goes to the profile of the current application: the registry
    // if a key was set, the INI file if not.
    d.site.SaveBarState("BarState");
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary("BarState", "Bar9001", &data, &size));
    const std::vector<BYTE> stored(data, data + size);
    // GetProfileBinary allocates the buffer with new[] and hands it to the caller, so the bytes
    // are copied out first and the buffer is then freed with delete[].
    delete[] data;
    // Just id and side are set. The other fields rely on the defaults of PfBarInfo being the same
    // as what is saved for a visible bar docked alone on its side.
    PfBarInfo expected;
    expected.id = 9001;
    expected.side = AFX_IDW_DOCKBAR_RIGHT;
    EXPECT_EQ(stored, PfEncodeBarInfo(expected)) << "the same bytes as a store of its own would keep";

    // A state written by the application comes back through the bars.
    PfBarInfo left;
    left.id = 9002;
    left.side = AFX_IDW_DOCKBAR_LEFT;
    std::vector<BYTE> bytes = PfEncodeBarInfo(left);
    ASSERT_TRUE(app.WriteProfileBinary("BarState", "Bar9002", bytes.data(), static_cast<UINT>(bytes.size())));
    // Both bars leave their stored sides first, so the results below can only come from the load.
    d.site.DockControlBar(&d.bars[0], AFX_IDW_DOCKBAR_TOP);
    d.site.DockControlBar(&d.bars[1], AFX_IDW_DOCKBAR_TOP);
    d.site.LoadBarState("BarState");
    EXPECT_EQ(d.site.GetBarSide(&d.bars[0]), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_EQ(d.site.GetBarSide(&d.bars[1]), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Bars of a frame window

namespace {

// A frame whose commands have no handlers except the first.
class BarFrame : public CFrameWnd {
 public:
  BarFrame() { HandleCommand(ID_BARS_FIRST, &BarFrame::OnFirst); }
  // The body can stay empty: having a handler is enough for the idle update to enable the button.
  void OnFirst() {}
};

TEST(FrameBars, TheFrameDocksLaysOutUpdatesAndKeepsItsBars) {
  CWinApp app("BarsFrame");
  app.SetRegistryKey("Bxl");
  // Made with new and never deleted here: an MFC frame window deletes itself when its window is
  // destroyed, so it must not be a local object, and the pointer is dead after DestroyWindow.
  auto* frame = new BarFrame;
  ASSERT_TRUE(frame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  ASSERT_TRUE(status.SetIndicators(nullptr, 2));
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY, CRect(0, 0, 0, 0),
                               9001));
  ASSERT_TRUE(toolbar.LoadToolBar(IDR_BARS_TOOLBAR));
  // Docking has to be enabled on both the bar and the frame before DockControlBar is called.
  toolbar.EnableDocking(CBRS_ALIGN_ANY);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&toolbar, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(frame->GetControlBar(9001), &toolbar);
  EXPECT_EQ(frame->GetControlBar(AFX_IDW_STATUS_BAR), &status) << "a bar on the frame itself is listed too";
  // The list keeps the order in which the bars were created, so the status bar comes first.
  EXPECT_EQ(frame->m_listControlBars, (std::vector<CControlBar*>{&status, &toolbar}));
  frame->RecalcLayout();
  CRect client;
  // This frame has a caption and borders, so its client area is smaller than 800 x 600 and has to
  // be asked for.
  frame->GetClientRect(&client);
  const CRect bar = RectIn(toolbar, *frame);
  const CRect statusRect = RectIn(status, *frame);
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(statusRect.bottom, client.bottom);
  EXPECT_LE(bar.bottom, statusRect.top);

  // The frame's message text lands in the status bar's first pane.
  frame->SetMessageText("Ready for the next page");
  EXPECT_EQ(status.GetPaneText(0), CString("Ready for the next page"));

  // Idle updates go through the frame's route.
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONENABLED, ID_BARS_FIRST));
  EXPECT_FALSE(toolbar.SendMessage(TB_ISBUTTONENABLED, ID_BARS_SECOND));

  // The state in the profile and back.
  frame->SaveBarState("BarState");
  LPBYTE stored = nullptr;
  UINT size = 0;
  EXPECT_TRUE(app.GetProfileBinary("BarState", "Bar9001", &stored, &size)) << "in the application's profile";
  // The buffer belongs to the caller even though just its size is checked here.
  delete[] stored;
  EXPECT_EQ(size, PF_BAR_STATE_SIZE);
  frame->DockControlBar(&toolbar, AFX_IDW_DOCKBAR_RIGHT);
  frame->LoadBarState("BarState");
  // The bar was moved to the right before loading, so a left edge of 0 proves that the stored side
  // was applied.
  EXPECT_EQ(RectIn(toolbar, *frame).left, 0) << "back on the left";

  frame->FloatControlBar(&toolbar, CPoint(200, 150));
  EXPECT_TRUE(toolbar.IsFloating());
  // The last FALSE means no delay: the bar must be hidden as soon as the call returns, as the next
  // line checks.
  frame->ShowControlBar(&toolbar, FALSE, FALSE);
  EXPECT_FALSE(toolbar.IsWindowVisible());
  // Destroying a bar's window must also take it off the frame's list, or later layouts would work
  // with a bar that has no window.
  status.DestroyWindow();
  EXPECT_EQ(frame->m_listControlBars, (std::vector<CControlBar*>{&toolbar}));
  frame->DestroyWindow();
  // The toolbar object is a local variable and outlives its window. Its handle must be cleared, so
  // that its destructor does not act on a window that is gone.
  EXPECT_EQ(toolbar.m_hWnd, nullptr) << "the floating bar went with its frame";
}

}  // namespace
