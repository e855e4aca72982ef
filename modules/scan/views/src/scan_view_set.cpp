/*
 * Keeps an ordered list of scan views, which it owns, together with the index of the current one,
 * and passes requests on to them. The three creation methods build a view, create its window and
 * hand it to Append, which also makes it current. Requests then go either to the current view,
 * found through View and its range check, or to the whole list in order of creation. Without a
 * current view the single-view calls do nothing and tell the caller so by their result. Scan lines
 * take the narrowest path: a view must be active and not suspended to receive them.
 */
#include "scan_view_set.h"

#include "live_scan_view.h"
#include "paper_preview.h"
#include "plain_preview.h"
#include "rastra_imagedata.h"

namespace {

constexpr std::size_t kInitialRoom = 5;
constexpr int kInitialPaperSide = 10;

}  // namespace

// Translates a scanner data type into the format the views are given. Both colour orders share one
// format, and so do 256-colour palette and grey data, so the result cannot be turned back into the
// data type. 0 means there is no matching format, which SetFormatByDataType takes as a refusal.
int EngineFormatForDataType(int dataType) {
  switch (dataType) {
    case CI_DT_RUNLENGTH: return PVF_RLC;
    case CI_DT_PACKED: return PVF_BIT;
    case CI_DT_RGB:
    case CI_DT_BGR: return PVF_RGB;
    case CI_DT_PAL16_RGB: return PVF_NIBBLE;
    case CI_DT_PAL256_RGB:
    case CI_DT_GREY: return PVF_BYTE;
    default: return 0;
  }
}

// The reserve only spares early reallocations; it is no limit, and a sixth view makes the vector
// grow.
CScanViewSet::CScanViewSet() { m_views.reserve(kInitialRoom); }

// Views go in reverse order of creation. Each window is destroyed while its object is still
// complete, before any destructor has begun, and then the object is deleted, so pointers handed
// out by View end their life here.
CScanViewSet::~CScanViewSet() {
  for (auto it = m_views.rbegin(); it != m_views.rend(); ++it) {
    CScanView* view = *it;
    view->DestroyWindow();
    delete view;
  }
  m_views.clear();
  m_current = -1;
}

// Takes over the view, which the destructor later deletes; the pointer must not be null. The new
// view becomes the current one, whichever was current before: a third view makes Count() 3, so its
// index, 2, is stored and returned. The small starting paper size holds until one of the paper
// size calls replaces it.
int CScanViewSet::Append(CScanView* view) {
  view->SetPaperSize(kInitialPaperSide, kInitialPaperSide);
  m_views.push_back(view);
  m_current = Count() - 1;
  return m_current;
}

int CScanViewSet::CreateLiveScanView(CWnd* parent, LPCSTR className, int x, int y, int width, int height) {
  auto* view = new CLiveScanView(this);
  view->CreateEx(WS_EX_CLIENTEDGE, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                 x, y, width, height, parent ? parent->m_hWnd : nullptr, nullptr);
  return Append(view);
}

int CScanViewSet::CreatePaperPreview(CWnd* parent, LPCSTR className, int x, int y, int width, int height) {
  auto* view = new CPaperPreview(this);
  view->CreateInParent(parent, className, x, y, width, height, 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
  return Append(view);
}

int CScanViewSet::CreatePlainPreview(CWnd* parent, LPCSTR className, int x, int y, int width, int height) {
  auto* view = new CPlainPreview(this);
  view->CreateEx(WS_EX_CLIENTEDGE, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                 parent ? parent->m_hWnd : nullptr, nullptr);
  return Append(view);
}

// The one place where an index is checked. An m_current of -1 fails the test like any other bad
// index, so Current() gives null for an empty set and callers need only a null check.
CScanView* CScanViewSet::View(int index) const {
  return index >= 0 && index < Count() ? m_views[static_cast<std::size_t>(index)] : nullptr;
}

CScanView* CScanViewSet::Current() const { return View(m_current); }

// A refused index leaves the current view as it was.
int CScanViewSet::SetCurrent(int index) {
  if (!View(index)) return 0;
  m_current = index;
  return 1;
}

CWnd* CScanViewSet::CurrentWindow() const { return Current(); }

int CScanViewSet::MoveCurrent(const RECT& rect) {
  CScanView* v = Current();
  if (!v) return 0;
  v->MoveTo(rect);
  return 1;
}

// When there is no current view the result is 0 and the caller's rectangle is left untouched.
int CScanViewSet::GetCurrentClientRect(RECT* rect) const {
  CScanView* v = Current();
  if (!v) return 0;
  v->GetClientRect(rect);
  return 1;
}

int CScanViewSet::SetCurrentActive(int active) {
  CScanView* v = Current();
  if (!v) return 0;
  v->SetActive(active);
  return 1;
}

int CScanViewSet::SetAllActive(int active) {
  for (CScanView* v : m_views) v->SetActive(active);
  return Count();
}

// Hiding also makes the view inactive, and InsertLine skips inactive views, so a hidden view takes
// no lines until it is activated again, by ShowCurrent for instance.
int CScanViewSet::HideCurrent() {
  CScanView* v = Current();
  if (!v) return 0;
  v->Show(SW_HIDE);
  v->SetActive(0);
  return 1;
}

int CScanViewSet::ShowCurrent() {
  CScanView* v = Current();
  if (!v) return 0;
  v->Show(SW_SHOW);
  v->SetActive(1);
  return 1;
}

int CScanViewSet::SuspendAll(int suspended) {
  for (CScanView* v : m_views) v->SetSuspended(suspended);
  return Count();
}

// The set does not keep the owner itself. A view appended later is not given it, and a call on an
// empty set has no effect and returns 0.
int CScanViewSet::SetOwner(HWND owner) {
  if (!owner) return 0;
  for (CScanView* v : m_views) v->SetOwner(owner);
  return Count() > 0;
}

// Both conditions are tested for each view at each line, so suspending or hiding a view takes
// effect from the next line on. A skipped view contributes 0 to the combined result.
int CScanViewSet::InsertLine(int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                             const std::uint8_t* blue) {
  return OrOverViews([&](CScanView& v) {
    return v.IsActive() && !v.IsSuspended() ? v.InsertLine(width, distance, red, green, blue) : 0;
  });
}

int CScanViewSet::ResetAll(int keepOffset) {
  return OrOverViews([&](CScanView& v) { return v.Reset(keepOffset); });
}

int CScanViewSet::SetPaperSizeAll(int width, int length) {
  return OrOverViews([&](CScanView& v) { return v.SetPaperSize(width, length); });
}

// Each view keeps its own length, so views with different lengths stay different after the common
// width is set.
int CScanViewSet::SetPaperWidthAll(int width) {
  return OrOverViews([&](CScanView& v) { return v.SetPaperSize(width, v.PaperLength()); });
}

int CScanViewSet::GetCurrentPaperSize(int* width, int* length) const {
  CScanView* v = Current();
  if (!v) return 0;
  *width = v->PaperWidth();
  *length = v->PaperLength();
  return 1;
}

// An unknown type is turned away before anything changes. A known one is remembered first and then
// passed on, so m_formatDataType is updated even when the set holds no views.
int CScanViewSet::SetFormatByDataType(int dataType) {
  const int format = EngineFormatForDataType(dataType);
  if (format == 0) return 0;
  m_formatDataType = dataType;
  return OrOverViews([&](CScanView& v) { return v.SetFormat(format); });
}

int CScanViewSet::SetPaletteAll(int count, int step, const std::uint8_t* red, const std::uint8_t* green,
                                const std::uint8_t* blue) {
  return OrOverViews([&](CScanView& v) { return v.SetPalette(count, step, red, green, blue); });
}

int CScanViewSet::SetDirectionAll(int direction) {
  return OrOverViews([&](CScanView& v) { return v.SetDirection(direction); });
}

int CScanViewSet::SetLinePosAll(int line) {
  return OrOverViews([&](CScanView& v) { return v.SetLinePos(line); });
}

void CScanViewSet::MoveToTopAll() {
  for (CScanView* v : m_views) v->MoveToTop();
}

int CScanViewSet::MoveCurrentToTop() {
  CScanView* v = Current();
  return v ? v->MoveToTop() : 0;
}

int CScanViewSet::GetCurrentPaperLineNo() {
  CScanView* v = Current();
  return v ? v->GetCurPaperLineNo() : 0;
}

// Here the results are not combined: the caller gets what the last view in the list returned, or 0
// for an empty set.
int CScanViewSet::SetXOffsetAll(int x) {
  int result = 0;
  for (CScanView* v : m_views) result = v->SetXOffset(x);
  return result;
}

int CScanViewSet::PointToPaperCurrent(int x, int y, int* px, int* py) {
  CScanView* v = Current();
  return v ? v->PointToPaper(x, y, px, py) : 0;
}

void CScanViewSet::DefaultBackgroundAll() {
  for (CScanView* v : m_views) v->SetDefaultBackground();
}

void CScanViewSet::OnScanStartedAll() {
  for (CScanView* v : m_views) v->OnScanStarted();
}

void CScanViewSet::OnScanStoppedAll() {
  for (CScanView* v : m_views) v->OnScanStopped();
}

int CScanViewSet::EnableScrollBarsAll(int vertical, int horizontal) {
  for (CScanView* v : m_views) v->EnableScrollBars(vertical, horizontal);
  return Count();
}

int CScanViewSet::PlaceCurrentFrame(const RECT& paper) {
  CScanView* v = Current();
  if (!v) return 0;
  v->PlaceFrame(paper);
  return 1;
}

int CScanViewSet::SetFrameMovableAll(int movable) {
  for (CScanView* v : m_views) v->SetFrameMovable(movable);
  return Count();
}

int CScanViewSet::ShowFrameAll(int show) {
  for (CScanView* v : m_views) v->ShowFrame(show);
  return Count();
}

int CScanViewSet::SetFrameStillAll(int still) {
  for (CScanView* v : m_views) v->SetFrameStill(still);
  return Count();
}

int CScanViewSet::CreateAlignmentLineAll(int px1, int py1, int px2, int py2) {
  return OrOverViews([&](CScanView& v) { return v.CreateAlignmentLine(px1, py1, px2, py2); });
}

int CScanViewSet::DestroyAlignmentLineAll() {
  for (CScanView* v : m_views) v->DestroyAlignmentLine();
  return Count();
}

// A missing current view gives -1 here, not the 0 of the neighbouring methods, so callers must
// compare with 1 or test the sign; a plain truth test would take the failure for success.
int CScanViewSet::CreateCurrentTracker(const RECT& paper, int minWidth, int minHeight) {
  CScanView* v = Current();
  if (!v) return -1;
  v->CreateTracker(paper, minWidth, minHeight);
  return 1;
}

// Views without a tracker are passed over and none is created for them. With three views of which
// one has a tracker, the result is 1.
int CScanViewSet::SetTrackerRectAll(const RECT& paper) {
  int count = 0;
  for (CScanView* v : m_views) {
    if (!v->Tracker()) continue;
    v->SetTrackerRect(paper);
    ++count;
  }
  return count;
}

int CScanViewSet::GetCurrentTrackerRect(RECT* paper) {
  CScanView* v = Current();
  return v ? v->GetTrackerRect(paper) : 0;
}

int CScanViewSet::DeleteTrackerAll() {
  for (CScanView* v : m_views) v->DeleteTracker();
  return Count();
}
