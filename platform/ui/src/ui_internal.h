// Internal state of the window layer: windows, classes, the message queue of
// each thread, and the helpers the sources share.
//
// Locks, always taken in this order and never held while a window procedure,
// a hook or Qt runs:
//   1. Registry().mutex  (recursive) every window's attributes, the window
//      tree, classes, hooks, focus and capture;
//   2. Window::imageMutex  a window's retained image and its dirty area;
//   3. PfKernelLock()  the contents of every message queue (so that waits on
//      kernel objects and on queues are one wait).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pf/gdi_qt.h"
#include "pf/kernel.h"
#include "pf/ui.h"
#include "pf/ui_qt.h"
#include "pf/waitable.h"

namespace pf_ui {

struct ThreadQueue;
struct Window;

struct WindowClass {
  std::string name;
  std::string menuName;
  bool menuIsId = false;
  ATOM atom = 0;
  WNDCLASSEXA wc{};
};

struct ScrollBar {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool shown = false;
  bool enabled = true;                  // false: nothing to scroll (SIF_DISABLENOSCROLL)
  UINT disabledArrows = ESB_ENABLE_BOTH;  // EnableScrollBar's
};

struct Window {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  std::weak_ptr<ThreadQueue> queue;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  bool messageOnly = false;
  std::vector<HWND> children;  // z-order, top first
  std::string text;
  QRect rect;        // window rectangle: parent's client coordinates, or screen
  QMargins insets;   // borders and scroll bars around the client area
  std::vector<unsigned char> extra;
  LONG_PTR userData = 0;
  void* object = nullptr;
  std::map<std::string, HANDLE> props;
  bool destroying = false;
  bool destroyed = false;
  int showState = SW_SHOWNORMAL;  // normal, minimized or maximized
  // Made maximised (WS_MAXIMIZE) and not shown yet: its first showing in
  // the normal way keeps it maximised.
  bool madeMaximized = false;
  QRect normalRect;
  ScrollBar scroll[2];
  std::optional<QRegion> windowRegion;  // window coordinates

  // Painting (registry lock): the update region in client coordinates.
  QRegion update;
  bool erase = false;
  bool framePending = false;  // RedrawWindow asked for WM_NCPAINT; BeginPaint sends it
  bool needsPaint = false;  // kernel lock: listed in the queue's paint list

  // The retained image (imageMutex).
  std::mutex imageMutex;
  QImage image;
  QRegion dirty;                 // drawn since the widget last showed it
  std::optional<QRegion> clip;   // the window region in client coordinates
  // The whole window as drawn through window DCs (window coordinates), made
  // by the first GetWindowDC and kept at the window's size from then on; the
  // widget shows its non-client strip in place of the default frame. Its
  // client part is refreshed from `image` before each drawing call.
  QImage frameImage;
  QRegion frameDirty;            // window coordinates, drawn since last shown
  QMargins imageInsets;          // the insets `image` was sized for
  std::optional<QRegion> frameClip;  // the window region, for the frame image

  // The widget (user-interface thread only).
  QPointer<QWidget> widget;
  bool attached = false;
  std::atomic<bool> syncQueued{false};
  std::atomic<bool> updateQueued{false};
  std::atomic<bool> zOrderChanged{false};

  QRect ClientRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }
  int ClientWidth() const { return std::max(0, rect.width() - insets.left() - insets.right()); }
  int ClientHeight() const { return std::max(0, rect.height() - insets.top() - insets.bottom()); }
  bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// ---- the table of windows and classes (window_registry.cpp)
struct RegistryData {
  std::recursive_mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // z-order, top first
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by lower-case name
  std::uintptr_t nextHandle = 0x10010;
  ATOM nextAtom = 0xC000;
  int nextCascade = 0;  // the next default position's step down the work area
};
RegistryData& Registry();
using Lock = std::unique_lock<std::recursive_mutex>;
std::shared_ptr<Window> Find(HWND hwnd);  // null (ERROR_INVALID_WINDOW_HANDLE) for a bad handle
std::shared_ptr<Window> FindLocked(HWND hwnd);
std::string LowerName(const char* name);
// The desktop: a window handle that stands for the whole screen.
inline HWND const kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000));

// ---- window classes (window_classes.cpp)
// The class of a name or an atom, or null (registry lock held).
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name);

// ---- what a window keeps (window_data.cpp)
LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT message, WPARAM wParam, LPARAM lParam);
// Copies up to size - 1 bytes of UTF-8 text and a terminating null, never a
// character in part; returns the bytes copied (0 without a buffer).
LRESULT CopyUtf8Text(const std::string& text, char* buffer, std::size_t size);

// ---- the window tree (window_tree.cpp)
bool IsDescendantLocked(HWND ancestor, HWND window);
// Every descendant of a window, depth first (registry lock held).
void CollectDescendants(const Window& w, std::vector<HWND>& out);
// The list of the window and its siblings in z-order: its parent's children,
// or the top-level windows (registry lock held).
std::vector<HWND>& SiblingsLocked(Window& w);
void RemoveFrom(std::vector<HWND>& list, HWND hwnd);
// Moves the window among its siblings as SetWindowPos's insertAfter asks
// (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling) and marks
// the order changed for the widgets (registry lock held).
void PlaceInZOrderLocked(Window& w, HWND insertAfter);

// ---- geometry (window_geometry.cpp)
// The largest window side the layer accepts, so that a stored or computed
// size cannot ask for an image of unbounded size.
inline constexpr int kMaxSide = 16384;
QSize ScreenSize();
// The part of the screen that windows take (without the desktop's panels):
// a maximised top-level window fills it.
QRect WorkArea();
int ClampSide(int v);  // to 0 .. kMaxSide
// The rectangle of an overlapped top-level window that CreateWindowEx is
// given CW_USEDEFAULT for, as position (x) or size (width): three quarters
// of the work area wide and high, at the next step of a cascade from the
// work area's corner (registry lock held).
QRect DefaultOverlappedRect(int x, int y, int width, int height);
// The client-area origin relative to the parent's client area (child
// windows) or the screen (registry lock held).
QPoint ClientOrigin(const Window& w);
// The window's client origin in screen coordinates (registry lock held).
QPoint ClientOriginOnScreen(const Window& w);
// A point as the lParam of WM_MOVE, WM_SIZE and the mouse messages.
LPARAM PointParam(QPoint p);
QMargins DefaultInsets(DWORD style, DWORD exStyle, const ScrollBar* bars);
// Asks the window procedure for the client area (WM_NCCALCSIZE) and keeps
// the insets it gives.
void RecalcFrame(HWND hwnd);
// Sends WM_SIZE and WM_MOVE with the window's client size and origin.
void SendSizeAndMove(HWND hwnd);
// Sets the window's size and position, as SetWindowPos does after
// WM_WINDOWPOSCHANGING (registry lock not held).
void ApplyGeometry(HWND hwnd, const QRect& rect, bool redraw, bool recalcFrame);

// ---- the show state (window_state.cpp)
bool IsVisibleLocked(const Window& w);
// ShowWindow for a window known to exist: WM_SHOWWINDOW, the new state, its
// size and position, activation and the focus of a hidden window.
BOOL ShowInternal(HWND hwnd, int command);

// ---- message queues (queue.cpp)

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;  // null for a task nobody waits for
  std::function<void()> task;           // work to run on the thread instead
};

struct QueuedMessage {
  MSG msg{};
  LPARAM extraInfo = 0;
  std::uint64_t sequence = 0;
  bool toFocus = false;  // keyboard input: goes to the focus window when retrieved
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  ULONGLONG due = 0;
};

// Which messages a GetMessage or PeekMessage call accepts.
struct Filter {
  bool threadOnly = false;     // hwnd -1: messages without a window
  std::vector<HWND> windows;   // a window and its descendants; empty: all
  UINT min = 0;
  UINT max = 0;
  UINT types = 0;  // QS_ bits from PM_QS_; 0: all

  bool AcceptsWindow(HWND hwnd) const;
  bool AcceptsMessage(UINT message) const;
};

struct ModalLoop {
  HWND window = nullptr;
  bool ended = false;
  INT_PTR result = -1;
};

class QueueWaitable;

struct ThreadQueue {
  DWORD threadId = 0;
  std::shared_ptr<QueueWaitable> waitable;

  // Kernel lock.
  bool alive = true;
  std::deque<std::shared_ptr<SentMessage>> sent;  // messages from other threads, and tasks
  std::deque<QueuedMessage> posted;
  std::deque<QueuedMessage> input;
  bool quit = false;
  int quitCode = 0;
  std::vector<HWND> paintWindows;  // in order of invalidation
  UINT newBits = 0;                // QS_ bits that arrived since the thread last looked
  bool wake = false;               // a reply, a task or the like arrived
  enum class WaitMode { None, Filter, Mask, SentOnly } waitMode = WaitMode::None;
  Filter waitFilter;
  UINT wakeMask = 0;
  bool inputAvailable = false;

  // The owning thread only.
  std::vector<Timer> timers;
  std::vector<ModalLoop*> modalLoops;
  MSG lastMessage{};
  LPARAM lastExtraInfo = 0;
  bool paintedSinceSnapshot = false;  // a WM_PAINT was handled since the last idle snapshot
  BYTE keyState[256] = {};
  bool isGui = false;

  // Registry lock.
  HWND focus = nullptr;
  HWND active = nullptr;

  // True when something in the queue satisfies the current wait (kernel lock).
  bool Signalled() const;
  bool AnyMatchLocked(const Filter& filter) const;
};

class QueueWaitable : public PfWaitable {
 public:
  explicit QueueWaitable(ThreadQueue* queue) : queue_(queue) {}
  bool IsSignalledFor(DWORD) const override { return queue_ && queue_->Signalled(); }
  bool Acquire(DWORD) override { return false; }
  // Kernel lock held.
  void Signal() { SignalWaiters(); }
  void Detach() { queue_ = nullptr; }

 private:
  ThreadQueue* queue_;
};

// The calling thread's queue (made on first use).
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueuePtr();
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
std::shared_ptr<ThreadQueue> GuiQueue();
// Adds a task to a queue and wakes its thread; it runs where sent messages
// are handled. With `wait`, the caller waits for it (handling messages sent
// to itself); false when the thread is gone.
bool PostTask(const std::shared_ptr<ThreadQueue>& queue, std::function<void()> task, bool wait);
// Marks the calling thread as the user-interface thread.
void SetGuiQueue();
// Queues an input message for the window's thread (mouse moves and key
// repeats coalesce as on Windows). Keyboard input of the desktop (`toFocus`)
// goes, as on Windows, to the window that has the focus when the thread
// takes it from the queue (`hwnd` when none has): a key typed right after a
// Tab reaches the control the Tab moved the focus to.
bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo, bool toFocus = false);
// Updates the window's entry in its queue's paint list (registry lock held).
void RefreshPaintState(Window& w);
void RefreshPaintStateTree(Window& w);
// Drops the window's timers and paint entry (its own thread).
void ForgetWindowInQueue(Window& w);
// Handles pending sent messages and tasks; true when there were any.
bool ProcessSent(ThreadQueue& queue);
// One pass of the GUI thread's Qt work (tasks, events) when called there.
void PumpGui();

// ---- painting (paint.cpp)
void InvalidateLocked(Window& w, const QRegion& region, bool erase);
void ValidateLocked(Window& w, const QRegion& region);
// Makes the image follow the client size (registry lock held).
void ResizeImage(Window& w);
QRegion ClientRegionOfWindowRegion(const Window& w);
std::shared_ptr<PfDrawSurface> MakeWindowSurface(const std::shared_ptr<Window>& w);
// Enters a DC of a window's image for WindowFromDC (ReleaseDC removes it).
void RememberWindowDC(HDC dc, HWND window);

// ---- the non-client frame (window_frame.cpp)
// What the default frame of a window is drawn from.
struct FrameLook {
  QMargins insets;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string caption;
};
FrameLook FrameLookLocked(const Window& w);  // registry lock held
// Draws the default borders, caption and scroll-bar corner in the strip
// between `all` (the window, painter coordinates) and the client area.
void DrawDefaultFrame(QPainter& painter, const QRect& all, const FrameLook& look);
// Keeps the frame image at the window's size, with the default frame drawn
// anew when it is remade (registry and image locks held).
void FitFrameImageLocked(Window& w, const FrameLook& look);
// Draws the retained frame image on the widget's painter; false when the
// window has none of the widget's size (the default frame is drawn then).
bool PaintRetainedFrame(HWND hwnd, QPainter* painter, const QSize& widgetSize);
// Sends WM_NCPAINT when the window is visible and WM_NCCALCSIZE left a strip
// around its client area.
void SendFramePaint(HWND hwnd);
// The same for the window and each of its visible descendants.
void SendFramePaintTree(HWND hwnd);

// ---- dropped files (drop_files.cpp)
// True when the window takes dropped files (WS_EX_ACCEPTFILES).
bool WindowAcceptsDrop(HWND hwnd);
// Posts one WM_DROPFILES with the names (UTF-8 paths) and the drop point
// (window coordinates); false when the window does not take dropped files.
bool PostDroppedFiles(HWND hwnd, std::vector<std::string> names, QPoint windowPoint);

// ---- pictures of idle windows (idle_snapshots.cpp)
// Called by GetMessage before it blocks: with PF_SNAPSHOT_DIR set and a
// WM_PAINT handled since the last time, saves a picture of each visible
// top-level window of the thread.
void SnapshotWindowsOnIdle(ThreadQueue& queue);
// The file name (without ".png") of a window's picture: the title or class
// name with every character other than a letter, digit, '-', '_' or '.'
// replaced by '_', so that it names a file inside the folder.
std::string SnapshotFileStem(const std::string& name);

// ---- input (input.cpp)
void UpdateKeyStateOnRetrieve(ThreadQueue& queue, const MSG& msg);
void SetAsyncKey(int vk, bool down);
// Runs the thread's mouse or keyboard hooks for a message about to be
// returned; true when a hook swallowed it.
bool RunInputHooks(const MSG& msg, bool remove, LPARAM extraInfo);
void RunGetMessageHooks(MSG* msg, bool remove);
void ForgetWindowInput(HWND hwnd);
void SetCursorPosInternal(QPoint screen);
HWND GlobalCapture();  // the capture window, whatever its thread
QPoint CursorPos();

// ---- standard icons (standard_icons.cpp)
// The 32 x 32 picture of a standard icon (IDI_ERROR, IDI_WARNING,
// IDI_INFORMATION, IDI_QUESTION; any other id: IDI_APPLICATION's).
QImage StandardIconImage(std::uintptr_t id);
// Windows destroyed: focus and capture that were on them go.
HWND FocusOfThread(DWORD threadId);
// The active window of a thread (null for none).
HWND ActiveOfThread(DWORD threadId);
void SendSetCursor(const MSG& msg);
std::string KeyText(LPARAM extraInfo);  // text a Qt key event carried
LPARAM RememberKeyText(const std::string& text);
int VirtualKeyFromQt(int key, bool keypad);
// The lParam and message of a key event as the keyboard would give them.
LPARAM KeyParam(int vk, bool down, bool repeat);
UINT KeyMessage(int vk, bool down);

// ---- the user-interface thread (gui.cpp)
// Asks the widget to follow the window's state (any thread).
void RequestSync(HWND hwnd);
bool ApplicationRunning();
void SyncWidgetNow(HWND hwnd);
void DeleteWidgetOf(const std::shared_ptr<Window>& w);
void WidgetUpdate(HWND hwnd);
// WidgetUpdate on the user-interface thread's next turn, also when called
// there: drawing calls that change a window a pixel at a time hand their
// changes on once, not once a pixel.
void WidgetUpdateLater(HWND hwnd);
// Brings what the display shows of a visible window up to its image and its
// widget's state now (user-interface thread; elsewhere nothing).
void WidgetRepaintNow(HWND hwnd);
void ApplyCursor(HCURSOR cursor);
void FocusWidget(HWND hwnd);
bool NeedsQtPolling();

// ---- top-level windows and the desktop (desktop_window.cpp)
// The Qt window flags of a top-level window of these styles: frameless
// without a caption, else the title-bar buttons its system menu and
// WS_MINIMIZEBOX / WS_MAXIMIZEBOX ask for; a dialog with a modal frame is a
// dialog of its owner.
Qt::WindowFlags TopLevelWindowFlags(DWORD style, DWORD exStyle);
// Shows a top-level widget maximised (the desktop sizes it) or normal at
// `rect`, as `showState` says; without WS_THICKFRAME a captioned window
// keeps the size the layer gives it.
void ShowTopLevelState(QWidget* widget, DWORD style, int showState, const QRect& rect);
// The window of a top-level widget follows the moves and sizes the desktop
// gives it.
void FollowDesktop(QWidget* widget);
// Once Qt runs: when the desktop activates a window, the control that has
// the layer's focus in it takes Qt's focus too and shows it.
void ShowFocusOnActivation();

// ---- activation handed to the desktop (desktop_activation.cpp)
// Asks the desktop to make the top-level window active (any thread): at once
// when the desktop shows the window, else once it does, provided the window
// is then still shown and the layer's active window of its thread. A later
// request replaces a waiting one.
void ActivateWidget(HWND hwnd);

// ---- modal loops (modal.cpp)
void EndModalLoopsOf(ThreadQueue& queue, HWND hwnd);

}  // namespace pf_ui
