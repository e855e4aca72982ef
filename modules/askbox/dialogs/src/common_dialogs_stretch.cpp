// BxlCommonDialogs::DoHistogramStretch: the stretch dialog over the viewer.
#include "bxl_common_dialogs.h"
#include "histogram_stretch_dlg.h"

int BxlCommonDialogs::DoHistogramStretch(CWnd* viewer) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CHistogramStretchDlg dialog(viewer);
  dialog.DoModal();
  return 1;
}
