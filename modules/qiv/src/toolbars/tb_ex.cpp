// The flat toolbar. The layer's framework toolbar keeps its borders inside
// its client area and has no non-client frame, so the flat bar's
// WM_NCCALCSIZE leaves the whole frame itself: the borders, the gripper's
// room and the shift of the client area. The frame is painted on
// WM_NCPAINT through the window DC, the buttons on WM_PAINT.
#include "toolbars/tb_ex.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CTbEx, CToolBar)

namespace {

// The paint DC of the bar, with the area that needs painting.
class ToolBarPaintDC : public CPaintDC {
 public:
  using CPaintDC::CPaintDC;
  const RECT& PaintedArea() const { return m_ps.rcPaint; }
};

constexpr int kHorizontalClientShift = 4;  // bars docked at the top or bottom
constexpr int kVerticalClientShift = 6;    // other bars
constexpr int kGripperInset = 4;
constexpr int kGripperBar = 3;
// The gripper's two bars end where the client area of a bar docked at the
// top or bottom begins.
constexpr int kGripperRoom = kGripperInset + 2 * kGripperBar - kHorizontalClientShift;
constexpr int kControlSeparatorWidth = 8;  // wider separators carry a control
constexpr int kTextFontHeight = 6;
constexpr DWORD kMaskWhereSourceIsBlack = 0x00E20746;  // the selected brush where the mask is black

// A rectangle outlined one pixel wide: `topLeft` on the top and left
// edges, `bottomRight` on the bottom and right ones.
void Draw3dRect(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
  dc->FillSolidRect(CRect(rect.left, rect.top, rect.right - 1, rect.top + 1), topLeft);
  dc->FillSolidRect(CRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), topLeft);
  dc->FillSolidRect(CRect(rect.right - 1, rect.top, rect.right, rect.bottom), bottomRight);
  dc->FillSolidRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), bottomRight);
}

void FrameInColor(CDC* dc, const CRect& rect, COLORREF color) { Draw3dRect(dc, rect, color, color); }

// The stock GUI font's attributes at the bar's small text height.
HFONT CreateTextFont() {
  LOGFONTA font{};
  HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!stock || ::GetObjectA(stock, sizeof font, &font) == 0) {
    font = LOGFONTA{};
    ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfWeight = FW_NORMAL;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "MS Sans Serif");
  }
  font.lfHeight = kTextFontHeight;
  font.lfWidth = 0;
  return ::CreateFontIndirectA(&font);
}

// The bytes of one row of a bitmap `width` pixels wide at `bitsPerPixel`,
// rounded up to 4 bytes.
int AlignedRowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

}  // namespace

CTbEx::CTbEx() {
  ReadColors();
  ComputeImageOffset();
  m_textFont.Attach(CreateTextFont());
  HandleMessage(WM_PAINT, &CTbEx::OnPaintMessage);
  HandleMessage(WM_NCCALCSIZE, &CTbEx::OnNcCalcSizeMessage);
  HandleMessage(WM_SYSCOLORCHANGE, &CTbEx::OnSysColorChangeMessage);
  HandleMessage(WM_MOUSEMOVE, &CTbEx::OnMouseMoveMessage);
  HandleMessage(WM_TIMER, &CTbEx::OnTimerMessage);
  HandleMessage(WM_LBUTTONDOWN, &CTbEx::OnLButtonDownMessage);
  HandleMessage(WM_WINDOWPOSCHANGING, &CTbEx::OnWindowPosChangingMessage);
  HandleMessage(TB_SETBUTTONSIZE, &CTbEx::OnSizeSettingMessage);
  HandleMessage(TB_SETBITMAPSIZE, &CTbEx::OnSizeSettingMessage);
  HandleMessage(TB_DELETEBUTTON, &CTbEx::OnDeleteButtonMessage);
}

CTbEx::~CTbEx() = default;

void CTbEx::ReadColors() {
  m_clrFace = ::GetSysColor(COLOR_BTNFACE);
  m_clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_clrLight = ::GetSysColor(COLOR_3DLIGHT);
}

void CTbEx::ComputeImageOffset() {
  const CSize button = GetButtonSize();
  const CSize image = GetImageSize();
  m_ptImageOffset.x = (button.cx - image.cx) / 2;
  m_ptImageOffset.y = HasButtonTexts() ? m_cyTopBorder : (button.cy - image.cy) / 2;
}

bool CTbEx::HasButtonTexts() const {
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetButtonText(i).IsEmpty()) return true;
  }
  return false;
}

bool CTbEx::IsDockedHorizontally() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

bool CTbEx::ShowsGripper() const { return !(m_dwStyle & CBRS_FLOATING) && m_dwDockStyle != 0; }

CRect CTbEx::BorderRoom() {
  // Measured by drawing the borders off screen, so that the frame follows
  // whatever `DrawBorders` draws.
  CDC probe;
  if (!probe.CreateCompatibleDC(nullptr)) return CRect(0, 0, 0, 0);
  constexpr int kProbeSide = 64;
  CRect inside(0, 0, kProbeSide, kProbeSide);
  DrawBorders(&probe, inside);
  return CRect(inside.left, inside.top, kProbeSide - inside.right, kProbeSide - inside.bottom);
}

CRect CTbEx::FrameRoom(bool horizontal) {
  CRect room = BorderRoom();
  int& along = horizontal ? room.left : room.top;
  if (ShowsGripper()) along += kGripperRoom;
  along += horizontal ? kHorizontalClientShift : kVerticalClientShift;
  return room;
}

int CTbEx::OnCreate(LPCREATESTRUCTA cs) {
  if (CToolBar::OnCreate(cs) == -1) return -1;
  m_hWndCreationParent = cs ? cs->hwndParent : nullptr;
  return 0;
}

void CTbEx::SetFlat(BOOL flat) {
  if (m_bFlat == flat) return;
  m_bFlat = flat;
  if (!m_hWnd) return;
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Invalidate(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASENOW | RDW_NOCHILDREN);
  if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(m_hWndCreationParent))) frame->RecalcLayout();
}

void CTbEx::RefreshButton(int index) {
  if (!m_hWnd || index < 0 || index >= GetCount()) return;
  CRect rect;
  GetItemRect(index, &rect);
  ::InvalidateRect(m_hWnd, &rect, FALSE);
}

CSize CTbEx::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CSize size = CToolBar::CalcFixedLayout(stretch, horz);
  if (!m_bFlat) return size;
  // The framework measures the client area; the window is larger by the
  // frame, so that the last button is not cut off. A stretched length
  // stays as it is.
  const CRect frame = FrameRoom(horz != FALSE);
  if (!(stretch && horz)) size.cx += frame.left + frame.right;
  if (!(stretch && !horz)) size.cy += frame.top + frame.bottom;
  return size;
}

void CTbEx::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) {
  if (!m_bFlat) {
    CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
    return;
  }
  m_savedStyles.resize(static_cast<std::size_t>(GetCount()));
  for (int i = 0; i < GetCount(); ++i) m_savedStyles[static_cast<std::size_t>(i)] = GetButtonStyle(i);
  CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
  const int count = std::min(GetCount(), static_cast<int>(m_savedStyles.size()));
  for (int i = 0; i < count; ++i) {
    if (GetButtonStyle(i) != m_savedStyles[static_cast<std::size_t>(i)]) RefreshButton(i);
  }
}

// ---------------------------------------------------------------------------
// Non-client area

LRESULT CTbEx::OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  if (!m_bFlat || !lParam) return result;
  RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  // The client area moves right (down for bars on the left or right) and
  // keeps within the window: CalcFixedLayout made the window large enough.
  const CRect frame = FrameRoom(IsDockedHorizontally());
  rect->left += frame.left;
  rect->top += frame.top;
  rect->right = std::max(rect->left, rect->right - frame.right);
  rect->bottom = std::max(rect->top, rect->bottom - frame.bottom);
  return result;
}

void CTbEx::OnNcPaint() {
  if (!m_bFlat) {
    CToolBar::OnNcPaint();
    return;
  }
  CDC* dc = GetWindowDC();
  if (!dc) return;
  CRect window;
  GetWindowRect(&window);
  // The client area in window coordinates.
  CRect client;
  GetClientRect(&client);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  client.OffsetRect(origin.x - window.left, origin.y - window.top);
  ::ExcludeClipRect(dc->GetSafeHdc(), client.left, client.top, client.right, client.bottom);
  CRect rect(0, 0, window.Width(), window.Height());
  DrawBorders(dc, rect);
  dc->IntersectClipRect(&rect);
  // The framework's bars erase nothing themselves: the face colour first,
  // then whatever the bar's own erasing adds.
  dc->FillSolidRect(&rect, m_clrFace);
  SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->GetSafeHdc()));
  DrawGripper(dc);
  ReleaseDC(dc);
}

void CTbEx::DrawBorders(CDC* dc, CRect& rect) { CControlBar::DrawBorders(dc, rect); }

void CTbEx::DrawGripper(CDC* dc) {
  if (!ShowsGripper()) return;
  CRect window;
  GetWindowRect(&window);
  CRect rect(0, 0, window.Width(), window.Height());
  rect.DeflateRect(kGripperInset, kGripperInset);
  if (IsDockedHorizontally()) {
    CRect bar(rect.left, rect.top, rect.left + kGripperBar, rect.bottom);
    Draw3dRect(dc, bar, m_clrHighlight, m_clrShadow);
    bar.OffsetRect(kGripperBar, 0);
    Draw3dRect(dc, bar, m_clrHighlight, m_clrShadow);
  } else {
    CRect bar(rect.left, rect.top, rect.right, rect.top + kGripperBar);
    Draw3dRect(dc, bar, m_clrHighlight, m_clrShadow);
    bar.OffsetRect(0, kGripperBar);
    Draw3dRect(dc, bar, m_clrHighlight, m_clrShadow);
  }
}

// ---------------------------------------------------------------------------
// Painting

HIMAGELIST CTbEx::ObtainImageList(HDC dc, bool& owned) {
  owned = false;
  if (auto list = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST))) return list;
  HBITMAP well = GetImageWell();
  BITMAP info{};
  if (!well || ::GetObjectA(well, sizeof info, &info) != sizeof info) return nullptr;
  const CSize image = GetImageSize();
  if (image.cx < 1 || image.cy < 1) return nullptr;
  // As wide as a row of the well in bytes: at 24 bits a pixel for deep
  // wells, at 8 otherwise; what lies beyond the well's own images is empty.
  const int width = AlignedRowBytes(info.bmWidth, info.bmBitsPixel > 8 ? 24 : 8);
  HBITMAP copy = ::CreateCompatibleBitmap(dc, width, info.bmHeight);
  HDC from = ::CreateCompatibleDC(dc);
  HDC to = ::CreateCompatibleDC(dc);
  HGDIOBJ oldFrom = ::SelectObject(from, well);
  HGDIOBJ oldTo = ::SelectObject(to, copy);
  ::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
  ::SelectObject(to, oldTo);
  ::SelectObject(from, oldFrom);
  ::DeleteDC(to);
  ::DeleteDC(from);
  HIMAGELIST list = ImageList_Create(image.cx, image.cy, ILC_MASK, width / image.cx, 0);
  if (list) {
    ImageList_SetBkColor(list, m_clrFace);
    ImageList_AddMasked(list, copy, m_clrFace);
    owned = true;
  }
  ::DeleteObject(copy);
  return list;
}

LRESULT CTbEx::OnPaintMessage(WPARAM, LPARAM) {
  if (!m_bFlat) return Default();
  bool owned = false;
  HIMAGELIST images = nullptr;
  {
    CClientDC probe(this);
    images = ObtainImageList(probe.GetSafeHdc(), owned);
  }
  if (!images) return Default();
  CRect update;
  if (!::GetUpdateRect(m_hWnd, &update, FALSE)) {
    if (owned) ImageList_Destroy(images);
    return 0;
  }
  if (HasButtonTexts()) ComputeImageOffset();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);

  ToolBarPaintDC dc(this);
  // Neither erasing nor the buttons cover what lies between and beside
  // the buttons.
  dc.FillSolidRect(&dc.PaintedArea(), m_clrFace);
  HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), m_textFont.GetSafeHandle());
  CRect client;
  GetClientRect(&client);
  const LRESULT prePaint = NotifyCustomDraw(CDDS_PREPAINT, dc.GetSafeHdc(), client, 0, 0);
  const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
  for (int i = 0; i < count; ++i) {
    CRect rect;
    GetItemRect(i, &rect);
    const UINT style = GetButtonStyle(i);
    if (style & TBBS_HIDDEN) continue;
    if (style & TBBS_SEPARATOR) {
      if (!((style & TBBS_WRAPPED) && (m_dwStyle & CBRS_FLOATING))) DrawSeparator(&dc, rect);
      continue;
    }
    CRect meet;
    if (!::IntersectRect(&meet, &rect, &update)) continue;
    PaintButton(&dc, i, rect, CPoint(cursor), images, prePaint);
  }
  ::SelectObject(dc.GetSafeHdc(), oldFont);
  if (owned) ImageList_Destroy(images);
  if (prePaint & CDRF_NOTIFYPOSTPAINT) NotifyCustomDraw(CDDS_POSTPAINT, dc.GetSafeHdc(), client, 0, 0);
  return 0;
}

void CTbEx::PaintButton(CDC* dc, int index, const CRect& rect, CPoint cursor, HIMAGELIST images, LRESULT prePaint) {
  UINT id = 0, style = 0;
  int image = 0;
  GetButtonInfo(index, id, style, image);
  const bool pressed = (style & (TBBS_CHECKED | TBBS_PRESSED)) != 0;
  const bool enabled = SendMessage(TB_ISBUTTONENABLED, id) != 0;
  const bool hot = rect.PtInRect(cursor) != FALSE;
  const COLORREF background = pressed && !hot ? m_clrLight : m_clrFace;
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(background);
  CPoint offset = m_ptImageOffset;
  const CString text = GetButtonText(index);
  if (!text.IsEmpty() || HasButtonTexts()) offset.x = (rect.Width() - GetImageSize().cx) / 2;

  UINT state = 0;
  if (!enabled) state |= CDIS_DISABLED;
  if (pressed) state |= CDIS_CHECKED;
  LRESULT item = CDRF_DODEFAULT;
  if (prePaint & CDRF_NOTIFYITEMDRAW) item = NotifyCustomDraw(CDDS_ITEMPREPAINT, dc->GetSafeHdc(), rect, id, state);
  if (!(item & CDRF_SKIPDEFAULT)) {
    dc->FillSolidRect(&rect, background);
    if (pressed) {
      Draw3dRect(dc, rect, m_clrShadow, m_clrHighlight);
      if (!hot) {
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        FrameInColor(dc, inner, m_clrFace);
        inner.DeflateRect(1, 1);
        // The checked look: a dither of highlight and face.
        dc->SetTextColor(m_clrHighlight);
        dc->SetBkColor(m_clrFace);
        ::FillRect(dc->GetSafeHdc(), &inner, static_cast<HBRUSH>(AfxGetHalftoneBrush()->GetSafeHandle()));
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(background);
      }
    } else if (hot && enabled) {
      Draw3dRect(dc, rect, m_clrHighlight, m_clrShadow);
    } else if (enabled) {
      FrameInColor(dc, rect, m_clrFace);
    }
    const int p = pressed ? 1 : 0;
    ImageList_Draw(images, image, dc->GetSafeHdc(), rect.left + offset.x + p, rect.top + offset.y + p, ILD_TRANSPARENT);
    if (!text.IsEmpty()) {
      CRect textRect(rect.left + p + 3, rect.top + offset.y + GetImageSize().cy + p + 1, rect.right + p - 3,
                     rect.bottom + p - 3);
      const int oldMode = ::SetBkMode(dc->GetSafeHdc(), TRANSPARENT);
      ::DrawTextA(dc->GetSafeHdc(), text, text.GetLength(), &textRect, DT_CENTER | DT_SINGLELINE);
      ::SetBkMode(dc->GetSafeHdc(), oldMode);
    }
    if (!enabled) {
      CRect disabled = rect;
      disabled.DeflateRect(p, p);
      DrawDisabledButton(dc, disabled);
    }
  }
  if (item & CDRF_NOTIFYPOSTPAINT) NotifyCustomDraw(CDDS_ITEMPOSTPAINT, dc->GetSafeHdc(), rect, id, state);
}

void CTbEx::DrawDisabledButton(CDC* dc, const CRect& rect) {
  const int width = rect.Width();
  const int height = rect.Height();
  if (width < 1 || height < 1) return;
  // A mask: white where the button shows the face or the highlight colour,
  // black where it shows the image.
  HDC mono = ::CreateCompatibleDC(dc->GetSafeHdc());
  HBITMAP mask = ::CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldMask = ::SelectObject(mono, mask);
  ::BitBlt(mono, 0, 0, width, height, nullptr, 0, 0, WHITENESS);
  const COLORREF oldBack = dc->SetBkColor(m_clrFace);
  ::BitBlt(mono, 0, 0, width, height, dc->GetSafeHdc(), rect.left, rect.top, SRCCOPY);
  dc->SetBkColor(m_clrHighlight);
  ::BitBlt(mono, 0, 0, width, height, dc->GetSafeHdc(), rect.left, rect.top, SRCPAINT);

  // The image embossed: highlight one pixel down and right, shadow over it.
  dc->FillSolidRect(&rect, m_clrFace);
  dc->SetBkColor(RGB(0, 0, 0));
  const COLORREF oldText = dc->SetTextColor(RGB(255, 255, 255));
  HBRUSH highlight = ::CreateSolidBrush(m_clrHighlight);
  HBRUSH shadow = ::CreateSolidBrush(m_clrShadow);
  HGDIOBJ oldBrush = ::SelectObject(dc->GetSafeHdc(), highlight);
  ::BitBlt(dc->GetSafeHdc(), rect.left + 1, rect.top + 1, width, height, mono, 0, 0, kMaskWhereSourceIsBlack);
  ::SelectObject(dc->GetSafeHdc(), shadow);
  ::BitBlt(dc->GetSafeHdc(), rect.left, rect.top, width, height, mono, 0, 0, kMaskWhereSourceIsBlack);
  ::SelectObject(dc->GetSafeHdc(), oldBrush);
  ::DeleteObject(shadow);
  ::DeleteObject(highlight);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
  ::SelectObject(mono, oldMask);
  ::DeleteObject(mask);
  ::DeleteDC(mono);
}

void CTbEx::DrawSeparator(CDC* dc, const CRect& rect) {
  if (rect.Width() > kControlSeparatorWidth) return;
  CRect line = rect;
  if (IsDockedHorizontally()) {
    line.left = rect.left + rect.Width() / 2 - 1;
    line.right = line.left + 2;
  } else {
    line.right = rect.left;
    line.left = line.right - GetButtonSize().cx;
    line.top = rect.bottom + 1;
    line.bottom = rect.bottom + 4;
    line.top = line.top + (line.Height() - 2) / 2;
    line.bottom = line.top + 2;
  }
  Draw3dRect(dc, line, m_clrShadow, m_clrHighlight);
}

// ---------------------------------------------------------------------------
// Mouse, timer and the rest

LRESULT CTbEx::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
  HWND top = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
  HWND active = ::GetActiveWindow();
  const bool frameActive = active && ::GetAncestor(active, GA_ROOTOWNER) == top;
  if (m_bFlat && frameActive && ::IsWindowEnabled(top)) {
    const CPoint point(lParam);
    const int previous = m_nHotButton;
    m_nHotButton = -1;
    for (int i = 0; i < GetCount(); ++i) {
      UINT id = 0, style = 0;
      int image = 0;
      GetButtonInfo(i, id, style, image);
      if ((style & TBBS_SEPARATOR) || !SendMessage(TB_ISBUTTONENABLED, id)) continue;
      CRect rect;
      GetItemRect(i, &rect);
      if (rect.PtInRect(point)) {
        m_nHotButton = i;
        if (previous != i) ::InvalidateRect(m_hWnd, &rect, FALSE);
      } else if (previous == i) {
        ::InvalidateRect(m_hWnd, &rect, FALSE);
      }
    }
    if (m_nHoverTimer) KillTimer(m_nHoverTimer);
    m_nHoverTimer = SetTimer(kHoverTimer, kHoverPeriodMs);
  }
  (void)wParam;
  return Default();
}

LRESULT CTbEx::OnTimerMessage(WPARAM wParam, LPARAM) {
  if (wParam != m_nHoverTimer || m_nHoverTimer == 0) return Default();
  if (m_nHotButton >= 0) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(cursor)) {
      RefreshButton(m_nHotButton);
      m_nHotButton = -1;
    }
  } else {
    KillTimer(m_nHoverTimer);
    m_nHoverTimer = 0;
  }
  return 0;
}

LRESULT CTbEx::OnLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
  // Shift-click: neither the buttons nor the bar's dragging see it.
  if (wParam & MK_SHIFT) return 0;
  CToolBar::OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
  return 0;
}

LRESULT CTbEx::OnWindowPosChangingMessage(WPARAM, LPARAM lParam) {
  auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
  CToolBar::OnWindowPosChanging(position);
  if (position && !(position->flags & SWP_NOMOVE)) Invalidate(FALSE);
  return 0;
}

LRESULT CTbEx::OnSysColorChangeMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  ReadColors();
  return result;
}

LRESULT CTbEx::OnSizeSettingMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  if (result) ComputeImageOffset();
  return result;
}

LRESULT CTbEx::OnDeleteButtonMessage(WPARAM wParam, LPARAM) {
  // A control on the deleted placeholder goes with it.
  const UINT id = GetItemID(static_cast<int>(wParam));
  if (id != 0 && static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < GetCount()) {
    if (HWND child = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::DestroyWindow(child);
  }
  return Default();
}
