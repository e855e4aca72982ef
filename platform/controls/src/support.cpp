// What the controls share: classes, the framework's creation hook, the Qt
// side, parent notifications, colours, fonts and UTF-8 positions.
#include <QApplication>
#include <QPalette>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "controls_internal.h"
#include "pf/win_errors.h"

namespace pf_controls {

namespace {

// Atomic because it may be set on one thread while another creates a control. Null means no hook.
std::atomic<PfCreateHook> g_createHook{nullptr};

// The addresses of controls added and not yet removed. Access to the set goes through the mutex.
struct LiveControls {
  std::mutex mutex;
  std::unordered_set<const Control*> set;
};

// Allocated once and never freed, so controls that are removed during program exit still find a
// valid mutex and set.
LiveControls& Live() {
  static auto* live = new LiveControls;
  return *live;
}

}  // namespace

void AddLiveControl(Control* control) {
  LiveControls& live = Live();
  std::lock_guard<std::mutex> guard(live.mutex);
  live.set.insert(control);
}

void RemoveLiveControl(Control* control) {
  LiveControls& live = Live();
  std::lock_guard<std::mutex> guard(live.mutex);
  live.set.erase(control);
}

// Only compares the address and never reads through it, so a pointer to a control already gone may
// be asked about. The answer describes the moment of the call; the lock is released on return.
bool IsLiveControl(const Control* control) {
  LiveControls& live = Live();
  std::lock_guard<std::mutex> guard(live.mutex);
  return live.set.count(control) != 0;
}

// CS_GLOBALCLASS is added to the caller's style so that other modules in the process can create
// windows of the class by name.
void RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, HCURSOR cursor,
                          HBRUSH background, int extraBytes) {
  WNDCLASSA wc{};
  wc.style = classStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

// Lets the hook replace the window procedure while a control is being created. True means a new
// procedure has taken the message and its answer is in result; false means the caller carries on
// with its own handling.
bool RunCreateHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const PfCreateHook hook = g_createHook.load();
  if (!hook) return false;
  // Read before the hook runs, as the comparison below is the only sign that the procedure was
  // replaced.
  const auto before = GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
  if (!hook(hwnd)) return false;
  const auto after = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  // A hook that reports success but leaves the procedure unchanged counts as not having taken the
  // window. Calling on would send the message back into the same procedure.
  if (reinterpret_cast<LONG_PTR>(after) == before || !after) return false;
  *result = CallWindowProcA(after, hwnd, message, wParam, lParam);
  return true;
}

// A plain QCoreApplication is not enough, since widgets need a QApplication.
bool HaveGui() { return QCoreApplication::instance() != nullptr && qobject_cast<QApplication*>(QCoreApplication::instance()); }

// Runs the task directly on the GUI thread, else hands it over. Without a QApplication the task is
// dropped silently. Callers pass lambdas that capture their locals by reference, so the task must
// have finished before this returns.
void OnGui(const std::function<void()>& task) {
  if (!HaveGui()) return;
  if (PfIsGuiThread()) {
    task();
    return;
  }
  PfRunOnGuiThread(task, true);
}

void AttachWidget(HWND hwnd, const std::function<QWidget*()>& make) {
  OnGui([&] {
    // The window may have been destroyed by the time the task gets its turn on the GUI thread. The
    // widget is made inside the task because Qt allows widgets only there.
    if (!IsWindow(hwnd)) return;
    if (QWidget* widget = make()) PfAttachWidget(hwnd, widget);
  });
}

// Packs the control id into the low word and the code into the high word: id 100 with code 1 gives
// 0x00010064. The parent's handler has run by the time this returns.
void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  const int id = GetDlgCtrlID(hwnd);
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(hwnd));
}

// Fills in the sender's fields; the caller sets the code beforehand. The header may be the start
// of a larger structure, as its address is passed on unchanged. Returns the parent's answer, or 0
// without a parent.
LRESULT NotifyParentEx(HWND hwnd, NMHDR* header) {
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// Reduces a brush to one colour for the Qt palette. A null brush, a hollow one or a handle that
// does not describe a brush gives the fallback. COLOR_WINDOW is 5, so a brush value of 6 gives
// GetSysColor(5).
COLORREF BrushColor(HBRUSH brush, COLORREF fallback) {
  if (!brush) return fallback;
  const auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value <= 31) return GetSysColor(static_cast<int>(value) - 1);  // a system colour index + 1
  LOGBRUSH lb{};
  if (GetObjectA(brush, sizeof lb, &lb) != sizeof lb) return fallback;
  if (lb.lbStyle == BS_NULL) return fallback;
  return lb.lbColor;
}

Colors AskColors(HWND hwnd, HDC dc, UINT ctlColorMessage) {
  Colors colors;
  HWND parent = GetParent(hwnd);
  // A window without a parent is asked itself.
  HWND asked = parent ? parent : hwnd;
  // The handler answers partly by changing the DC, so its state is saved here and put back once
  // the colours have been read.
  const int before = SaveDC(dc);
  const LRESULT answer = SendMessageA(asked, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
  HBRUSH brush = reinterpret_cast<HBRUSH>(answer);
  // No brush means the parent did not answer, so the default procedure supplies the standard
  // colours and brush.
  if (!brush) {
    brush = reinterpret_cast<HBRUSH>(DefWindowProcA(asked, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(hwnd)));
  }
  // These must be read before RestoreDC, which undoes what the handler set.
  colors.text = GetTextColor(dc);
  colors.background = GetBkColor(dc);
  colors.transparent = GetBkMode(dc) == TRANSPARENT;
  colors.brush = brush;
  if (before) RestoreDC(dc, before);
  return colors;
}

// Carries the parent's colours over to the Qt palette. A widget passed in is changed on the
// calling thread, which must then be the GUI thread; with null the window's widget is looked up
// there.
void ApplyColors(HWND hwnd, QWidget* widget, UINT ctlColorMessage) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  const Colors colors = AskColors(hwnd, dc, ctlColorMessage);
  ReleaseDC(hwnd, dc);
  const COLORREF fill = BrushColor(colors.brush, colors.background);
  // Edits and lists draw their background from the Base role, other controls from Button.
  const bool windowLike = ctlColorMessage == WM_CTLCOLOREDIT || ctlColorMessage == WM_CTLCOLORLISTBOX;
  auto apply = [&](QWidget* w) {
    QPalette palette = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::Text, PfQColor(colors.text));
      palette.setColor(group, QPalette::WindowText, PfQColor(colors.text));
      palette.setColor(group, QPalette::ButtonText, PfQColor(colors.text));
      palette.setColor(group, windowLike ? QPalette::Base : QPalette::Button, PfQColor(fill));
      palette.setColor(group, QPalette::Window, PfQColor(fill));
    }
    // A disabled control is drawn on the same colours, its text grey.
    const QColor grey = PfQColor(GetSysColor(COLOR_GRAYTEXT));
    palette.setColor(QPalette::Disabled, QPalette::Text, grey);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
    palette.setColor(QPalette::Disabled, windowLike ? QPalette::Base : QPalette::Button, PfQColor(fill));
    palette.setColor(QPalette::Disabled, QPalette::Window, PfQColor(fill));
    // Painting leads here through PaintThroughWidget, so an unchanged palette must not ask for
    // another update, or each paint could cause the next.
    if (palette != w->palette()) {
      w->setPalette(palette);
      w->update();
    }
  };
  if (widget) {
    apply(widget);
  } else {
    OnGui([&] {
      if (QWidget* w = PfWindowWidget(hwnd)) apply(w);
    });
  }
}

LRESULT PaintThroughWidget(HWND hwnd, UINT message, UINT ctlColorMessage) {
  if (message == WM_ERASEBKGND) return 1;
  PAINTSTRUCT ps;
  // The empty pair validates the update region; without it Windows would keep sending WM_PAINT.
  // The drawing itself is left to the widget.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  ApplyColors(hwnd, nullptr, ctlColorMessage);
  return 0;
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

// Converts an index in UTF-16 units to a byte offset in the UTF-8 text by encoding the part before
// it. In "aéb" index 2 gives 3, as é takes two bytes.
int ByteOfQtIndex(const std::string& text, int index) {
  const QString q = ToQt(text);
  index = std::clamp(index, 0, static_cast<int>(q.size()));
  return static_cast<int>(q.left(index).toUtf8().size());
}

// Steps back one byte, then over continuation bytes (10xxxxxx) to the start of the character. In
// "aé", bytes 61 C3 A9, position 3 gives 1. Stays at 0 at the start.
int PrevChar(const std::string& text, int pos) {
  pos = std::clamp(pos, 0, static_cast<int>(text.size()));
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && (static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]) & 0xC0) == 0x80) --pos;
  return pos;
}

// The counterpart of PrevChar: position 1 in "aé" skips the continuation byte at 2 and gives 3. At
// the end it returns the size.
int NextChar(const std::string& text, int pos) {
  const int size = static_cast<int>(text.size());
  pos = std::clamp(pos, 0, size);
  if (pos == size) return size;
  ++pos;
  while (pos < size && (static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]) & 0xC0) == 0x80) ++pos;
  return pos;
}

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  // One byte more than the length, because GetWindowTextA also writes a terminator. The reported
  // length may be larger than the text, so the count actually copied sets the final size.
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  const int got = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// Copies what fits, always terminated, and returns the byte count without the terminator. A cut
// never splits a character: "aé" into 3 bytes leaves room for 2, but byte 2 is a continuation, so
// only "a" is copied and 1 returned.
int CopyOut(const std::string& text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  std::size_t n = std::min(text.size(), size - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Answers WM_GETFONT and WM_SETFONT for any control; false leaves the message to the caller.
bool HandleFont(Control* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_GETFONT) {
    *result = reinterpret_cast<LRESULT>(control->font());
    return true;
  }
  if (message != WM_SETFONT) return false;
  control->set_font(reinterpret_cast<HFONT>(wParam));
  const HWND hwnd = control->hwnd();
  const QFont font = PfQFont(control->font());
  OnGui([&] {
    if (QWidget* widget = PfWindowWidget(hwnd)) {
      // Only widgets marked with this property take the font; any other widget attached to the
      // window keeps its own.
      if (widget->property("pf_control").toBool()) widget->setFont(font);
    }
  });
  // The low word of lParam is the sender's request for an immediate redraw.
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  *result = 0;
  return true;
}

}  // namespace pf_controls

using namespace pf_controls;

// Takes effect from the next RunCreateHook call; null switches the hook off.
void PfSetCreateHook(PfCreateHook hook) { g_createHook.store(hook); }
