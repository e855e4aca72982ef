/*
 * Keeps a row of tabs, each with its view, and shows the view of the chosen tab above the strip.
 * Create comes first, since AddTab sizes new views by the rectangle it stores. Painting records
 * where each tab lies, and a mouse click is tested against those rectangles before it reaches
 * SwitchTab. SwitchTab moves the selection first, hides the other views and then runs a leave
 * check for the target tab; a cancelled question ends in Restore, which moves the selection back.
 * Layout runs apart from this, through a posted message.
 */
#include "frame/tab_wnd.h"

#include <cstring>

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_calib.h"
#include "views/ocx_histogram.h"
#include "views/ocx_scan.h"
#include "views/ocx_view.h"

namespace {

// Copies at most size - 1 bytes of `text` and ends it, never splitting a
// UTF-8 sequence: a character that would not fit whole is left out.
void CopyTitle(char* out, std::size_t size, LPCSTR text) {
  // A null title counts as empty. `size` must be at least 1, or size - 1 would wrap round.
  const std::size_t length = text ? std::strlen(text) : 0;
  std::size_t count = length < size - 1 ? length : size - 1;
  // text[count] is the first byte cut off; while it is a continuation byte, the cut moves back.
  // With size 32 and a two-byte character at bytes 30 and 31, count goes from 31 to 30 and the
  // whole character is dropped.
  if (count < length) {
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  }
  if (count > 0) std::memcpy(out, text, count);
  out[count] = '\0';
}

// Loaded without LR_SHARED, so the caller owns the icon and must destroy it.
HICON LoadSmallIcon(UINT id) {
  return static_cast<HICON>(
      LoadImageA(PfThisModule(), MAKEINTRESOURCE(id), IMAGE_ICON, CTabStyle::kIconSize, CTabStyle::kIconSize,
                 LR_DEFAULTCOLOR));
}

// Puts the former pen back, so that the caller can delete `pen` afterwards, as OnPaint does with
// its face pen.
void Path(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points.begin(), static_cast<int>(points.size()));
  SelectObject(dc, old);
}

void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) { Path(dc, pen, {{x1, y1}, {x2, y2}}); }

}  // namespace

CTabWnd::CTabWnd() {
  HandleMessage(qiv::kLayoutTabs, &CTabWnd::OnLayoutTabs);
  HandleMessage(WM_SIZEPARENT, &CTabWnd::OnSizeParent);
}

// Releases the icons, which the tabs own; the view pointers are left alone.
CTabWnd::~CTabWnd() {
  for (const auto& item : m_tabs) {
    if (item->icon) DestroyIcon(item->icon);
    if (item->disabledIcon) DestroyIcon(item->disabledIcon);
  }
}

BOOL CTabWnd::Create(DWORD, CWnd* parent, UINT id) {
  if (!parent) return FALSE;
  m_id = id;
  CRect client;
  parent->GetClientRect(&client);
  m_style.parentClient = client;
  // For a client area of 800 by 600 this gives (4, 576, 796, 600). The first layout then widens
  // the strip to the full 800 pixels.
  m_style.strip = CRect(client.left + CTabStyle::kMarginLeft, client.bottom - CTabStyle::kStripHeight,
                          client.right - CTabStyle::kMarginRight, client.bottom - CTabStyle::kMarginBottom);
  if (!CWnd::Create(nullptr, "TabWnd", WS_CHILD | WS_VISIBLE, m_style.strip, parent, id)) return FALSE;
  EnableWindow(TRUE);
  // Posted, so tabs added before the message queue is next read are laid out too.
  PostMessage(qiv::kLayoutTabs);
  return TRUE;
}

// The new tab starts disabled, without icons and with id 0. Until SetTabEnabled is called, both
// SelectTab and SwitchTab refuse it.
BOOL CTabWnd::AddTab(LPCSTR title, CWnd* parent, CCreateContext* context, CRuntimeClass* viewClass) {
  if (!viewClass) return FALSE;
  CObject* object = viewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  // An object of a class not derived from CWnd is deleted here; for a null object the delete does
  // nothing.
  if (!view) {
    delete object;
    return FALSE;
  }
  const UINT viewId = qiv::kFirstTabView + static_cast<UINT>(m_tabs.size());
  if (!view->Create(nullptr, nullptr, WS_CHILD, m_style.parentClient, parent, viewId, context)) return FALSE;
  auto item = std::make_unique<CTabItem>();
  item->view = view;
  CopyTitle(item->title, sizeof(item->title), title);
  m_tabs.push_back(std::move(item));
  view->EnableWindow(TRUE);
  view->ShowWindow(SW_SHOWNORMAL);
  // The first view stays visible to match m_selected, which starts at 0; later ones are created
  // and then hidden.
  if (m_tabs.size() == 1) {
    view->ShowWindow(SW_SHOWNORMAL);
    view->SetFocus();
  } else {
    view->SetFocus();
    view->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// The range check for the methods that take an index: null means that no such tab exists.
CTabItem* CTabWnd::Item(int index) const {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  return m_tabs[static_cast<std::size_t>(index)].get();
}

BOOL CTabWnd::SetTabIcon(int index, UINT iconId) {
  CTabItem* item = Item(index);
  if (!item) return FALSE;
  if (item->icon) DestroyIcon(item->icon);
  item->icon = LoadSmallIcon(iconId);
  item->hasIcon = item->icon != nullptr;
  // The id is stored even when the icon could not be loaded, so GetSelectedTabId still reports it.
  item->tabId = static_cast<int>(iconId);
  return TRUE;
}

BOOL CTabWnd::SetTabDisabledIcon(int index, UINT iconId) {
  CTabItem* item = Item(index);
  if (!item) return FALSE;
  if (item->disabledIcon) DestroyIcon(item->disabledIcon);
  item->disabledIcon = LoadSmallIcon(iconId);
  item->hasDisabledIcon = item->disabledIcon != nullptr;
  return TRUE;
}

// Changes the tab's flag alone. The view window keeps its own state, and the strip shows the
// change at its next paint.
BOOL CTabWnd::SetTabEnabled(int index, BOOL enabled) {
  CTabItem* item = Item(index);
  if (!item) return FALSE;
  item->enabled = enabled;
  return TRUE;
}

BOOL CTabWnd::IsTabEnabled(int index) const {
  const CTabItem* item = Item(index);
  return item && item->enabled;
}

// `view` may be null when the caller only asks whether the tab has a view; on FALSE it is not
// written.
BOOL CTabWnd::GetTabView(int index, CWnd** view) const {
  const CTabItem* item = Item(index);
  if (!item || !item->view) return FALSE;
  if (view) *view = item->view;
  return TRUE;
}

BOOL CTabWnd::GetSelectedTabId(int* id) const {
  if (!id) return FALSE;
  *id = m_selected;
  // If m_selected names no tab, the result is FALSE and *id keeps the bare index.
  const CTabItem* item = Item(m_selected);
  if (!item) return FALSE;
  *id = item->tabId;
  return TRUE;
}

CRect CTabWnd::GetTabRect(int index) const {
  const CTabItem* item = Item(index);
  return item ? item->rect : CRect();
}

// The pointer leads into the tab's own item. Items are held by unique_ptr, so adding tabs does not
// move them.
LPCSTR CTabWnd::GetTabTitle(int index) const {
  const CTabItem* item = Item(index);
  return item ? item->title : "";
}

BOOL CTabWnd::Redraw() {
  if (m_hWnd) Invalidate(TRUE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Layout

LRESULT CTabWnd::OnLayoutTabs(WPARAM, LPARAM) {
  CWnd* parent = GetParent();
  if (!parent) return 0;
  // Set for the whole layout, so that a WM_SIZEPARENT arriving meanwhile does not post another
  // one; otherwise each layout could start the next.
  m_inLayout = TRUE;
  CRect left;
  parent->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &left);
  CRect client;
  parent->GetClientRect(&client);
  // With a client area of 800 by 600 the strip takes rows 576 to 599 and the views get the 576
  // rows above.
  CRect strip(client.left, client.bottom - CTabStyle::kStripHeight, client.right, client.bottom);
  MoveWindow(&strip, TRUE);
  const CRect views(client.left, client.top, client.right, client.bottom - CTabStyle::kStripHeight);
  // Hidden views are sized as well, so a tab change needs no new layout.
  for (const auto& item : m_tabs) {
    if (!item->view || !item->view->GetSafeHwnd()) continue;
    item->view->MoveWindow(&views, TRUE);
    item->view->SetWindowPos(&wndTop, views.left, views.top, views.Width(), views.Height(), SWP_FRAMECHANGED);
  }
  m_inLayout = FALSE;
  return 0;
}

// Sizes nothing itself and claims no room in the sender's layout data; the posted message does the
// work.
LRESULT CTabWnd::OnSizeParent(WPARAM, LPARAM) {
  if (!m_inLayout) PostMessage(qiv::kLayoutTabs);
  return 0;
}

// ---------------------------------------------------------------------------
// Painting

BOOL CTabWnd::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  FillRect(dc->GetSafeHdc(), &client, m_style.faceBrush);
  // TRUE tells Windows that the background is done.
  return TRUE;
}

void CTabWnd::OnPaint() {
  CPaintDC paint(this);
  const HDC dc = paint.GetSafeHdc();
  CRect client;
  GetClientRect(&client);
  // From here on the strip is in client coordinates, which PaintTab needs to draw the top line out
  // to both edges.
  m_style.strip = client;
  const int width = client.Width();
  const int height = client.Height();
  // The 3-D frame: shadow above and left, face below and right.
  HPEN facePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  Path(dc, m_style.shadowPen, {{0, height - 1}, {0, 1}, {width - 1, 1}});
  Path(dc, facePen, {{width - 1, 1}, {width - 1, height - 1}, {0, height - 1}});
  DeleteObject(facePen);

  // The former objects are kept because PaintTab selects a font for each tab and does not put the
  // old one back.
  HGDIOBJ oldFont = SelectObject(dc, m_style.normalFont);
  HGDIOBJ oldBrush = SelectObject(dc, m_style.faceBrush);
  HGDIOBJ oldPen = SelectObject(dc, m_style.blackPen);
  int x = 0;
  for (int i = 0; i < GetTabCount(); ++i) {
    CTabItem& item = *m_tabs[static_cast<std::size_t>(i)];
    item.rect.left = x;
    x += PaintTab(dc, item, x, i == m_selected);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
}

int CTabWnd::PaintTab(HDC dc, CTabItem& item, int x, bool selected) {
  const int height = selected ? CTabStyle::kSelectedHeight : CTabStyle::kNormalHeight;
  // The selected font is larger, so a tab's width depends on the selection and the tabs to its
  // right shift when it changes. The font must be chosen before the title is measured.
  SelectObject(dc, selected ? m_style.selectedFont : m_style.normalFont);
  const int length = static_cast<int>(std::strlen(item.title));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, item.title, length, &extent);

  CRect rect;
  rect.left = x + CTabStyle::kMarginLeft;
  rect.top = 0;
  rect.right = rect.left + extent.cx + CTabStyle::kExtraWidth;
  // Rounded down to an even number: 24 stays 24 for the selected tab, 23 becomes 22 for the
  // others.
  rect.bottom = 2 * (height / 2);
  item.rect = rect;

  int bottom = rect.bottom;
  if (selected) {
    CRect fill(rect.left + 1, 0, rect.right, CTabStyle::kStripHeight);
    FillRect(dc, &fill, m_style.faceBrush);
    // The stored rectangle still ends at 24, but the outline uses 23, so its lowest line falls on
    // the last of the strip's rows 0 to 23.
    bottom = 23;
  } else {
    // Starts at row 2 to spare the shadow line that OnPaint drew along row 1; the selected tab's
    // fill starts at row 0 and covers that line.
    CRect fill(rect.left, 2, rect.right, rect.bottom);
    FillRect(dc, &fill, m_style.faceBrush);
  }
  const int left = rect.left;
  const int right = rect.right;
  const int top = rect.top;
  Line(dc, m_style.highlightPen, left, 1, left, bottom - 1);
  Path(dc, m_style.shadowPen,
       {{left + 1, bottom - 2}, {left + 1, bottom - 1}, {right - 2, bottom - 1}, {right - 2, bottom - 2},
        {right - 1, bottom - 2}, {right - 1, top}});
  // The lower right corner is cut off: with left 4, right 122 and bottom 22 the line runs through
  // (6, 22), (120, 22), (122, 20) and (122, 0).
  Path(dc, m_style.blackPen, {{left + 2, bottom}, {right - 2, bottom}, {right, bottom - 2}, {right, top}});
  if (selected) {
    // Open towards the view above: the strip's top line stops at the tab.
    Line(dc, m_style.blackPen, m_style.strip.left - 1, top, left, top);
    Line(dc, m_style.blackPen, right, top, m_style.strip.right, top);
  }

  // A third of the spare height goes above the text, so it sits a little high: a text 8 pixels
  // high in a tab of 23 starts at 5. The icon shares this y.
  const int y = CTabStyle::kTextTop + (height - extent.cy) / 3;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int indent = left + CTabStyle::kContentIndent;
  const bool icon = item.hasIcon && item.icon;
  if (item.enabled) {
    if (icon) DrawIconEx(dc, indent, y, item.icon, CTabStyle::kIconSize, CTabStyle::kIconSize, 0, nullptr, DI_NORMAL);
    // 36 is the indent of 16, the icon's 16 and a gap of 4.
    const int textX = icon ? left + 36 : indent;
    TextOutA(dc, textX, y, item.title, length);
  } else if (!selected) {
    // Embossed: a light copy one pixel right and down, the grey text above.
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    if (icon && item.disabledIcon) {
      DrawIconEx(dc, indent, y, item.disabledIcon, CTabStyle::kIconSize, CTabStyle::kIconSize, 0, nullptr, DI_NORMAL);
    }
    // `icon` speaks of the normal icon, so its room is kept even when no disabled icon is loaded.
    const int textX = icon ? left + 36 : indent;
    TextOutA(dc, textX + 1, y + 1, item.title, length);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TextOutA(dc, textX, y, item.title, length);
    SetTextColor(dc, oldColor);
  } else if (icon) {
    // A selected tab can be disabled, since SetTabEnabled does not move the selection; it gets no
    // embossed text.
    if (item.disabledIcon) {
      DrawIconEx(dc, indent, y, item.disabledIcon, CTabStyle::kIconSize, CTabStyle::kIconSize, 0, nullptr, DI_NORMAL);
    }
    TextOutA(dc, left + 36, y, item.title, length);
  } else {
    const COLORREF oldColor = SetTextColor(dc, RGB(128, 128, 128));
    TextOutA(dc, indent, y, item.title, length);
    SetTextColor(dc, oldColor);
  }
  SetBkMode(dc, oldMode);
  // The first tab with a title 50 pixels wide has left 4 and right 4 + 50 + 68 = 122. It returns
  // 119, so the next tab starts at 119 + 4 = 123, one pixel further on.
  return right - left + 1;
}

// ---------------------------------------------------------------------------
// Clicks and tab changes

void CTabWnd::OnLButtonUp(UINT flags, CPoint point) {
  for (int i = 0; i < GetTabCount(); ++i) {
    // Before the first paint the rectangles are empty and no click hits a tab.
    if (m_tabs[static_cast<std::size_t>(i)]->rect.PtInRect(point)) {
      SwitchTab(i);
      break;
    }
  }
  CWnd::OnLButtonUp(flags, point);
}

// Enabled and shown before the focus is set, because a disabled window cannot take the keyboard
// focus. Only a CView can become the frame's active view; other windows just get the focus.
void CTabWnd::ShowAndActivate(CWnd* view) {
  if (!view) return;
  view->EnableWindow(TRUE);
  view->ShowWindow(SW_SHOW);
  if (auto* asView = dynamic_cast<CView*>(view)) {
    if (CFrameWnd* owner = view->GetParentFrame()) owner->SetActiveView(asView);
  }
  view->SetFocus();
}

BOOL CTabWnd::SelectTab(int index) {
  if (m_tabs.empty()) return FALSE;
  CTabItem* item = Item(index);
  // A disabled tab is refused silently here, whereas SwitchTab has its view explain why.
  if (!item || !item->enabled || !item->view) return FALSE;
  CWnd* view = item->view;
  view->EnableWindow(TRUE);
  view->ShowWindow(SW_SHOW);
  view->SetFocus();
  for (const auto& other : m_tabs) {
    if (other.get() == item || !other->view) continue;
    other->view->EnableWindow(FALSE);
    other->view->ShowWindow(SW_HIDE);
    // Each view that was hidden learns which one took its place.
    other->view->SendMessage(qiv::kOtherViewShown, 0, reinterpret_cast<LPARAM>(view));
  }
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->GetActiveFrame()) {
    COcxView* image = frame->ImageView();
    // Blinking stops when another view is shown and, on return to the image, resumes as the
    // feature view has it set.
    if (image && view != image) image->SetLutBlinking(FALSE);
    if (image && view == image && frame->FeatureView()) image->SetLutBlinking(frame->FeatureView()->IsLutBlinking());
    if (auto* asView = dynamic_cast<CView*>(view)) {
      if (CFrameWnd* owner = view->GetParentFrame()) owner->SetActiveView(asView);
    }
  }
  return TRUE;
}

// SwitchTab runs its leave checks before it shows the new view, so there is nothing to hide here,
// only the previous view to bring back.
void CTabWnd::Restore(int previous) {
  if (CTabItem* item = Item(previous)) {
    if (item->view) {
      item->view->EnableWindow(TRUE);
      item->view->ShowWindow(SW_SHOW);
    }
  }
  m_selected = previous;
  Redraw();
}

// Gives FALSE on every path, which becomes SwitchTab's result. A tab that belongs to none of the
// three views is refused without a notice.
BOOL CTabWnd::RefuseDisabled(int index) {
  CMainFrame* frame = QivMainFrame();
  if (!frame) return FALSE;
  COcxHistogram* feature = frame->FeatureView();
  COcxView* image = frame->ImageView();
  COcxScan* scan = frame->ScanView();
  if (feature && index == feature->TabIndex()) {
    if (!image || !image->IsCreated()) return FALSE;
    // Stays the reason when an image is open, can have a LUT and has it ready, yet the tab is
    // disabled.
    FeatureMessage reason = kFeatureScanPending;
    if (!image->IsImageOpen() || !image->CanCreateLut()) {
      reason = kFeatureNoRgbImage;
    } else if (!image->IsLutReady()) {
      reason = kFeatureImageModified;
    }
    feature->ShowFeatureMessage(reason);
  } else if (image && index == image->TabIndex()) {
    image->ShowDisabledNotice(qiv::kRefusedViewTab);
  } else if (scan && index == scan->TabIndex()) {
    scan->ShowDisabledNotice(qiv::kRefusedScanTab);
  }
  return FALSE;
}

BOOL CTabWnd::LeaveImage(COcxView* image, int previous) {
  // The question is put only for a modified image, and any answer but Cancel lets the change go
  // on.
  if (image->IsModified() && image->QuerySave(kSaveAsk) == kSaveCancel) {
    Restore(previous);
    image->ShowOwnTab(kOwnTabShow);
    return FALSE;
  }
  image->SetToolMode(kToolNone, FALSE);
  Redraw();
  return TRUE;
}

// Like the other two leave checks, goes by the active control rather than by `previous`; without
// an application object nothing is asked. The main frame must exist, which SwitchTab has tested.
// Unlike LeaveForView, this does not close the LUT.
BOOL CTabWnd::LeaveForScan(int previous) {
  CMainFrame* frame = QivMainFrame();
  CQivApp* app = QivApp();
  const qiv::ControlId active = app ? app->ActiveControlId() : qiv::kNoControl;
  COcxHistogram* feature = frame->FeatureView();
  COcxView* image = frame->ImageView();
  if (active == qiv::kFeatureTab && feature && feature->IsLutModified(kLutControlOption)) {
    if (feature->PromptSaveLut(kLutPromptAsk) == kLutPromptCancel) {
      Restore(previous);
      if (image) image->OnLutMainView();
      return FALSE;
    }
  }
  if (active == qiv::kViewerControl && image) return LeaveImage(image, previous);
  return TRUE;
}

BOOL CTabWnd::LeaveForView(int previous) {
  CMainFrame* frame = QivMainFrame();
  CQivApp* app = QivApp();
  const qiv::ControlId active = app ? app->ActiveControlId() : qiv::kNoControl;
  COcxHistogram* feature = frame->FeatureView();
  if (active == qiv::kFeatureTab && feature) {
    if (feature->IsLutModified(kLutControlOption) && feature->PromptSaveLut(kLutPromptAsk) == kLutPromptCancel) {
      Restore(previous);
      return FALSE;
    }
    // Editing ends and the LUT closes only after the save question, so Cancel leaves both as they
    // were.
    feature->SetEditMode(kToolNone, FALSE);
    feature->CloseLut(kLutFromTabStrip);
    Redraw();
  }
  if (active == qiv::kScanControl) Redraw();
  return TRUE;
}

BOOL CTabWnd::LeaveForFeature(int previous) {
  CQivApp* app = QivApp();
  const qiv::ControlId active = app ? app->ActiveControlId() : qiv::kNoControl;
  COcxView* image = QivMainFrame()->ImageView();
  if (active == qiv::kViewerControl && image) return LeaveImage(image, previous);
  return TRUE;
}

BOOL CTabWnd::SwitchTab(int index) {
  if (index == m_selected) return FALSE;
  // An index that names no tab changes nothing; the switch is not refused.
  CTabItem* item = Item(index);
  if (!item) return TRUE;
  if (!item->enabled) return RefuseDisabled(index);

  // Going from tab 2 to tab 0 makes previous 2 and m_selected 0. If the operator cancels,
  // Restore(2) sets m_selected to 2 again and shows that view, which the loop below has hidden.
  const int previous = m_selected;
  m_selected = index;
  Redraw();
  for (const auto& other : m_tabs) {
    if (other.get() == item || !other->view) continue;
    other->view->EnableWindow(FALSE);
    other->view->ShowWindow(SW_HIDE);
  }

  CMainFrame* frame = QivMainFrame();
  if (!frame) {
    // Without a main frame there are no views to consult, so the tab is shown with no save
    // question.
    ShowAndActivate(item->view);
    return TRUE;
  }
  COcxCalib* calib = frame->CalibView();
  COcxScan* scan = frame->ScanView();
  COcxView* image = frame->ImageView();
  COcxHistogram* feature = frame->FeatureView();
  bool handled = false;
  if (scan && index == scan->TabIndex()) {
    if (!LeaveForScan(previous)) return FALSE;
    Redraw();
    scan->EnableWindow(TRUE);
    scan->SetFocus();
    frame->ShowToolbarsFor(qiv::kScanControl);
  } else if (image && index == image->TabIndex()) {
    if (!LeaveForView(previous)) return FALSE;
    image->SetToolMode(kToolNone, FALSE);
    frame->ShowToolbarsFor(qiv::kViewerControl);
  } else if (feature && index == feature->TabIndex()) {
    if (!LeaveForFeature(previous)) return FALSE;
    if (image) image->SetToolMode(kToolNone, FALSE);
    frame->ShowToolbarsFor(qiv::kHistogramControl);
    switch (const FeatureDisplayKind kind = feature->DisplayKind()) {
      case kDisplaySubView1:
      case kDisplaySubView2:
      case kDisplaySubView3:
        feature->ShowSubView(kind - kDisplayMainView);
        // This display appears in the image view, so `handled` makes the end of the method show
        // that window instead of the tab's own. Without an image view the tab's own view is shown.
        handled = image != nullptr;
        break;
      case kDisplayHistogram:
      case kDisplayColorWheel:
      case kDisplayReserved:
        feature->ShowHistogram();
        break;
      default:
        if (image) image->OnLutMainView();
        handled = image != nullptr;
        break;
    }
  } else if (calib && index == calib->TabIndex()) {
    frame->ShowToolbarsFor(qiv::kCalibrationControl);
  }

  if (!handled) {
    ShowAndActivate(item->view);
  } else if (image) {
    // The loop above disabled and hid the image view, because it belongs to another tab.
    image->EnableWindow(TRUE);
    image->ShowWindow(SW_SHOW);
    image->SetFocus();
  }
  return TRUE;
}
