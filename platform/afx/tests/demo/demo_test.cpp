// Builds a scanner program's main window offscreen: an MDI frame with its
// menu bar, two flat toolbars docked at the top (the first with a zoom
// combo box on a placeholder), a captionless maximised child whose view
// draws a scanned drawing, and a status bar; saves what the window layer
// shows as a PNG picture in the picture folder ($SUITE_SCREENSHOT_DIR, else
// the test's temporary folder: run with PF_TEST_KEEP=1 to keep it); the test
// prints where the picture is.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMenuBar>
#include <set>
#include <string>

#include "demo_ids.h"
#include "pf/afxbars.h"
#include "pf/afxframe.h"
#include "pf/menu.h"
#include "pf/menu_qt.h"
#include "pf/ui_qt.h"
#include "window_picture_qt.h"

namespace {

class DemoDoc : public CDocument {
 public:
  DECLARE_DYNCREATE(DemoDoc)
};
IMPLEMENT_DYNCREATE(DemoDoc, CDocument)

// A drawing on white paper: a title block, a frame and a few shapes.
class DemoView : public CView {
 public:
  DECLARE_DYNCREATE(DemoView)
  void OnDraw(CDC* dc) override {
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(&rect, RGB(128, 128, 128));
    CRect paper = rect;
    paper.DeflateRect(20, 16);
    dc->FillSolidRect(&paper, RGB(255, 255, 255));
    CPen ink(PS_SOLID, 2, RGB(20, 20, 90));
    CPen* old = dc->SelectObject(&ink);
    CRect border = paper;
    border.DeflateRect(12, 12);
    const POINT frame[] = {{border.left, border.top},
                           {border.right, border.top},
                           {border.right, border.bottom},
                           {border.left, border.bottom},
                           {border.left, border.top}};
    dc->Polyline(frame, 5);
    dc->Ellipse(border.left + 40, border.top + 30, border.left + 200, border.top + 150);
    dc->MoveTo(border.left + 240, border.top + 40);
    dc->LineTo(border.right - 40, border.bottom - 80);
    dc->MoveTo(border.left + 240, border.bottom - 80);
    dc->LineTo(border.right - 40, border.top + 40);
    dc->SelectObject(old);
    CRect block(border.right - 180, border.bottom - 50, border.right, border.bottom);
    dc->FillSolidRect(&block, RGB(230, 230, 200));
    dc->DrawEdge(&block, EDGE_ETCHED, BF_RECT);
  }
};
IMPLEMENT_DYNCREATE(DemoView, CView)

// The child without caption and border, maximised in the client area.
class DemoChild : public CMDIChildWnd {
 public:
  DECLARE_DYNCREATE(DemoChild)
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.style &= ~static_cast<LONG>(WS_CAPTION | WS_BORDER | WS_THICKFRAME);
    cs.style |= WS_MAXIMIZE;
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(DemoChild, CMDIChildWnd)

// The main frame handles some commands; the others show disabled.
class DemoFrame : public CMDIFrameWnd {
 public:
  DemoFrame() {
    for (UINT id : {ID_DEMO_NEW, ID_DEMO_OPEN, ID_DEMO_PRINT, ID_DEMO_ZOOM_IN, ID_DEMO_ZOOM_OUT, ID_DEMO_SCAN,
                    ID_DEMO_PREVIEW}) {
      HandleCommandEx(id, &DemoFrame::OnAny);
    }
    HandleUpdateCommandUI(ID_DEMO_PREVIEW, &DemoFrame::OnUpdateChecked);
    HandleUpdateCommandUIRange(ID_DEMO_PANE_ZOOM, ID_DEMO_PANE_SIZE, &DemoFrame::OnUpdatePane);
  }
  DECLARE_DYNCREATE(DemoFrame)
  BOOL OnAny(UINT) { return TRUE; }
  void OnUpdatePane(CCmdUI* ui) { ui->Enable(TRUE); }
  void OnUpdateChecked(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(1);
  }
};
IMPLEMENT_DYNCREATE(DemoFrame, CMDIFrameWnd)

TEST(Demonstration, FrameWithBarsPicture) {
  CWinApp app("BarsDemo");
  auto* frame = new DemoFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_DEMO_MAIN, WS_OVERLAPPEDWINDOW));
  app.m_pMainWnd = frame;
  frame->SetWindowPos(nullptr, 0, 0, 820, 560, SWP_NOZORDER);

  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  const UINT panes[] = {ID_SEPARATOR, ID_DEMO_PANE_ZOOM, ID_DEMO_PANE_SIZE};
  ASSERT_TRUE(status.SetIndicators(panes, 3));
  status.SetPaneText(0, "Ready");

  const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
  CToolBar standard;
  ASSERT_TRUE(standard.CreateEx(frame, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
  ASSERT_TRUE(standard.LoadToolBar(IDR_DEMO_STANDARD));
  const int place = standard.CommandToIndex(ID_DEMO_ZOOM_PLACE);
  ASSERT_GE(place, 0);
  standard.SetButtonInfo(place, IDC_DEMO_ZOOM, TBBS_SEPARATOR, 100);
  CRect comboRect;
  standard.GetItemRect(place, &comboRect);
  comboRect.bottom += 200;
  CComboBox zoom;
  ASSERT_TRUE(zoom.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, comboRect, &standard,
                          IDC_DEMO_ZOOM));
  for (const char* text : {"25%", "50%", "100%", "200%", "Whole image"}) zoom.AddString(text);
  zoom.SetCurSel(2);

  CToolBar scan;
  ASSERT_TRUE(scan.CreateEx(frame, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), 9001));
  ASSERT_TRUE(scan.LoadToolBar(IDR_DEMO_SCAN));

  standard.EnableDocking(CBRS_ALIGN_ANY);
  scan.EnableDocking(CBRS_ALIGN_ANY);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&standard, AFX_IDW_DOCKBAR_TOP);
  frame->DockControlBar(&scan, AFX_IDW_DOCKBAR_TOP);

  auto* docTemplate =
      new CMultiDocTemplate(IDR_DEMO_DOC, RUNTIME_CLASS(DemoDoc), RUNTIME_CLASS(DemoChild), RUNTIME_CLASS(DemoView));
  app.AddDocTemplate(docTemplate);
  frame->ShowWindow(SW_SHOW);
  // The frame's menu (from its resources) on the bar of its main window.
  ASSERT_NE(::GetMenu(frame->m_hWnd), nullptr);
  ::DrawMenuBar(frame->m_hWnd);
  ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
  frame->RecalcLayout();
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
  frame->UpdateWindow();
  SettleWindows();

  // The menu bar above what the frame shows of its client area.
  QMenuBar* menuBar = PfMenuBarWidget(frame->m_hWnd);
  ASSERT_NE(menuBar, nullptr) << "the frame's main window shows a menu bar";
  ASSERT_TRUE(menuBar->isVisible());
  QWidget* main = PfWindowWidget(frame->m_hWnd);
  ASSERT_NE(main, nullptr);
  // The bars and the client start below the menu bar, both in the window
  // layer's rectangles (relative to the frame's window rectangle) and in
  // what Qt shows inside the main window.
  const int barBottom = menuBar->geometry().bottom() + 1;
  ASSERT_GT(barBottom, 0);
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  const struct {
    const char* what;
    HWND window;
  } below[] = {{"the standard toolbar", standard.m_hWnd},
               {"the scan toolbar", scan.m_hWnd},
               {"the MDI client", frame->m_hWndMDIClient}};
  for (const auto& item : below) {
    SCOPED_TRACE(item.what);
    CRect rect;
    ::GetWindowRect(item.window, &rect);
    EXPECT_GT(rect.Height(), 0);
    EXPECT_GE(rect.top - frameRect.top, barBottom) << "window rectangle against the menu bar's bottom";
    QWidget* widget = PfWindowWidget(item.window);
    ASSERT_NE(widget, nullptr);
    EXPECT_GE(widget->mapTo(main->window(), QPoint(0, 0)).y(), barBottom)
        << "widget inside the main window against the menu bar's bottom";
  }
  // The picture is the window as it shows: the menu bar, then the bars and
  // the client below it.
  const QImage picture = main->window()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 400);
  EXPECT_GE(picture.height(), 300);
  // Something was drawn: many colours, not one blank surface.
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 8u);

  const std::string path = SavePicture(picture, "frame_bars.png");
  ASSERT_FALSE(path.empty()) << "the picture was not written";
  const QFileInfo saved(QString::fromStdString(path));
  EXPECT_TRUE(saved.exists());
  EXPECT_GT(saved.size(), 1000);

  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace
