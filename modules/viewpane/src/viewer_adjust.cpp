// The viewer's adjustment commands: the four preview dialogs over their stock
// filters, the threshold and scale dialogs, and the page the properties verb
// shows.
#include <vector>

#include "dialogs/brightness_contrast_dlg.h"
#include "dialogs/gamma_dlg.h"
#include "dialogs/hue_saturation_value_dlg.h"
#include "dialogs/red_green_blue_dlg.h"
#include "dialogs/scale_dlg.h"
#include "dialogs/threshold_dlg.h"
#include "method_vocabulary.h"
#include "vengine_filters.h"
#include "viewer_ctrl.h"
#include "viewpane_ids.h"

// The dialog works on the live filter, not on a copy. Both ways out end in the same SetValues and
// WriteFilter; OK and Cancel differ only in whether `kept` is read again from the dialog.
BOOL CBxlViewerCtrl::RunFilterDialog(CAdjustDialog& dialog, const char* filterName) {
  if (!m_engine) return FALSE;
  bool created = false;
  OCHANDLE filter = FindFilter(filterName);
  if (!filter) {
    filter = ocMethodAs<OcViewCreateStockFilterFn>(m_engine, "mCreateStockFilter")(m_engine, filterName);
    if (!filter) return FALSE;
    if (!ocMethodAs<OcViewObjectFn>(m_engine, "mAddFilter")(m_engine, filter)) {
      // The engine did not take the filter, so it still belongs to this function.
      ocDestroy(filter);
      return FALSE;
    }
    created = true;
  }
  dialog.SetTarget(filter, this);
  dialog.ReadFilter();
  // Must be read before DoModal, while the fields still hold what the filter had on entry; Cancel
  // writes these values back.
  std::vector<double> kept = dialog.Values();
  InvalidateAll(false);
  const bool confirmed = dialog.DoModal() == IDOK;
  if (confirmed) {
    kept = dialog.Values();
    SetModified(TRUE);
  }
  // After Cancel this takes back every preview.
  dialog.SetValues(kept);
  dialog.WriteFilter();
  // Comes after WriteFilter, because the handle is dead once the filter is destroyed.
  if (dialog.RemovesFilter(confirmed, created)) ocDestroy(filter);
  InvalidateAll(false);
  return TRUE;
}

bool CBxlViewerCtrl::BxlDlgBrightnessContrast() {
  CBrightnessContrastDlg dialog(this);
  RunFilterDialog(dialog, OC_STOCK_ADJUST_CB);
  return FALSE;
}

bool CBxlViewerCtrl::BxlDlgHueSaturationValue() {
  CHueSaturationValueDlg dialog(this);
  RunFilterDialog(dialog, OC_STOCK_ADJUST_HSV);
  return FALSE;
}

bool CBxlViewerCtrl::BxlDlgRedGreenBlue() {
  CRedGreenBlueDlg dialog(this);
  // TRUE after Cancel as well: RunFilterDialog answers FALSE only when there was no engine or no
  // filter to work on.
  return RunFilterDialog(dialog, OC_STOCK_ADJUST_RGB);
}

bool CBxlViewerCtrl::BxlDlgGamma() {
  if (!MethodAvailable(kImageShown)) return FALSE;
  CGammaDlg dialog(this);
  return RunFilterDialog(dialog, OC_STOCK_GAMMA);
}

bool CBxlViewerCtrl::BxlDlgThreshold() {
  if (!MethodAvailable(kImageShown)) return FALSE;
  CThresholdDlg dialog(this);
  RunFilterDialog(dialog, OC_STOCK_THRESHOLD);
  return FALSE;
}

bool CBxlViewerCtrl::BxlDlgScale() {
  CScaleDlg dialog(this);
  // The field starts at 1, whatever scale the view has at the moment.
  dialog.SetValue(CScaleDlg::kScale, 1);
  dialog.DoModal();
  return TRUE;
}

void CBxlViewerCtrl::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_BxlViewerPropPage}; }

