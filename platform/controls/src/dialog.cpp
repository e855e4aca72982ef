// The dialog manager: dialogs built from templates in dialog units, the
// dialog class and its default procedure, modal runs and EndDialog.
#include <atomic>

#include "controls_internal.h"
#include "dialog_internal.h"
#include "pf/braced_class_id.h"
#include "pf/controls_framework.h"
#include "pf/win_errors.h"

namespace pf_controls {

namespace {

// Window property that holds a dialog's DialogData pointer. It is set at the window's first
// message, or by CreateDialogFromTemplate when the class did not do so, and removed in
// WM_NCDESTROY just before the data is deleted.
constexpr const char* kDataProperty = "PfDialogData";

// The procedure and module of the dialog this thread is creating; the
// dialog class takes them at the new window's first message.
struct Pending {
  DLGPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  // Tells a creation in progress from an idle slot, since a dialog may legitimately have a null
  // procedure.
  bool active = false;
};
// Per thread, because CreateWindowExA delivers the first messages on the calling thread: two
// threads creating dialogs at once cannot take each other's procedure.
thread_local Pending t_pending;

// Scales as the platform's MulDiv does: rounded to nearest, halves away
// from zero.
int Scale(int value, int multiplier, int divisor) {
  // The product is taken in 64 bits so that two large ints cannot overflow. Division truncates
  // toward zero, so a negative product is negated, rounded and negated back: Scale(7, 6, 4) is (42
  // + 2) / 4 = 11, and Scale(-7, 6, 4) is -11.
  const long long product = static_cast<long long>(value) * multiplier;
  const long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

// Messages for which the dialog procedure's own return value is the answer, such as a brush or an
// item index. For the others DefDlgProcA takes the answer from DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

// Moves the default mark: the old button loses its style before the new one gets it, so two
// buttons never show as default. The WM_GETDLGCODE answers guard the restyling, as BM_SETSTYLE
// must reach only push buttons. The id is recorded even when no such control exists.
void SetDefaultId(HWND dialog, DialogData* data, int id) {
  if (data->hasDefault && data->defaultId != id) {
    HWND old = GetDlgItem(dialog, data->defaultId);
    if (old && (SendMessageA(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
  }
  data->defaultId = id;
  data->hasDefault = true;
  HWND button = GetDlgItem(dialog, id);
  if (button && (SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// Null when the focus is outside the dialog or on the dialog window itself, since IsChild is false
// for the window's own handle.
HWND FocusedChild(HWND dialog) {
  HWND focus = GetFocus();
  return focus && IsChild(dialog, focus) ? focus : nullptr;
}

void RestoreFocus(HWND dialog, DialogData* data) {
  // The remembered control may since have been destroyed, moved to another parent, disabled or
  // hidden. The first tab stop then takes its place, and the dialog itself when there is none.
  HWND target = data->lastFocus;
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target) ||
      !IsWindowVisible(target)) {
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (target) {
    SetFocus(target);
  } else {
    SetFocus(dialog);
  }
}

// Reached when the dialog procedure is absent or answered zero. `data` can be null here, so each
// use checks it.
LRESULT DefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogData* data = DialogDataOf(hwnd);
  switch (message) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!dc) return 0;
      // Sent to the dialog itself so that its procedure can choose the background; ReturnsDirectly
      // lets the brush come back as the plain return value.
      HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, brush);
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(MB_OK);
        return 0;
      }
      // Closing only turns into a Cancel command, and the procedure decides what to do with it. It
      // is posted even when there is no Cancel button, with a null control handle; a disabled
      // button blocks it above.
      PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID:
      if (data && data->hasDefault) return MAKELONG(static_cast<WORD>(data->defaultId), DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (data) SetDefaultId(hwnd, data, static_cast<int>(wParam));
      return TRUE;
    case DM_REPOSITION:
      return 0;
    case WM_NEXTDLGCTL: {
      // With a nonzero low word in lParam, wParam is the control's handle. Otherwise wParam is a
      // direction: zero for the next tab stop, nonzero for the previous one.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(hwnd, FocusedChild(hwnd), wParam != 0);
      if (target) SetDialogFocus(hwnd, target);
      return 0;
    }
    case WM_SETFOCUS:
      if (data) RestoreFocus(hwnd, data);
      return 0;
    case WM_ACTIVATE:
      if (!data) return 0;
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Remembered on deactivation so that RestoreFocus can return to the same control on the
        // next activation.
        if (HWND focus = FocusedChild(hwnd)) data->lastFocus = focus;
      } else {
        RestoreFocus(hwnd, data);
      }
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam && data) {
        if (HWND focus = FocusedChild(hwnd)) data->lastFocus = focus;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETFONT:
      return data ? reinterpret_cast<LRESULT>(data->font) : 0;
    case WM_SETFONT:
      // Only borrowed: a font set by the program is not deleted with the dialog. The template's
      // font is kept apart in ownedFont.
      if (data) data->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
      return 0;
    case WM_NCDESTROY:
      if (data) {
        // The children are already gone at WM_NCDESTROY, so nothing still draws with the font and
        // bitmaps deleted here.
        RemovePropA(hwnd, kDataProperty);
        if (data->ownedFont) DeleteObject(data->ownedFont);
        for (HBITMAP bitmap : data->bitmaps) DeleteObject(bitmap);
        delete data;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Maps the edges, not the size, so controls that touch in dialog units also touch in pixels. The
// same width can therefore differ by a pixel: 51 units from x = 0 give 0 to 77, but from x = 1
// give 2 to 78, which is 76.
RECT MapTemplateRect(short x, short y, short cx, short cy) {
  RECT rect{x, y, x + cx, y + cy};
  MapDialogRect(nullptr, &rect);
  return rect;
}

// The height in pixels of a line of a label: 8 dialog units with the fixed
// base units.
constexpr int kLabelLineHeight = 13;

HFONT MakeTemplateFont(const PfDialogResource* t, int height) {
  return CreateFontA(height, 0, 0, 0, t->weight ? t->weight : FW_NORMAL, t->italic, FALSE, FALSE,
                     t->charSet ? t->charSet : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, t->faceName);
}

// The height of a line (ascent + descent) of `font`; 0 when it cannot be
// measured.
int LineHeightOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  const int height = GetTextMetricsA(dc, &metrics) ? metrics.tmHeight : 0;
  // The font must leave the DC before the caller may delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return height;
}

// The font a template names, sized as on a 96 dpi display. The layout keeps
// the fixed base units whatever font stands in for the named one, so a
// substitute whose lines are taller than a label's 8 dialog units is made
// smaller until a line fits: descenders and mnemonic underlines are then
// not cut off.
HFONT TemplateFont(const PfDialogResource* t) {
  // Null means the template sets no font; the controls then get no WM_SETFONT.
  if (!(t->style & DS_SETFONT) || t->pointSize == 0) return nullptr;
  // 8 points start at Scale(8, 96, 72) = 11 pixels and go down one at a time. The height is passed
  // negated, which asks GDI for the character height rather than the cell height. A font that
  // cannot be measured counts as 0 high and is accepted.
  for (int height = Scale(t->pointSize, 96, 72); height > 1; --height) {
    HFONT font = MakeTemplateFont(t, -height);
    if (!font) return nullptr;
    if (LineHeightOf(font) <= kLabelLineHeight) return font;
    DeleteObject(font);
  }
  return MakeTemplateFont(t, -1);
}

// Atomic because it may be set on one thread while another creates a dialog. CreateHostedControl
// loads it once, so its null check and its call see the same pointer.
std::atomic<PfTemplateControlFactory> g_templateControlFactory{nullptr};

// A control the template names by class id, made in its place by the layer
// of hosted controls; null when that layer has not enabled containment.
HWND CreateHostedControl(HWND dialog, const PfDialogItemResource& item, const RECT& rect) {
  const PfTemplateControlFactory factory = g_templateControlFactory.load();
  return factory ? factory(dialog, item, rect) : nullptr;
}

// Creates the controls in template order, which is also their tab order. False means a control
// failed and DS_NOFAILCREATE is not set; the caller then destroys the dialog, along with the
// children made so far.
bool CreateControls(HWND dialog, HINSTANCE instance, const PfDialogResource* t, DialogData* data) {
  for (UINT i = 0; i < t->itemCount; ++i) {
    const PfDialogItemResource& item = t->items[i];
    const RECT rect = MapTemplateRect(item.x, item.y, item.cx, item.cy);
    const bool hosted = item.className && PfIsBracedClassId(item.className);
    HWND control = hosted ? CreateHostedControl(dialog, item, rect)
                          : CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className,
                                            item.textId ? "" : item.text, item.style | WS_CHILD, rect.left,
                                            rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance,
                                            nullptr);
    if (!control) {
      if (!(t->style & DS_NOFAILCREATE)) return false;
      continue;
    }
    // A hosted control keeps the font of its own.
    if (data->font && !hosted) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
    if (item.textId) {
      // An ICON or bitmap static names its image by number.
      const DWORD type = item.style & SS_TYPEMASK;
      if (type == SS_BITMAP) {
        if (HBITMAP bitmap = LoadBitmapResource(instance, item.textId)) {
          // Recorded so that WM_NCDESTROY deletes the bitmap.
          data->bitmaps.push_back(bitmap);
          SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        }
      } else if (HICON icon = LoadIconResource(instance, item.textId, false)) {
        SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      }
    }
    // The first control that reports itself as a default button wins. It already has the style, so
    // SetDefaultId is not needed.
    if (!data->hasDefault && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      data->hasDefault = true;
      data->defaultId = item.id;
    }
  }
  return true;
}

}  // namespace

DialogData* DialogDataOf(HWND dialog) {
  return static_cast<DialogData*>(GetPropA(dialog, kDataProperty));
}

// Selects the whole text of a control that supports selection, as when tabbing into an edit field,
// and records the control for RestoreFocus.
void SetDialogFocus(HWND dialog, HWND control) {
  const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  if (DialogData* data = DialogDataOf(dialog)) data->lastFocus = control;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!DialogDataOf(hwnd)) {
    // The first message of a new dialog: it takes the procedure and module
    // its creator gave.
    auto* data = new DialogData;
    if (t_pending.active) {
      data->instance = t_pending.instance;
      SetWindowLongPtrA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(t_pending.proc));
      // Cleared at once, so a dialog created while this one handles its messages does not take the
      // same procedure.
      t_pending = Pending{};
    }
    SetPropA(hwnd, kDataProperty, data);
  }
  if (message == WM_NCCREATE || message == WM_GETMINMAXINFO) {
    LRESULT result = 0;
    // The hook has already passed the message through the new procedure; going on would process it
    // twice.
    if (RunCreateHook(hwnd, message, wParam, lParam, &result)) return result;
  }
  return DefDlgProcA(hwnd, message, wParam, lParam);
}

// Creates the window hidden, then its font and controls, sends WM_INITDIALOG, places the focus and
// shows the window last. Returns null on failure, or when the procedure destroyed the dialog
// during WM_INITDIALOG.
HWND CreateDialogFromTemplate(HINSTANCE instance, const PfDialogResource* t, HWND parent, DLGPROC proc,
                              LPARAM initParam, bool forceVisible) {
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  DWORD style = t->style;
  DWORD exStyle = t->exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    // A dialog inside another (a property page): a child without a frame.
    style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child && !parent) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  RECT rect = MapTemplateRect(t->x, t->y, t->cx, t->cy);
  const int clientWidth = rect.right - rect.left;
  const int clientHeight = rect.bottom - rect.top;
  RECT frame{0, 0, clientWidth, clientHeight};
  // The template gives the client size; the frame is added around it, with left and top going
  // negative, hence the subtractions below.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int x = rect.left, y = rect.top;
  HWND owner = child ? nullptr : (parent ? GetAncestor(parent, GA_ROOT) : nullptr);
  if (!child) {
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
      RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      // Centred over a visible owner, otherwise on the screen: 300 pixels wide in an area from 0
      // to 1024 gives x = 362.
      if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
      x = area.left + ((area.right - area.left) - width) / 2;
      y = area.top + ((area.bottom - area.top) - height) / 2;
    } else if (owner && !(style & DS_ABSALIGN)) {
      // Without DS_ABSALIGN the template's position counts from the owner's client area.
      POINT origin{0, 0};
      ClientToScreen(owner, &origin);
      x += origin.x;
      y += origin.y;
    }
  }
  const bool visible = forceVisible || (style & WS_VISIBLE);
  HFONT font = TemplateFont(t);
  const char* className = (t->className && *t->className) ? t->className : WC_DIALOG;
  WNDCLASSA known{};
  if (!GetClassInfoA(instance, className, &known)) className = WC_DIALOG;

  t_pending = Pending{proc, instance, true};
  HWND dialog = CreateWindowExA(exStyle, className, t->caption, style & ~WS_VISIBLE, x, y, width, height,
                                child ? parent : owner, nullptr, instance, nullptr);
  // Needed when the class never passed a message to DialogClassProc; the next dialog on this
  // thread would otherwise take this procedure.
  t_pending = Pending{};
  if (!dialog) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  DialogData* data = DialogDataOf(dialog);
  if (!data) {
    // A class of the program's own that does not pass its messages to the
    // dialog class: it still gets the manager's bookkeeping.
    data = new DialogData;
    data->instance = instance;
    SetPropA(dialog, kDataProperty, data);
  }
  // From here the dialog data owns the font, so the failure path below needs only DestroyWindow.
  data->ownedFont = font;
  if (font) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  data->font = font;
  if (!CreateControls(dialog, instance, t, data)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT answer = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
  // The procedure may have destroyed the dialog, and `data` with it, so `data` must not be touched
  // before this check.
  if (!IsWindow(dialog)) return nullptr;
  if (answer) {
    // The procedure leaves the focus to the manager: the first tab stop,
    // looked for again, since WM_INITDIALOG may have made, hidden or
    // disabled controls (a property sheet makes all of its own there).
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (!first && focus && IsWindow(focus)) first = focus;
    if (first) SetDialogFocus(dialog, first);
  }
  if (HWND now = FocusedChild(dialog)) data->lastFocus = now;
  // A procedure that called EndDialog in WM_INITDIALOG never gets its dialog shown.
  if (visible && !data->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

const PfDialogResource* FindDialogTemplate(HINSTANCE instance, LPCSTR name) {
  // Only numeric ids are looked up; a string name gives null, which the callers report as
  // ERROR_RESOURCE_NAME_NOT_FOUND.
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  return static_cast<const PfDialogResource*>(
      PfFindResource(instance, PF_RT_DIALOG, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))));
}

}  // namespace pf_controls

using namespace pf_controls;

void PfSetTemplateControlFactory(PfTemplateControlFactory factory) { g_templateControlFactory.store(factory); }

// Fixed units: 4 horizontal dialog units are 6 pixels and 8 vertical ones are 13, the same ratios
// as in MapDialogRect.
LONG GetDialogBaseUnits() { return MAKELONG(6, 13); }

// Ignores the dialog handle, since the base units do not depend on its font; MapTemplateRect
// relies on this and passes null.
BOOL MapDialogRect(HWND, LPRECT rect) {
  if (!rect) return FALSE;
  rect->left = Scale(rect->left, 6, 4);
  rect->right = Scale(rect->right, 6, 4);
  rect->top = Scale(rect->top, 13, 8);
  rect->bottom = Scale(rect->bottom, 13, 8);
  return TRUE;
}

HWND PfCreateDialogIndirect(HINSTANCE instance, const PfDialogResource* dialogTemplate, HWND parent, DLGPROC proc,
                            LPARAM initParam) {
  return CreateDialogFromTemplate(instance, dialogTemplate, parent, proc, initParam, false);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam) {
  return CreateDialogFromTemplate(instance, FindDialogTemplate(instance, name), parent, proc, initParam, false);
}

namespace {

BOOL DialogKeys(MSG* msg, void* dialog) { return IsDialogMessageA(static_cast<HWND>(dialog), msg); }

}  // namespace

INT_PTR PfDialogBoxIndirect(HINSTANCE instance, const PfDialogResource* dialogTemplate, HWND parent, DLGPROC proc,
                            LPARAM initParam) {
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  HWND dialog = CreateDialogFromTemplate(instance, dialogTemplate, owner, proc, initParam, true);
  if (!dialog) return -1;
  INT_PTR result = -1;
  // If EndDialog already ran during WM_INITDIALOG, the loop is skipped.
  if (!PfIsDialogEnded(dialog, &result)) {
    result = PfRunModalLoop(dialog, owner, &DialogKeys, dialog);
    // The result stored by EndDialog takes precedence. If the dialog is already gone, `result`
    // stays as the loop returned it.
    PfIsDialogEnded(dialog, &result);
  }
  // EndDialog only hides the window, so it is destroyed here, after the result has been read from
  // its data.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam) {
  const PfDialogResource* t = FindDialogTemplate(instance, name);
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return PfDialogBoxIndirect(instance, t, parent, proc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* data = DialogDataOf(dialog);
  if (!data) return FALSE;
  // The flag and result are stored before the loop is told to end, because PfDialogBoxIndirect
  // reads them afterwards. The window is not destroyed here; a modeless dialog is only hidden.
  data->ended = true;
  data->result = result;
  PfEndModalLoop(dialog, result);
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL PfIsDialogEnded(HWND dialog, INT_PTR* result) {
  DialogData* data = DialogDataOf(dialog);
  // Leaves `*result` untouched when the dialog has not ended, so callers can preset a fallback.
  if (!data || !data->ended) return FALSE;
  if (result) *result = data->result;
  return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared so that a procedure that handles a message without setting a result answers 0, not
    // the value left by an earlier message.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the window, after which its extra bytes can no longer be
    // read.
    if (!IsWindow(dialog)) return handled;
    if (handled) {
      if (ReturnsDirectly(message)) return handled;
      return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    }
  }
  return DefaultProcessing(dialog, message, wParam, lParam);
}
