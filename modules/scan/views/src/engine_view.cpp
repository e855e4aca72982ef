/*
 * Drives an engine object through methods looked up by name once in the constructor, and shows its
 * output in the view's window. After construction the wrappers call the engine under m_mutex and
 * return 0 when there is no object. Lines enter through InsertLine, on the window's thread or
 * another one. The engine reports scrolling and repainting back through EngineCallback, which
 * leads to immediate work on the window's thread and to deferred work elsewhere.
 */
#include "engine_view.h"

#include "pf/gdi.h"

CEngineView::CEngineView(CScanViewSet* viewSet, int kind) : CScanView(viewSet), m_kind(kind) {
  const std::int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const std::int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const OCPARAM user = reinterpret_cast<OCPARAM>(this);
  // A preview takes the callback at creation, while a live scan object is given it in a separate
  // call, which needs a valid handle.
  if (kind == kEngineViewPreview) {
    OCHANDLE cls = ocInitPreViewClass();
    m_handle = ocMethodAs<OcPreviewCreateFn>(cls, "mCreate")(cls, &EngineCallback, user, screenWidth, screenHeight);
  } else if (kind == kEngineViewLiveScan) {
    OCHANDLE cls = ocInitScanViewClass();
    m_handle = ocMethodAs<OcScanViewCreateFn>(cls, "mCreate")(cls, kLiveScanRollMode, screenWidth, screenHeight);
    if (m_handle) ocMethodAs<OcScanViewSetNotifierFn>(m_handle, "mSetNotifier")(m_handle, &EngineCallback, user);
  }
  // Without an object the method table stays unfilled; the wrappers therefore test m_handle before
  // they use a pointer from it.
  if (!m_handle) return;
  m_methods.setXOffset = ocMethodAs<OcPvIntFn>(m_handle, "mSetXOffset");
  m_methods.direction = ocMethodAs<OcPvIntFn>(m_handle, "mDirection");
  m_methods.expose = ocMethodAs<OcPvExposeFn>(m_handle, "mExpose");
  m_methods.setWindow = ocMethodAs<OcPvSizeFn>(m_handle, "mSetWindow");
  m_methods.insert = ocMethodAs<OcPvInsertFn>(m_handle, "mInsert");
  m_methods.reset = ocMethodAs<OcPvValueFn>(m_handle, "mReset");
  m_methods.setFormat = ocMethodAs<OcPvIntFn>(m_handle, "mSetFormat");
  m_methods.setPalette = ocMethodAs<OcPvSetPaletteFn>(m_handle, "mSetPalette");
  m_methods.pointToPaper = ocMethodAs<OcPvMapFn>(m_handle, "mPointToPaper");
  m_methods.paperToPoint = ocMethodAs<OcPvMapFn>(m_handle, "mPaperToPoint");
  m_methods.setLinePos = ocMethodAs<OcPvIntFn>(m_handle, "mSetLinePos");
  m_methods.getCurPaperLineNo = ocMethodAs<OcPvValueFn>(m_handle, "mGetCurPaperLineNo");
  m_methods.moveToTop = ocMethodAs<OcPvValueFn>(m_handle, "mMoveToTop");
  m_methods.setBackground = ocMethodAs<OcPvSetBackgroundFn>(m_handle, "mSetBackground");
  m_methods.setPaperSize = ocMethodAs<OcPvSizeFn>(m_handle, "mSetPaperSize");
  // This goes through the method table, so it has to come after the lookups above.
  SetDefaultBackground();
  m_methods.reset(m_handle);
}

CEngineView::~CEngineView() {
  // Waits for an engine call in progress on another thread before the object is destroyed.
  std::lock_guard lock(m_mutex);
  if (m_handle) ocDestroy(m_handle);
  m_handle = nullptr;
}

void CEngineView::SetDefaultBackground() {
  const COLORREF c = GetSysColor(COLOR_APPWORKSPACE);
  const std::uint8_t red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
  SetPalette(1, 3, &red, &green, &blue);
  std::lock_guard lock(m_mutex);
  if (m_handle) m_methods.setBackground(m_handle, red, green, blue);
}

void CEngineView::ForgetStripExpose() {
  std::lock_guard lock(m_mutex);
  // InsertLine caches the strip's expose method from the first strip it draws; clearing it makes
  // the next drawn strip look it up again.
  m_stripExpose = nullptr;
}

int CEngineView::MoveToTop() {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.moveToTop(m_handle) : 0;
}

int CEngineView::GetCurPaperLineNo() {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.getCurPaperLineNo(m_handle) : 0;
}

int CEngineView::SetLinePos(int line) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.setLinePos(m_handle, line) : 0;
}

int CEngineView::PointToPaper(int x, int y, int* px, int* py) {
  std::lock_guard lock(m_mutex);
  // Without an engine object px and py are not written, so callers should initialise them.
  return m_handle ? m_methods.pointToPaper(m_handle, x, y, px, py) : 0;
}

int CEngineView::PaperToPoint(int px, int py, int* x, int* y) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.paperToPoint(m_handle, px, py, x, y) : 0;
}

int CEngineView::SetPalette(int count, int step, const std::uint8_t* red, const std::uint8_t* green,
                            const std::uint8_t* blue) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.setPalette(m_handle, count, step, red, green, blue) : 0;
}

int CEngineView::SetFormat(int format) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.setFormat(m_handle, format) : 0;
}

int CEngineView::SetDirection(int direction) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.direction(m_handle, direction) : 0;
}

int CEngineView::Reset(int keepOffset) {
  std::lock_guard lock(m_mutex);
  // This only queues a paint. Expose needs the lock held here, so the drawing waits until the
  // engine has been reset.
  if (m_hWnd) Invalidate(TRUE);
  ResetLineCount();
  return m_handle ? m_methods.reset(m_handle) : 0;
}

int CEngineView::Expose(HDC dc) {
  // Only the clipped part is requested, as origin and size: a box from (10, 20) to (110, 50)
  // becomes 10, 20, 100, 30.
  RECT box{};
  ::GetClipBox(dc, &box);
  std::lock_guard lock(m_mutex);
  if (!m_handle) return 0;
  return m_methods.expose(m_handle, dc, box.left, box.top, box.right - box.left, box.bottom - box.top);
}

int CEngineView::SetWindowSize(int width, int height) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.setWindow(m_handle, width, height) : 0;
}

int CEngineView::SetEngineXOffset(int x) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.setXOffset(m_handle, x) : 0;
}

int CEngineView::SetEnginePaperSize(int width, int length) {
  std::lock_guard lock(m_mutex);
  return m_handle ? m_methods.setPaperSize(m_handle, width, length) : 0;
}

int CEngineView::InsertLine(int width, int distance, const std::uint8_t* red, const std::uint8_t* green,
                            const std::uint8_t* blue) {
  // The lock is held to the end, also while OnLineInserted calls GetCurPaperLineNo, which locks
  // again; m_mutex must therefore allow re-entry by the same thread.
  std::lock_guard lock(m_mutex);
  if (!m_handle) return 0;
  std::int32_t y = 0;
  OCHANDLE strip = m_methods.insert(m_handle, &y, width, distance, red, green, blue);
  // Done before the strip is checked, so an insertion that yields no strip still updates the line
  // count and the overlays.
  OnLineInserted(y, width, distance, red, green, blue);
  if (!strip) return 0;
  // A live scan object's strip is its line of one row, which it also keeps
  // in the page its expose draws: off the window's thread the row is left to
  // the window's next paint, the rows of many lines gathered into one
  // invalidation, instead of being drawn line by line.
  if (m_kind == kEngineViewLiveScan && !OnWindowThread()) {
    if (!m_hWnd) return 0;
    // The range excludes its bottom: a line at row 40 is deferred as 40 to 41.
    DeferRowsToPaint(y, y + 1);
    return 1;
  }
  // A preview's strip is new and ours to destroy; a live scan object's strip
  // stays its own until its next insertion, which this lock keeps away.
  if (!m_stripExpose) m_stripExpose = ocMethodAs<OcBmExposeFn>(strip, "mExpose");
  int result = 0;
  if (m_hWnd) {
    HDC dc = ::GetDC(m_hWnd);
    result = m_stripExpose(strip, dc, 0, y);
    ::ReleaseDC(m_hWnd, dc);
  }
  // Outside the window test, so that a preview's strip is released even when there was no window
  // to draw it in.
  if (m_kind == kEngineViewPreview) ocDestroy(strip);
  return result;
}

std::int32_t CEngineView::EngineCallback(OCHANDLE object, std::uint32_t code, std::int32_t value, OCPARAM user) {
  auto* view = reinterpret_cast<CEngineView*>(user);
  // The user value is the view pointer handed over in the constructor. Notifications that arrive
  // before the window exists are dropped, and the engine gets 1 in either case.
  if (!view || !view->m_hWnd) return 1;
  if (code == VCB_SCROLL) view->OnEngineScroll(value);
  else if (code == VCB_REPAINT) view->OnEngineRepaint();
  return 1;
}

void CEngineView::OnEngineScroll(std::int32_t distance) {
  if (OnWindowThread()) {
    // This also shifts the child windows. UpdateWindow then paints the uncovered band at once,
    // before OnScrolled puts the overlays where the new mapping wants them.
    ScrollWindow(0, distance);
    UpdateWindow();
    OnScrolled();
    return;
  }
  // On the read thread: only the window's image moves (its children stay),
  // what was uncovered is invalidated, and the overlays follow later.
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::ScrollWindowEx(m_hWnd, 0, distance, &client, nullptr, nullptr, nullptr, SW_INVALIDATE);
  DeferToWindowThread(kPendingScrolled);
}

void CEngineView::OnEngineRepaint() {
  if (OnWindowThread()) OnRepaint();
  else DeferToWindowThread(kPendingRepaint);
}
