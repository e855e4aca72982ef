// The user-interface thread: the Qt application, the widget of each window,
// and Qt's input turned into window messages.
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

// The mutex is never destroyed, so it stays usable while the process is shutting down.
std::mutex& StartMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// The window state a widget shows, copied under the registry lock.
struct Snapshot {
  bool messageOnly = false;
  bool child = false;
  HWND parent = nullptr;
  HWND owner = nullptr;
  QRect rect;
  QMargins parentInsets;
  QMargins insets;
  bool visible = false;
  bool enabled = true;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::optional<QRegion> region;
  bool zOrderChanged = false;
  std::vector<HWND> children;
  ScrollBar bars[2];
  bool attached = false;
  int showState = SW_SHOWNORMAL;
};

// Copies everything a sync needs in one go, so that the Qt calls that follow work from one
// consistent state without holding the registry lock throughout.
bool TakeSnapshot(HWND hwnd, Snapshot* s) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  if (!w) return false;
  s->messageOnly = w->messageOnly;
  s->child = w->IsChild();
  s->parent = w->parent;
  s->owner = w->owner;
  s->rect = w->rect;
  s->insets = w->insets;
  if (s->child) {
    if (auto p = FindLocked(w->parent)) s->parentInsets = p->insets;
  }
  s->visible = (w->style & WS_VISIBLE) != 0;
  s->enabled = !(w->style & WS_DISABLED);
  s->text = w->text;
  s->style = w->style;
  s->exStyle = w->exStyle;
  s->region = w->windowRegion;
  // Reading the flag also clears it: whoever takes the snapshot has to carry out the restacking,
  // or it is lost.
  s->zOrderChanged = w->zOrderChanged.exchange(false);
  s->children = w->children;
  s->bars[0] = w->scroll[0];
  s->bars[1] = w->scroll[1];
  s->attached = w->attached;
  s->showState = w->showState;
  return true;
}

// Posts a scroll message for a window scroll bar of the layer's widget.
void PostScroll(HWND hwnd, int bar, int code, int pos) {
  // Code and position share one 32-bit value, so only the low 16 bits of the position arrive:
  // 70000 is received as 4464.
  PostMessageA(hwnd, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
               MAKELONG(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// The widget of a window of the layer's own classes: it shows the window's
// image, draws the borders and scroll bars around it, and turns Qt's input
// into messages.
class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), hwnd_(hwnd) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // PfWidgetWindow reads this property to get from any Qt widget back to its window.
    setProperty("pf_hwnd", QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(hwnd))));
    for (int bar = 0; bar < 2; ++bar) {
      auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
      sb->setFocusPolicy(Qt::NoFocus);
      sb->hide();
      // Qt emits this signal after moving the slider position but before making it the value.
      // Putting the position back inside the handler therefore leaves the thumb where it was, and
      // the window decides by answering the message.
      QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, bar, sb](int action) {
        int code = -1;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
          case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
          case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
          case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
          case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
          case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
          case QAbstractSlider::SliderMove: {
            const int pos = sb->sliderPosition();
            {
              Lock lock(Registry().mutex);
              // The full position is kept here because the message below carries only 16 bits of
              // it. A drag is also the one action that lets Qt move the thumb at once.
              if (auto w = FindLocked(hwnd_)) w->scroll[bar].trackPos = pos;
            }
            PostScroll(hwnd_, bar, SB_THUMBTRACK, pos);
            return;
          }
          default: return;
        }
        // A step towards a disabled arrow is undone and nothing is posted.
        if (ArrowDisabled(bar, code)) {
          sb->setSliderPosition(sb->value());
          return;
        }
        // The window moves the thumb itself (SetScrollInfo).
        sb->setSliderPosition(sb->value());
        PostScroll(hwnd_, bar, code, 0);
        PostScroll(hwnd_, bar, SB_ENDSCROLL, 0);
      });
      QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [this, bar, sb] {
        PostScroll(hwnd_, bar, SB_THUMBPOSITION, sb->sliderPosition());
        PostScroll(hwnd_, bar, SB_ENDSCROLL, 0);
      });
      bars_[bar] = sb;
    }
  }

  HWND hwnd() const { return hwnd_; }

  // Whether EnableScrollBar disabled the arrow that a step towards the top
  // (left) or the bottom (right) of `bar` stands for.
  bool ArrowDisabled(int bar, int code) const {
    UINT disabled;
    {
      Lock lock(Registry().mutex);
      auto w = FindLocked(hwnd_);
      // With the window gone, every step counts as disabled, so no message is posted for it.
      if (!w) return true;
      disabled = w->scroll[bar].disabledArrows;
    }
    const bool towardsTop = code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP;
    return (disabled & (towardsTop ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN)) != 0;
  }

  void SyncBars(const Snapshot& s) {
    // The area left inside the insets, never negative for a window smaller than its frame. The
    // bars are placed just outside its right and bottom edges, in the room the insets leave.
    const QRect client(s.insets.left(), s.insets.top(), std::max(0, s.rect.width() - s.insets.left() - s.insets.right()),
                       std::max(0, s.rect.height() - s.insets.top() - s.insets.bottom()));
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);
    const bool shown[2] = {(s.style & WS_HSCROLL) != 0, (s.style & WS_VSCROLL) != 0};
    for (int bar = 0; bar < 2; ++bar) {
      QScrollBar* sb = bars_[bar];
      if (!shown[bar]) {
        sb->hide();
        continue;
      }
      const ScrollBar& b = s.bars[bar];
      const int page = static_cast<int>(b.page);
      sb->blockSignals(true);
      // Qt's maximum is the last position of the thumb's start, while b.max is the last line of
      // the content. With min 0, max 99 and page 10 the range is 0 to 90; with page 0 it stays 0
      // to 99. The outer max keeps a page larger than the content from turning the range around.
      sb->setRange(b.min, std::max(b.min, b.max - std::max(page - 1, 0)));
      sb->setPageStep(std::max(page, 1));
      // While the user holds the thumb, its position belongs to the drag and must not jump back to
      // the stored one.
      if (!sb->isSliderDown()) sb->setValue(b.pos);
      sb->blockSignals(false);
      sb->setEnabled(b.enabled && b.disabledArrows != ESB_DISABLE_BOTH);
      if (bar == SB_VERT) {
        sb->setGeometry(client.x() + client.width(), client.y(), thickness, client.height());
      } else {
        sb->setGeometry(client.x(), client.y() + client.height(), client.width(), thickness);
      }
      sb->show();
    }
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    FrameLook look;
    {
      Lock lock(Registry().mutex);
      auto w = FindLocked(hwnd_);
      if (!w) return;
      // The look is copied so that the drawing below runs without the registry lock.
      look = FrameLookLocked(*w);
    }
    const QRect all = rect();
    const QRect client = all.marginsRemoved(look.insets);
    // The clip covers only the ring between the widget's edge and the client area, so drawing the
    // frame cannot touch the client's pixels. Without insets there is no frame to draw.
    if (!look.insets.isNull()) {
      // The frame the window drew itself, else the default one.
      p.setClipRegion((QRegion(all) - QRegion(client)) & event->region());
      if (!PaintRetainedFrame(hwnd_, &p, all.size())) DrawDefaultFrame(p, all, look);
      p.setClipping(false);
    }
    PfPaintWindowImage(hwnd_, &p, client);
  }

  void mousePressEvent(QMouseEvent* e) override { Post(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Post(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Post(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Post(e); }
  void wheelEvent(QWheelEvent* e) override { Post(e); }
  void keyPressEvent(QKeyEvent* e) override { Post(e); }
  void keyReleaseEvent(QKeyEvent* e) override { Post(e); }

  void closeEvent(QCloseEvent* e) override {
    // The desktop's close button asks the window, which decides.
    e->ignore();
    // Posted rather than sent, so this handler returns to Qt before the window acts on the
    // request, which may end in its own destruction.
    PostMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  // Files dragged from the desktop: taken when the window accepts them
  // (Qt offers a drag to the nearest widget that accepts drops).
  void dragEnterEvent(QDragEnterEvent* e) override { AnswerDrag(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { AnswerDrag(e); }
  void dropEvent(QDropEvent* e) override {
    const std::vector<std::string> names = LocalFileNames(e->mimeData());
    // The position is relative to the widget, frame included; PostDroppedFiles takes the insets
    // off. The drop is accepted only once the message is really on its way.
    if (!names.empty() && PostDroppedFiles(hwnd_, names, e->position().toPoint())) {
      e->acceptProposedAction();
    } else {
      e->ignore();
    }
  }

 private:
  void Post(QEvent* e) {
    // Accepting the event keeps Qt from offering it to the parent widget too, which would make the
    // parent window receive the same input again.
    PfPostQtInput(hwnd_, e, 0);
    e->accept();
  }

  // The local files a drag carries (text/uri-list), as UTF-8 paths.
  static std::vector<std::string> LocalFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) names.push_back(url.toLocalFile().toUtf8().toStdString());
    }
    return names;
  }

  void AnswerDrag(QDropEvent* e) {
    if (WindowAcceptsDrop(hwnd_) && !LocalFileNames(e->mimeData()).empty()) {
      e->acceptProposedAction();
    } else {
      // Ignoring the drag lets Qt go on to a parent widget that may take it.
      e->ignore();
    }
  }

  HWND hwnd_;
  QScrollBar* bars_[2] = {nullptr, nullptr};
};

QWidget* EnsureWidget(HWND hwnd) {
  // The sync creates a missing widget and, through this function, those of its parents or owners
  // first. The result can still be null, for a message-only window or off the user-interface
  // thread.
  SyncWidgetNow(hwnd);
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  return w ? w->widget.data() : nullptr;
}

}  // namespace

bool ApplicationRunning() { return GuiQueue() != nullptr; }

bool NeedsQtPolling() {
  // The answer is worked out on the first call and then kept, so that call must come after the
  // application object exists: without one the platform name is empty and the answer would stay
  // false.
  static const bool polling = [] {
    const QString name = QGuiApplication::platformName();
    return !name.isEmpty() && name != QLatin1String("offscreen") && name != QLatin1String("minimal");
  }();
  return polling;
}

namespace {
// How many PumpGui calls are on this thread's stack. An event handler that pumps again runs at
// depth 2, where deferred deletions are left alone because the widget whose handler is running may
// be among them.
thread_local int t_pumpDepth = 0;
}  // namespace

void PumpGui() {
  if (!CurrentQueue().isGui || !QCoreApplication::instance()) return;
  ++t_pumpDepth;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Widgets of destroyed windows go with deleteLater, which Qt carries out
  // only from an event loop of its own: here, outside any Qt event (not
  // within a pump that an event handler started), is such a point.
  if (t_pumpDepth == 1) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  --t_pumpDepth;
}

// Brings the Qt widget in line with the window's stored state, creating it if need be. State flows
// one way, from the registry to the widget, so a caller changes the window first and then asks for
// a sync.
void SyncWidgetNow(HWND hwnd) {
  if (!PfIsGuiThread()) return;
  Snapshot s;
  if (!TakeSnapshot(hwnd, &s) || s.messageOnly) return;
  QWidget* widget;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    widget = w->widget.data();
  }
  if (!widget) {
    QWidget* parentWidget = nullptr;
    Qt::WindowFlags flags;
    if (s.child) {
      parentWidget = EnsureWidget(s.parent);
      // A child without its parent's widget is left for a later sync; created now, it would appear
      // as a window of its own.
      if (!parentWidget) return;
    } else {
      if (s.owner) parentWidget = EnsureWidget(s.owner);
      flags = TopLevelWindowFlags(s.style, s.exStyle);
    }
    widget = new WindowWidget(hwnd, parentWidget, flags);
    if (!s.child) FollowDesktop(widget);
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    // The lock was not held while the widget was built, so the window may have gone in the
    // meantime; the new widget then has no owner and is removed.
    if (!w) {
      delete widget;
      return;
    }
    w->widget = widget;
    // The flag is left set for the next sync as well, since children may get their widgets only
    // after this one exists and must then be stacked.
    w->zOrderChanged = true;
    s.zOrderChanged = true;
  }
  if (s.child) {
    // A child's rectangle counts from the parent's client area, a Qt child's from the parent
    // widget's corner. With parent insets of 4 and 23, a child at (10, 10) is placed at (14, 33).
    widget->setGeometry(s.rect.translated(s.parentInsets.left(), s.parentInsets.top()));
  } else {
    ShowTopLevelState(widget, s.style, s.showState, s.rect);
    widget->setWindowTitle(QString::fromUtf8(s.text.c_str()));
  }
  widget->setEnabled(s.enabled);
  if (!s.child) {
    // Qt disables a window's child windows with it; a window it owns (the
    // modal dialog that disabled it) keeps its own state.
    for (QWidget* owned : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!owned->isWindow()) continue;
      HWND ownedWindow = PfWidgetWindow(owned);
      if (ownedWindow && ownedWindow != hwnd) owned->setEnabled(IsWindowEnabled(ownedWindow) != FALSE);
    }
  }
  if (s.region) {
    widget->setMask(*s.region);
  } else if (!widget->mask().isEmpty()) {
    widget->clearMask();
  }
  // A widget handed in through PfAttachWidget is usually of another class; it has no scroll bars
  // of this kind and keeps its own drop setting.
  if (auto* own = dynamic_cast<WindowWidget*>(widget)) {
    own->SyncBars(s);
    const bool acceptsFiles = (s.exStyle & WS_EX_ACCEPTFILES) != 0;
    if (own->acceptDrops() != acceptsFiles) own->setAcceptDrops(acceptsFiles);
  }
  // Equal values mean a mismatch here: hidden but meant to be visible, or shown but meant to be
  // hidden.
  if (widget->isHidden() == s.visible) widget->setVisible(s.visible);
  if (s.zOrderChanged) {
    // The child list runs from top to bottom. Raising it backwards, C, B, A for {A, B, C}, leaves
    // A on top.
    for (auto it = s.children.rbegin(); it != s.children.rend(); ++it) {
      Lock lock(Registry().mutex);
      auto c = FindLocked(*it);
      if (c && c->widget) c->widget->raise();
    }
  }
  widget->update();
}

// The task holds the window by shared pointer, so the object outlives its registry entry until the
// widget is detached. The widget vanishes at once, while its deletion waits for PumpGui, since one
// of its own event handlers may be running.
void DeleteWidgetOf(const std::shared_ptr<Window>& w) {
  PfRunOnGuiThread([w] {
    QWidget* widget = w->widget.data();
    w->widget.clear();
    if (widget) {
      widget->hide();
      widget->deleteLater();
    }
  });
}

void WidgetUpdate(HWND hwnd) {
  auto gui = GuiQueue();
  if (!gui) return;
  auto show = [hwnd] {
    std::shared_ptr<Window> w;
    {
      Lock lock(Registry().mutex);
      w = FindLocked(hwnd);
    }
    if (!w) return;
    // Cleared before the dirty regions are taken: a change that arrives later queues a new update,
    // so none falls between the two steps.
    w->updateQueued = false;
    QRegion dirty, frameDirty;
    {
      std::lock_guard<std::mutex> guard(w->imageMutex);
      dirty = w->dirty;
      w->dirty = QRegion();
      frameDirty = w->frameDirty;
      w->frameDirty = QRegion();
    }
    QWidget* widget = w->widget.data();
    if (!widget) {
      SyncWidgetNow(hwnd);
      widget = w->widget.data();
    }
    QMargins insets;
    {
      Lock lock(Registry().mutex);
      insets = w->insets;
    }
    // The image's dirty region counts from the client area and is shifted by the insets;
    // frameDirty already counts from the widget's corner.
    const QRegion changed = dirty.translated(insets.left(), insets.top()) | frameDirty;
    if (widget && !changed.isEmpty()) widget->update(changed);
  };
  if (PfIsGuiThread()) {
    show();
    return;
  }
  std::shared_ptr<Window> w = Find(hwnd);
  // One update in flight is enough, because it collects whatever is dirty when it runs.
  if (!w || w->updateQueued.exchange(true)) return;
  PostTask(gui, show, false);
}

// Posts even when called on the user-interface thread, where WidgetUpdate would act at once. Both
// share the updateQueued flag, so an update queued by either serves for both.
void WidgetUpdateLater(HWND hwnd) {
  auto gui = GuiQueue();
  if (!gui) return;
  std::shared_ptr<Window> w = Find(hwnd);
  if (!w || w->updateQueued.exchange(true)) return;
  PostTask(gui, [hwnd] { WidgetUpdate(hwnd); }, false);
}

// First hands the dirty regions to Qt, then delivers the update request that this left pending, so
// the painting is done on return.
void WidgetRepaintNow(HWND hwnd) {
  if (!PfIsGuiThread()) return;
  WidgetUpdate(hwnd);
  QWidget* widget = PfWindowWidget(hwnd);
  // What is dirty (the window's changes just handed on among it) is painted
  // now; a widget that is up to date is not painted again, so that a large
  // window that changed nowhere costs nothing.
  if (widget && widget->isVisible()) QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}

void ApplyCursor(HCURSOR cursor) {
  // At most one override cursor is put on Qt's stack here, by changing an existing one instead of
  // adding another. A null cursor empties the stack.
  auto apply = [cursor] {
    if (!QGuiApplication::instance()) return;
    if (!cursor) {
      while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
      return;
    }
    const QCursor shape = PfQCursor(cursor);
    if (QGuiApplication::overrideCursor()) {
      QGuiApplication::changeOverrideCursor(shape);
    } else {
      QGuiApplication::setOverrideCursor(shape);
    }
  };
  PfRunOnGuiThread(apply);
}

void FocusWidget(HWND hwnd) {
  PfRunOnGuiThread([hwnd] {
    QWidget* widget = PfWindowWidget(hwnd);
    if (widget && !widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
  });
}

void RequestSync(HWND hwnd) {
  auto gui = GuiQueue();
  if (!gui) return;
  if (PfIsGuiThread()) {
    SyncWidgetNow(hwnd);
    return;
  }
  std::shared_ptr<Window> w;
  {
    Lock lock(Registry().mutex);
    w = FindLocked(hwnd);
  }
  if (!w || w->syncQueued.exchange(true)) return;
  PostTask(gui, [w, hwnd] {
    // Cleared before the sync reads the state, so that a change made during it queues another one
    // instead of being missed.
    w->syncQueued = false;
    SyncWidgetNow(hwnd);
  }, false);
}

}  // namespace pf_ui

using namespace pf_ui;

bool PfStartApplication() {
  std::lock_guard<std::mutex> guard(StartMutex());
  if (QCoreApplication* existing = QCoreApplication::instance()) {
    if (!qobject_cast<QApplication*>(existing)) return false;
    // An application made elsewhere is adopted only from its own thread, which then becomes the
    // user-interface thread.
    if (!GuiQueue() && existing->thread() == QThread::currentThread()) {
      SetGuiQueue();
      ShowFocusOnActivation();
    }
    return true;
  }
  // Without a display to show on, Qt would stop the process: draw offscreen.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!platform || !*platform) && (!x11 || !*x11) && (!wayland || !*wayland)) {
    // Qt reads this variable while QApplication is being constructed, so it has to be set before
    // that. Variables that exist but are empty count as unset above.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // QApplication keeps references to argc and argv, which therefore must live as long as it does.
  static char name[] = "suite";
  static char* argv[] = {name, nullptr};
  static int argc = 1;
  // The application object lives as long as the process: windows may be
  // released by threads that run until the very end, and Qt's own statics
  // go before any exit handler of ours could delete it.
  auto* app = new QApplication(argc, argv);
  // Otherwise Qt would end its event loop when the last visible window closes; here the program
  // decides when it ends.
  app->setQuitOnLastWindowClosed(false);
  SetGuiQueue();
  ShowFocusOnActivation();
  return true;
}

bool PfIsGuiThread() { return CurrentQueue().isGui; }

void PfRunOnGuiThread(std::function<void()> task, bool wait) {
  if (!task) return;
  // On the user-interface thread the task runs directly; waiting there for a task of its own queue
  // would never end.
  if (PfIsGuiThread()) {
    task();
    return;
  }
  PostTask(GuiQueue(), std::move(task), wait);
}

void PfProcessGuiEvents() {
  if (!PfIsGuiThread()) return;
  // Sent messages can cause Qt events and the other way round, so the two take turns. The fixed
  // number of rounds keeps handlers that go on producing work from holding the caller here for
  // good.
  for (int i = 0; i < 3; ++i) {
    ProcessSent(CurrentQueue());
    PumpGui();
  }
}

QWidget* PfWindowWidget(HWND window) {
  // Widgets may be touched only on the user-interface thread, so other threads get null even for a
  // window that has one.
  if (!PfIsGuiThread()) return nullptr;
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w ? w->widget.data() : nullptr;
}

HWND PfWidgetWindow(const QWidget* widget) {
  for (const QWidget* wid = widget; wid; wid = wid->parentWidget()) {
    const QVariant v = wid->property("pf_hwnd");
    if (v.isValid()) {
      const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v.toULongLong()));
      // The climb lets a widget inside a window, such as its scroll bar, resolve to that window. A
      // handle whose window is gone is skipped in favour of a parent's.
      if (IsWindow(hwnd)) return hwnd;
    }
  }
  return nullptr;
}

// Makes an existing Qt widget the face of a window, in place of the one it had. From then on the
// window owns it: DeleteWidgetOf deletes it like a widget built here.
void PfAttachWidget(HWND window, QWidget* widget) {
  if (!PfIsGuiThread() || !widget) return;
  QWidget* old = nullptr;
  HWND parent = nullptr;
  bool child = false;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    if (!w) return;
    old = w->widget.data();
    child = w->IsChild();
    parent = w->parent;
  }
  if (child) {
    QWidget* parentWidget = EnsureWidget(parent);
    if (parentWidget && widget->parentWidget() != parentWidget) widget->setParent(parentWidget);
  }
  widget->setProperty("pf_hwnd", QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window))));
  {
    Lock lock(Registry().mutex);
    // Looked up again, because getting the parent's widget ran without the lock and the window may
    // have gone since.
    auto w = FindLocked(window);
    if (!w) return;
    w->widget = widget;
    w->attached = true;
    w->zOrderChanged = true;
  }
  if (old && old != widget) {
    old->hide();
    old->deleteLater();
  }
  if (!child) FollowDesktop(widget);
  SyncWidgetNow(window);
}

HWND SetParent(HWND window, HWND newParent) {
  HWND old = nullptr;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    auto p = FindLocked(newParent);
    if (!w || !p || !w->IsChild() || window == newParent) return nullptr;
    // A window cannot become a child of its own descendant.
    for (auto up = p; up && up->IsChild(); up = FindLocked(up->parent)) {
      // With B a child of A, making A a child of B would meet A on the way up from B and is
      // refused; the parent chain would otherwise become a loop.
      if (up->parent == window) return nullptr;
    }
    old = w->parent;
    if (auto o = FindLocked(old)) RemoveFrom(o->children, window);
    w->parent = newParent;
    // The front of the list is the top of the stacking order, so the window arrives above its new
    // siblings.
    p->children.insert(p->children.begin(), window);
    w->zOrderChanged = true;
    p->zOrderChanged = true;
  }
  if (PfIsGuiThread()) {
    QWidget* widget = PfWindowWidget(window);
    if (widget) {
      QWidget* parentWidget = EnsureWidget(newParent);
      // Qt hides a widget when its parent changes; the sync below shows it again if the window is
      // visible.
      if (parentWidget) widget->setParent(parentWidget);
    }
    SyncWidgetNow(window);
  }
  InvalidateRect(window, nullptr, TRUE);
  return old;
}

// Takes the pixels from the screen rather than from the window's image, so whatever the desktop
// shows there is included. The whole top-level window is grabbed and the widget's part cut out. A
// null image means there is nothing on screen to grab.
QImage PfGrabWindowScreen(HWND window) {
  QWidget* widget = PfWindowWidget(window);
  if (!widget) return QImage();
  QWidget* top = widget->window();
  if (!top->windowHandle() || !top->isVisible()) return QImage();
  QScreen* screen = top->screen();
  if (!screen) return QImage();
  const QPixmap shot = screen->grabWindow(top->winId());
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  return shot.copy(QRect(at, widget->size())).toImage().convertToFormat(QImage::Format_RGB32);
}

QCursor PfQCursor(HCURSOR cursor) {
  PfIconData data;
  if (!PfGetIconData(cursor, &data)) return QCursor(Qt::ArrowCursor);
  // A standard shape wins over an image, because the standard cursors from LoadCursorA are created
  // with an empty one. Without either, the arrow is used.
  if (data.standardShape >= 0) return QCursor(static_cast<Qt::CursorShape>(data.standardShape));
  if (data.image.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(data.image), data.xHotspot, data.yHotspot);
}
