// The feature view's LUT exchange: the events of its three LUT controls,
// the LUT handles that travel between them and the image view's viewer,
// and the creation, opening, saving, closing and import of LUTs with the
// prompts that guard unsaved changes.
//
// A LUT handle is a 32-bit id of the colour library's handle table. Every
// control takes its own duplicate of what it is given, so this view passes
// the id on unchanged and never owns, frees or dereferences one.
#include "app/qiv_app.h"
#include "frame/color_readout.h"
#include "frame/main_frame.h"
#include "luted_ids.h"
#include "qiv_ids.h"
#include "views/color_info_text.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"
#include "views/view_notice.h"

namespace feature_lut {

constexpr UINT kSaveQuestionText = 12000;
// The prompt's own question has a leading blank; that of open and close
// has none.
constexpr char kPromptQuestion[] = " Feature: Save LUT changes ?";
constexpr char kFileQuestion[] = "Feature: Save LUT changes ?";

// Yes, No or Cancel on saving the LUT changes.
int AskSave(LPCSTR fallback) {
  return AfxMessageBox(qiv::LoadQivString(kSaveQuestionText, fallback), MB_YESNOCANCEL);
}

}  // namespace feature_lut

BEGIN_EVENTSINK_MAP(COcxHistogram, CView)
ON_EVENT(COcxHistogram, 111, lut_event_dispid::kColorSelected, OnColorSelected, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(COcxHistogram, 111, lut_event_dispid::kColorInfo, OnColorInfo, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(COcxHistogram, 111, lut_event_dispid::kLutChanged, OnLutChangedHistogram, VTS_I4 VTS_BOOL)
ON_EVENT(COcxHistogram, 111, lut_event_dispid::kNeedLutHandle, OnNeedLutHandle, VTS_I4)
ON_EVENT(COcxHistogram, 110, lut_event_dispid::kColorSelected, OnColorSelected, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(COcxHistogram, 110, lut_event_dispid::kColorInfo, OnColorInfo, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(COcxHistogram, 110, lut_event_dispid::kLutChanged, OnLutChangedCube, VTS_I4 VTS_BOOL)
ON_EVENT(COcxHistogram, 113, lut_event_dispid::kColorSelected, OnColorSelected, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(COcxHistogram, 113, lut_event_dispid::kColorInfo, OnColorInfo, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(COcxHistogram, 113, lut_event_dispid::kLutChanged, OnLutChangedPyramid, VTS_I4 VTS_BOOL)
ON_EVENT(COcxHistogram, 113, lut_event_dispid::kPyramidLevelChanged, OnLevelChanged, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

void COcxHistogram::OnColorSelected(LONG index, LONG red, LONG green, LONG blue) {
  m_selectedColor[0] = red;
  m_selectedColor[1] = green;
  m_selectedColor[2] = blue;
  m_selectedColor[3] = index;
  if (QivApp()) SetSwatchColor(red, green, blue);
}

void COcxHistogram::OnColorInfo(LONG x, LONG y, LONG z, LONG intensity, LONG count, LONG status) {
  const std::string line = qiv::ColorInfoText(x, y, z, intensity, count, status);
  if (QivApp()) SetColorInfoText(line.c_str());
}

void COcxHistogram::OnLutChangedHistogram(LONG lutHandle, BOOL quantised) {
  FanOutLut(qiv::kHistogramControl, lutHandle, quantised);
}

void COcxHistogram::OnLutChangedCube(LONG lutHandle, BOOL quantised) {
  FanOutLut(qiv::kCubeControl, lutHandle, quantised);
}

void COcxHistogram::OnLutChangedPyramid(LONG lutHandle, BOOL quantised) {
  FanOutLut(qiv::kPyramidControl, lutHandle, quantised);
}

void COcxHistogram::PassLutToColorWheel(LONG lutHandle, BOOL quantised) {
  if (m_cubeCreated) m_cube.SetLutHandle(lutHandle, quantised);
  if (m_pyramidCreated) m_pyramid.SetLutHandle(lutHandle, quantised);
}

void COcxHistogram::FanOutLut(qiv::ControlId sender, LONG lutHandle, BOOL quantised) {
  COcxView* image = ImageView();
  if (!image) return;
  image->Viewer().SetLutHandle(lutHandle, quantised);
  image->SetLutBlinking(m_lutBlinking);
  m_histogramHasLut = true;
  // A control given a LUT by SetLutHandle fires no LutChanged for it, so
  // the exchange ends after this one pass.
  const auto toHistogram = [&] {
    if (m_histogramCreated) m_histogram.SetLutHandle(lutHandle, quantised);
  };
  const auto toCube = [&] {
    if (!m_cubeCreated) return;
    m_cube.SetLutHandle(lutHandle, quantised);
    m_cubeHasLut = true;
  };
  const auto toPyramid = [&] {
    if (!m_pyramidCreated) return;
    m_pyramid.SetLutHandle(lutHandle, quantised);
    m_pyramidHasLut = true;
  };
  switch (sender) {
    case qiv::kHistogramControl:
      toCube();
      toPyramid();
      break;
    case qiv::kCubeControl:
      toHistogram();
      toPyramid();
      break;
    default:
      toHistogram();
      toCube();
      break;
  }
}

void COcxHistogram::OnNeedLutHandle(LONG option) {
  // The viewer computes its LUT (from its spots when asked) and fires
  // LutChanged, which brings the handle to the three controls before this
  // event returns.
  if (COcxView* image = ImageView()) image->ApplyLutSpots(option == 1);
}

void COcxHistogram::OnLevelChanged(LONG top, LONG bottom) {
  if (m_cubeCreated) m_cube.SetLevel(top, bottom);
}

BOOL COcxHistogram::TakeLutHandle(int lutHandle, BOOL quantised) {
  if (m_histogramCreated) m_histogram.SetLutHandle(lutHandle, quantised);
  return TRUE;
}

BOOL COcxHistogram::IsLutModified(LutQueryOption option) {
  return m_histogramCreated && m_histogram.BxlIsModified(option);
}

BOOL COcxHistogram::IsAnyLutModified(LutQueryOption option) {
  if (!m_histogramCreated) return FALSE;
  BOOL modified = m_histogram.BxlIsModified(option);
  if (m_cubeCreated) modified |= m_cube.BxlIsModified(option);
  if (m_pyramidCreated) modified |= m_pyramid.BxlIsModified(option);
  return modified ? TRUE : FALSE;
}

BOOL COcxHistogram::IsLutValid(LutQueryOption option) { return m_histogramCreated && m_histogram.BxlIsValid(option); }

BOOL COcxHistogram::SaveLutToFile(LPCSTR name) {
  return m_histogramCreated && m_histogram.Save(name ? name : "");
}

BOOL COcxHistogram::SaveLutAs(LPCSTR name, LutSaveAsMode mode) {
  if (mode == kLutSaveAsFile) SaveLutToFile(name);
  return TRUE;
}

BOOL COcxHistogram::SaveLutWithDialog() { return SaveLutToFile(""); }

LutPromptAnswer COcxHistogram::PromptSaveLut(LutPromptMode mode) {
  if (!m_savePromptArmed) return kLutPromptGoOn;
  if (!m_histogramCreated || !m_lutValid || !m_histogram.BxlIsModified(kLutControlOption)) return kLutPromptGoOn;
  const int answer = mode == kLutPromptSaveAtOnce ? IDYES : feature_lut::AskSave(feature_lut::kPromptQuestion);
  if (answer == IDCANCEL) return kLutPromptCancel;
  if (answer == IDNO) {
    m_savePromptArmed = false;
    return kLutPromptGoOn;
  }
  // A save that did not happen (dialog cancelled, file not written) keeps
  // the changes, so the asking operation must not go on.
  return SaveLutToFile(m_histogram.GetFilename()) ? kLutPromptGoOn : kLutPromptCancel;
}

BOOL COcxHistogram::CanCloseLut(LutQueryOption) {
  return !(IsLutModified(kLutControlOption) && PromptSaveLut(kLutPromptAsk) == kLutPromptCancel);
}

BOOL COcxHistogram::CreateLut(LutRequest) {
  if (QivApp() && m_histogramCreated) {
    if (PromptSaveLut(kLutPromptAsk) == kLutPromptCancel) return FALSE;
    COcxView* image = ImageViewWithViewer();
    const LONG option = image && image->IsSpotAvailable() ? 1 : 0;
    const LONG result = m_histogram.Create(option);
    if (result == 2) return FALSE;
    if (result == 0) {
      AfxMessageBox("Could not create LUT", MB_OK);
      return FALSE;
    }
    m_lutValid = m_histogram.BxlIsValid(kLutControlOption) != 0;
    if (m_lutValid) {
      m_histogram.SortByCounts();
      SetHasLut(true);
      m_histogramShown = true;
      m_savePromptArmed = true;
      m_cubeShown = false;
      m_pyramidShown = false;
      SetEditMode(kToolNone, TRUE);
      ShowMainView();
      Invalidate();
    }
  }
  ApplyDisplay(m_displayKind);
  ShowFeatureTab(kBringViewTab);
  return TRUE;
}

void COcxHistogram::SetHasLut(bool on) {
  m_histogramHasLut = on;
  m_cubeHasLut = on;
  m_pyramidHasLut = on;
}

bool COcxHistogram::SaveChangesFirst(bool noDisarms) {
  const int answer = feature_lut::AskSave(feature_lut::kFileQuestion);
  if (answer == IDNO && noDisarms) m_savePromptArmed = false;
  // A save that did not happen keeps the changed LUT, which nothing may
  // replace then.
  return answer == IDNO || (answer == IDYES && SaveLutToFile(""));
}

BOOL COcxHistogram::OpenLut(LutRequest) {
  if (IsAnyLutModified(kLutControlOption) && !SaveChangesFirst(true)) return FALSE;
  if (m_histogramCreated && m_histogram.Open("")) m_savePromptArmed = true;
  ApplyDisplay(m_displayKind);
  return TRUE;
}

BOOL COcxHistogram::CloseLut(LutRequest request) {
  if (request == kLutFromCommand && IsAnyLutModified(kLutControlOption) && !SaveChangesFirst(false)) return FALSE;
  m_lutBlinking = false;
  m_editMode = kToolNone;
  m_lutEnabled = false;
  SetHasLut(false);
  ForEachControl([](qiv::CLutViewWrapper& control) { control.Close(); });
  // The image view's tool mode 0 without calling back, and the viewer
  // drops its LUT.
  if (COcxView* image = ImageView()) image->ResetTools(kResetToolsQuietly);
  SetEditMode(kToolNone, TRUE);
  CQivApp* app = QivApp();
  if (app && app->ActiveControlId() == qiv::kFeatureTab) ShowMainView();
  return TRUE;
}

BOOL COcxHistogram::SaveLut(LutRequest request) {
  const LutPromptAnswer answer = PromptSaveLut(request == kLutFromCommand ? kLutPromptSaveAtOnce : kLutPromptAsk);
  ApplyDisplay(m_displayKind);
  return answer != kLutPromptCancel;
}

BOOL COcxHistogram::ImportLutColor() {
  if (m_histogramCreated) {
    m_histogram.ImportColor();
    m_histogram.Invalidate();
  }
  m_savePromptArmed = true;
  ApplyDisplay(m_displayKind);
  return TRUE;
}

BOOL COcxHistogram::EnableFeatureTab(BOOL on) {
  CMainFrame* frame = QivMainFrame();
  if (!QivApp() || !frame || !m_histogramCreated) return FALSE;
  COcxView* image = ImageView();
  frame->EnableTab(m_tabIndex, image && image->CanCreateLut() ? on : FALSE);
  frame->RedrawTabs();
  return TRUE;
}

BOOL COcxHistogram::SetColorSpace(qiv::ColorSpace value) {
  m_lutColorSpace = value;
  return TRUE;
}
