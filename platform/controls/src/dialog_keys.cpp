// Dialog keyboard handling: tab stops, groups, Enter, Esc and mnemonics.
#include <strings.h>

#include <cctype>

#include "controls_internal.h"
#include "dialog_internal.h"

namespace pf_controls {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// A control shown and enabled by its own styles: the dialog keys and the
// first focus of a dialog work the same before the dialog itself shows.
bool Shown(HWND hwnd) { return (StyleOf(hwnd) & WS_VISIBLE) != 0; }
bool Usable(HWND hwnd) { return Shown(hwnd) && IsWindowEnabled(hwnd); }

// The controls of a dialog in template (z) order; the controls of a child
// dialog (WS_EX_CONTROLPARENT, a property page) count as the dialog's own.
void Collect(HWND parent, std::vector<HWND>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (Usable(child)) Collect(child, out);
    } else {
      out.push_back(child);
    }
  }
}

// The entry of `controls` that is `control` or contains it; -1 for none.
int IndexOf(const std::vector<HWND>& controls, HWND control) {
  for (HWND at = control; at; at = GetParent(at)) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i] == at) return static_cast<int>(i);
    }
  }
  return -1;
}

// Whether `text` marks `key` as its mnemonic ("&x", "&&" being a literal).
bool HasMnemonic(const std::string& text, char key) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return lower(text[i + 1]) == lower(key);
  }
  return false;
}

bool TakesMnemonic(HWND control) {
  const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    // Statics with SS_NOPREFIX show '&' as it is.
    return !(strcasecmp(name, "Static") == 0 && (StyleOf(control) & SS_NOPREFIX));
  }
  return (code & DLGC_BUTTON) != 0;
}

// Gives a control the focus from the keyboard (Tab, an arrow, a mnemonic):
// from then on the window shows where the focus is, as Windows shows its
// keyboard cues once the keyboard is used (Qt draws the focus frame of a
// button only after a focus change by key).
void KeyFocus(HWND dialog, HWND control) {
  OnGui([dialog] {
    QWidget* widget = PfWindowWidget(GetAncestor(dialog, GA_ROOT));
    if (widget) widget->setAttribute(Qt::WA_KeyboardFocusChange);
  });
  SetDialogFocus(dialog, control);
}

bool Mnemonic(HWND dialog, HWND from, char key) {
  if (static_cast<unsigned char>(key) < 0x20) return false;
  std::vector<HWND> controls;
  Collect(dialog, controls);
  if (controls.empty()) return false;
  const int start = IndexOf(controls, from);
  const int n = static_cast<int>(controls.size());
  for (int k = 1; k <= n; ++k) {
    HWND control = controls[static_cast<std::size_t>((start + k + n) % n)];
    if (!Shown(control) || !TakesMnemonic(control)) continue;
    if (!HasMnemonic(WindowText(control), key)) continue;
    const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A label leads to the control after it.
      HWND next = GetNextDlgTabItem(dialog, control, FALSE);
      if (next) KeyFocus(dialog, next);
      return true;
    }
    if (!IsWindowEnabled(control)) continue;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessageA(control, BM_CLICK, 0, 0);
    } else {
      KeyFocus(dialog, control);
      SendMessageA(control, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

void Command(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(MB_OK);
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

}  // namespace pf_controls

using namespace pf_controls;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  Collect(dialog, controls);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return nullptr;
  const int at = control ? IndexOf(controls, control) : -1;
  const int step = previous ? -1 : 1;
  int index = at >= 0 ? at : (previous ? 0 : n - 1);
  for (int k = 0; k < n; ++k) {
    index = (index + step + n) % n;
    HWND candidate = controls[static_cast<std::size_t>(index)];
    if ((StyleOf(candidate) & WS_TABSTOP) && Usable(candidate)) return candidate;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  Collect(dialog, controls);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return nullptr;
  int at = control ? IndexOf(controls, control) : 0;
  if (at < 0) at = 0;
  // The group runs from a control with WS_GROUP up to the next one.
  int first = at;
  while (first > 0 && !(StyleOf(controls[static_cast<std::size_t>(first)]) & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < n && !(StyleOf(controls[static_cast<std::size_t>(last + 1)]) & WS_GROUP)) ++last;
  const int size = last - first + 1;
  int index = at;
  for (int k = 0; k < size; ++k) {
    index = first + ((index - first) + (previous ? -1 : 1) + size) % size;
    HWND candidate = controls[static_cast<std::size_t>(index)];
    if (Usable(candidate)) return candidate;
  }
  return control;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND target = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const LRESULT code = SendMessageA(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      if (code & DLGC_WANTMESSAGE) break;
      switch (static_cast<int>(msg->wParam)) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          const bool back = GetKeyState(VK_SHIFT) < 0;
          HWND from = target == dialog ? nullptr : target;
          if (HWND next = GetNextDlgTabItem(dialog, from, back ? TRUE : FALSE)) KeyFocus(dialog, next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, target == dialog ? nullptr : target, back ? TRUE : FALSE);
          if (next && next != target) {
            KeyFocus(dialog, next);
            const LRESULT nextCode = SendMessageA(next, WM_GETDLGCODE, 0, 0);
            if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
              SendMessageA(next, BM_CLICK, 0, 0);
            }
          }
          return TRUE;
        }
        case VK_RETURN: {
          int id = IDOK;
          if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = GetDlgCtrlID(target);
          } else {
            const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = static_cast<SHORT>(LOWORD(def));
          }
          Command(dialog, id);
          return TRUE;
        }
        case VK_ESCAPE:
          Command(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      const LRESULT code = SendMessageA(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      const auto ch = static_cast<char>(msg->wParam & 0xFF);
      if (ch == '\t' || ch == '\r' || ch == 0x1B) return TRUE;
      if (Mnemonic(dialog, target, ch)) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (Mnemonic(dialog, target, static_cast<char>(msg->wParam & 0xFF))) return TRUE;
      break;
    default:
      break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
