// The scan window function's selection over the previews: the selection
// tracker the operator spans a rectangle with, the rectangle handed to the
// three preview windows in paper coordinates, and the frame that shows the
// scroll window's visible area in the current side window.
#include <algorithm>
#include <cmath>

#include "scan_ctrl.h"
#include "scan_view.h"
#include "scan_view_set.h"
#include "selection_wnd.h"

namespace {

// Centimetres per inch: the selection's smallest side is one centimetre at
// the scan's resolution.
constexpr double kCentimetresPerInch = 0.39370078740157477;

}  // namespace

void CScanCtrl::StartSelectionTracker() {
  DestroySelectionTracker();
  if (!GetSafeHwnd() || !m_pViews) return;
  m_pTracker = std::make_unique<CSelectionWnd>(this);
  for (int id : m_previewIds)
    if (CScanView* view = m_pViews->View(id)) m_pTracker->AddTarget(view);
  m_pTracker->SetNotify(this, kSelectionMade, kSelectionRemoved);
  m_pTracker->Start(nullptr);
}

void CScanCtrl::DestroySelectionTracker() { m_pTracker.reset(); }

LRESULT CScanCtrl::OnSelectionMade() {
  if (!m_pTracker || !m_pViews) return 0;
  CRect rect;
  CWnd* target = nullptr;
  if (!m_pTracker->GetSelection(&rect, &target) || !target) return 0;
  CScanView* view = nullptr;
  for (int id : m_previewIds) {
    CScanView* candidate = m_pViews->View(id);
    if (candidate && candidate->m_hWnd == target->m_hWnd) view = candidate;
  }
  // A rectangle in a window that is none of the previews changes nothing.
  if (!view) return 0;
  RECT paper{};
  view->PointToPaper(rect.left, rect.top, reinterpret_cast<int*>(&paper.left), reinterpret_cast<int*>(&paper.top));
  view->PointToPaper(rect.right, rect.bottom, reinterpret_cast<int*>(&paper.right),
                     reinterpret_cast<int*>(&paper.bottom));
  const int minimum = static_cast<int>(std::lround(m_record.GetResolution() * kCentimetresPerInch));
  const int current = m_pViews->CurrentIndex();
  for (int id : m_previewIds)
    if (m_pViews->SetCurrent(id)) m_pViews->CreateCurrentTracker(paper, minimum, minimum);
  m_pViews->SetCurrent(current);
  DestroySelectionTracker();
  return 0;
}

LRESULT CScanCtrl::OnSelectionRemoved() {
  CScanMachine::SetScanWindow(0);
  DestroySelectionTracker();
  if (m_pViews) m_pViews->DeleteTrackerAll();
  return 0;
}

LRESULT CScanCtrl::OnScrollWindowMoved() {
  if (!m_pViews) return 0;
  CScanView* scroll = m_pViews->View(m_previewIds[kScrollWindow]);
  CScanView* side = m_pViews->View(m_previewIds[m_lengthUnknown ? kSecondSide : kFirstSide]);
  if (!scroll || !side || !scroll->m_hWnd) return 0;
  CRect client;
  scroll->GetClientRect(&client);
  CRect paper;
  scroll->PointToPaper(client.left, client.top, reinterpret_cast<int*>(&paper.left), reinterpret_cast<int*>(&paper.top));
  scroll->PointToPaper(client.right, client.bottom, reinterpret_cast<int*>(&paper.right),
                       reinterpret_cast<int*>(&paper.bottom));
  // Above the paper's top the area moves down onto the paper; on a page of
  // known length it moves up to end at the page's bottom, not above its top.
  if (paper.top < 0) paper.OffsetRect(0, -paper.top);
  const int length = side->PaperLength();
  if (!m_lengthUnknown && length > 0 && paper.bottom > length)
    paper.OffsetRect(0, -std::min<LONG>(paper.bottom - length, paper.top));
  side->PlaceFrame(paper);
  return 0;
}
