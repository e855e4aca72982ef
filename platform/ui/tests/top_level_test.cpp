// Top-level windows as the desktop shows them: the title-bar buttons their
// styles ask for, a window made maximised, and the default place and size
// of an overlapped window.
#include <QWidget>

#include "ui_test_support.h"

namespace {

class TopLevel : public WindowTest {};

QRect WorkArea() {
  RECT area{};
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  return QRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

QRect WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

TEST_F(TopLevel, TheTitleBarCarriesTheButtonsTheStylesAskFor) {
  struct Case {
    const char* what;
    DWORD style;
    DWORD exStyle;
    bool minimize, maximize, close, dialog;
  };
  const Case cases[] = {
      {"a modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false, false, true, true},
      {"an overlapped frame", WS_OVERLAPPEDWINDOW, 0, true, true, true, false},
      {"a sizable dialog with a minimize box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
       WS_EX_DLGMODALFRAME, true, false, true, true},
      {"a caption without a system menu", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, false, false,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = Keep(CreateWindowExA(c.exStyle, Recorder::ClassName(), c.what, c.style | WS_VISIBLE, 20, 30, 240, 160,
                                  nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(w, nullptr);
    PfProcessGuiEvents();
    QWidget* widget = PfWindowWidget(w);
    ASSERT_NE(widget, nullptr);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_EQ((flags & Qt::WindowMinimizeButtonHint) != 0, c.minimize);
    EXPECT_EQ((flags & Qt::WindowMaximizeButtonHint) != 0, c.maximize);
    EXPECT_EQ((flags & Qt::WindowCloseButtonHint) != 0, c.close);
    EXPECT_EQ(widget->windowType() == Qt::Dialog, c.dialog);
  }
  // (That a window without a sizing border keeps its size, so that a window
  // manager offers no maximising for it, is seen under a real X server: qiv's
  // KeyboardX tests.)
}

// A window made with WS_MAXIMIZE opens maximised when first shown normally
// (a program's main frame), keeping its own rectangle as the normal one; a
// stored placement shown normally, and any later normal show, restore it.
TEST_F(TopLevel, AWindowMadeMaximisedOpensMaximised) {
  const QRect normal(30, 40, 320, 200);
  HWND w = Keep(CreateWindowExA(0, Recorder::ClassName(), "main", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, normal.x(),
                                normal.y(), normal.width(), normal.height(), nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_FALSE(IsWindowVisible(w));
  ShowWindow(w, SW_SHOWNORMAL);
  PfProcessGuiEvents();
  EXPECT_TRUE(IsZoomed(w));
  QWidget* widget = PfWindowWidget(w);
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->windowState() & Qt::WindowMaximized);
  // It fills the work area, less what the desktop's frame takes, as the
  // desktop gives it.
  const QRect work = WorkArea();
  const QRect maximised = WindowRectOf(w);
  EXPECT_EQ(maximised, widget->geometry());
  EXPECT_TRUE(work.contains(maximised));
  EXPECT_GE(maximised.width(), work.width() * 9 / 10);
  EXPECT_GE(maximised.height(), work.height() * 9 / 10);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(w, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(QRect(placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                  placement.rcNormalPosition.right - placement.rcNormalPosition.left,
                  placement.rcNormalPosition.bottom - placement.rcNormalPosition.top),
            normal);
  ShowWindow(w, SW_SHOWNORMAL);
  PfProcessGuiEvents();
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(WindowRectOf(w), normal);
  EXPECT_FALSE(widget->windowState() & Qt::WindowMaximized);

  // A stored normal placement counts over the creation style.
  HWND stored = Keep(CreateWindowExA(0, Recorder::ClassName(), "stored", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 0, 0, 100,
                                     100, nullptr, nullptr, nullptr, nullptr));
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = RECT{50, 60, 350, 260};
  ASSERT_TRUE(SetWindowPlacement(stored, &placement));
  EXPECT_FALSE(IsZoomed(stored));
  EXPECT_EQ(WindowRectOf(stored), QRect(50, 60, 300, 200));
}

// CW_USEDEFAULT: an overlapped window takes three quarters of the work area
// and each one goes a caption lower and to the right of the one before
// (back to the corner when it would leave the work area); a given size or
// place is kept.
TEST_F(TopLevel, DefaultPlacesCascadeOverThreeQuartersOfTheWorkArea) {
  const QRect work = WorkArea();
  const QSize size(work.width() * 3 / 4, work.height() * 3 / 4);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  HWND first = Keep(CreateWindowExA(0, Recorder::ClassName(), "first", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                    CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr));
  HWND second = Keep(CreateWindowExA(0, Recorder::ClassName(), "second", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                     CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr));
  const QRect a = WindowRectOf(first);
  const QRect b = WindowRectOf(second);
  EXPECT_EQ(a.size(), size);
  EXPECT_EQ(b.size(), size);
  EXPECT_TRUE(work.contains(a));
  EXPECT_TRUE(work.contains(b));
  EXPECT_TRUE(b.topLeft() == a.topLeft() + QPoint(step, step) || b.topLeft() == work.topLeft())
      << a.x() << "," << a.y() << " then " << b.x() << "," << b.y();

  HWND sized = Keep(CreateWindowExA(0, Recorder::ClassName(), "sized", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 200, 150,
                                    nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(WindowRectOf(sized).size(), QSize(200, 150));
  HWND placed = Keep(CreateWindowExA(0, Recorder::ClassName(), "placed", WS_OVERLAPPEDWINDOW, 15, 25, CW_USEDEFAULT, 0,
                                     nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(WindowRectOf(placed), QRect(QPoint(15, 25), size));
}

}  // namespace
