// The main status bar: its fixed pane widths against long texts, texts that
// show at once, and a text written while the bar is hidden.
#include <gtest/gtest.h>

#include <string>

#include "frame/main_status_bar.h"
#include "qiv_ids.h"
#include "window_picture.h"

namespace {

using qiv::CMainStatusBar;

// A top-level window that carries the bar, as the main frame does.
class Host : public CWnd {
 public:
  Host() { CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr); }
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
};

class MainStatusBar : public ::testing::Test {
 protected:
  // Made as the main frame makes it: three panes without ids, hidden.
  void SetUp() override {
    ASSERT_TRUE(bar.Create(&host, WS_CHILD | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, qiv::kViewStatusBar));
    ASSERT_TRUE(bar.SetIndicators(nullptr, 3));
    bar.SetPaneWidths();
    bar.MoveWindow(CRect(0, 578, 800, 600));
  }
  int Width(int index) const {
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(index, id, style, width);
    return width;
  }
  UINT Style(int index) const {
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(index, id, style, width);
    return style;
  }
  int ShownWidth(int index) const {
    CRect rect;
    bar.GetItemRect(index, &rect);
    return rect.Width();
  }
  // The darkest pixels of a pane in a picture of the bar (the text is black).
  int BlackPixels(const char* picture) {
    const WindowPictureFacts facts = SaveWindowPicture(bar.m_hWnd, picture);
    EXPECT_TRUE(facts.saved) << picture;
    return CountPicturePixels(facts.path, RGB(0, 0, 0));
  }

  Host host;
  CMainStatusBar bar;
};

TEST_F(MainStatusBar, PanesOneAndTwoHaveFixedWidthsThatALongTextKeeps) {
  EXPECT_EQ(Width(1), CMainStatusBar::kPane1Width);
  EXPECT_EQ(Width(2), CMainStatusBar::kPane2Width);
  EXPECT_EQ(Style(1), SBPS_NORMAL);
  EXPECT_EQ(Style(2), SBPS_NORMAL);
  const std::string longText(400, 'W');
  bar.SetPane1Text(longText.c_str());
  bar.SetPane2Text(longText.c_str());
  EXPECT_EQ(Width(1), 150);
  EXPECT_EQ(Width(2), 350);
  EXPECT_EQ(ShownWidth(1), 150);
  EXPECT_EQ(ShownWidth(2), 350);
  EXPECT_STREQ(bar.GetPaneText(2), longText.c_str());
}

TEST_F(MainStatusBar, EverySetterWritesItsPane) {
  struct Case {
    const char* what;
    void (*write)(CMainStatusBar&, const char*);
    int pane;
  };
  const Case cases[] = {
      {"pane 1", [](CMainStatusBar& b, const char* t) { b.SetPane1Text(t); }, 1},
      {"pane 2", [](CMainStatusBar& b, const char* t) { b.SetPane2Text(t); }, 2},
      {"pane 2 with a number", [](CMainStatusBar& b, const char* t) { b.SetPane2Text(t, 7); }, 2},
      {"pane 2 with two numbers", [](CMainStatusBar& b, const char* t) { b.SetPane2Text(t, 7, 9); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar.SetPane1Text("  ");
    bar.SetPane2Text("  ");
    c.write(bar, "Load : 42%");
    EXPECT_STREQ(bar.GetPaneText(c.pane), "Load : 42%");
    EXPECT_STREQ(bar.GetPaneText(3 - c.pane), "  ");
    EXPECT_STREQ(bar.GetPaneText(0), "");
  }
}

TEST_F(MainStatusBar, ATextWrittenWhileHiddenIsShownLater) {
  ASSERT_FALSE(bar.IsWindowVisible());
  bar.ShowWindow(SW_SHOW);
  const int empty = BlackPixels("qiv_status_bar_empty.png");
  bar.ShowWindow(SW_HIDE);
  bar.SetPane1Text("Load : 42%");
  bar.SetPane2Text("I:128  R:200  G: 10  B: 30  No:  1234");
  EXPECT_STREQ(bar.GetPaneText(1), "Load : 42%");
  bar.ShowWindow(SW_SHOW);
  EXPECT_GT(BlackPixels("qiv_status_bar_texts.png"), empty + 20) << "the texts are drawn once the bar shows";
}

}  // namespace
