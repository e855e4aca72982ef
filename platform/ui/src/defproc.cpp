// The default window procedure.
#include <cstring>

#include "pf/shellapi.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

using namespace pf_ui;

namespace {

// Takes the registry lock itself and drops it on return, so callers can send messages to the
// parent without holding it. A top-level or unknown window gives null, which ends the climb up the
// parent chain in the cases below.
HWND ParentOfChild(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && w->IsChild() ? w->parent : nullptr;
}

}  // namespace

namespace pf_ui {

LRESULT CopyUtf8Text(const std::string& text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  // One byte is kept for the terminator, then the cut moves back so that no UTF-8 sequence is
  // split. For the three bytes 61 C3 A9 and a size of 3, n starts at 2, text[2] is a continuation
  // byte, n drops to 1, and only "a" is copied.
  std::size_t n = std::min(text.size(), size - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace pf_ui

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Zero here would make window creation fail.
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
      auto w = Find(window);
      if (!w || !lParam) return 0;
      QMargins m;
      {
        Lock lock(Registry().mutex);
        m = DefaultInsets(w->style, w->exStyle, w->scroll);
      }
      // A nonzero wParam means lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the
      // one to shrink; otherwise it points to a bare RECT.
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      r->left += m.left();
      r->top += m.top();
      // Keeps a window smaller than its frame from getting a negative client size: with left 0,
      // right 10 and margins of 8, left becomes 8 and right max(8, 2) = 8, a width of zero.
      r->right = std::max(r->left, r->right - m.right());
      r->bottom = std::max(r->top, r->bottom - m.bottom());
      return 0;
    }
    case WM_NCHITTEST: {
      RECT wr, cr;
      if (!GetWindowRect(window, &wr)) return HTNOWHERE;
      // Screen coordinates can be negative on a monitor left of or above the primary one, so each
      // word is sign-extended: 0xFFF6 is -10, not 65526.
      const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      if (!PtInRect(&wr, pt)) return HTNOWHERE;
      GetClientRect(window, &cr);
      POINT client = pt;
      ScreenToClient(window, &client);
      if (PtInRect(&cr, client)) return HTCLIENT;
      // A point past both the right and bottom client edges matches neither scroll bar test and
      // ends as HTBORDER.
      if (client.x >= cr.right && client.y < cr.bottom) return HTVSCROLL;
      if (client.y >= cr.bottom && client.x < cr.right) return HTHSCROLL;
      return HTBORDER;
    }
    case WM_SETTEXT: {
      auto w = Find(window);
      if (!w) return FALSE;
      {
        Lock lock(Registry().mutex);
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      }
      RequestSync(window);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto w = Find(window);
      if (!w) return 0;
      std::string text;
      {
        Lock lock(Registry().mutex);
        text = w->text;
      }
      return CopyUtf8Text(text, reinterpret_cast<char*>(lParam), wParam);
    }
    case WM_GETTEXTLENGTH: {
      auto w = Find(window);
      if (!w) return 0;
      Lock lock(Registry().mutex);
      // Counts bytes, not characters, in step with the size WM_GETTEXT works with.
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCPAINT: {
      // A frame that window DCs draw on gets the default frame again; any
      // other window's default frame is drawn by its widget.
      auto w = Find(window);
      if (!w) return 0;
      {
        Lock lock(Registry().mutex);
        const FrameLook look = FrameLookLocked(*w);
        // Taken while the registry lock is held; code that needs both locks must keep this order
        // or it can deadlock.
        std::lock_guard<std::mutex> guard(w->imageMutex);
        if (w->frameImage.isNull()) return 0;
        QPainter painter(&w->frameImage);
        DrawDefaultFrame(painter, w->frameImage.rect(), look);
        // Marks only the ring between the outer edge and the insets: a 100x50 image with insets of
        // 2 leaves its inner 96x46 out.
        w->frameDirty |= QRegion(w->frameImage.rect()) - QRegion(w->frameImage.rect().marginsRemoved(look.insets));
      }
      WidgetUpdate(window);
      return 0;
    }
    case WM_DROPFILES:
      // Nobody took the dropped names: they are released.
      DragFinish(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint pair validates the update region; without it WM_PAINT would keep coming
      // back.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto w = Find(window);
      if (!w || !wParam) return 0;
      HBRUSH brush;
      RECT client;
      {
        Lock lock(Registry().mutex);
        brush = w->cls ? w->cls->wc.hbrBackground : nullptr;
        client = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
      }
      // Zero tells the sender that the background was not erased.
      if (!brush) return 0;
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_SETCURSOR: {
      if (HWND parent = ParentOfChild(window)) {
        // The parent is asked first and can settle the cursor by returning nonzero. If it also
        // defaults, its own parent is asked before it, so the outermost window has the first say.
        if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      if (LOWORD(lParam) == HTCLIENT) {
        auto w = Find(window);
        HCURSOR cursor = nullptr;
        if (w) {
          Lock lock(Registry().mutex);
          cursor = w->cls ? w->cls->wc.hCursor : nullptr;
        }
        if (cursor) {
          SetCursor(cursor);
          return TRUE;
        }
        return FALSE;
      }
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEACTIVATE: {
      if (HWND parent = ParentOfChild(window)) {
        const LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
      if (HWND parent = ParentOfChild(window)) return SendMessageA(parent, message, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      auto w = Find(window);
      if (!w) return 0;
      QPoint origin;
      QSize client;
      WPARAM state = SIZE_RESTORED;
      {
        Lock lock(Registry().mutex);
        origin = ClientOrigin(*w);
        client = QSize(w->ClientWidth(), w->ClientHeight());
        if (w->showState == SW_SHOWMINIMIZED) state = SIZE_MINIMIZED;
        if (w->showState == SW_SHOWMAXIMIZED) state = SIZE_MAXIMIZED;
      }
      // Sent after the lock is released, since handlers may call back into the layer. A procedure
      // that handles WM_WINDOWPOSCHANGED without passing it here gets neither WM_MOVE nor WM_SIZE
      // from this path.
      if (!(pos->flags & SWP_NOMOVE)) SendMessageA(window, WM_MOVE, 0, PointParam(origin));
      if (!(pos->flags & SWP_NOSIZE)) SendMessageA(window, WM_SIZE, state, PointParam(QPoint(client.width(), client.height())));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) SetFocus(window);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Hides the HWND parameter of the same name within this block.
      const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
      // System colour brushes belong to the system, so the receiver must not delete this one.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_CANCELMODE:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are reserved for the system and must be masked off: 0xF063 still matches
      // SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE rather than destroying directly, so the window's own procedure can
        // refuse or ask first.
        case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held. Child windows are excluded, so Alt+F4 that reaches one
      // here closes nothing.
      if (wParam == VK_F4 && (lParam & (1 << 29)) && !ParentOfChild(window)) {
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_NOTIFYFORMAT: return 1;  // ANSI
    default: return 0;
  }
}
