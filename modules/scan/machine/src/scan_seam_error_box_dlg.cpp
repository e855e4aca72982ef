/*
 * Supplies the factory that makes a new error dialog per call.
 */
#include "scan_seam_error_box_dlg.h"

ScanErrorBoxFactory MakeScanErrorBoxDlgFactory() {
  return []() -> std::unique_ptr<CScanErrorBoxSeam> { return std::make_unique<CScanErrorBoxDlg>(); };
}
