// The speckle filter and resize operations of BxlCommonDialogs: each starts
// its dialog from the view's filter log, keeps the accepted value there and
// reads the image again with every logged filter.
#include "askbox_viewer.h"
#include "bxl_common_dialogs.h"
#include "filter_log.h"
#include "reapply_view_filters.h"
#include "resize_image_dlg.h"
#include "speckle_filter_dlg.h"

namespace {

OCHANDLE ViewerFilterLog(CBxlViewer& viewer) {
  return FindOrCreateFilterLog(ocGetHandleFromId(static_cast<std::uint32_t>(viewer.GetHandle())));
}

}  // namespace

int BxlCommonDialogs::DoSpeckleFilter(CWnd* viewer) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CBxlViewer control(viewer);
  OCHANDLE log = ViewerFilterLog(control);
  CSpeckleFilterDlg dialog(viewer);
  SpeckleLogRecord record;
  if (ReadSpeckleRecord(log, &record)) {
    dialog.m_size = record.size;
    dialog.m_despeckle = record.despeckle;
    dialog.m_holeFilling = record.holeFilling;
  }
  if (dialog.DoModal() != IDOK) return 1;
  ReplaceSpeckleRecord(log, SpeckleLogRecord{dialog.m_size, dialog.m_despeckle, dialog.m_holeFilling});
  return ReapplyViewFilters(control);
}

int BxlCommonDialogs::DoResizeImage(CWnd* viewer) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CBxlViewer control(viewer);
  OCHANDLE log = ViewerFilterLog(control);
  CResizeImageDlg dialog;
  ScaleLogRecord record;
  if (ReadScaleRecord(log, &record)) dialog.m_percent = record.percent;
  if (dialog.DoModal() != IDOK) return 1;
  ReplaceScaleRecord(log, ScaleLogRecord{dialog.m_percent});
  if (!ReapplyViewFilters(control)) return 0;
  control.Scale(1.0, FALSE);
  return 1;
}
