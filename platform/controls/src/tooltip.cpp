// The tooltip control (tooltips_class32): a list of tools (a window, or an
// area of one) with their texts, and a small top-level window that shows the
// text of the tool under the mouse after the initial delay and hides it
// after the pop delay or at a click. It learns where the mouse is from the
// messages relayed to it (TTM_RELAYEVENT) and, for tools added with
// TTF_SUBCLASS, from a mouse hook of its thread.
#include <algorithm>

#include "controls_internal.h"
#include "pf/resources.h"
#include "pf/thread.h"

namespace pf_controls {

namespace {

// Ids that tell the two timers apart in WM_TIMER: one waits to show the tip, the other to hide it.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Default delays in milliseconds. The reshow delay replaces the initial one when the mouse goes
// from a tool whose tip is showing straight to another.
constexpr UINT kInitial = 500;
constexpr UINT kAutoPop = 5000;
constexpr UINT kReshow = 100;

// A tool is identified by hwnd and id together. Its text has one of three sources, which TextOf
// tries in this order: the owner's callback, a string resource, the stored text.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  // In client coordinates of hwnd; not looked at for tools with TTF_IDISHWND, which cover a whole
  // window.
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::string text;
  bool callback = false;
  UINT resource = 0;  // nonzero: the text is this string resource
  LPARAM lParam = 0;
};

class Tooltip : public Control {
 public:
  using Control::Control;
  std::vector<Tool> tools;
  bool active = true;
  UINT initial = kInitial;
  UINT autoPop = kAutoPop;
  UINT reshow = kReshow;
  // Index of the tool under the mouse, -1 for none. It is set while the tip is still waiting or
  // already hidden, so it does not say that a tip is visible; `shown` does. Erasing a tool has to
  // adjust it.
  int current = -1;
  bool shown = false;
  std::string shownText;
  // A positive width wraps the text at it; otherwise the tip is a single line.
  int maxWidth = -1;
  // Non-null exactly while this window is listed in t_hooked; UpdateHook changes both together.
  HHOOK hook = nullptr;
};

// The tooltips of this thread that follow the mouse through the hook.
thread_local std::vector<HWND> t_hooked;

Tool ToolFrom(const TOOLINFOA* info) {
  Tool tool;
  tool.flags = info->uFlags;
  tool.hwnd = info->hwnd;
  tool.id = info->uId;
  tool.rect = info->rect;
  tool.instance = info->hinst;
  tool.lParam = info->lParam;
  // The callback marker is a special pointer value and a resource id is a small number in pointer
  // form, so both must be ruled out before the pointer is read as a string. A null pointer leaves
  // the text empty, and Show then shows nothing.
  if (info->lpszText == LPSTR_TEXTCALLBACKA) {
    tool.callback = true;
  } else if (info->lpszText && IS_INTRESOURCE(info->lpszText)) {
    tool.resource = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info->lpszText));
  } else if (info->lpszText) {
    tool.text = info->lpszText;
  }
  return tool;
}

int FindTool(const Tooltip* t, const TOOLINFOA* info) {
  if (!info) return -1;
  for (std::size_t i = 0; i < t->tools.size(); ++i) {
    if (t->tools[i].hwnd == info->hwnd && t->tools[i].id == info->uId) return static_cast<int>(i);
  }
  return -1;
}

// The tool under a point of a window's client area.
int ToolAt(const Tooltip* t, HWND window, POINT pt) {
  // The first match in the order of adding wins where areas overlap.
  for (std::size_t i = 0; i < t->tools.size(); ++i) {
    const Tool& tool = t->tools[i];
    if (tool.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(tool.id) == window) return static_cast<int>(i);
    } else if (tool.hwnd == window && PtInRect(&tool.rect, pt)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// May send a message to the tool's owner, which can run any code there, so callers have to expect
// changes to the control when it returns.
std::string TextOf(HWND hwnd, const Tool& tool) {
  if (tool.callback) {
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOA;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    // The call returns after the owner has handled it, so the reply can be read from this local
    // structure: a resource id, a pointer to a string, or the text in szText.
    if (tool.hwnd) SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
      char buffer[1024];
      const int n = LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)), buffer,
                                sizeof buffer);
      return std::string(buffer, static_cast<std::size_t>(n));
    }
    if (info.lpszText) return info.lpszText;
    // The owner may have filled szText to the last character, so an end is forced before it is
    // read as a string.
    info.szText[sizeof info.szText - 1] = '\0';
    return info.szText;
  }
  if (tool.resource) {
    char buffer[1024];
    const int n = LoadStringA(tool.instance, tool.resource, buffer, sizeof buffer);
    // When the resource cannot be loaded, n is 0 and the text is empty.
    return std::string(buffer, static_cast<std::size_t>(n));
  }
  return tool.text;
}

void Notify(HWND hwnd, const Tool& tool, UINT code) {
  if (!tool.hwnd || !IsWindow(tool.hwnd)) return;
  NMHDR header{hwnd, tool.id, code};
  SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

// Must run before `current` changes or its tool is erased, because TTN_POP goes to the owner of
// that tool. The pop timer is stopped in any case, but the notification is sent only if a tip was
// visible.
void Hide(HWND hwnd, Tooltip* t) {
  KillTimer(hwnd, kPopTimer);
  if (!t->shown) return;
  // Cleared before any message goes out, so a nested call returns early and TTN_POP is not sent
  // twice.
  t->shown = false;
  t->shownText.clear();
  ShowWindow(hwnd, SW_HIDE);
  if (t->current >= 0 && t->current < static_cast<int>(t->tools.size())) Notify(hwnd, t->tools[static_cast<std::size_t>(t->current)], TTN_POP);
}

void Show(HWND hwnd, Tooltip* t) {
  if (!t->active || t->current < 0 || t->current >= static_cast<int>(t->tools.size())) return;
  // A copy, since asking for the text and notifying the owner may change the list of tools
  // meanwhile.
  const Tool tool = t->tools[static_cast<std::size_t>(t->current)];
  const std::string text = TextOf(hwnd, tool);
  // With an empty text no tip appears, and `current` stays, so there is no new try until the mouse
  // has left the tool.
  if (text.empty() || !IsWindow(hwnd)) return;
  t->shownText = text;
  SetWindowTextA(hwnd, text.c_str());
  // An estimate for the case without a device context: "Save" counts as 24 by 13 pixels.
  SIZE extent{static_cast<LONG>(text.size() * 6), 13};
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old = SelectObject(dc, t->font() ? static_cast<HGDIOBJ>(t->font()) : GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT draws nothing and fits this rectangle to the text. Without a maximum width,
    // 10000 simply leaves room for a long line.
    RECT measure{0, 0, t->maxWidth > 0 ? t->maxWidth : 10000, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure,
              DT_CALCRECT | DT_NOPREFIX | (t->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    extent = SIZE{measure.right - measure.left, measure.bottom - measure.top};
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  // Opens 20 pixels below the cursor position without taking the activation. The extra 8 and 4
  // pixels are the margins Paint leaves, 4 at each side and 2 above and below, so a text of 24 by
  // 13 gets a window of 32 by 17.
  SetWindowPos(hwnd, HWND_TOPMOST, cursor.x, cursor.y + 20, extent.cx + 8, extent.cy + 4,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  t->shown = true;
  Notify(hwnd, tool, TTN_SHOW);
  // The owner may have destroyed the tooltip while handling TTN_SHOW.
  if (IsWindow(hwnd)) SetTimer(hwnd, kPopTimer, t->autoPop, nullptr);
}

// Both sources of mouse messages end here: TTM_RELAYEVENT and the hook. The message must carry
// client coordinates of its window.
void Relay(HWND hwnd, Tooltip* t, const MSG& msg) {
  switch (msg.message) {
    case WM_MOUSEMOVE: {
      const int tool = ToolAt(t, msg.hwnd, PointOf(msg.lParam));
      // Moving about within one tool changes nothing, so the delay counts from entering it and is
      // not restarted.
      if (tool == t->current) return;
      // Read before Hide clears it; it picks the delay below, by default 100 ms after a visible
      // tip and 500 ms otherwise.
      const bool wasShown = t->shown;
      Hide(hwnd, t);
      t->current = tool;
      KillTimer(hwnd, kShowTimer);
      if (tool >= 0 && t->active) SetTimer(hwnd, kShowTimer, wasShown ? t->reshow : t->initial, nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // `current` is kept, so after a click the tip stays away until the mouse has gone to another
      // tool or to none.
      KillTimer(hwnd, kShowTimer);
      Hide(hwnd, t);
      return;
    default:
      return;
  }
}

LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  // HC_NOREMOVE means the message was only peeked at and will come again, so handling it here
  // would count it twice. Negative codes must be passed on untouched.
  if (code >= 0 && code != HC_NOREMOVE && lParam) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    POINT client = mouse->pt;
    ScreenToClient(mouse->hwnd, &client);
    MSG msg{mouse->hwnd, static_cast<UINT>(wParam), 0,
            MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(client.x)), static_cast<WORD>(static_cast<SHORT>(client.y))),
            GetMessageTime(), mouse->pt};
    // Relay can send notifications whose handlers add or remove tooltips, so the loop runs over a
    // copy. A window that has gone meanwhile yields no control and is skipped.
    const std::vector<HWND> hooked = t_hooked;
    for (HWND tooltip : hooked) {
      Tooltip* t = ControlOf<Tooltip>(tooltip);
      if (!t) continue;
      // Only the tools that asked for it.
      const int tool = ToolAt(t, msg.hwnd, PointOf(msg.lParam));
      // A move over no tool (-1) is still relayed, as that is what hides the tip when the mouse
      // leaves.
      if (tool >= 0 && !(t->tools[static_cast<std::size_t>(tool)].flags & TTF_SUBCLASS)) continue;
      Relay(tooltip, t, msg);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Has to be called after any change to the tools or their flags. The hook exists while at least
// one tool has TTF_SUBCLASS, and covers the calling thread only, matching the thread-local list.
void UpdateHook(HWND hwnd, Tooltip* t) {
  const bool wants = std::any_of(t->tools.begin(), t->tools.end(), [](const Tool& tool) { return (tool.flags & TTF_SUBCLASS) != 0; });
  if (wants && !t->hook) {
    t->hook = SetWindowsHookExA(WH_MOUSE, &MouseHook, nullptr, GetCurrentThreadId());
    if (t->hook) t_hooked.push_back(hwnd);
  } else if (!wants && t->hook) {
    UnhookWindowsHookEx(t->hook);
    t->hook = nullptr;
    t_hooked.erase(std::remove(t_hooked.begin(), t_hooked.end(), hwnd), t_hooked.end());
  }
}

void Paint(HWND hwnd, Tooltip* t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_INFOTEXT));
  HGDIOBJ old = SelectObject(dc, t->font() ? static_cast<HGDIOBJ>(t->font()) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT area{client.left + 4, client.top + 2, client.right - 4, client.bottom - 2};
  // Uses the same font and line-breaking flags as the measuring in Show, so the text breaks where
  // the window size expects it.
  DrawTextA(dc, t->shownText.c_str(), static_cast<int>(t->shownText.size()), &area,
            DT_NOPREFIX | (t->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Leaves lpszText alone; the text is fetched with TTM_GETTEXTA.
void CopyToolInfo(const Tool& tool, TOOLINFOA* info) {
  info->uFlags = tool.flags;
  info->hwnd = tool.hwnd;
  info->uId = tool.id;
  info->rect = tool.rect;
  info->hinst = tool.instance;
  info->lParam = tool.lParam;
}

}  // namespace

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Tooltip>(hwnd, message, wParam, lParam, &result)) return result;
  Tooltip* t = ControlOf<Tooltip>(hwnd);
  if (!t) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(t, message, wParam, lParam, &result)) return result;
  // Only the tool messages carry a TOOLINFO in lParam. The cast reads nothing, so it does no harm
  // for the others.
  auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
  switch (message) {
    case TTM_ADDTOOLA:
      if (!info) return FALSE;
      t->tools.push_back(ToolFrom(info));
      UpdateHook(hwnd, t);
      return TRUE;
    case TTM_DELTOOLA: {
      const int at = FindTool(t, info);
      if (at < 0) return 0;
      // The tip is hidden before the erase, while `current` still names its tool. If an earlier
      // tool goes, the index moves down with the rest: current 3 becomes 2 when tool 1 is deleted.
      if (at == t->current) {
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, t);
        t->current = -1;
      } else if (at < t->current) {
        --t->current;
      }
      t->tools.erase(t->tools.begin() + at);
      UpdateHook(hwnd, t);
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      const int at = FindTool(t, info);
      if (at >= 0) t->tools[static_cast<std::size_t>(at)].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      const int at = FindTool(t, info);
      if (at < 0) return 0;
      // Only the source of the text is taken over; flags, area and lParam of the tool stay as they
      // were.
      Tool updated = ToolFrom(info);
      Tool& tool = t->tools[static_cast<std::size_t>(at)];
      tool.text = updated.text;
      tool.callback = updated.callback;
      tool.resource = updated.resource;
      tool.instance = updated.instance;
      if (at == t->current && t->shown) {
        t->shownText = TextOf(hwnd, tool);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      const int at = FindTool(t, info);
      if (at < 0) return FALSE;
      CopyToolInfo(t->tools[static_cast<std::size_t>(at)], info);
      return TRUE;
    }
    case TTM_SETTOOLINFOA: {
      const int at = FindTool(t, info);
      if (at < 0) return 0;
      t->tools[static_cast<std::size_t>(at)] = ToolFrom(info);
      // The new flags may have gained or lost TTF_SUBCLASS.
      UpdateHook(hwnd, t);
      return 0;
    }
    case TTM_GETTEXTA: {
      const int at = FindTool(t, info);
      if (at < 0 || !info->lpszText) return 0;
      const std::string text = TextOf(hwnd, t->tools[static_cast<std::size_t>(at)]);
      // wParam is the buffer's size when given; the platform's older form
      // assumes 80 bytes.
      return CopyOut(text, info->lpszText, wParam ? wParam : 80);
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(t->tools.size());
    case TTM_ACTIVATE:
      // Switching on starts no timer; the tip comes when the mouse next enters a tool.
      t->active = wParam != 0;
      if (!t->active) {
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, t);
      }
      return 0;
    case TTM_SETDELAYTIME: {
      // The low word is read as signed, so -1 restores the default delay.
      const int ms = static_cast<SHORT>(LOWORD(lParam));
      switch (wParam) {
        case TTDT_AUTOMATIC:
          // The other two delays follow from the initial one: 500 gives 5000 for hiding and 100
          // for reshowing, the same as the defaults.
          t->initial = ms < 0 ? kInitial : static_cast<UINT>(ms);
          t->autoPop = ms < 0 ? kAutoPop : static_cast<UINT>(ms) * 10;
          t->reshow = ms < 0 ? kReshow : static_cast<UINT>(ms) / 5;
          break;
        case TTDT_INITIAL: t->initial = ms < 0 ? kInitial : static_cast<UINT>(ms); break;
        case TTDT_AUTOPOP: t->autoPop = ms < 0 ? kAutoPop : static_cast<UINT>(ms); break;
        case TTDT_RESHOW: t->reshow = ms < 0 ? kReshow : static_cast<UINT>(ms); break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_INITIAL: return t->initial;
        case TTDT_AUTOPOP: return t->autoPop;
        case TTDT_RESHOW: return t->reshow;
        default: return t->initial;
      }
    case TTM_SETMAXTIPWIDTH: {
      const int old = t->maxWidth;
      t->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return t->maxWidth;
    case TTM_RELAYEVENT:
      if (lParam) Relay(hwnd, t, *reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP:
      KillTimer(hwnd, kShowTimer);
      Hide(hwnd, t);
      return 0;
    case TTM_UPDATE:
      if (t->shown) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        // Window timers repeat, so this one is stopped to show the tip once. The pop timer is
        // stopped by Hide.
        KillTimer(hwnd, kShowTimer);
        Show(hwnd, t);
      } else if (wParam == kPopTimer) {
        Hide(hwnd, t);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      // Lets the mouse through to the window of the same thread below, so the tip does not catch
      // the messages meant for the tool.
      return HTTRANSPARENT;
    case WM_DESTROY:
      // With no tools left, UpdateHook removes the hook and the entry in t_hooked, which must not
      // outlast the window.
      t->tools.clear();
      UpdateHook(hwnd, t);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_PAINT:
      Paint(hwnd, t);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls

// Gives 0 and leaves the buffer alone if the window has no tooltip state or the size is not
// positive. A hidden tip yields an empty text.
int PfTooltipShownText(HWND tooltip, LPSTR buffer, int size) {
  auto* t = pf_controls::ControlOf<pf_controls::Tooltip>(tooltip);
  if (!t || size <= 0) return 0;
  return pf_controls::CopyOut(t->shown ? t->shownText : std::string(), buffer, static_cast<std::size_t>(size));
}
