// The controls of a position in a range: the progress bar
// (msctls_progress32, a QProgressBar), the trackbar (msctls_trackbar32, a
// QSlider) and the scroll bar control (SCROLLBAR, a QScrollBar). The
// trackbar and scroll bar hand their mouse input to the Qt widget, which
// drags and pages; what it does comes back as WM_HSCROLL / WM_VSCROLL to the
// parent with the control's handle. A trackbar keeps the position it moved
// to; a scroll bar's parent sets the position itself, as on the platform.
#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>

#include "controls_internal.h"

namespace pf_controls {

namespace {

// Read from the window at each use, so a changed style takes effect at the next sync.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// Hands a mouse message to the widget as the Qt event it came from.
template <typename W>
void ReplayMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT pt = PointOf(lParam);
  OnGui([&] {
    // A window without a widget of this kind drops the message.
    auto* widget = dynamic_cast<InputWidget<W>*>(PfWindowWidget(hwnd));
    if (!widget) return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
      case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
      // A double click is replayed as one more press, so quick clicks each act on the widget.
      case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
      case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
      default: break;
    }
    Qt::MouseButtons buttons;
    if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
    // Qt expects the pressed button among the held ones at a press, so it is added even if wParam
    // lacks it. At a release MK_LBUTTON is clear, and so is the set.
    if (type == QEvent::MouseButtonPress) buttons |= Qt::LeftButton;
    const QPointF local(pt.x, pt.y);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // Raised for this one synchronous send and lowered right after, so it marks just the replayed
    // event.
    widget->pass = true;
    QCoreApplication::sendEvent(widget, &event);
    widget->pass = false;
  });
}

// ---------------------------------------------------------------------------
// Progress bar

class Progress : public Control {
 public:
  using Control::Control;
  // May be above high: the code that uses the pair sorts it first.
  int low = 0;
  int high = 100;
  int position = 0;
  // What PBM_STEPIT adds; a negative step runs the bar backwards.
  int step = 10;
  // CLR_INVALID means that no colour was set, and the palette's own stays.
  COLORREF bar = CLR_INVALID;
  COLORREF back = CLR_INVALID;
};

// Pushes the control's state to the widget. The fields are the truth and the widget a copy, so
// each change to them that should show must be followed by this call.
void SyncProgress(HWND hwnd, Progress* p) {
  const int low = p->low, high = p->high, position = p->position;
  const COLORREF bar = p->bar, back = p->back;
  const bool vertical = (StyleOf(hwnd) & PBS_VERTICAL) != 0;
  OnGui([&] {
    auto* widget = dynamic_cast<QProgressBar*>(PfWindowWidget(hwnd));
    if (!widget) return;
    widget->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    widget->setRange(std::min(low, high), std::max(low, high));
    widget->setValue(position);
    QPalette palette = widget->palette();
    if (bar != CLR_INVALID) palette.setColor(QPalette::Highlight, PfQColor(bar));
    if (back != CLR_INVALID) palette.setColor(QPalette::Base, PfQColor(back));
    widget->setPalette(palette);
  });
}

// std::clamp needs its bounds in order, so they are sorted here: in a range of 100 to 20, the
// value 150 becomes 100.
int ClampProgress(const Progress* p, int value) {
  return std::clamp(value, std::min(p->low, p->high), std::max(p->low, p->high));
}

}  // namespace

// Messages go first to the lifecycle and font helpers, then to the switch. The setters store the
// new value, sync the widget and return the previous one; questions are answered from the fields,
// not from the widget.
LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Progress>(hwnd, message, wParam, lParam, &result)) return result;
  Progress* p = ControlOf<Progress>(hwnd);
  if (!p) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(p, message, wParam, lParam, &result)) return result;
  // Taken before the switch, because the messages that move the bar return the position it had.
  const int old = p->position;
  switch (message) {
    case WM_CREATE:
      // The widget must be attached before the sync, which looks it up by window handle.
      AttachWidget(hwnd, [hwnd] {
        auto* bar = new InputWidget<QProgressBar>(hwnd);
        bar->setProperty("pf_control", true);
        bar->setTextVisible(false);
        return bar;
      });
      SyncProgress(hwnd, p);
      return 0;
    case PBM_SETRANGE: {
      // The old range is returned as two 16-bit halves, so larger limits are cut: 100000 comes
      // back as 34464.
      const LRESULT previous = MAKELONG(static_cast<WORD>(p->low), static_cast<WORD>(p->high));
      // Both ends are unsigned 16-bit words here; negative or larger limits need PBM_SETRANGE32.
      p->low = LOWORD(lParam);
      p->high = HIWORD(lParam);
      // A narrower range pulls the position in: 80 becomes 50 when the range is set to 0 to 50.
      p->position = ClampProgress(p, p->position);
      SyncProgress(hwnd, p);
      return previous;
    }
    case PBM_SETRANGE32: {
      const LRESULT previous = MAKELONG(static_cast<WORD>(p->low), static_cast<WORD>(p->high));
      p->low = static_cast<int>(static_cast<INT_PTR>(wParam));
      p->high = static_cast<int>(lParam);
      p->position = ClampProgress(p, p->position);
      SyncProgress(hwnd, p);
      return previous;
    }
    case PBM_GETRANGE:
      if (lParam) {
        auto* range = reinterpret_cast<PBRANGE*>(lParam);
        range->iLow = p->low;
        range->iHigh = p->high;
      }
      // wParam chooses which end is returned; the structure, if given, gets both.
      return wParam ? p->low : p->high;
    case PBM_SETPOS:
      p->position = ClampProgress(p, static_cast<int>(static_cast<INT_PTR>(wParam)));
      SyncProgress(hwnd, p);
      return old;
    case PBM_DELTAPOS:
      p->position = ClampProgress(p, p->position + static_cast<int>(static_cast<INT_PTR>(wParam)));
      SyncProgress(hwnd, p);
      return old;
    case PBM_SETSTEP: {
      const int previous = p->step;
      p->step = static_cast<int>(static_cast<INT_PTR>(wParam));
      return previous;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning.
      int next = p->position + p->step;
      const int low = std::min(p->low, p->high), high = std::max(p->low, p->high);
      // In 0 to 100, a step of 10 from 95 gives 105, which wraps to 5; a step of -10 from 3 gives
      // -7, which wraps to 93. A step longer than the whole range can still land outside, and the
      // clamp below catches that.
      if (next > high) next = low + (next - high);
      if (next < low) next = high - (low - next);
      p->position = ClampProgress(p, next);
      SyncProgress(hwnd, p);
      return old;
    }
    case PBM_GETPOS:
      return p->position;
    case PBM_SETBARCOLOR: {
      const COLORREF previous = p->bar;
      p->bar = static_cast<COLORREF>(lParam);
      SyncProgress(hwnd, p);
      return previous;
    }
    case PBM_SETBKCOLOR: {
      const COLORREF previous = p->back;
      p->back = static_cast<COLORREF>(lParam);
      SyncProgress(hwnd, p);
      return previous;
    }
    case WM_ERASEBKGND:
      // Says that the background is done, so the default erasing does not paint it.
      return 1;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

namespace {

// ---------------------------------------------------------------------------
// Trackbar

class Trackbar : public Control {
 public:
  using Control::Control;
  int low = 0;
  int high = 100;
  int position = 0;
  int lineSize = 1;
  int pageSize = 20;
  // Distance between tick marks, in units of the range.
  int ticFrequency = 1;
  int selStart = 0;
  int selEnd = 0;
  // True from button press to release. It holds back TB_ENDTRACK, so that a drag or a held click
  // ends with a single one.
  bool dragging = false;
};

// The id is registered by name at run time, so it does not collide with the trackbar's own
// messages. Being no compile-time constant, it cannot be a case label.
UINT SliderMessage() {
  static const UINT message = RegisterWindowMessageA("PfTrackbarAction");
  return message;
}

// Turns what the user does with the Qt slider into messages to the trackbar's window. The widget
// does not talk to the parent: TrackbarProc stores the position first and then passes the code on.
class SliderWidget : public InputWidget<QSlider> {
 public:
  explicit SliderWidget(HWND hwnd) : InputWidget<QSlider>(hwnd) {
    // What the slider did, as the trackbar's scroll code and position.
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      int code = -1;
      switch (action) {
        case SliderSingleStepAdd: code = TB_LINEDOWN; break;
        case SliderSingleStepSub: code = TB_LINEUP; break;
        case SliderPageStepAdd: code = TB_PAGEDOWN; break;
        case SliderPageStepSub: code = TB_PAGEUP; break;
        case SliderToMinimum: code = TB_TOP; break;
        case SliderToMaximum: code = TB_BOTTOM; break;
        case SliderMove: code = TB_THUMBTRACK; break;
        default: return;
      }
      // Qt raises this signal after it has adjusted sliderPosition but before it updates value, so
      // value() would still give the old position here.
      SendMessageA(this->hwnd(), SliderMessage(), static_cast<WPARAM>(code), sliderPosition());
    });
    // Comes when a dragged thumb is let go, and reports the final position.
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      SendMessageA(this->hwnd(), SliderMessage(), TB_THUMBPOSITION, sliderPosition());
    });
  }
};

// Pushes the trackbar's whole state to the slider, whichever field has changed.
void SyncTrackbar(HWND hwnd, Trackbar* t) {
  const int low = t->low, high = t->high, position = t->position, line = t->lineSize, page = t->pageSize;
  const int frequency = t->ticFrequency;
  const DWORD style = StyleOf(hwnd);
  OnGui([&] {
    auto* slider = dynamic_cast<SliderWidget*>(PfWindowWidget(hwnd));
    if (!slider) return;
    // Signals are off while the fields are copied, so that the update is not reported as something
    // the user did. Nothing may return before they are switched on again.
    slider->blockSignals(true);
    slider->setOrientation((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    slider->setInvertedAppearance((style & TBS_VERT) != 0);  // the minimum at the top
    // The ends can arrive in separate messages, so low may pass high for a while. A minimum of 200
    // against a maximum of 100 gives 200 to 200 until the new maximum comes.
    slider->setRange(low, std::max(low, high));
    slider->setSingleStep(line);
    slider->setPageStep(page);
    // Setting the value during a drag would pull the thumb from under the mouse; the button's
    // release syncs again.
    if (!slider->isSliderDown()) slider->setValue(position);
    // The order decides when several styles are set: no ticks wins over both sides, and both sides
    // over the top.
    if (style & TBS_NOTICKS) {
      slider->setTickPosition(QSlider::NoTicks);
    } else if (style & TBS_BOTH) {
      slider->setTickPosition(QSlider::TicksBothSides);
    } else if (style & TBS_TOP) {
      slider->setTickPosition(QSlider::TicksAbove);
    } else {
      slider->setTickPosition(QSlider::TicksBelow);
    }
    // A frequency of 0 or less becomes 1, because Qt takes an interval of 0 as leave to choose one
    // itself.
    slider->setTickInterval(std::max(1, frequency));
    slider->blockSignals(false);
  });
}

void TellParent(HWND hwnd, Trackbar* t, int code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // Only the two thumb codes carry a position, and just its low 16 bits: 70000 arrives as 4464.
  // For other codes or large ranges the parent asks with TBM_GETPOS.
  const WORD position = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(t->position) : 0;
  SendMessageA(parent, (StyleOf(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<WORD>(code), position), reinterpret_cast<LPARAM>(hwnd));
}

// The upper bound is kept from falling below low, as std::clamp requires. While the ends are
// crossed the result is low.
int ClampTrack(const Trackbar* t, int value) { return std::clamp(value, t->low, std::max(t->low, t->high)); }

// A key or a step of the user: the position moves, the parent hears the
// code and then TB_ENDTRACK.
void UserMove(HWND hwnd, Trackbar* t, int code, int target) {
  t->position = ClampTrack(t, target);
  // Synced before the parent is told, so that slider and TBM_GETPOS already agree when its handler
  // runs.
  SyncTrackbar(hwnd, t);
  TellParent(hwnd, t, code);
  // The parent's handler may destroy the trackbar, after which t must not be used.
  if (IsWindow(hwnd)) TellParent(hwnd, t, TB_ENDTRACK);
}

}  // namespace

// A mouse message is replayed to the slider, whose signals come back here as SliderMessage; that
// stores the position and tells the parent. Keys skip the slider's own handling and go through
// UserMove.
LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Trackbar>(hwnd, message, wParam, lParam, &result)) return result;
  Trackbar* t = ControlOf<Trackbar>(hwnd);
  if (!t) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(t, message, wParam, lParam, &result)) return result;
  if (message == SliderMessage()) {
    const int code = static_cast<int>(wParam);
    // No sync is needed, since the slider moved there by itself.
    t->position = ClampTrack(t, static_cast<int>(lParam));
    TellParent(hwnd, t, code);
    // While the mouse button is down the end is left to WM_LBUTTONUP; otherwise the action is
    // complete at once.
    if (code != TB_THUMBTRACK && !t->dragging && IsWindow(hwnd)) TellParent(hwnd, t, TB_ENDTRACK);
    return 0;
  }
  // For the range messages wParam says whether to redraw. With 0 the new range is stored and shows
  // at the next sync.
  const auto redraw = [&] {
    if (wParam) SyncTrackbar(hwnd, t);
  };
  switch (message) {
    case WM_CREATE:
      AttachWidget(hwnd, [hwnd] {
        auto* slider = new SliderWidget(hwnd);
        slider->setProperty("pf_control", true);
        return slider;
      });
      SyncTrackbar(hwnd, t);
      return 0;
    case TBM_GETPOS: return t->position;
    case TBM_GETRANGEMIN: return t->low;
    case TBM_GETRANGEMAX: return t->high;
    case TBM_SETPOS:
      t->position = ClampTrack(t, static_cast<int>(lParam));
      SyncTrackbar(hwnd, t);
      return 0;
    case TBM_SETRANGE:
      // The words are read as signed, so 0xFFF6 means -10.
      t->low = static_cast<SHORT>(LOWORD(lParam));
      t->high = static_cast<SHORT>(HIWORD(lParam));
      t->position = ClampTrack(t, t->position);
      redraw();
      return 0;
    case TBM_SETRANGEMIN:
      t->low = static_cast<int>(lParam);
      t->position = ClampTrack(t, t->position);
      redraw();
      return 0;
    case TBM_SETRANGEMAX:
      t->high = static_cast<int>(lParam);
      t->position = ClampTrack(t, t->position);
      redraw();
      return 0;
    case TBM_SETTICFREQ:
      t->ticFrequency = static_cast<int>(static_cast<INT_PTR>(wParam));
      SyncTrackbar(hwnd, t);
      return 0;
    case TBM_CLEARTICS:
    case TBM_SETTIC:
      return TRUE;
    case TBM_GETNUMTICS:
      // From 0 to 100 with a frequency of 20 there are 100 / 20 + 1 = 6 ticks. Without a usable
      // frequency just the two ends count.
      return t->ticFrequency > 0 ? (t->high - t->low) / t->ticFrequency + 1 : 2;
    case TBM_SETPAGESIZE: {
      const int previous = t->pageSize;
      t->pageSize = static_cast<int>(lParam);
      SyncTrackbar(hwnd, t);
      return previous;
    }
    case TBM_GETPAGESIZE: return t->pageSize;
    case TBM_SETLINESIZE: {
      const int previous = t->lineSize;
      t->lineSize = static_cast<int>(lParam);
      SyncTrackbar(hwnd, t);
      return previous;
    }
    case TBM_GETLINESIZE: return t->lineSize;
    case TBM_SETSEL:
      t->selStart = static_cast<SHORT>(LOWORD(lParam));
      t->selEnd = static_cast<SHORT>(HIWORD(lParam));
      return 0;
    case TBM_SETSELSTART: t->selStart = static_cast<int>(lParam); return 0;
    case TBM_SETSELEND: t->selEnd = static_cast<int>(lParam); return 0;
    case TBM_GETSELSTART: return t->selStart;
    case TBM_GETSELEND: return t->selEnd;
    case TBM_CLEARSEL: t->selStart = t->selEnd = 0; return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move between its controls.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      // Must be set before the replay, which can send SliderMessage back before it returns; the
      // flag is read there.
      t->dragging = true;
      ReplayMouse<QSlider>(hwnd, message, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      // Moves without the left button are swallowed, so hovering does not reach the slider.
      if (wParam & MK_LBUTTON) ReplayMouse<QSlider>(hwnd, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      // The release goes to Qt first: it lets go of the thumb and may report TB_THUMBPOSITION.
      // Only then can the sync set the value again, and TB_ENDTRACK comes last.
      ReplayMouse<QSlider>(hwnd, message, wParam, lParam);
      if (t->dragging) {
        t->dragging = false;
        SyncTrackbar(hwnd, t);
        TellParent(hwnd, t, TB_ENDTRACK);
      }
      return 0;
    case WM_KEYDOWN: {
      switch (static_cast<int>(wParam)) {
        // Right and down both raise the position, which fits a vertical trackbar with its minimum
        // at the top. UserMove clamps the target: a page of 20 from 95 stops at 100.
        case VK_RIGHT: case VK_DOWN: UserMove(hwnd, t, TB_LINEDOWN, t->position + t->lineSize); break;
        case VK_LEFT: case VK_UP: UserMove(hwnd, t, TB_LINEUP, t->position - t->lineSize); break;
        case VK_NEXT: UserMove(hwnd, t, TB_PAGEDOWN, t->position + t->pageSize); break;
        case VK_PRIOR: UserMove(hwnd, t, TB_PAGEUP, t->position - t->pageSize); break;
        case VK_HOME: UserMove(hwnd, t, TB_TOP, t->low); break;
        case VK_END: UserMove(hwnd, t, TB_BOTTOM, t->high); break;
        default: break;
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

namespace {

// ---------------------------------------------------------------------------
// Scroll bar control

class ScrollBarControl : public Control {
 public:
  using Control::Control;
  int low = 0;
  int high = 100;
  // How much of the range is in view at once. It shortens the reach of the position, as
  // MaxPosition works out.
  UINT page = 0;
  int position = 0;
  // The position last reported by the widget or a key, handed out for SIF_TRACKPOS. It may differ
  // from position, which changes when the parent sets it.
  int trackPosition = 0;
  UINT disabledArrows = 0;
};

// Its own name gives it a different id from the trackbar's message.
UINT ScrollMessage() {
  static const UINT message = RegisterWindowMessageA("PfScrollBarAction");
  return message;
}

// Reports actions like the trackbar's slider, but takes back each move other than a drag, because
// the parent decides where the thumb goes.
class BarWidget : public InputWidget<QScrollBar> {
 public:
  explicit BarWidget(HWND hwnd, Qt::Orientation orientation) : InputWidget<QScrollBar>(hwnd) {
    setOrientation(orientation);
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      int code = -1;
      switch (action) {
        case SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case SliderSingleStepSub: code = SB_LINEUP; break;
        case SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case SliderPageStepSub: code = SB_PAGEUP; break;
        case SliderToMinimum: code = SB_TOP; break;
        case SliderToMaximum: code = SB_BOTTOM; break;
        case SliderMove: code = SB_THUMBTRACK; break;
        default: return;
      }
      // Read before the thumb is put back. With the value at 10 and a page of 5 it is 15; the
      // thumb returns to 10 and the message still carries 15.
      const int position = sliderPosition();
      // The parent moves the thumb (SBM_SETPOS); until then it stays.
      if (code != SB_THUMBTRACK) setSliderPosition(value());
      SendMessageA(this->hwnd(), ScrollMessage(), static_cast<WPARAM>(code), position);
    });
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      SendMessageA(this->hwnd(), ScrollMessage(), SB_THUMBPOSITION, sliderPosition());
    });
  }
};

void SyncBar(HWND hwnd, ScrollBarControl* s) {
  const int low = s->low, high = s->high, position = s->position;
  const int page = static_cast<int>(s->page);
  OnGui([&] {
    auto* bar = dynamic_cast<BarWidget*>(PfWindowWidget(hwnd));
    if (!bar) return;
    bar->blockSignals(true);
    // The same limit as MaxPosition, so that Qt and the control agree on the end: 0 to 100 with a
    // page of 10 ends at 91.
    bar->setRange(low, std::max(low, high - std::max(page - 1, 0)));
    bar->setPageStep(std::max(page, 1));
    // A thumb held by the user is left alone, even if the parent sets the position during the
    // drag.
    if (!bar->isSliderDown()) bar->setValue(position);
    bar->blockSignals(false);
  });
}

// The last position at which a whole page still fits: 0 to 99 with a page of 10 gives 90. A page
// larger than the range gives low, so the result is not below it.
int MaxPosition(const ScrollBarControl* s) {
  return std::max(s->low, s->high - std::max(static_cast<int>(s->page) - 1, 0));
}

// Clamps against the current range and page, so it has to follow any change to them. It does not
// touch the widget; the caller syncs.
void SetPosition(ScrollBarControl* s, int position) { s->position = std::clamp(position, s->low, MaxPosition(s)); }

}  // namespace

// What the user does is passed to the parent and leaves position as it is. The bar moves when the
// parent answers with SBM_SETPOS or another setter.
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<ScrollBarControl>(hwnd, message, wParam, lParam, &result)) return result;
  ScrollBarControl* s = ControlOf<ScrollBarControl>(hwnd);
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(s, message, wParam, lParam, &result)) return result;
  if (message == ScrollMessage()) {
    // Stored before the parent is told, so that its handler can fetch the full number with
    // SIF_TRACKPOS where the message carries just 16 bits.
    s->trackPosition = static_cast<int>(lParam);
    const int code = static_cast<int>(wParam);
    if (HWND parent = GetParent(hwnd)) {
      const WORD position = (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? static_cast<WORD>(lParam) : 0;
      const UINT scroll = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      SendMessageA(parent, scroll, MAKEWPARAM(static_cast<WORD>(code), position), reinterpret_cast<LPARAM>(hwnd));
      // Every action but a running drag is closed with SB_ENDSCROLL, unless the parent has
      // destroyed the bar in the meantime.
      if (code != SB_THUMBTRACK && IsWindow(hwnd)) {
        SendMessageA(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
      }
    }
    return 0;
  }
  const int old = s->position;
  switch (message) {
    case WM_CREATE:
      AttachWidget(hwnd, [hwnd] {
        auto* bar = new BarWidget(hwnd, (StyleOf(hwnd) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
        bar->setProperty("pf_control", true);
        return bar;
      });
      SyncBar(hwnd, s);
      return 0;
    case SBM_SETPOS:
      SetPosition(s, static_cast<int>(static_cast<INT_PTR>(wParam)));
      // lParam is the redraw flag; with 0 the position is stored and the thumb follows at the next
      // sync.
      if (lParam) SyncBar(hwnd, s);
      return old;
    case SBM_GETPOS:
      return s->position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      s->low = static_cast<int>(static_cast<INT_PTR>(wParam));
      s->high = static_cast<int>(lParam);
      // The old position may lie outside the new range.
      SetPosition(s, s->position);
      SyncBar(hwnd, s);
      return old;
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->low;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->high;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!info) return s->position;
      // Only the parts named in the mask change; the rest keep their values.
      if (info->fMask & SIF_RANGE) {
        s->low = info->nMin;
        s->high = info->nMax;
      }
      if (info->fMask & SIF_PAGE) s->page = info->nPage;
      if (info->fMask & SIF_POS) s->position = info->nPos;
      // Clamped once, after all parts are in, because the limit depends on both range and page. A
      // range of 0 to 200, a page of 20 and a position of 190 end at 181.
      SetPosition(s, s->position);
      if (wParam) SyncBar(hwnd, s);
      return s->position;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) {
        info->nMin = s->low;
        info->nMax = s->high;
      }
      if (info->fMask & SIF_PAGE) info->nPage = s->page;
      if (info->fMask & SIF_POS) info->nPos = s->position;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPosition;
      return TRUE;
    }
    case SBM_ENABLE_ARROWS:
      s->disabledArrows = static_cast<UINT>(wParam);
      return TRUE;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // Without the button held, a move is not part of a drag and is dropped.
      if (message == WM_MOUSEMOVE && !(wParam & MK_LBUTTON)) return 0;
      ReplayMouse<QScrollBar>(hwnd, message, wParam, lParam);
      return 0;
    case WM_KEYDOWN: {
      int code = -1;
      switch (static_cast<int>(wParam)) {
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      // Keys take the same route to the parent as the widget's actions. The position sent is the
      // present one, since the bar does not move itself.
      SendMessageA(hwnd, ScrollMessage(), static_cast<WPARAM>(code), s->position);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
