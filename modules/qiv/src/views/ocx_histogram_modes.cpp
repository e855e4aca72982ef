// The feature view's LUT edit modes (shared in number with the image
// view's LUT tool modes), its switches of the viewer's LUT display, the
// colour spaces of the LUT controls, the forwarders to the Histogram and
// the notices of the disabled Feature tab.
#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "views/ocx_histogram.h"
#include "views/ocx_view.h"
#include "views/view_notice.h"

namespace feature_modes {

using EditMethod = void (*)(qiv::CLutViewWrapper& control, BOOL on);

// One toggling edit mode: the Histogram's method name, the edit method,
// and whether the Cube and Pyramid take it too.
struct EditModeRow {
  LutToolMode mode;
  // TranslateMethod turns this text into the control's id at run time, so the spelling has to
  // match what the control knows. A name it does not know can be switched on but is never seen as
  // active.
  const char* name;
  // A lambda without captures converts to this plain function pointer, which lets the table be
  // constexpr.
  EditMethod method;
  bool allThree;
};

// The order of the rows does not matter, as the lookup goes by mode. kToolSelectArea has no row
// because SetEditMode handles it before the lookup, and kToolNone has none because a missing row
// is what selects normal mode.
constexpr EditModeRow kEditModes[] = {
    {kToolExplode, "Explode Color", [](qiv::CLutViewWrapper& c, BOOL on) { c.ExplodeColor(on); }, false},
    {kToolInsert, "Insert Color", [](qiv::CLutViewWrapper& c, BOOL on) { c.InsertColor(on); }, false},
    {kToolMerge, "Merge Color", [](qiv::CLutViewWrapper& c, BOOL on) { c.MergeColor(on); }, true},
    {kToolMergeSimilar, "Merge Similar Colors", [](qiv::CLutViewWrapper& c, BOOL on) { c.MergeSimilarColors(on); },
     false},
    {kToolPickLut, "Pick Color", [](qiv::CLutViewWrapper& c, BOOL on) { c.PickColor(on); }, true},
    {kToolProtect, "Protect Color", [](qiv::CLutViewWrapper& c, BOOL on) { c.ProtectColor(on); }, true},
    {kToolRemove, "Remove Color", [](qiv::CLutViewWrapper& c, BOOL on) { c.RemoveColor(on); }, true},
    {kToolRemoveMinor, "Remove Minor Colors", [](qiv::CLutViewWrapper& c, BOOL on) { c.RemoveMinorColors(on); },
     false},
    {kToolRemoveSimilar, "Remove Similar Colors",
     [](qiv::CLutViewWrapper& c, BOOL on) { c.RemoveSimilarColors(on); }, false},
};

// The edit methods that normal mode switches off, in this order.
constexpr EditMethod kAllOff[] = {
    [](qiv::CLutViewWrapper& c, BOOL) { c.ExplodeColor(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.InsertColor(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.MergeColor(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.MergeSimilarColors(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.PickColor(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.RemoveColor(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.RemoveMinorColors(FALSE); },
    [](qiv::CLutViewWrapper& c, BOOL) { c.RemoveSimilarColors(FALSE); },
};

// The result points into the constant table and stays valid for the whole run. Null is an expected
// answer, and callers must test for it.
const EditModeRow* FindEditMode(LutToolMode mode) {
  for (const EditModeRow& row : kEditModes)
    if (row.mode == mode) return &row;
  return nullptr;
}

// The notices of the disabled Feature tab, by code.
struct FeatureNotice {
  FeatureMessage code;
  UINT stringId;
  // Handed to ShowViewNotice together with the string id.
  const char* fallback;
};
constexpr FeatureNotice kFeatureNotices[] = {
    {kFeatureNoRgbImage, 12010, "No RGB image loaded, first load or scan a RGB image"},
    {kFeatureImageModified, 12002, "Disabled, save or reload image"},
    {kFeatureScanPending, 12023, "Disabled, while a Scan operation pending"},
};

}  // namespace feature_modes

// The Histogram is used without a test because SetEditMode has checked m_histogramCreated before
// it calls here; the other two are tested as they may be absent.
void COcxHistogram::SwitchEditMethods(LutToolMode mode, BOOL on) {
  const feature_modes::EditModeRow* row = feature_modes::FindEditMode(mode);
  if (!row) return;
  row->method(m_histogram, on);
  if (!row->allThree) return;
  if (m_cubeCreated) row->method(m_cube, on);
  if (m_pyramidCreated) row->method(m_pyramid, on);
}

// Edit modes toggle, and the Histogram, not m_editMode, says whether one is on. A first kToolMerge
// finds the method inactive: m_editMode becomes kToolMerge, blinking starts and the method goes on
// in all three controls. A second finds it active and undoes all of that, leaving kToolNone.
BOOL COcxHistogram::SetEditMode(LutToolMode mode, BOOL propagate) {
  if (!m_histogramCreated) return FALSE;
  // The image view follows without calling back.
  const auto follow = [propagate](LutToolMode toolMode) {
    // With propagate FALSE the pointer is null and the image view keeps its tool mode.
    if (COcxView* image = propagate ? ImageViewWithViewer() : nullptr) image->SetToolMode(toolMode, FALSE);
  };
  // Selecting an area is not looked up as a Histogram method, so this toggle goes by m_editMode
  // alone. Without an image view nothing changes, yet the result is TRUE.
  if (mode == kToolSelectArea) {
    COcxView* image = ImageViewWithViewer();
    if (!image) return TRUE;
    if (m_editMode == kToolSelectArea) {
      // The nested call takes the normal mode branch, which stops blinking and switches the edit
      // methods off. It does not propagate, since the next line tells the image view itself.
      SetEditMode(kToolNone, FALSE);
      if (propagate) image->SetToolMode(kToolNone, FALSE);
    } else {
      m_editMode = kToolSelectArea;
      if (propagate) image->SetToolMode(kToolSelectArea, FALSE);
    }
    return TRUE;
  }
  const feature_modes::EditModeRow* row = feature_modes::FindEditMode(mode);
  if (!row) {
    // Normal mode, and any number that names no edit mode.
    m_editMode = kToolNone;
    SetLutBlinking(FALSE);
    SetLutEnable(FALSE);
    ForEachControl([](qiv::CLutViewWrapper& control) {
      for (feature_modes::EditMethod off : feature_modes::kAllOff) off(control, FALSE);
    });
    follow(kToolNone);
    // An unknown number has also reset everything to normal mode, but is reported as FALSE.
    return mode == kToolNone;
  }
  // A name the control does not know (id 0) is never the active mode.
  const LONG id = m_histogram.TranslateMethod(row->name);
  const bool activated = id != 0 && m_histogram.IsMethodActivated(id) != 0;
  m_editMode = activated ? kToolNone : mode;
  SetLutBlinking(!activated);
  SwitchEditMethods(mode, !activated);
  // m_editMode already holds the outcome, so the image view gets kToolNone when the mode was
  // toggled off.
  follow(m_editMode);
  return TRUE;
}

BOOL COcxHistogram::SelectRange() {
  COcxView* image = ImageViewWithViewer();
  if (!m_histogramCreated || !QivApp() || !QivMainFrame() || !image) return FALSE;
  // Starts at 0 so that a lookup which leaves it untouched counts as an unknown method.
  int id = 0;
  image->TranslateViewerMethod("Tools select", &id);
  if (id == 0) return FALSE;
  // The reset has to come first. kToolSelectArea toggles, so if an area selection were already
  // active, the next call alone would switch it off.
  SetEditMode(kToolNone, TRUE);
  SetEditMode(kToolSelectArea, TRUE);
  return TRUE;
}

BOOL COcxHistogram::SetLutBlinking(BOOL on) {
  COcxView* image = ImageViewWithViewer();
  if (!image) return FALSE;
  // Stored only once an image view is found; the LUT exchange later passes this flag on to the
  // image view again.
  m_lutBlinking = on ? 1 : 0;
  image->SetLutBlinking(on);
  return TRUE;
}

BOOL COcxHistogram::SetLutEnable(BOOL on) {
  if (!m_histogramCreated) return FALSE;
  // Unlike the blinking flag, this one is stored even when there is no image view to tell.
  m_lutEnabled = on ? 1 : 0;
  if (COcxView* image = ImageViewWithViewer()) image->SetLutEnable(on);
  return TRUE;
}

void COcxHistogram::SetColorSpaceRgb() {
  // The choice is remembered even if no control exists to take it.
  m_lutColorSpace = qiv::kColorSpaceRgb;
  ForEachControl([](qiv::CLutViewWrapper& control) { control.SetRgbSpace(); });
}

void COcxHistogram::SetColorSpaceHsv() {
  m_lutColorSpace = qiv::kColorSpaceHsv;
  ForEachControl([](qiv::CLutViewWrapper& control) { control.SetHsvSpace(); });
}

// TRUE means only that the application object exists, not that a Histogram took the colour.
// DoSelect and DoProtect answer in the same way.
BOOL COcxHistogram::ColorToInsert(int red, int green, int blue) {
  if (!QivApp()) return FALSE;
  if (m_histogramCreated) m_histogram.ColorToInsert(red, green, blue);
  return TRUE;
}

BOOL COcxHistogram::ApplyFunction(BOOL apply) {
  m_histogram.ApplyFunction(apply);
  return TRUE;
}

BOOL COcxHistogram::DoSelect(int red, int green, int blue) {
  if (!QivApp()) return FALSE;
  if (m_histogramCreated) m_histogram.DoSelect(red, green, blue);
  return TRUE;
}

BOOL COcxHistogram::DoProtect(int red, int green, int blue) {
  if (!QivApp()) return FALSE;
  if (m_histogramCreated) m_histogram.DoProtect(red, green, blue);
  return TRUE;
}

// Without a Histogram this does nothing and still returns TRUE, as do DoRemove and DoExplode.
BOOL COcxHistogram::DoMerge() {
  if (m_histogramCreated) m_histogram.DoMerge();
  return TRUE;
}

BOOL COcxHistogram::DoRemove() {
  if (m_histogramCreated) m_histogram.DoRemove();
  return TRUE;
}

BOOL COcxHistogram::DoExplode() {
  if (m_histogramCreated) m_histogram.DoExplode();
  return TRUE;
}

// A code without a row shows nothing and gives FALSE; otherwise the result tells whether
// ShowViewNotice returned nonzero.
BOOL COcxHistogram::ShowFeatureMessage(FeatureMessage code) {
  for (const feature_modes::FeatureNotice& notice : feature_modes::kFeatureNotices)
    if (notice.code == code) return qiv::ShowViewNotice(notice.stringId, notice.fallback) != 0;
  return FALSE;
}
