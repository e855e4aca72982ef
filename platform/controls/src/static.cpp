// The static class: texts, icons, bitmaps, frames and rectangles, drawn with
// GDI on the window's image in the colours the parent gives
// (WM_CTLCOLORSTATIC).
#include "controls_internal.h"

namespace pf_controls {

namespace {

class Static : public Control {
 public:
  using Control::Control;
  // The handle stays the sender's: nothing here deletes it, and STM_SETIMAGE hands the previous
  // one back. Null means there is nothing to draw.
  HANDLE image = nullptr;
  // Holds only IMAGE_BITMAP or IMAGE_ICON, because StaticProc folds every other type into
  // IMAGE_ICON. It decides how the untyped handle above is cast.
  UINT imageType = IMAGE_ICON;
};

// Translates the SS_ style bits into DT_ flags, then draws over whatever Paint has already filled.
// The caller's font and colours are used as given, and an empty text draws nothing.
void PaintText(HWND hwnd, HDC dc, const RECT& client, DWORD style, const Colors& colors, HFONT font) {
  const std::string text = WindowText(hwnd);
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    // Assigned rather than added, so a simple static also drops DT_EXPANDTABS.
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER only works together with DT_SINGLELINE, so word breaking has to go when the text is
  // centred vertically.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
  // SS_WORDELLIPSIS has both ellipsis bits set, so it serves as the mask here and as one of the
  // values below.
  switch (style & SS_WORDELLIPSIS) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
  }
  // The old font is put back at the end, so the DC does not leave this function with the control's
  // font still selected.
  HGDIOBJ oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? colors.text : GetSysColor(COLOR_GRAYTEXT));
  RECT area = client;
  if (!text.empty()) DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  SelectObject(dc, oldFont);
}

// Draws at the top left corner, or centred with SS_CENTERIMAGE. A bitmap keeps its own size; an
// icon uses the size of its stored image, or the system icon size when that cannot be read.
void PaintImage(HDC dc, const RECT& client, DWORD style, const Static* s) {
  if (!s->image) return;
  if (s->imageType == IMAGE_BITMAP) {
    BITMAP bm{};
    if (!GetObjectA(s->image, sizeof bm, &bm)) return;
    int x = 0, y = 0;
    if (style & SS_CENTERIMAGE) {
      // The client rectangle starts at 0, so right is its width. A bitmap 40 wide in a client 100
      // wide starts at 30; one 140 wide starts at -20 and loses the same amount on both sides.
      x = (client.right - bm.bmWidth) / 2;
      y = (client.bottom - bm.bmHeight) / 2;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s->image);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is deleted, since a bitmap can be
    // selected into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
    return;
  }
  int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
  PfIconData data;
  if (PfGetIconData(static_cast<HICON>(s->image), &data) && !data.image.isNull()) {
    width = data.image.width();
    height = data.image.height();
  }
  int x = 0, y = 0;
  if (style & SS_CENTERIMAGE) {
    x = (client.right - width) / 2;
    y = (client.bottom - height) / 2;
  }
  DrawIconEx(dc, x, y, static_cast<HICON>(s->image), width, height, 0, nullptr, DI_NORMAL);
}

// Picks the drawing by the type bits of the style. Only the default branch asks the parent for
// colours; rectangles and frames use system colours, and an owner-drawn static leaves its whole
// content to the parent. Every path past the null check must reach EndPaint, so the cases break
// and do not return.
void Paint(HWND hwnd, Static* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const DWORD type = style & SS_TYPEMASK;
  auto fillWith = [&](int sysColor) { FillRect(dc, &client, GetSysColorBrush(sysColor)); };
  auto frameWith = [&](int sysColor) { FrameRect(dc, &client, GetSysColorBrush(sysColor)); };
  switch (type) {
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      dis.itemAction = ODA_DRAWENTIRE;
      if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = client;
      // Sent, not posted: the structure and the DC in it are valid only until this paint ends.
      if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      break;
    }
    case SS_BLACKRECT: fillWith(COLOR_3DDKSHADOW); break;
    case SS_GRAYRECT: fillWith(COLOR_3DSHADOW); break;
    case SS_WHITERECT: fillWith(COLOR_3DHILIGHT); break;
    case SS_BLACKFRAME: frameWith(COLOR_3DDKSHADOW); break;
    case SS_GRAYFRAME: frameWith(COLOR_3DSHADOW); break;
    case SS_WHITEFRAME: frameWith(COLOR_3DHILIGHT); break;
    case SS_ETCHEDHORZ: {
      // An etched edge is two pixels thick, so the line needs only a strip of that size along the
      // top, whatever the control's height.
      RECT line{client.left, client.top, client.right, client.top + 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      break;
    }
    case SS_ETCHEDVERT: {
      RECT line{client.left, client.top, client.left + 2, client.bottom};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      break;
    }
    case SS_ETCHEDFRAME: DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); break;
    default: {
      const Colors colors = AskColors(hwnd, dc, WM_CTLCOLORSTATIC);
      // WM_ERASEBKGND erases nothing, so this fill is the background. It is skipped when the
      // parent set the background mode to transparent.
      if (colors.brush && !colors.transparent) FillRect(dc, &client, colors.brush);
      if (type == SS_ICON || type == SS_BITMAP) {
        PaintImage(dc, client, style, s);
      } else {
        PaintText(hwnd, dc, client, style, colors, s->font());
      }
      break;
    }
  }
  // Drawn last so that the content cannot cover the edge.
  if (style & SS_SUNKEN) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
  EndPaint(hwnd, &ps);
}

// An icon or bitmap static takes the image's size.
void FitToImage(HWND hwnd, const Static* s) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  // With SS_CENTERIMAGE the control keeps its size and PaintImage centres the image within it
  // instead.
  if (!s->image || (style & SS_CENTERIMAGE)) return;
  int width = 0, height = 0;
  if (s->imageType == IMAGE_BITMAP) {
    BITMAP bm{};
    if (!GetObjectA(s->image, sizeof bm, &bm)) return;
    width = bm.bmWidth;
    height = bm.bmHeight;
  } else {
    PfIconData data;
    if (!PfGetIconData(static_cast<HICON>(s->image), &data) || data.image.isNull()) return;
    width = data.image.width();
    height = data.image.height();
  }
  SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Lifecycle and HandleFont come first and end the message when they return true, with their answer
// in result. The cases below rely on s being set, so a message without a control object goes to
// the default procedure.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Static>(hwnd, message, wParam, lParam, &result)) return result;
  Static* s = ControlOf<Static>(hwnd);
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (HandleFont(s, message, wParam, lParam, &result)) return result;
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  switch (message) {
    case WM_SETTEXT: {
      // The default procedure stores the text first; the repaint then reads it back through
      // WindowText.
      const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse on to the window underneath, so a static without SS_NOTIFY
      // does not block clicks meant for its parent.
      return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (style & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      // The text colour depends on IsWindowEnabled, so a change of state needs a repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      // STM_SETICON carries the icon in wParam; STM_SETIMAGE carries the type in wParam and the
      // handle in lParam.
      const UINT type = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
      HANDLE image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : lParam);
      HANDLE old = s->image;
      s->image = image;
      s->imageType = type == IMAGE_BITMAP ? IMAGE_BITMAP : IMAGE_ICON;
      // Uses the image and type just stored, so it has to follow both assignments.
      FitToImage(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return s->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_GETIMAGE:
      // Compares only bitmap against not bitmap. With an icon stored, asking for IMAGE_CURSOR
      // still returns it, while asking for IMAGE_BITMAP returns 0.
      if ((wParam == IMAGE_BITMAP) != (s->imageType == IMAGE_BITMAP)) return 0;
      return reinterpret_cast<LRESULT>(s->image);
    case WM_ERASEBKGND:
      // Claims the erase as done, because Paint does its own filling; erasing here as well would
      // flicker.
      return 1;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls
