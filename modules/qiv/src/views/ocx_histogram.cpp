// The feature view's life: the start of its three LUT controls, their
// activation, focus and keyboard handling, and the teardown.
#include "views/ocx_histogram.h"

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_view.h"

IMPLEMENT_DYNCREATE(COcxHistogram, CView)

namespace feature_start {

constexpr char kMainRegKey[] = "\\Software\\Bxl";
constexpr char kLanguageFile[] = "QIV.LNG";
constexpr char kShortName[] = "QIV";
constexpr char kLongName[] = "TARNscope";
// Where the controls are made; the displays place them afterwards.
const CRect kStartRect(0, 0, 400, 400);

}  // namespace feature_start

// The command handlers are entered here, per object, so they are in place before the view has a
// window.
COcxHistogram::COcxHistogram() {
  if (CMainFrame* frame = QivMainFrame()) frame->EnterView(this);
  EnterCommands();
}

COcxHistogram::~COcxHistogram() {
  // The order is close the LUT, deactivate, free, and only then destroy the windows, because each
  // call needs the control still to be there. OnDestroy clears the three flags tested here, so
  // after a normal window teardown these steps are skipped and the control is not freed twice.
  if (m_lutValid) m_histogram.Close();
  if (m_histogramActive) m_histogram.BxlDeActivate(qiv::kHostCallPlain);
  CMainFrame* frame = QivMainFrame();
  if (frame) frame->LeaveView(this);
  if (m_histogramCreated) m_histogram.BxlFree(qiv::kHostCallPlain);
  // Released here and not in OnDestroy, so the application stays locked until the view object
  // itself goes.
  if (m_holdsOleLock) AfxOleUnlockApp();
  if (m_histogram.GetSafeHwnd()) m_histogram.DestroyWindow();
  if (m_cube.GetSafeHwnd()) m_cube.DestroyWindow();
  if (m_pyramid.GetSafeHwnd()) m_pyramid.DestroyWindow();
}

void COcxHistogram::OnDraw(CDC*) {}

BOOL COcxHistogram::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CLIPCHILDREN | WS_MAXIMIZE;
  return CView::PreCreateWindow(cs);
}

int COcxHistogram::OnCreate(LPCREATESTRUCTA cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // Reports the failure, marks the Histogram as absent and yields the -1 that OnCreate returns.
  const auto failHistogram = [this](LPCSTR text) {
    AfxMessageBox(text, MB_OK);
    m_histogramActive = false;
    m_lutValid = false;
    m_histogramCreated = false;
    return -1;
  };
  if (!m_histogramCreated) {
    if (!m_histogram.Create(nullptr, WS_VISIBLE, feature_start::kStartRect, this, qiv::kHistogramControl))
      return failHistogram("Could not load Histogram Control");
    m_histogramCreated = true;
    // The registry key, language file and names are set before BxlCreate, so the control already
    // has them when it starts.
    m_histogram.BxlSetMainRegKey(feature_start::kMainRegKey);
    m_histogram.BxlSetLanguageFilename(feature_start::kLanguageFile);
    m_histogram.SetAppShortname(feature_start::kShortName);
    m_histogram.SetAppLongname(feature_start::kLongName);
    if (m_histogram.BxlCreate(qiv::kHostCallPlain) == 0) {
      // The flags are cleared before the window is destroyed, so the destructor and OnDestroy make
      // no deactivate or free call on a control that never started.
      failHistogram("Could not Initialize Histogram Control");
      m_histogram.DestroyWindow();
      return -1;
    }
    if (m_histogram.BxlActivate(qiv::kHostCallPlain) != 0) {
      m_histogramActive = true;
      if (CQivApp* app = QivApp()) app->SetActiveControlId(qiv::kHistogramControl);
    } else {
      // Unlike a failed start, a failed activation does not end the view: the control stays
      // created, the lock is still taken, and OnSetFocus or OnActivateView can activate it later.
      AfxMessageBox("Could not Activate Histogram Control", MB_OK);
      m_histogramActive = false;
    }
    AfxOleLockApp();
    m_holdsOleLock = true;
  }
  // Both side controls are optional. A failure leaves the flag false, the view still opens, and
  // later calls pass over that control.
  m_cubeCreated = StartSideControl(m_cube, qiv::kCubeControl, "Could not Initialize ColorWheel Control");
  m_pyramidCreated = StartSideControl(m_pyramid, qiv::kPyramidControl, "Could not Initialize Pyramid Control");
  m_histogram.SetFocus();
  m_histogram.ShowWindow(SW_SHOW);
  return 0;
}

BOOL COcxHistogram::StartSideControl(qiv::CLutViewWrapper& control, UINT id, LPCSTR failure) {
  // A control that cannot be made is silently absent.
  if (!control.Create(nullptr, WS_VISIBLE, feature_start::kStartRect, this, id)) return FALSE;
  if (control.BxlCreate(qiv::kHostCallPlain) == 0) {
    AfxMessageBox(failure, MB_OK);
    control.DestroyWindow();
    return FALSE;
  }
  // A side control starts out inactive; OnActivateView activates it when the histogram display is
  // not the one shown.
  control.BxlDeActivate(qiv::kHostCallPlain);
  // Only the colour-wheel display shows it; until then the Histogram has
  // the tab to itself.
  control.ShowWindow(SW_HIDE);
  return TRUE;
}

// The Histogram is deactivated and freed while its window still exists, before the base class
// handles the message. Clearing the flags afterwards makes later calls treat it as absent.
void COcxHistogram::OnDestroy() {
  if (m_histogramCreated) {
    m_histogram.BxlDeActivate(qiv::kHostCallPlain);
    m_histogram.BxlFree(qiv::kHostCallPlain);
  }
  m_histogramActive = false;
  m_lutValid = false;
  m_histogramCreated = false;
  CMainFrame* frame = QivMainFrame();
  if (frame) frame->LeaveView(this);
  CView::OnDestroy();
}

void COcxHistogram::MarkCreated(int tabIndex, qiv::ControlId controlId) {
  m_tabIndex = tabIndex;
  m_nControlId = controlId;
  m_histogramCreated = true;
}

BOOL COcxHistogram::ActivateHistogram() { return m_histogramCreated ? m_histogram.BxlActivate(qiv::kHostCallPlain) : FALSE; }

BOOL COcxHistogram::DeactivateHistogram() { return m_histogramCreated ? m_histogram.BxlDeActivate(qiv::kHostCallPlain) : FALSE; }

// The option is not handed on; the control gets the plain host call. The active flag changes only
// when the control reports success, so a refused call leaves it as it was.
BOOL COcxHistogram::Activate(qiv::HostCallOption) {
  const BOOL done = ActivateHistogram();
  if (done && m_histogramCreated) m_histogramActive = true;
  return done;
}

BOOL COcxHistogram::Deactivate(qiv::HostCallOption) {
  const BOOL done = DeactivateHistogram();
  if (done) m_histogramActive = false;
  return done;
}

// On activation either the Histogram or the two side controls are activated, depending on the
// display shown. Losing activation deactivates the Histogram alone.
void COcxHistogram::OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) {
  if (!activate) {
    DeactivateHistogram();
  } else if (CQivApp* app = QivApp()) {
    // The title stays empty unless a valid LUT is held and the control has a valid file name for
    // it.
    CString title;
    if (m_lutValid && m_histogramCreated && m_histogram.IsFilenameValid()) title = m_histogram.GetFilename();
    app->SetFrameTitle(qiv::kHistogramControl, title);
    if (m_histogramShown) {
      ActivateHistogram();
      if (m_cubeCreated) m_cube.BxlDeActivate(qiv::kHostCallPlain);
      if (m_pyramidCreated) m_pyramid.BxlDeActivate(qiv::kHostCallPlain);
    } else {
      if (m_cubeCreated) m_cube.BxlActivate(qiv::kHostCallPlain);
      if (m_pyramidCreated) m_pyramid.BxlActivate(qiv::kHostCallPlain);
    }
  }
  CView::OnActivateView(activate, activateView, deactivateView);
}

void COcxHistogram::OnSetFocus(CWnd* oldWnd) {
  CView::OnSetFocus(oldWnd);
  if (m_histogramCreated && m_histogram.GetSafeHwnd()) {
    // Activated before it takes the focus, whichever display is shown.
    m_histogram.BxlActivate(qiv::kHostCallPlain);
    m_histogram.SetFocus();
  }
}

// The side controls see each message first, the Cube before the Pyramid, so that their dialog keys
// work. The first one that uses the message ends its handling; otherwise the base class gets it.
BOOL COcxHistogram::PreTranslateMessage(MSG* msg) {
  if (m_cubeCreated && m_cube.GetSafeHwnd() && m_cube.IsDialogMessage(msg)) return TRUE;
  if (m_pyramidCreated && m_pyramid.GetSafeHwnd() && m_pyramid.IsDialogMessage(msg)) return TRUE;
  return CView::PreTranslateMessage(msg);
}

COcxView* COcxHistogram::ImageView() {
  CMainFrame* frame = QivMainFrame();
  return frame ? frame->ImageView() : nullptr;
}

// Null when the frame, the view, its created state or its viewer is lacking, so one null test is
// enough before the viewer is used.
COcxView* COcxHistogram::ImageViewWithViewer() {
  COcxView* image = ImageView();
  return image && image->IsCreated() && image->HasViewer() ? image : nullptr;
}

// The answer is TRUE even for an absent control; callers must look at the id, where 0 means there
// is no such method.
BOOL COcxHistogram::TranslateLutMethod(LPCSTR name, int* id) {
  if (id) *id = m_histogramCreated ? m_histogram.TranslateMethod(name) : 0;
  return TRUE;
}

// Id 0 is turned away here, so the result of a failed translation can be passed straight in.
BOOL COcxHistogram::IsLutMethodAvailable(int id) {
  return m_histogramCreated && id != 0 && m_histogram.IsMethodAvailable(id) != 0;
}

BOOL COcxHistogram::IsLutMethodActivated(int id) {
  return m_histogramCreated && id != 0 && m_histogram.IsMethodActivated(id) != 0;
}
