// Docking: the strips along the sides of a frame that hold its bars, the
// small frames of floating bars, the layout of both, and the bar state kept
// as one binary value per bar.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pf/afxbars.h"
#include "pf/registry.h"

// Docks, floats and lays out a frame's control bars and keeps their places between runs. A
// PfDockSite holds up to four CDockBar strips and moves a bar between a strip's list and its own
// floating list, changing the bar's parent window to match. Docking, floating and showing end in
// RecalcLayout, which sends WM_SIZEPARENT to the frame's bars with one shared rectangle; each
// strip arranges its visible bars in rows and cuts its depth from what is left. SaveBarState
// writes the lists as small records to a store, and LoadBarState replays them through the same
// docking calls.
IMPLEMENT_DYNAMIC(CDockBar, CWnd)
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

namespace {

// This table, kSideStyles and the site's m_dockBars share one index, so their order must stay the
// same. Index 0 is the top, which DockControlBar relies on as its fallback.
constexpr UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                            AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kSideStyles[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

int SideIndex(UINT side) {
  for (int i = 0; i < 4; ++i) {
    if (kSides[i] == side) return i;
  }
  return -1;
}

// PfDecodeBarInfo refuses every other version, so a change to the record's layout needs a new
// number here.
constexpr std::uint32_t kBarStateVersion = 1;
constexpr std::uint32_t kFlagVisible = 1;
constexpr std::uint32_t kFlagFloating = 2;
constexpr int kMaxOrder = 1024;

// Lowest byte first whatever the machine's byte order: 0x0102 is stored as 02 01 00 00.
void Put32(std::vector<BYTE>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Each byte is widened to unsigned before its shift, since a high byte shifted by 24 as an int
// could run into the sign bit. The caller must have checked that four bytes are there.
std::uint32_t Get32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Bar id 100 is kept under "Bar100", so bars saved in one section need different ids.
std::string EntryName(UINT id) { return "Bar" + std::to_string(id); }

// The registry store: HKCU\<root>\<section>, one REG_BINARY per bar.
class RegistryStore : public PfBarStateStore {
 public:
  explicit RegistryStore(std::string root) : m_root(std::move(root)) {}
  BOOL Write(LPCSTR section, LPCSTR entry, const std::vector<BYTE>& bytes) override {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, Path(section).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return FALSE;
    }
    const LSTATUS status =
        RegSetValueExA(key, entry, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
  }
  std::optional<std::vector<BYTE>> Read(LPCSTR section, LPCSTR entry) override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Path(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::vector<BYTE>> result;
    // The first query asks only for type and size; a missing value or one of another type counts
    // as not stored.
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
      std::vector<BYTE> bytes(size);
      if (RegQueryValueExA(key, entry, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS) {
        // The second query may deliver fewer bytes than announced, and the decoder checks the
        // exact size.
        bytes.resize(size);
        result = std::move(bytes);
      }
    }
    RegCloseKey(key);
    return result;
  }
 private:
  std::string Path(LPCSTR section) const { return m_root + "\\" + (section ? section : ""); }
  std::string m_root;
};

// The application's profile, whichever application runs at the call.
class AppProfileStore : public PfBarStateStore {
 public:
  BOOL Write(LPCSTR section, LPCSTR entry, const std::vector<BYTE>& bytes) override {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    // The profile call takes a non-const pointer, hence the copy.
    std::vector<BYTE> copy = bytes;
    return app->WriteProfileBinary(section, entry, copy.data(), static_cast<UINT>(copy.size()));
  }
  std::optional<std::vector<BYTE>> Read(LPCSTR section, LPCSTR entry) override {
    CWinApp* app = AfxGetApp();
    if (!app) return std::nullopt;
    LPBYTE data = nullptr;
    UINT size = 0;
    if (!app->GetProfileBinary(section, entry, &data, &size)) return std::nullopt;
    std::vector<BYTE> bytes(data, data + size);
    // GetProfileBinary hands over an array allocated with new[], which the caller must free.
    delete[] data;
    return bytes;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Bar state bytes

std::vector<BYTE> PfEncodeBarInfo(const PfBarInfo& info) {
  // Seven 32-bit fields in a fixed order, at offsets 0, 4, 8, 12, 16, 20 and 24, which the decoder
  // reads back by number. Signed positions pass through unsigned: x = -5 is written as 0xFFFFFFFB
  // and cast back to -5 on reading.
  std::vector<BYTE> out;
  out.reserve(PF_BAR_STATE_SIZE);
  Put32(out, kBarStateVersion);
  Put32(out, info.id);
  Put32(out, (info.visible ? kFlagVisible : 0) | (info.floating ? kFlagFloating : 0));
  Put32(out, info.side);
  Put32(out, static_cast<std::uint32_t>(info.order));
  Put32(out, static_cast<std::uint32_t>(info.floatPos.x));
  Put32(out, static_cast<std::uint32_t>(info.floatPos.y));
  return out;
}

std::optional<PfBarInfo> PfDecodeBarInfo(const BYTE* data, std::size_t size) {
  // The size is checked before anything is read, because Get32 knows no bounds.
  if (!data || size != PF_BAR_STATE_SIZE) return std::nullopt;
  if (Get32(data) != kBarStateVersion) return std::nullopt;
  PfBarInfo info;
  info.id = Get32(data + 4);
  const std::uint32_t flags = Get32(data + 8);
  // Flag values 0 to 3 are accepted; 4 or more sets a bit this version does not know and rejects
  // the whole record.
  if (flags & ~(kFlagVisible | kFlagFloating)) return std::nullopt;
  info.visible = (flags & kFlagVisible) != 0;
  info.floating = (flags & kFlagFloating) != 0;
  info.side = Get32(data + 12);
  // The side is checked for floating bars too, so a decoded record always names one of the four
  // strips.
  if (SideIndex(info.side) < 0) return std::nullopt;
  info.order = static_cast<std::int32_t>(Get32(data + 16));
  if (info.order < 0 || info.order > kMaxOrder) return std::nullopt;
  info.floatPos.x = static_cast<std::int32_t>(Get32(data + 20));
  info.floatPos.y = static_cast<std::int32_t>(Get32(data + 24));
  // A floating frame far outside any plausible desktop is not a position.
  constexpr std::int32_t kFar = 1 << 20;
  // The limit is 1048576 pixels in each direction. Negative values within it are accepted, as a
  // monitor to the left of or above the primary one has them.
  if (info.floatPos.x < -kFar || info.floatPos.x > kFar || info.floatPos.y < -kFar || info.floatPos.y > kFar) {
    return std::nullopt;
  }
  if (info.id == 0 || info.id > 0xFFFF) return std::nullopt;
  return info;
}

std::unique_ptr<PfBarStateStore> PfRegistryBarStateStore(LPCSTR root) {
  return std::make_unique<RegistryStore>(root ? root : "");
}

std::unique_ptr<PfBarStateStore> PfAppProfileBarStateStore() { return std::make_unique<AppProfileStore>(); }

// ---------------------------------------------------------------------------
// Dock bars and floating frames

BOOL CDockBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_SIZEPARENT) return CWnd::OnWndMsg(message, wParam, lParam, result);
  // The structure belongs to the sender and goes from bar to bar; what this strip cuts off
  // params->rect is gone for the bars that come after it.
  auto* params = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  *result = 0;
  if (!params) return TRUE;
  const bool horz = IsHorz();
  CRect left(params->rect);
  // The bars in their order, left to right (top to bottom on the left and
  // right sides) in a row; a bar that does not fit in what the row has left
  // starts the next row. A row is as deep as its deepest bar.
  const int extent = horz ? left.Width() : left.Height();
  struct Place {
    CControlBar* bar;
    int row;
    int along;
    int length;
  };
  // Places are only noted in this pass: a row's depth is known once its last bar has been
  // measured, so no bar can be moved yet.
  std::vector<Place> places;
  std::vector<int> rowDepths;
  int along = 0;
  for (CControlBar* bar : m_bars) {
    // A hidden bar takes no room but keeps its position in m_bars.
    if (!bar->IsVisible()) continue;
    const CSize size = bar->CalcFixedLayout(FALSE, horz);
    const int length = horz ? size.cx : size.cy;
    const int deep = horz ? size.cy : size.cx;
    // With an extent of 300 and bars 200, 80 and 50 long, the first two stand at 0 and 200, and
    // the third would reach 330, so it starts the second row at 0. The test on along keeps a bar
    // longer than the extent from leaving an empty row before it.
    if (rowDepths.empty() || (along > 0 && along + length > extent)) {
      rowDepths.push_back(0);
      along = 0;
    }
    places.push_back(Place{bar, static_cast<int>(rowDepths.size()) - 1, along, length});
    rowDepths.back() = std::max(rowDepths.back(), deep);
    along += length;
  }
  int depth = 0;
  for (int rowDepth : rowDepths) depth += rowDepth;
  CRect strip = left;
  switch (m_side) {
    case AFX_IDW_DOCKBAR_TOP:
      // The strip never grows past the rectangle: a depth of 30 in a rectangle from 0 to 200 gives
      // a strip from 0 to 30 and leaves 30 to 200, while a depth of 250 takes all of it. The other
      // sides do the same from their own edge.
      strip.bottom = std::min(left.bottom, left.top + depth);
      params->rect.top = strip.bottom;
      params->sizeTotal.cy += strip.Height();
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      strip.top = std::max(left.top, left.bottom - depth);
      params->rect.bottom = strip.top;
      params->sizeTotal.cy += strip.Height();
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      strip.right = std::min(left.right, left.left + depth);
      params->rect.left = strip.right;
      params->sizeTotal.cx += strip.Width();
      break;
    default:
      strip.left = std::max(left.left, left.right - depth);
      params->rect.right = strip.left;
      params->sizeTotal.cx += strip.Width();
      break;
  }
  // Query mode (no position list) only measures.
  if (!params->hDWP) return TRUE;
  // The strip is placed in the frame's client coordinates; the bars below are placed relative to
  // the strip.
  MoveWindow(&strip);
  std::vector<int> rowStarts(rowDepths.size(), 0);
  // A row starts where the rows before it end: depths 30, 26 and 30 give starts 0, 30 and 56.
  for (std::size_t r = 1; r < rowDepths.size(); ++r) rowStarts[r] = rowStarts[r - 1] + rowDepths[r - 1];
  for (const Place& place : places) {
    const int across = rowStarts[static_cast<std::size_t>(place.row)];
    const int deep = rowDepths[static_cast<std::size_t>(place.row)];
    if (horz) {
      // Each bar gets the full depth of its row, even when it asked for less.
      place.bar->MoveWindow(CRect(place.along, across, place.along + place.length, across + deep));
    } else {
      place.bar->MoveWindow(CRect(across, place.along, across + deep, place.along + place.length));
    }
  }
  return TRUE;
}

void CDockBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

// OnPaint fills the whole client area, so erasing first would only cause flicker.
BOOL CDockBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CDockBar::PostNcDestroy() {
  // The site has to drop its pointer before the object goes. This call may also delete the site,
  // so m_pSite must not be used after it.
  if (m_pSite) m_pSite->DockBarGone(this);
  delete this;
}

void CMiniDockFrameWnd::OnClose() {
  // Closing a floating bar's frame hides the bar.
  if (m_pSite && m_pBar) {
    // The frame and the bar's window are kept, so a later ShowControlBar brings both back at the
    // same place.
    m_pSite->ShowControlBar(m_pBar, FALSE);
    return;
  }
  CWnd::OnClose();
}

// Frames are created with new in FloatControlBar and free themselves once their window is gone.
void CMiniDockFrameWnd::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------
// The dock site

PfDockSite::PfDockSite(CWnd* frame) : m_pFrame(frame) {}

PfDockSite::~PfDockSite() {
  for (CControlBar* bar : GetBars()) {
    // The frame is found through m_pDockBar, so it has to be destroyed before that pointer is
    // cleared.
    DestroyFloatingFrame(bar);
    bar->m_pDockSite = nullptr;
    bar->m_pDockBar = nullptr;
  }
  for (CDockBar*& dock : m_dockBars) {
    CDockBar* gone = dock;
    // The slot and the strip's m_pSite are cleared before the window is destroyed; otherwise the
    // strip's PostNcDestroy would call DockBarGone on a site already being destroyed.
    dock = nullptr;
    if (gone) {
      gone->m_pSite = nullptr;
      if (gone->m_hWnd) {
        gone->DestroyWindow();  // deletes the object
      } else {
        delete gone;
      }
    }
  }
  // The frame's slot is emptied so that In creates a new site rather than returning this one.
  if (m_pOwnerSlot && *m_pOwnerSlot == this) *m_pOwnerSlot = nullptr;
}

PfDockSite* PfDockSite::In(CWnd* frame, void*& slot) {
  // One site per slot, made at first use. The site keeps the slot's address, so the slot must live
  // at least as long as the site.
  if (!slot) {
    auto* site = new PfDockSite(frame);
    site->m_pOwnerSlot = &slot;
    slot = site;
  }
  return static_cast<PfDockSite*>(slot);
}

void PfDockSite::DockBarGone(CDockBar* dock) {
  for (CDockBar*& slot : m_dockBars) {
    if (slot == dock) {
      // Bars on the vanished strip lose their links to it and to the site, so they no longer count
      // as docked here.
      for (CControlBar* bar : slot->m_bars) {
        bar->m_pDockSite = nullptr;
        bar->m_pDockBar = nullptr;
      }
      slot = nullptr;
    }
  }
  // A frame's site goes with the frame's last dock bar.
  if (m_pOwnerSlot && std::all_of(std::begin(m_dockBars), std::end(m_dockBars), [](CDockBar* d) { return !d; })) {
    // Nothing may touch the site after this. A site not created through In has no owner slot and
    // stays until its owner deletes it.
    delete this;
  }
}

void PfDockSite::SetStore(std::unique_ptr<PfBarStateStore> store) { m_store = std::move(store); }

void PfDockSite::EnableDocking(DWORD dockStyle) {
  if (!m_pFrame || !m_pFrame->m_hWnd) return;
  for (int i = 0; i < 4; ++i) {
    // Sides that already have a strip are kept, so repeated calls only add sides.
    if (!(dockStyle & kSideStyles[i]) || m_dockBars[i]) continue;
    auto* dock = new CDockBar;
    dock->m_side = kSides[i];
    if (!dock->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        CRect(0, 0, 0, 0), m_pFrame, kSides[i])) {
      // Without a window there is no PostNcDestroy to free the strip, so it is deleted here, and
      // the side stays without one.
      delete dock;
      continue;
    }
    dock->m_pSite = this;
    m_dockBars[i] = dock;
  }
}

CDockBar* PfDockSite::GetDockBar(UINT side) const {
  const int i = SideIndex(side);
  return i < 0 ? nullptr : m_dockBars[i];
}

// Docked bars come first in side order, then the floating ones, hidden bars included. The result
// is a copy, so changes to the site's lists do not disturb a caller's loop.
std::vector<CControlBar*> PfDockSite::GetBars() const {
  std::vector<CControlBar*> bars;
  for (CDockBar* dock : m_dockBars) {
    if (dock) bars.insert(bars.end(), dock->m_bars.begin(), dock->m_bars.end());
  }
  bars.insert(bars.end(), m_floating.begin(), m_floating.end());
  return bars;
}

CControlBar* PfDockSite::GetControlBar(UINT id) const {
  for (CControlBar* bar : GetBars()) {
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  }
  return nullptr;
}

UINT PfDockSite::GetBarSide(const CControlBar* bar) const {
  for (CDockBar* dock : m_dockBars) {
    if (dock && std::find(dock->m_bars.begin(), dock->m_bars.end(), bar) != dock->m_bars.end()) return dock->m_side;
  }
  // Zero means that the bar is on no strip, as with a floating bar.
  return 0;
}

CMiniDockFrameWnd* PfDockSite::GetFloatingFrame(const CControlBar* bar) const {
  if (!bar || !bar->IsFloating()) return nullptr;
  // m_pDockBar points either to a strip or to a floating frame; the cast tells them apart.
  return dynamic_cast<CMiniDockFrameWnd*>(bar->m_pDockBar);
}

// Takes the bar out of the lists only; its links, style and parent window are left for the caller
// to set.
void PfDockSite::Detach(CControlBar* bar) {
  for (CDockBar* dock : m_dockBars) {
    if (dock) dock->m_bars.erase(std::remove(dock->m_bars.begin(), dock->m_bars.end(), bar), dock->m_bars.end());
  }
  m_floating.erase(std::remove(m_floating.begin(), m_floating.end(), bar), m_floating.end());
}

void PfDockSite::Forget(CControlBar* bar) {
  Detach(bar);
  // The frame must not keep a pointer to the bar, since its OnClose would pass it to
  // ShowControlBar.
  if (CMiniDockFrameWnd* frame = dynamic_cast<CMiniDockFrameWnd*>(bar->m_pDockBar)) frame->m_pBar = nullptr;
  bar->m_pDockSite = nullptr;
  bar->m_pDockBar = nullptr;
}

void PfDockSite::DestroyFloatingFrame(CControlBar* bar) {
  CMiniDockFrameWnd* frame = GetFloatingFrame(bar);
  if (!frame) return;
  // Both links are cleared first, so the frame no longer refers to the bar or the site while its
  // window goes down.
  frame->m_pBar = nullptr;
  frame->m_pSite = nullptr;
  if (frame->m_hWnd) frame->DestroyWindow();  // deletes the object
}

void PfDockSite::DockControlBar(CControlBar* bar, UINT side) {
  if (!bar || !bar->m_hWnd) return;
  // A bar that may not dock stays at the top; otherwise the requested side
  // when both the bar and the site allow it, else the first side that does.
  int index = -1;
  // A bar that allows left and right but is asked for the top, on a site with top and right strips
  // only, ends at the right: the top fails the bar's style and the left has no strip.
  if (bar->m_dwDockStyle & CBRS_ALIGN_ANY) {
    const int wanted = SideIndex(side);
    if (wanted >= 0 && (bar->m_dwDockStyle & kSideStyles[wanted]) && m_dockBars[wanted]) {
      index = wanted;
    } else {
      for (int i = 0; i < 4 && index < 0; ++i) {
        if ((bar->m_dwDockStyle & kSideStyles[i]) && m_dockBars[i]) index = i;
      }
    }
  }
  if (index < 0) {
    // The top strip is created on demand, even if docking was never enabled for that side.
    if (!m_dockBars[0]) EnableDocking(CBRS_ALIGN_TOP);
    index = 0;
  }
  CDockBar* dock = m_dockBars[index];
  if (!dock) return;
  const BOOL wasFloating = bar->IsFloating();
  Detach(bar);
  // The bar moves to the strip before its frame is destroyed, because destroying a window destroys
  // its children. The frame is still found through m_pDockBar, which is therefore reassigned only
  // afterwards.
  if (wasFloating) {
    ::SetParent(bar->m_hWnd, dock->m_hWnd);
    DestroyFloatingFrame(bar);
  } else if (::GetParent(bar->m_hWnd) != dock->m_hWnd) {
    ::SetParent(bar->m_hWnd, dock->m_hWnd);
  }
  // The bar goes to the end, so docking it again on the same side makes it the last one there.
  dock->m_bars.push_back(bar);
  bar->m_pDockSite = this;
  bar->m_pDockBar = dock;
  // The old side and the floating mark are removed first, so the style names exactly one side.
  bar->m_dwStyle = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | kSideStyles[index];
  bar->Invalidate();
  RecalcLayout();
}

void PfDockSite::FloatControlBar(CControlBar* bar, CPoint point) {
  if (!bar || !bar->m_hWnd) return;
  // A bar with dock style 0 never leaves its place.
  if (!(bar->m_dwDockStyle & CBRS_ALIGN_ANY) && bar->m_pDockSite == this) return;
  // Read before the bar changes its parent, so the frame is shown or hidden as the bar was.
  const BOOL visible = bar->IsVisible();
  CMiniDockFrameWnd* frame = GetFloatingFrame(bar);
  // A bar that already floats keeps its frame and is only sized and moved below.
  if (!frame) {
    frame = new CMiniDockFrameWnd;
    CString title;
    bar->GetWindowText(title);
    // The 10 by 10 size is provisional; the real one is set below, once the frame's borders can be
    // measured.
    if (!frame->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), title, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                         CRect(point.x, point.y, point.x + 10, point.y + 10), m_pFrame, 0)) {
      delete frame;
      return;
    }
    frame->m_pSite = this;
    frame->m_pBar = bar;
    // The bar is detached only after the frame exists, so a failed creation leaves it where it
    // was.
    Detach(bar);
    ::SetParent(bar->m_hWnd, frame->m_hWnd);
    m_floating.push_back(bar);
    bar->m_pDockSite = this;
    bar->m_pDockBar = frame;
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | CBRS_ALIGN_TOP;
  }
  const CSize size = bar->CalcFixedLayout(FALSE, TRUE);
  bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame's client area is the bar.
  CRect window;
  CRect client;
  frame->GetWindowRect(&window);
  frame->GetClientRect(&client);
  // Window size less client size is what caption and borders take. If the window is 16 wider than
  // its client area, a bar 200 wide needs a frame 216 wide.
  frame->SetWindowPos(nullptr, point.x, point.y, size.cx + window.Width() - client.Width(),
                      size.cy + window.Height() - client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  frame->ShowWindow(visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  bar->Invalidate();
  // The strip the bar has left may now need fewer rows or none, which frees room in the frame.
  RecalcLayout();
}

void PfDockSite::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (!bar || !bar->m_hWnd) return;
  bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  // A floating frame follows its bar; left visible, it would stand empty on the screen.
  if (CMiniDockFrameWnd* frame = GetFloatingFrame(bar)) frame->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  RecalcLayout();
}

// Returns the part of the client area that the bars leave free, or an empty rectangle when the
// frame has no window.
CRect PfDockSite::RecalcLayout() {
  if (!m_pFrame || !m_pFrame->m_hWnd) return CRect();
  CRect client;
  m_pFrame->GetClientRect(&client);
  return LayoutIn(client);
}

CRect PfDockSite::LayoutIn(CRect left) {
  if (!m_pFrame || !m_pFrame->m_hWnd) return left;
  // Every bar on the frame itself (the status bar) and every dock bar takes
  // its share, in the order of the frame's children.
  AFX_SIZEPARENTPARAMS params;
  params.rect = left;
  params.bStretch = TRUE;
  // CDockBar only tests hDWP for null, which means measure without moving. The marker's address
  // serves as a non-null value and is no real position list.
  int marker = 0;
  params.hDWP = &marker;
  // The order of the children decides who gets the corners: if a top strip takes 30 of 600 first,
  // a left strip after it is 570 high.
  for (HWND child = ::GetTopWindow(m_pFrame->m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    CWnd* wnd = CWnd::FromHandlePermanent(child);
    // A child with no permanent object gives null, both casts fail and it is passed over.
    if (dynamic_cast<CControlBar*>(wnd) || dynamic_cast<CDockBar*>(wnd)) {
      ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&params));
    }
  }
  return CRect(params.rect);
}

// ---------------------------------------------------------------------------
// Bar state

PfBarStateStore* PfDockSite::StoreOf(PfBarStateStore* given) {
  // A store passed in serves this call only. The application profile is the default and is created
  // at the first need.
  if (given) return given;
  if (!m_store) m_store = PfAppProfileBarStateStore();
  return m_store.get();
}

void PfDockSite::SaveBarState(LPCSTR section, PfBarStateStore* given) {
  PfBarStateStore* store = StoreOf(given);
  for (CDockBar* dock : m_dockBars) {
    if (!dock) continue;
    for (std::size_t i = 0; i < dock->m_bars.size(); ++i) {
      CControlBar* bar = dock->m_bars[i];
      PfBarInfo info;
      info.id = static_cast<UINT>(bar->GetDlgCtrlID());
      info.visible = bar->IsVisible();
      info.side = dock->m_side;
      // The order is the index in the strip's list, and hidden bars count.
      info.order = static_cast<int>(i);
      store->Write(section, EntryName(info.id).c_str(), PfEncodeBarInfo(info));
    }
  }
  for (CControlBar* bar : m_floating) {
    PfBarInfo info;
    info.id = static_cast<UINT>(bar->GetDlgCtrlID());
    info.floating = TRUE;
    info.visible = bar->IsVisible();
    if (CMiniDockFrameWnd* frame = GetFloatingFrame(bar)) {
      CRect rect;
      frame->GetWindowRect(&rect);
      // The position is that of the frame window with its caption, the same point that
      // FloatControlBar takes.
      info.floatPos = rect.TopLeft();
    }
    store->Write(section, EntryName(info.id).c_str(), PfEncodeBarInfo(info));
  }
}

void PfDockSite::LoadBarState(LPCSTR section, PfBarStateStore* given) {
  PfBarStateStore* store = StoreOf(given);
  struct Found {
    CControlBar* bar;
    PfBarInfo info;
  };
  // All records are read before any bar moves, since they have to be applied in sorted order.
  std::vector<Found> found;
  for (CControlBar* bar : GetBars()) {
    const UINT id = static_cast<UINT>(bar->GetDlgCtrlID());
    const auto bytes = store->Read(section, EntryName(id).c_str());
    if (!bytes) continue;
    const auto info = PfDecodeBarInfo(bytes->data(), bytes->size());
    // Bytes that do not parse, or that name another bar, leave the bar as
    // it is.
    if (!info || info->id != id) continue;
    found.push_back({bar, *info});
  }
  // Docked bars come before floating ones, grouped by side and in ascending order. Each bar then
  // goes in behind those already placed and pushes none of them from its index.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.info.floating != b.info.floating) return !a.info.floating;
    if (a.info.side != b.info.side) return a.info.side < b.info.side;
    return a.info.order < b.info.order;
  });
  for (const Found& f : found) {
    if (f.info.floating) {
      // Reuses the frame of a bar that already floats; a bar that may not dock keeps its place on
      // this site.
      FloatControlBar(f.bar, CPoint(f.info.floatPos));
    } else {
      DockControlBar(f.bar, f.info.side);
      // Into its stored place along the side.
      if (CDockBar* dock = GetDockBar(GetBarSide(f.bar))) {
        auto& bars = dock->m_bars;
        bars.erase(std::remove(bars.begin(), bars.end(), f.bar), bars.end());
        // A stored order past the end is cut down: order 5 on a strip with two other bars gives
        // index 2, the last place.
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(f.info.order), bars.size());
        bars.insert(bars.begin() + static_cast<std::ptrdiff_t>(at), f.bar);
      }
    }
  }
  // Visibility comes last because floating a bar shows its frame by the bar's current state. Each
  // call also lays the frame out again, which brings the reordered strips into view.
  for (const Found& f : found) ShowControlBar(f.bar, f.info.visible);
  RecalcLayout();
}
