// The tab strip: its metrics, clicks, refusals, selection and layout.
#include <cstring>
#include <string>

#include "qiv_test_support.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"
#include "qiv_test_access.h"

using qiv_test::Pump;
using qiv_test::TabbedFrame;

namespace {

// The title's extent in the font the strip draws a tab with.
SIZE TitleExtent(CWnd* window, const char* title, int fontHeight) {
  // The old font goes back into the device context before the new one is deleted, since GDI
  // objects must not be deleted while selected. The context is released last.
  HDC dc = GetDC(window->m_hWnd);
  HFONT font = CreateFontA(fontHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, title, static_cast<int>(std::strlen(title)), &extent);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(window->m_hWnd, dc);
  return extent;
}

class TabStrip : public TabbedFrame {
 protected:
  // UpdateWindow paints before it returns, without waiting for the message loop. Tests call this
  // before they ask for tab rectangles.
  void Paint() {
    tabs->Invalidate(TRUE);
    tabs->UpdateWindow();
  }
  CPoint Inside(int index) const { return tabs->GetTabRect(index).CenterPoint(); }
};

}  // namespace

TEST_F(TabStrip, EachTabIsItsTitlePlus68WideAndTheNextStartsOnePixelRightOfIt) {
  Paint();
  const char* titles[] = {"Scan", "View", "Feature"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(titles[i]);
    // The selected tab is drawn in the larger font and reaches two pixels lower, so its width must
    // be measured with height 12 and the others' with 8.
    const int fontHeight = i == tabs->GetSelectedIndex() ? 12 : 8;
    const CRect rect = tabs->GetTabRect(i);
    // With a title 20 pixels wide the first tab runs from 4 to 92, and the second starts at 93.
    EXPECT_EQ(rect.Width(), TitleExtent(tabs, titles[i], fontHeight).cx + 68);
    EXPECT_EQ(rect.bottom, i == tabs->GetSelectedIndex() ? 24 : 22);
    if (i > 0) {
      EXPECT_EQ(rect.left, tabs->GetTabRect(i - 1).right + 1);
    }
  }
  EXPECT_EQ(tabs->GetTabRect(0).left, 4);
}

TEST_F(TabStrip, ClicksThatNameNoOtherEnabledTabChangeNothing) {
  Paint();
  suite_test::ScriptedMessageBoxes boxes;
  // A rectangle's right edge lies just outside it and the next tab starts at right + 1, so the
  // first click hits exactly the one-pixel gap.
  const struct {
    const char* what;
    CPoint point;
  } clicks[] = {
      {"between the first two tabs", CPoint(tabs->GetTabRect(0).right, 5)},
      {"right of the last tab", CPoint(tabs->GetTabRect(2).right + 20, 5)},
      {"on the selected tab", Inside(0)},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.what);
    ClickStrip(click.point);
    EXPECT_EQ(tabs->GetSelectedIndex(), 0);
    EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kScanControl);
    EXPECT_TRUE(frame->ScanView()->IsWindowVisible());
  }
  EXPECT_EQ(boxes.Count(), 0);
  // Switching to the tab that is already selected returns false, yet no message box was counted
  // for the click on it.
  EXPECT_FALSE(tabs->SwitchTab(0)) << "the selected tab";
}

TEST_F(TabStrip, AClickOnTheDisabledFeatureTabIsRefusedWithTheFeatureNotice) {
  Paint();
  suite_test::ScriptedMessageBoxes boxes;
  ClickStrip(Inside(2));
  // Asserted, not just expected, because the next line reads the first box.
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "No RGB image loaded, first load or scan a RGB image");
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  EXPECT_FALSE(frame->FeatureView()->IsWindowVisible());
  EXPECT_TRUE(frame->ScanView()->IsWindowVisible());
}

TEST_F(TabStrip, AClickOnTheViewTabShowsItsViewAndToolbars) {
  Paint();
  ClickStrip(Inside(1));
  EXPECT_EQ(tabs->GetSelectedIndex(), 1);
  // A click moves the highlight, the visible view and the application's active control together;
  // SelectTab alone leaves the highlight behind.
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kViewerControl);
  EXPECT_TRUE(frame->ImageView()->IsWindowVisible());
  EXPECT_FALSE(frame->ScanView()->IsWindowVisible());
  int id = 0;
  ASSERT_TRUE(frame->GetActiveTabId(&id));
  EXPECT_EQ(id, qiv::kViewerControl);
}

TEST_F(TabStrip, AnIndexThatNamesNoTabChangesNothing) {
  // The strip has tabs 0 to 2, so these are the index just before the first, the one just after
  // the last, and one far outside.
  for (int index : {-1, 3, 99}) {
    SCOPED_TRACE(index);
    // The switch is not refused (no notice, no save question); selecting
    // such a tab is.
    EXPECT_TRUE(tabs->SwitchTab(index));
    EXPECT_FALSE(tabs->SelectTab(index));
    EXPECT_EQ(tabs->GetSelectedIndex(), 0);
    EXPECT_TRUE(frame->ScanView()->IsWindowVisible());
  }
}

TEST_F(TabStrip, SelectTabShowsTheViewButKeepsTheHighlight) {
  ASSERT_TRUE(tabs->SelectTab(1));
  EXPECT_TRUE(frame->ImageView()->IsWindowVisible());
  EXPECT_FALSE(frame->ScanView()->IsWindowVisible());
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  // The feature tab exists but is disabled, and is refused with the same result as an index
  // without a tab.
  EXPECT_FALSE(tabs->SelectTab(2)) << "a disabled tab";
}

TEST_F(TabStrip, ATitleIsCutAtACharacterBoundary) {
  CCreateContext context;
  // 30 letters and a two-byte character: 32 bytes, one more than a title holds.
  const std::string title = std::string(30, 'a').append("\xC3\xA9");
  ASSERT_TRUE(tabs->AddTab(title.c_str(), child, &context, RUNTIME_CLASS(COcxCalib)));
  // A title holds 31 bytes. Cutting there would keep the first byte of the two-byte character
  // alone, so the whole character goes and 30 letters remain. The new tab has index 3, after the
  // three the frame starts with.
  EXPECT_EQ(std::string(tabs->GetTabTitle(3)), std::string(30, 'a'));
  // 29 letters and two bytes make exactly 31, the longest title that is kept whole.
  const std::string fits = std::string(29, 'b').append("\xC3\xA9");
  ASSERT_TRUE(tabs->AddTab(fits.c_str(), child, &context, RUNTIME_CLASS(COcxCalib)));
  EXPECT_EQ(std::string(tabs->GetTabTitle(4)), fits);
}

TEST_F(TabStrip, AFrameResizeLaysOutTheStripAndTheViewsOnce) {
  frame->SetWindowPos(nullptr, 0, 0, 720, 500, SWP_NOZORDER);
  // The strip's layout is a posted message, so the rectangles are right only after the queue has
  // run.
  Pump();
  CRect client;
  child->GetClientRect(&client);
  CRect strip;
  tabs->GetWindowRect(&strip);
  child->ScreenToClient(&strip);
  // The strip takes the lowest 24 pixels and the view the rest, with no gap or overlap: in a
  // client area 400 high, the view ends at 376 and the strip runs from 376 to 400.
  EXPECT_EQ(strip, CRect(client.left, client.bottom - 24, client.right, client.bottom));
  CRect view;
  frame->ScanView()->GetWindowRect(&view);
  child->ScreenToClient(&view);
  EXPECT_EQ(view, CRect(client.left, client.top, client.right, client.bottom - 24));
}

TEST_F(TabStrip, PictureOfTheStripWithTheDisabledFeatureTab) {
  Paint();
  const WindowPictureFacts facts = SaveWindowPicture(tabs->m_hWnd, "qiv_tab_strip.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2);
}

namespace {

// A tab window that counts its layouts.
class CountingTabWnd : public CTabWnd {
 public:
  // Takes over the layout message from the base class. CountedLayout passes it on to OnLayoutTabs,
  // so the strip is still really laid out and its position can be checked.
  CountingTabWnd() { HandleMessage(qiv::kLayoutTabs, &CountingTabWnd::CountedLayout); }
  LRESULT CountedLayout(WPARAM wParam, LPARAM lParam) {
    ++layouts;
    return OnLayoutTabs(wParam, lParam);
  }
  int layouts = 0;
};

}  // namespace

TEST(TabLayout, OneResizeOfTheFrameGivesOneLayoutAfterTheFramesOwn) {
  CQivApp app;
  CountingTabWnd tabs;
  // Made with new and never deleted here, because a CFrameWnd deletes itself when its window is
  // destroyed. The tab window is a local object and its window goes with the frame's.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, frame, qiv::kTabWindow));
  Pump();
  EXPECT_EQ(tabs.layouts, 1) << "the layout that creation posts";
  tabs.layouts = 0;
  // The frame handles its new size before this call returns. The count is therefore read once
  // before the pump, where it must be 0, and once after it.
  frame->SetWindowPos(nullptr, 0, 0, 500, 360, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(tabs.layouts, 0) << "not inside the frame's own layout";
  Pump();
  EXPECT_EQ(tabs.layouts, 1);
  CRect client;
  frame->GetClientRect(&client);
  CRect strip;
  tabs.GetWindowRect(&strip);
  frame->ScreenToClient(&strip);
  EXPECT_EQ(strip.Height(), 24);
  EXPECT_EQ(strip.bottom, client.bottom);
  frame->DestroyWindow();
}
