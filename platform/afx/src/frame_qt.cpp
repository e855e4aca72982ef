// A top-level frame window is shown by a QMainWindow, whose menu bar shows
// the frame's menu.
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <atomic>

#include "frame_internal.h"
#include "pf/ui_qt.h"

namespace {

class FrameMainWindow : public QMainWindow {
 public:
  explicit FrameMainWindow(HWND hwnd) : hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar has the height the frame leaves above its client area.
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    bar->setFixedHeight(pf_afx::MenuBarHeight());
    bar->hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // What the frame drew of its client area (bars and pane cover most).
    QPainter painter(this);
    PfPaintWindowImage(hwnd_, &painter, rect());
  }
  void closeEvent(QCloseEvent* e) override {
    // The desktop's close button asks the frame, which decides.
    e->ignore();
    PostMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void mousePressEvent(QMouseEvent* e) override { Post(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Post(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Post(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Post(e); }
  void keyPressEvent(QKeyEvent* e) override { Post(e); }
  void keyReleaseEvent(QKeyEvent* e) override { Post(e); }

 private:
  void Post(QEvent* e) {
    PfPostQtInput(hwnd_, e, 0);
    e->accept();
  }
  HWND hwnd_;
};

}  // namespace

namespace pf_afx {

int MenuBarHeight() {
  static std::atomic<int> height{0};
  if (height == 0) {
    int measured = GetSystemMetrics(SM_CYMENU);
    if (PfIsGuiThread()) {
      QMenuBar probe;
      probe.setNativeMenuBar(false);
      probe.addMenu("&File");
      measured = std::max(measured, probe.sizeHint().height());
    }
    height = measured;
  }
  return height;
}

void AttachMainWindow(HWND frame) {
  PfRunOnGuiThread([frame] {
    if (!IsWindow(frame)) return;
    if (dynamic_cast<QMainWindow*>(PfWindowWidget(frame))) return;
    PfAttachWidget(frame, new FrameMainWindow(frame));
  }, true);
}

}  // namespace pf_afx
