#include "views/ocx_histogram.h"

#include "frame/main_frame.h"
#include "pf/ui.h"
#include "views/view_notice.h"

IMPLEMENT_DYNCREATE(COcxHistogram, CView)

namespace {

// The notices of the disabled Feature tab, by reason.
struct FeatureNotice {
  int reason;
  UINT stringId;
  const char* fallback;
};
constexpr FeatureNotice kFeatureNotices[] = {
    {1, 12001, "RGB Image opened, first load or create a LUT"},
    {2, 12021, "Disabled, save changes or reload disk image"},
    {3, 12010, "No RGB image loaded, first load or scan a RGB image"},
    {4, 12002, "Disabled, save or reload image"},
    {6, 12023, "Disabled, while a Scan operation pending"},
};

}  // namespace

COcxHistogram::COcxHistogram() {
  if (CMainFrame* frame = QivMainFrame()) frame->m_pFeatureView = this;
}

COcxHistogram::~COcxHistogram() {
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pFeatureView == this) frame->m_pFeatureView = nullptr;
}

void COcxHistogram::OnDraw(CDC*) {}

void COcxHistogram::OnDestroy() {
  m_histogramActive = 0;
  m_histogramCreated = 0;
  CMainFrame* frame = QivMainFrame();
  if (frame && frame->m_pFeatureView == this) frame->m_pFeatureView = nullptr;
  CView::OnDestroy();
}

BOOL COcxHistogram::Activate(int) { return FALSE; }

BOOL COcxHistogram::Deactivate(int) {
  m_histogramActive = 0;
  return FALSE;
}

BOOL COcxHistogram::SetEditMode(int, BOOL) {
  m_editMode = 0;
  return FALSE;
}

BOOL COcxHistogram::SetColorSpace(int colorSpace) {
  m_lutColorSpace = colorSpace;
  return TRUE;
}

int COcxHistogram::IsLutModified(int) { return 0; }

BOOL COcxHistogram::IsAnyLutModified() { return FALSE; }

int COcxHistogram::QuerySaveLut(int) { return IDNO; }

int COcxHistogram::CanCloseLut() { return 1; }

BOOL COcxHistogram::ResetLut(int) {
  m_histogramHasLut = 0;
  return TRUE;
}

BOOL COcxHistogram::CloseLut(int) {
  m_histogramHasLut = 0;
  return TRUE;
}

BOOL COcxHistogram::TakeLutHandle(int, BOOL) { return FALSE; }

BOOL COcxHistogram::CreateLut(int) { return FALSE; }

BOOL COcxHistogram::OpenLut(int) { return FALSE; }

BOOL COcxHistogram::SaveLut(int) { return FALSE; }

BOOL COcxHistogram::ImportLutColor() { return FALSE; }

BOOL COcxHistogram::TranslateLutMethod(LPCSTR, int* id) {
  if (id) *id = 0;
  return TRUE;
}

BOOL COcxHistogram::IsLutMethodAvailable(int) { return FALSE; }

BOOL COcxHistogram::IsLutMethodActivated(int) { return FALSE; }

void COcxHistogram::ShowSubView(int number) { m_displayKind = number + 1; }

void COcxHistogram::ShowHistogram() { m_displayKind = 5; }

int COcxHistogram::ShowDisabledNotice(int reason) {
  for (const FeatureNotice& notice : kFeatureNotices) {
    if (notice.reason == reason) return qiv::ShowViewNotice(notice.stringId, notice.fallback);
  }
  return 0;
}
