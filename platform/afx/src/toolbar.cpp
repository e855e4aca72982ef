// The toolbar: a row (or, docked on the left or right, a column) of buttons
// whose images come from one image well, separators, and placeholders that
// carry controls. The toolbar control's own processing (painting, the mouse,
// the TB_ messages) is its default window procedure.
#include <algorithm>
#include <cstring>

#include "pf/afxbars.h"
#include "pf/module_resources.h"
#include "pf/thread.h"

// Lays out, paints and runs a bar of buttons in its own window, without the system toolbar
// control: the TB_ messages are answered here from the m_buttons vector. Button positions are not
// stored; GetItemRect works them out from m_buttons, the sizes, the borders and the docking style,
// and painting, hit testing, tooltips and the fixed layout all rest on it. Mouse messages come
// through DefWindowProc to OnMouse, which keeps m_nHot and m_nPressed as indices into m_buttons,
// so code that replaces or removes buttons has to reset both. Images are drawn from the DIB bytes
// in m_well, while m_hbmImageWell is a GDI bitmap of the same strip that GetImageWell makes on
// demand. Idle updates reach the buttons through CToolCmdUI, which changes style bits by way of
// SetButtonStyle.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// Also the limit PaintButtons goes by: a separator wider than this is taken as a placeholder for a
// control and gets no line.
constexpr int kSeparatorWidth = 8;
constexpr int kGripperWidth = 6;

// Reads byte by byte, so the pointer may be unaligned: the bytes 36 04 00 00 give 0x436, which is
// 1078.
std::uint32_t Le32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The command's string resource from `module`, then the program's.
const char* CommandString(UINT id, HINSTANCE module) {
  // A null module goes straight to the second lookup, which is the program's own table.
  if (module) {
    if (const char* text = PfFindResourceString(module, id)) return text;
  }
  return PfFindResourceString(nullptr, id);
}

// A command update of one toolbar button.
class CToolCmdUI : public CCmdUI {
 public:
  explicit CToolCmdUI(CToolBar* bar) : m_bar(bar) {}
  void Enable(BOOL on) override {
    // OnUpdateCmdUI sets this back to FALSE before each button, because one CToolCmdUI serves the
    // whole loop.
    m_bEnableChanged = TRUE;
    UINT style = m_bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
    if (!on) style |= TBBS_DISABLED;
    m_bar->SetButtonStyle(static_cast<int>(m_nIndex), style);
  }
  void SetCheck(int check) override {
    UINT style = m_bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) style |= TBBS_CHECKED;
    if (check == 2) style |= TBBS_INDETERMINATE;
    // Any SetCheck, even with 0, marks the button as a check box. From then on a click makes
    // OnMouse flip TBBS_CHECKED at once, before the next update pass.
    m_bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(LPCSTR) override {}

 private:
  CToolBar* m_bar;
};

// The toolbars of this thread that wait for the mouse to leave them, and
// the mouse hook that sees it go: a mouse message for a window that is
// neither the bar nor inside it posts WM_MOUSELEAVE to the bar.
thread_local std::vector<HWND> t_watchedBars;
// The hook is installed for one thread, so its handle and the list of bars are kept per thread and
// need no lock.
thread_local HHOOK t_leaveHook = nullptr;

LRESULT CALLBACK LeaveHook(int code, WPARAM wParam, LPARAM lParam) {
  // HC_NOREMOVE means the message was only peeked at and stays in the queue; it is judged when it
  // is really removed.
  if (code >= 0 && code != HC_NOREMOVE && lParam) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    // A copy, because the loop erases entries from t_watchedBars while it walks.
    const std::vector<HWND> bars = t_watchedBars;
    for (HWND bar : bars) {
      if (mouse->hwnd == bar || ::IsChild(bar, mouse->hwnd)) continue;
      // Told once; the bar stops the watch when it handles the message.
      t_watchedBars.erase(std::remove(t_watchedBars.begin(), t_watchedBars.end(), bar), t_watchedBars.end());
      ::PostMessageA(bar, WM_MOUSELEAVE, 0, 0);
    }
  }
  // The message is passed on in every case; the hook only observes and never swallows mouse input.
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Called on every mouse move over a bar, so both steps do nothing when the bar is already listed
// and the hook already set.
void WatchLeave(HWND bar) {
  if (std::find(t_watchedBars.begin(), t_watchedBars.end(), bar) == t_watchedBars.end()) {
    t_watchedBars.push_back(bar);
  }
  if (!t_leaveHook) t_leaveHook = ::SetWindowsHookExA(WH_MOUSE, &LeaveHook, nullptr, ::GetCurrentThreadId());
}

void StopWatching(HWND bar) {
  t_watchedBars.erase(std::remove(t_watchedBars.begin(), t_watchedBars.end(), bar), t_watchedBars.end());
  // One hook serves all the bars of the thread and goes with the last of them. LeaveHook takes a
  // bar off the list but leaves the hook in place; the posted WM_MOUSELEAVE brings OnMouseLeave
  // here, and this test removes it then, even though the bar is no longer listed.
  if (t_watchedBars.empty() && t_leaveHook) {
    ::UnhookWindowsHookEx(t_leaveHook);
    t_leaveHook = nullptr;
  }
}

}  // namespace

CToolBar::CToolBar() {
  m_cxLeftBorder = 2;
  m_cxRightBorder = 2;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
  // Destroyed while this is still a CToolBar, so that OnDestroy of this class runs and drops the
  // mouse watch and the tooltip. In a base class destructor the call could no longer reach it.
  if (m_hWnd) DestroyWindow();
  ReleaseImageWell();
}

CBrush* AfxGetHalftoneBrush() {
  // Made on the first call and kept for the rest of the program. Callers share the one brush and
  // must not delete it.
  static CBrush* const brush = [] {
    // Rows padded to 2 bytes: alternate pixels, shifted by one every row.
    static const BYTE rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
    auto* made = new CBrush;
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted straight away.
    made->Attach(::CreatePatternBrush(pattern));
    ::DeleteObject(pattern);
    return made;
  }();
  return brush;
}

// Frees the GDI bitmap only. The bytes in m_well stay, so drawing still works and GetImageWell can
// build the bitmap again.
void CToolBar::ReleaseImageWell() {
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = nullptr;
}

BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
  BITMAP info{};
  // GetObject returns the number of bytes it filled in, so a handle that is not a bitmap fails the
  // size comparison.
  if (!bitmap || ::GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth < 1 || info.bmHeight < 1) {
    return FALSE;
  }
  // Kept as a 32-bit bottom-up DIB after its info header, as a loaded well.
  std::vector<BYTE> well(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(well.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = info.bmWidth;
  // A positive height makes the rows bottom-up. At 32 bits a pixel the rows need no padding, so a
  // 160 by 15 well takes 40 + 160 * 15 * 4 = 9640 bytes.
  header->biHeight = info.bmHeight;
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  HDC dc = ::CreateCompatibleDC(nullptr);
  const int lines = ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), well.data() + sizeof(BITMAPINFOHEADER),
                                reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
  ::DeleteDC(dc);
  // Up to here the bar is untouched: on failure the old well stays and the new bitmap still
  // belongs to the caller.
  if (lines != info.bmHeight) return FALSE;
  ReleaseImageWell();
  m_well = std::move(well);
  m_bitsOffset = sizeof(BITMAPINFOHEADER);
  // From here on the bar owns the handle, and ReleaseImageWell deletes it.
  m_hbmImageWell = bitmap;
  if (m_hWnd) Invalidate();
  return TRUE;
}

// Returns the cached bitmap, or builds and caches one from m_well when SetBitmapBytes left only
// bytes. Null means that there is no well or that it could not be made. The bar keeps ownership.
HBITMAP CToolBar::GetImageWell() const {
  if (m_hbmImageWell || m_well.size() < sizeof(BITMAPINFOHEADER)) return m_hbmImageWell;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(m_well.data());
  const int width = info->bmiHeader.biWidth;
  // A negative height in a DIB header marks top-down rows; its size is the real height.
  const int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  if (width < 1 || height < 1) return nullptr;
  // A bitmap of the well's own depth, its pixels drawn from the well's bits.
  HDC dc = ::CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    // The bitmap is selected out again before the DC goes, so that the cached handle can later be
    // selected into another DC, as AddBitmap does.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, m_well.data() + m_bitsOffset, info, DIB_RGB_COLORS,
                    SRCCOPY);
    ::SelectObject(dc, old);
  }
  ::DeleteDC(dc);
  m_hbmImageWell = bitmap;
  return m_hbmImageWell;
}

// Builds a new strip from the old well and the added images and hands it to SetBitmap. Returns the
// index of the first added image, or -1 with the old well kept.
LRESULT CToolBar::AddBitmap(int count, const TBADDBITMAP* source) {
  // The image size divides widths below, so it must be at least 1 each way. The common controls'
  // built-in images are refused.
  if (!source || source->hInst == HINST_COMMCTRL || m_sizeImage.cx < 1 || m_sizeImage.cy < 1) return -1;
  HBITMAP added = nullptr;
  bool loaded = false;
  // With an instance, nID is a resource id, and the bitmap loaded here is deleted at the end.
  // Without one, nID is itself a bitmap handle that stays the caller's, which is why `loaded`
  // guards each delete.
  if (source->hInst) {
    added = ::LoadBitmapA(source->hInst, MAKEINTRESOURCEA(source->nID));
    loaded = added != nullptr;
  } else {
    added = reinterpret_cast<HBITMAP>(source->nID);
  }
  BITMAP addedInfo{};
  if (!added || ::GetObjectA(added, sizeof addedInfo, &addedInfo) != sizeof addedInfo) {
    if (loaded) ::DeleteObject(added);
    return -1;
  }
  // Without a count, as many whole images as fit: a 64 pixel wide bitmap with 16 pixel images
  // gives 4.
  if (count <= 0) count = addedInfo.bmWidth / m_sizeImage.cx;
  // The old well's whole images, then the added ones: the first added image
  // has index `first` whatever slack the old well had at its right.
  HBITMAP oldWell = GetImageWell();
  BITMAP wellInfo{};
  // Whole images only: an old well 100 pixels wide with 16 pixel images counts 6, so the added
  // ones start at pixel 96 and the 4 spare pixels are dropped.
  const int first = oldWell && ::GetObjectA(oldWell, sizeof wellInfo, &wellInfo) == sizeof wellInfo
                        ? wellInfo.bmWidth / m_sizeImage.cx
                        : 0;
  const int width = (first + count) * m_sizeImage.cx;
  const int height = m_sizeImage.cy;
  HDC target = ::CreateCompatibleDC(nullptr);
  HDC from = ::CreateCompatibleDC(nullptr);
  HBITMAP well = width > 0 ? ::CreateBitmap(width, height, 1, 32, nullptr) : nullptr;
  LRESULT result = -1;
  if (well) {
    HGDIOBJ oldTarget = ::SelectObject(target, well);
    // Filled first, because a new bitmap's contents are undefined and the copies may not reach
    // every pixel, for instance when the old well is lower than one image.
    RECT all{0, 0, width, height};
    ::FillRect(target, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    if (first > 0) {
      HGDIOBJ oldFrom = ::SelectObject(from, oldWell);
      ::BitBlt(target, 0, 0, first * m_sizeImage.cx, height, from, 0, 0, SRCCOPY);
      ::SelectObject(from, oldFrom);
    }
    HGDIOBJ oldFrom = ::SelectObject(from, added);
    ::BitBlt(target, first * m_sizeImage.cx, 0, count * m_sizeImage.cx, height, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(target, oldTarget);
    // Both bitmaps are out of their DCs by now: GetDIBits in SetBitmap must not be given a
    // selected bitmap, and SetBitmap deletes the old well. On success it owns `well`.
    if (SetBitmap(well)) {
      result = first;
    } else {
      ::DeleteObject(well);
    }
  }
  ::DeleteDC(from);
  ::DeleteDC(target);
  if (loaded) ::DeleteObject(added);
  return result;
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
  if (!parent || !parent->m_hWnd) return FALSE;
  m_dwStyle = style & CBRS_ALL;
  // A style that names no side docks at the top, so the bar has some alignment to lay itself out
  // by.
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  // An all-zero rectangle, as Create passes, means "keep the borders the constructor set", not "no
  // borders".
  if (borders.left || borders.top || borders.right || borders.bottom) {
    m_cxLeftBorder = borders.left;
    m_cyTopBorder = borders.top;
    m_cxRightBorder = borders.right;
    m_cyBottomBorder = borders.bottom;
  }
  // NotifyCustomDraw sends to this window and not to whatever parent the bar has later, so the
  // creator keeps getting the notifications.
  m_hWndCreationParent = parent->m_hWnd;
  // The window style keeps the window bits and the toolbar control's style.
  const DWORD windowStyle = (style & 0xFFFF0000u & ~CBRS_GRIPPER) | (ctrlStyle & 0xFFFFu);
  // Sized as a horizontal bar from the borders and sizes as they are now, so the borders must be
  // set before this line.
  const CSize size = CalcFixedLayout(FALSE, TRUE);
  return CWnd::CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", windowStyle | WS_CHILD,
                        CRect(0, 0, size.cx, size.cy), parent, id);
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_sizeButton = button;
  m_sizeImage = image;
  if (m_hWnd) Invalidate();
}

// Takes the sizes, the buttons and then the images from resources under one id. When the bitmap is
// missing or refused it returns FALSE with the new sizes and buttons already in place.
BOOL CToolBar::PfLoadToolBar(UINT id, HINSTANCE fallback) {
  HINSTANCE module = AfxFindResourceHandle(id, PF_RT_TOOLBAR, fallback);
  const auto* toolbar = static_cast<const PfToolbarResource*>(
      PfFindResource(reinterpret_cast<HMODULE>(module), PF_RT_TOOLBAR, id));
  if (!toolbar) return FALSE;
  // Tooltips and prompts look in this module first, so that they come from where the toolbar came
  // from.
  m_hStrings = module;
  // The margin of 7 leaves room for the edge and the pressed shift: a 16 by 15 image makes a 23 by
  // 22 button.
  SetSizes(CSize(toolbar->width + 7, toolbar->height + 7), CSize(toolbar->width, toolbar->height));
  std::vector<UINT> ids(toolbar->items, toolbar->items + toolbar->itemCount);
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  const auto* bitmap = static_cast<const PfImageResource*>(
      PfFindResource(reinterpret_cast<HMODULE>(module), PF_RT_BITMAP, id));
  if (!bitmap) return FALSE;
  return SetBitmapBytes(bitmap->data, bitmap->size);
}

// Replaces all the buttons. Separators take no image, so for a button, a separator and a button
// the images are 0 and 1. A null `ids` gives `count` buttons with id 0 and images numbered from 0.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0) return FALSE;
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button button;
    button.id = ids ? ids[i] : 0;
    if (ids && ids[i] == ID_SEPARATOR) {
      button.style = TBBS_SEPARATOR;
      // For a separator the image field holds its width in pixels, not an index into the well.
      button.image = kSeparatorWidth;
    } else {
      button.image = image++;
    }
    m_buttons.push_back(button);
  }
  // Both are indices into the old list and would point at the wrong button, or past the end.
  m_nHot = m_nPressed = -1;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CToolBar::SetBitmapBytes(const BYTE* bmp, std::size_t size) {
  // A file header, an info header of at least 40 bytes, and the bits.
  if (!bmp || size < 54 || bmp[0] != 'B' || bmp[1] != 'M') return FALSE;
  // The BMP file header is 14 bytes long and holds the offset of the pixels at byte 10; the info
  // header follows and starts with its own size.
  const std::uint32_t bitsAt = Le32(bmp + 10);
  const std::uint32_t infoSize = Le32(bmp + 14);
  if (infoSize < 40 || 14 + infoSize > size || bitsAt < 14 + infoSize || bitsAt >= size) return FALSE;
  // Kept without the file header, so that the info header is aligned.
  ReleaseImageWell();
  m_well.assign(bmp + 14, bmp + size);
  // The offset counted from the start of the file, but m_well starts 14 bytes later: pixels at 54
  // in the file are at 40 here. A colour table between header and pixels stays where StretchDIBits
  // looks for it.
  m_bitsOffset = bitsAt - 14;
  if (m_hWnd) Invalidate();
  return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(m_buttons.size()); }

// Finds the first button with the id. Later duplicates cannot be reached this way, and the TB_
// messages that name a command act on that first one too.
int CToolBar::CommandToIndex(UINT id) const {
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

UINT CToolBar::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_buttons[static_cast<std::size_t>(index)].id;
}

// Adds up the lengths of the items before `index`. With a left border of 2, buttons 23 wide and a
// separator of 8 between two of them, the items span 2 to 25, 25 to 33 and 33 to 56. An index out
// of range gives an empty rectangle.
void CToolBar::GetItemRect(int index, LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  if (index < 0 || index >= GetCount()) return;
  // A floating bar is laid out as a row whatever its style says, and so is one with both
  // orientation bits or neither.
  const bool horz = IsFloating() || (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT);
  // The gripper takes up room only while the bar is docked; otherwise the items start right after
  // the border.
  const bool gripper = (m_dwStyle & CBRS_GRIPPER) && !IsFloating() && m_dwDockStyle != 0;
  int along = (horz ? m_cxLeftBorder : m_cyTopBorder) + (gripper ? kGripperWidth : 0);
  const int across = horz ? m_cyTopBorder : m_cxLeftBorder;
  // The loop has no end test of its own: `index` was checked above, so it returns at that item.
  for (int i = 0;; ++i) {
    const Button& button = m_buttons[static_cast<std::size_t>(i)];
    int length = 0;
    // A hidden item keeps its index but has no length, so the next one moves into its place.
    if (!(button.style & TBBS_HIDDEN)) {
      length = (button.style & TBBS_SEPARATOR) ? button.image : (horz ? m_sizeButton.cx : m_sizeButton.cy);
    }
    if (i == index) {
      // A separator is as deep as a button, so a control on it has room.
      if (horz) {
        *rect = RECT{along, across, along + length, across + m_sizeButton.cy};
      } else {
        *rect = RECT{across, along, across + m_sizeButton.cx, along + length};
      }
      return;
    }
    along += length;
  }
}

// Out of range gives 0, which looks the same as a button with no style bits set, so callers that
// must tell them apart check the index first.
UINT CToolBar::GetButtonStyle(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_buttons[static_cast<std::size_t>(index)].style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  Button& button = m_buttons[static_cast<std::size_t>(index)];
  // Updates set the same state again and again; stopping here keeps them from repainting the bar
  // each time.
  if (button.style == style) return;
  // The XOR leaves the bits that change. Becoming hidden or a separator moves all the later items,
  // so the whole bar is repainted; any other change stays within the one button.
  const bool resized = ((button.style ^ style) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
  button.style = style;
  if (!m_hWnd) return;
  if (resized) {
    Invalidate();
  } else {
    InvalidateButton(index);
  }
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  id = GetItemID(index);
  style = GetButtonStyle(index);
  image = (index >= 0 && index < GetCount()) ? m_buttons[static_cast<std::size_t>(index)].image : 0;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  Button& button = m_buttons[static_cast<std::size_t>(index)];
  button.id = id;
  button.style = style;
  button.image = image;
  // The whole bar, because a new style, or a new width in a separator's image, moves the items
  // after it.
  if (m_hWnd) Invalidate();
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_buttons[static_cast<std::size_t>(index)].text = text ? text : "";
  if (m_hWnd) InvalidateButton(index);
  return TRUE;
}

CString CToolBar::GetButtonText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return CString(m_buttons[static_cast<std::size_t>(index)].text.c_str());
}

// A command string holds the prompt, a newline and then the tip: "Opens a file\nOpen" gives
// "Open". Without a newline the whole text is the tip.
CString CToolBar::GetToolTipText(UINT id) const {
  const char* text = CommandString(id, m_hStrings);
  if (!text) return CString();
  const char* newline = std::strchr(text, '\n');
  if (!newline) return CString(text);
  std::string tip(newline + 1);
  // Only the tip: a further newline would start another field.
  tip = tip.substr(0, tip.find('\n'));
  return CString(tip.c_str());
}

int CToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    const UINT style = m_buttons[static_cast<std::size_t>(i)].style;
    // Separators and hidden buttons are never hit, but disabled ones are; OnMouse tells those
    // apart itself.
    if (style & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect rect;
    GetItemRect(i, &rect);
    if (rect.PtInRect(point)) return i;
  }
  return -1;
}

// Measures the bar in the direction asked for, which need not be the one it has now.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CRect last;
  const DWORD saved = m_dwStyle;
  // GetItemRect reads the direction from m_dwStyle, so the style is switched for the one call and
  // put back below. Nothing between may return early.
  m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | (horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (saved & CBRS_FLOATING);
  int length = horz ? m_cxLeftBorder : m_cyTopBorder;
  if (GetCount() > 0) {
    GetItemRect(GetCount() - 1, &last);
    // The end of the last item already includes the leading border and any gripper. Ending at 56,
    // with a right border of 2, the bar is 58 long; with buttons 22 high and borders of 2 it is 26
    // deep.
    length = horz ? last.right : last.bottom;
  }
  m_dwStyle = saved;
  length += horz ? m_cxRightBorder : m_cyBottomBorder;
  const int across =
      horz ? m_cyTopBorder + m_sizeButton.cy + m_cyBottomBorder : m_cxLeftBorder + m_sizeButton.cx + m_cxRightBorder;
  // Replaces the measured length with one longer than the space, for a bar that is to fill its
  // whole row.
  if (stretch) length = 32767;
  return horz ? CSize(length, across) : CSize(across, length);
}

void CToolBar::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) {
  CToolCmdUI ui(this);
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<std::size_t>(i)];
    if (button.style & TBBS_SEPARATOR) continue;
    ui.m_nID = button.id;
    // Tells the CToolCmdUI overrides which button to change, so it must be set before the handler
    // runs.
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_bEnableChanged = FALSE;
    // An update handler has set the state itself, so the default rule below must not override it.
    if (target->OnCmdMsg(button.id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
    if (!disableIfNoHandler) continue;
    // No update handler: enabled exactly when the route has a command
    // handler for it.
    AFX_CMDHANDLERINFO info;
    // A non-null `info` makes the route report the handler instead of calling it. With a null
    // pointer every update would carry out the command.
    const BOOL handled = target->OnCmdMsg(button.id, CN_COMMAND, nullptr, &info);
    ui.Enable(handled);
  }
}

void CToolBar::InvalidateButton(int index) {
  CRect rect;
  GetItemRect(index, &rect);
  ::InvalidateRect(m_hWnd, &rect, FALSE);
}

// Lets the bar's creator take part in the painting. The result holds CDRF_ bits that PaintButtons
// acts on; with no living creator it is CDRF_DODEFAULT, so the bar draws itself.
LRESULT CToolBar::NotifyCustomDraw(DWORD stage, HDC dc, const RECT& rect, DWORD_PTR item, UINT state) {
  if (!m_hWndCreationParent || !::IsWindow(m_hWndCreationParent)) return CDRF_DODEFAULT;
  NMCUSTOMDRAW draw{};
  draw.hdr.hwndFrom = m_hWnd;
  draw.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  draw.hdr.code = NM_CUSTOMDRAW;
  draw.dwDrawStage = stage;
  draw.hdc = dc;
  draw.rc = rect;
  draw.dwItemSpec = item;
  draw.uItemState = state;
  return ::SendMessageA(m_hWndCreationParent, WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
}

void CToolBar::DrawImage(HDC dc, int image, CPoint at, BOOL disabled) {
  if (m_well.size() < 40 || image < 0) return;
  const BYTE* info = m_well.data();
  const BYTE* bits = m_well.data() + m_bitsOffset;
  // Width and height sit at bytes 4 and 8 of the info header. They are read as signed numbers
  // because a top-down well has a negative height.
  const auto wellWidth = static_cast<std::int32_t>(Le32(info + 4));
  const auto wellHeight = static_cast<std::int32_t>(Le32(info + 8));
  const int height = std::min<int>(m_sizeImage.cy, wellHeight < 0 ? -wellHeight : wellHeight);
  const int x = image * m_sizeImage.cx;
  // An image that is not wholly inside the well is not drawn: with 16 pixel images a 64 pixel well
  // has 0 to 3, and image 4 would end at 80.
  if (x + m_sizeImage.cx > wellWidth) return;
  auto* header = reinterpret_cast<const BITMAPINFO*>(info);
  if (!disabled) {
    ::StretchDIBits(dc, at.x, at.y, m_sizeImage.cx, height, x, 0, m_sizeImage.cx, height, bits, header,
                    DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  // Embossed: every pixel that is neither the face nor the highlight colour
  // becomes a highlight pixel one down and right, covered by a shadow pixel
  // in its own place.
  HDC memory = ::CreateCompatibleDC(dc);
  // Made compatible with the target, not with `memory`: a fresh memory DC holds a one-colour
  // bitmap, and the colour comparisons below would fail on a monochrome copy.
  HBITMAP canvas = ::CreateCompatibleBitmap(dc, m_sizeImage.cx, height);
  HGDIOBJ old = ::SelectObject(memory, canvas);
  ::StretchDIBits(memory, 0, 0, m_sizeImage.cx, height, x, 0, m_sizeImage.cx, height, bits, header, DIB_RGB_COLORS,
                  SRCCOPY);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // Collected in full before anything is drawn, since both passes need it.
  std::vector<bool> mask(static_cast<std::size_t>(m_sizeImage.cx * height));
  for (int y = 0; y < height; ++y) {
    for (int px = 0; px < m_sizeImage.cx; ++px) {
      const COLORREF c = ::GetPixel(memory, px, y) & 0xFFFFFF;
      mask[static_cast<std::size_t>(y * m_sizeImage.cx + px)] = c != (face & 0xFFFFFF) && c != (highlight & 0xFFFFFF);
    }
  }
  ::SelectObject(memory, old);
  ::DeleteObject(canvas);
  ::DeleteDC(memory);
  // The highlight goes first, so that the shadow covers it where they overlap. It reaches one
  // pixel past the image at the right and the bottom.
  for (int pass = 0; pass < 2; ++pass) {
    const int offset = pass == 0 ? 1 : 0;
    const COLORREF color = pass == 0 ? highlight : shadow;
    for (int y = 0; y < height; ++y) {
      for (int px = 0; px < m_sizeImage.cx; ++px) {
        if (mask[static_cast<std::size_t>(y * m_sizeImage.cx + px)]) {
          ::SetPixel(dc, at.x + px + offset, at.y + y + offset, color);
        }
      }
    }
  }
}

void CToolBar::DrawDisabledImage(CDC* dc, int image, CPoint at) { DrawImage(dc->m_hDC, image, at, TRUE); }

void CToolBar::DrawButton(CDC* dc, int index, const CRect& rect, BOOL hot) {
  const Button& button = m_buttons[static_cast<std::size_t>(index)];
  const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
  const bool enabled = !(button.style & TBBS_DISABLED);
  const bool checked = (button.style & TBBS_CHECKED) != 0;
  // The button looks pressed only while the mouse is over it. Dragging off with the button held
  // clears m_nHot in OnMouse, so it pops up, and dragging back pushes it in again.
  const bool pressed = index == m_nPressed && hot;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  dc->FillSolidRect(&rect, face);
  if (checked && !hot) {
    // Dithered: the face and the highlight in a checkerboard.
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
      // The start is chosen so that x + y is odd on every row: with a left edge of 2, row 3 starts
      // at x = 4 and row 4 at x = 3.
      for (int x = rect.left + 1 + ((y ^ rect.left) & 1); x < rect.right - 1; x += 2) {
        ::SetPixel(dc->m_hDC, x, y, highlight);
      }
    }
  }
  CRect edge = rect;
  if (checked || pressed) {
    dc->DrawEdge(&edge, BDR_SUNKENOUTER, BF_RECT);
  } else if (!flat || (hot && enabled)) {
    dc->DrawEdge(&edge, BDR_RAISEDINNER, BF_RECT);
  }
  const int shift = (checked || pressed) ? 1 : 0;
  // Centres the image: 16 pixels in a button 23 wide start 3 in, or 4 when the button is down,
  // which makes the image move with it.
  const CPoint at(rect.left + (rect.Width() - m_sizeImage.cx) / 2 + shift,
                  rect.top + (rect.Height() - m_sizeImage.cy) / 2 + shift);
  if (enabled) {
    DrawImage(dc->m_hDC, button.image, at, FALSE);
  } else {
    DrawDisabledImage(dc, button.image, at);
  }
  (void)shadow;
}

void CToolBar::PaintButtons(HDC hdc, const RECT* clip) {
  CDC* dc = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(&client);
  // Fills the whole client area, because WM_ERASEBKGND is answered without erasing anything.
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CRect inner = client;
  DrawBorders(dc, inner);
  const LRESULT pre = NotifyCustomDraw(CDDS_PREPAINT, hdc, client, 0, 0);
  // The creator has drawn the content itself. The background and borders are there by then, but no
  // buttons and no later notifications follow.
  if (pre & CDRF_SKIPDEFAULT) return;
  const bool horz = IsFloating() || !(m_dwStyle & CBRS_ORIENT_VERT) || (m_dwStyle & CBRS_ORIENT_HORZ);
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<std::size_t>(i)];
    if (button.style & TBBS_HIDDEN) continue;
    CRect rect;
    GetItemRect(i, &rect);
    if (button.style & TBBS_SEPARATOR) {
      // Wide separators carry a control and are not drawn.
      if (button.image > kSeparatorWidth) continue;
      const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
      const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
      if (horz) {
        // Two one-pixel lines around the middle: a separator from 25 to 33 gets the shadow at 28
        // and the light at 29.
        const int x = rect.left + rect.Width() / 2 - 1;
        dc->FillSolidRect(CRect(x, rect.top, x + 1, rect.bottom), shadow);
        dc->FillSolidRect(CRect(x + 1, rect.top, x + 2, rect.bottom), light);
      } else {
        const int y = rect.top + rect.Height() / 2 - 1;
        dc->FillSolidRect(CRect(rect.left, y, rect.right, y + 1), shadow);
        dc->FillSolidRect(CRect(rect.left, y + 1, rect.right, y + 2), light);
      }
      continue;
    }
    CRect meet;
    // Buttons outside the area to be repainted are skipped, and their custom draw notifications
    // with them.
    if (clip && !::IntersectRect(&meet, &rect, clip)) continue;
    UINT state = 0;
    if (button.style & TBBS_DISABLED) state |= CDIS_DISABLED;
    if (button.style & TBBS_CHECKED) state |= CDIS_CHECKED;
    if (i == m_nHot) state |= CDIS_HOT;
    LRESULT item = CDRF_DODEFAULT;
    // Items are announced only when the creator asked for it at the prepaint stage; otherwise
    // `item` keeps its default and the button is drawn here.
    if (pre & CDRF_NOTIFYITEMDRAW) item = NotifyCustomDraw(CDDS_ITEMPREPAINT, hdc, rect, button.id, state);
    if (!(item & CDRF_SKIPDEFAULT)) DrawButton(dc, i, rect, i == m_nHot);
    if (item & CDRF_NOTIFYPOSTPAINT) NotifyCustomDraw(CDDS_ITEMPOSTPAINT, hdc, rect, button.id, state);
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) NotifyCustomDraw(CDDS_POSTPAINT, hdc, client, 0, 0);
}

// Gives the tooltip one tool for each visible button, with its id and present rectangle.
void CToolBar::SyncToolTipTools() {
  std::vector<Tool> tools;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& button = m_buttons[static_cast<std::size_t>(i)];
    if (button.style & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect rect;
    GetItemRect(i, &rect);
    tools.push_back(Tool{button.id, rect});
  }
  // This runs on every relayed mouse message. Leaving an unchanged list alone avoids removing the
  // tool whose tip is showing.
  if (tools == m_tipTools) return;
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = m_hWnd;
  // A tool is known by window and id, so the old list is needed to remove the old tools before it
  // is replaced.
  for (const Tool& tool : m_tipTools) {
    info.uId = tool.id;
    ::SendMessageA(m_hWndToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  }
  // Every tool follows the mouse through the tooltip's own hook too, so that
  // the mouse over another window hides the tip.
  for (const Tool& tool : tools) {
    info.uFlags = TTF_SUBCLASS;
    info.uId = tool.id;
    info.rect = tool.rect;
    // No text is stored: the tooltip asks with TTN_NEEDTEXT when it is about to show, and
    // DefWindowProc passes that to OnToolTipNeedText.
    info.lpszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(m_hWndToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  }
  m_tipTools = std::move(tools);
}

void CToolBar::RelayToToolTip(UINT message, WPARAM wParam, CPoint point) {
  // The style can be switched off while the tooltip exists, so a tip that is showing is taken down
  // as well.
  if (!(m_dwStyle & CBRS_TOOLTIPS)) {
    if (m_hWndToolTip) ::SendMessageA(m_hWndToolTip, TTM_POP, 0, 0);
    return;
  }
  // Made on the first mouse message that needs it. A new tooltip knows no tools, so the remembered
  // list is emptied and SyncToolTipTools adds them all.
  if (!m_hWndToolTip) {
    m_hWndToolTip = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, m_hWnd, nullptr, nullptr,
                                      nullptr);
    if (!m_hWndToolTip) return;
    m_tipTools.clear();
  }
  SyncToolTipTools();
  // The hook may have seen this message before the tools were in place;
  // relaying it again is harmless (the tooltip ignores a move within the
  // tool it follows).
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  // Rebuilt by hand, since only its parts reached this method. With the mouse captured,
  // coordinates can be negative, and the casts keep them as signed 16-bit halves.
  MSG msg{m_hWnd, message, wParam,
          MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(point.x)), static_cast<WORD>(static_cast<SHORT>(point.y))),
          ::GetMessageTime(), screen};
  ::SendMessageA(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

LRESULT CToolBar::OnToolTipNeedText(NMTTDISPINFOA* info) {
  const UINT id = static_cast<UINT>(info->hdr.idFrom);
  // Cleared first, so that anything found after the owner was asked is the owner's answer.
  info->lpszText = nullptr;
  info->szText[0] = '\0';
  // The owner may give the text (TTN_NEEDTEXT); what it leaves empty is the
  // command's tooltip text.
  CWnd* owner = CommandTarget();
  if (owner && owner->m_hWnd) {
    ::SendMessageA(owner->m_hWnd, WM_NOTIFY, info->hdr.idFrom, reinterpret_cast<LPARAM>(info));
  }
  if (info->lpszText || info->szText[0]) return 0;
  // Kept in a member, because the tooltip reads the pointer after this method has returned.
  m_tipText = static_cast<const char*>(GetToolTipText(id));
  info->lpszText = m_tipText.data();
  return 0;
}

void CToolBar::OnMouseLeave() {
  StopWatching(m_hWnd);
  if (m_hWndToolTip) ::SendMessageA(m_hWndToolTip, TTM_POP, 0, 0);
  // With no hot button there is nothing to repaint. The watch and the tip were dealt with before
  // this test, since they can be active over a gap or a disabled button.
  if (m_nHot < 0) return;
  InvalidateButton(m_nHot);
  m_nHot = -1;
  if (m_dwStyle & CBRS_FLYBY) PfAfxSetMessageText(GetDockingFrame(), "");
}

void CToolBar::OnDestroy() {
  StopWatching(m_hWnd);
  if (m_hWndToolTip) {
    HWND tip = m_hWndToolTip;
    // Forgotten before the window is destroyed, so that a message arriving meanwhile does not use
    // the dying handle.
    m_hWndToolTip = nullptr;
    m_tipTools.clear();
    ::DestroyWindow(tip);
  }
  CControlBar::OnDestroy();
}

void CToolBar::OnMouse(UINT message, WPARAM wParam, CPoint point) {
  // The tooltip sees every message first, clicks included, so that it can hide its tip on a press.
  RelayToToolTip(message, wParam, point);
  const int hit = HitTest(point);
  const bool enabledHit = hit >= 0 && !(m_buttons[static_cast<std::size_t>(hit)].style & TBBS_DISABLED);
  switch (message) {
    case WM_MOUSEMOVE: {
      // The hot button and the tip go when the mouse is seen elsewhere.
      WatchLeave(m_hWnd);
      const int hot = enabledHit ? hit : -1;
      // Moves within one button change nothing, so they cause no repaint and no new status text.
      if (hot != m_nHot) {
        if (m_nHot >= 0) InvalidateButton(m_nHot);
        m_nHot = hot;
        if (m_nHot >= 0) InvalidateButton(m_nHot);
        if (m_dwStyle & CBRS_FLYBY) {
          // The command's prompt (its string up to the newline) on the
          // frame's status bar while the mouse is over the button.
          std::string prompt;
          // Goes by `hit` and not `hot`, so moving from an enabled button to a disabled one shows
          // the disabled one's prompt. Between buttons the prompt is empty, which clears the old
          // text.
          if (hit >= 0) {
            if (const char* text = CommandString(m_buttons[static_cast<std::size_t>(hit)].id, m_hStrings)) {
              prompt = text;
              prompt = prompt.substr(0, prompt.find('\n'));
            }
          }
          PfAfxSetMessageText(GetDockingFrame(), prompt.c_str());
        }
      }
      break;
    }
    case WM_LBUTTONDOWN:
      if (enabledHit) {
        // The pressed state shows in the button's style word while the
        // mouse holds it down.
        m_nPressed = hit;
        // The capture that follows brings the release here even when it happens outside the bar,
        // so this bit gets cleared again.
        m_buttons[static_cast<std::size_t>(hit)].style |= TBBS_PRESSED;
        ::SetCapture(m_hWnd);
        InvalidateButton(hit);
      }
      break;
    case WM_LBUTTONUP:
      // Only a press that began on a button of this bar counts; a release after pressing elsewhere
      // is ignored.
      if (m_nPressed >= 0) {
        const int pressed = m_nPressed;
        m_nPressed = -1;
        m_buttons[static_cast<std::size_t>(pressed)].style &= ~TBBS_PRESSED;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        InvalidateButton(pressed);
        // Releasing away from the pressed button cancels the click.
        if (hit == pressed) {
          Button& button = m_buttons[static_cast<std::size_t>(pressed)];
          if (button.style & TBBS_CHECKBOX) button.style ^= TBBS_CHECKED;
          // Comes last, with the pressed state and the capture already cleared: a command's
          // handler may change the buttons, and then neither `button` nor the index could be used.
          SendCommand(button.id);
        }
      }
      break;
    default: break;
  }
}

LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      PaintButtons(dc, &ps.rcPaint);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    // Claims the background is erased. PaintButtons fills it, and erasing it here too would make
    // the bar flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: OnMouse(message, wParam, CPoint(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only text requests from the bar's own tooltip are answered here; other notifications, such
      // as those from controls on the bar, go to the base class.
      if (header && m_hWndToolTip && header->hwndFrom == m_hWndToolTip && header->code == TTN_NEEDTEXTA) {
        return OnToolTipNeedText(reinterpret_cast<NMTTDISPINFOA*>(lParam));
      }
      break;
    }
    case TB_BUTTONCOUNT: return GetCount();
    case TB_COMMANDTOINDEX: return CommandToIndex(static_cast<UINT>(wParam));
    case TB_GETITEMRECT: {
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= GetCount() || !lParam) return FALSE;
      GetItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
      return TRUE;
    }
    case TB_GETBUTTON: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= GetCount() || !lParam) return FALSE;
      const Button& button = m_buttons[static_cast<std::size_t>(index)];
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      *out = TBBUTTON{};
      out->iBitmap = button.image;
      out->idCommand = static_cast<int>(button.id);
      out->fsStyle = static_cast<BYTE>(button.style & 0xFF);
      // The third byte of the style word holds the state bits, with the enabled bit stored
      // inverted as TBBS_DISABLED. The XOR turns it round: a plain button's 0 becomes
      // TBSTATE_ENABLED, and a disabled button's bit becomes 0.
      out->fsState = static_cast<BYTE>(((button.style >> 16) & 0xFF) ^ TBSTATE_ENABLED);
      return TRUE;
    }
    case TB_ISBUTTONENABLED: {
      const int index = CommandToIndex(static_cast<UINT>(wParam));
      return index >= 0 && !(GetButtonStyle(index) & TBBS_DISABLED);
    }
    case TB_ISBUTTONCHECKED: {
      const int index = CommandToIndex(static_cast<UINT>(wParam));
      return index >= 0 && (GetButtonStyle(index) & TBBS_CHECKED);
    }
    case TB_ISBUTTONHIDDEN: {
      const int index = CommandToIndex(static_cast<UINT>(wParam));
      return index >= 0 && (GetButtonStyle(index) & TBBS_HIDDEN);
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_HIDEBUTTON: {
      const int index = CommandToIndex(static_cast<UINT>(wParam));
      if (index < 0) return FALSE;
      const UINT flag = message == TB_ENABLEBUTTON ? TBBS_DISABLED
                        : message == TB_CHECKBUTTON ? TBBS_CHECKED
                                                    : TBBS_HIDDEN;
      // TB_ENABLEBUTTON's TRUE clears the "disabled" bit.
      const bool set = message == TB_ENABLEBUTTON ? LOWORD(lParam) == 0 : LOWORD(lParam) != 0;
      // Goes through SetButtonStyle, which repaints one button or the whole bar as the change
      // needs, and nothing when the bit was already so.
      SetButtonStyle(index, set ? (GetButtonStyle(index) | flag) : (GetButtonStyle(index) & ~flag));
      return TRUE;
    }
    case TB_DELETEBUTTON: {
      // This message names a button by its index, unlike the ones above, which name it by its
      // command id.
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= GetCount()) return FALSE;
      // Must come before the erase, which shifts the later buttons so that m_nPressed would name
      // another one.
      if (m_nPressed >= 0) m_buttons[static_cast<std::size_t>(m_nPressed)].style &= ~TBBS_PRESSED;
      m_buttons.erase(m_buttons.begin() + index);
      m_nHot = m_nPressed = -1;
      Invalidate();
      return TRUE;
    }
    case TB_SETBUTTONSIZE:
      // The width is in the low word and the height in the high word; the size not named by the
      // message keeps its value.
      SetSizes(CSize(LOWORD(lParam), HIWORD(lParam)), m_sizeImage);
      return TRUE;
    case TB_SETBITMAPSIZE:
      SetSizes(m_sizeButton, CSize(LOWORD(lParam), HIWORD(lParam)));
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(static_cast<WORD>(m_sizeButton.cx), static_cast<WORD>(m_sizeButton.cy));
    // The images live in the image well, not in an image list.
    case TB_GETIMAGELIST: return 0;
    case TB_ADDBITMAP: return AddBitmap(static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
    default: break;
  }
  return CControlBar::DefWindowProc(message, wParam, lParam);
}

// Default passes the current message on to DefWindowProc, whose WM_PAINT case does the painting
// and calls BeginPaint. Calling BeginPaint here as well would leave it nothing to paint.
void CToolBar::OnPaint() { Default(); }
