// The scanner calibration command of the scan view: the calibration wizard
// runs in a hidden calibration control while the scan control has let go of
// the scanner, with the calibration data folder as working directory.
#include <unistd.h>

#include <climits>
#include <string>

#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "pf/path.h"
#include "qiv_ids.h"
#include "scan_ctrl_ids.h"
#include "views/calibration_folder.h"
#include "views/ocx_calib.h"
#include "views/ocx_scan.h"

namespace {

// A folder text shorter than this cannot be the calibration's folder.
constexpr std::size_t kShortestCalibrationFolder = 9;

// The working directory; empty when it cannot be read.
std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

std::string COcxScan::CalibrationFolder() { return qiv::CalibrationDataFolder(); }

void COcxScan::OnScannerCalibration() {
  if (!QivApp()) return;
  const std::string folder = CalibrationFolder();
  if (folder.empty()) {
    AfxMessageBox("Could not access Application directory", MB_OK);
    return;
  }
  if (folder.size() < kShortestCalibrationFolder) {
    AfxMessageBox("IT8 path too short", MB_OK);
    return;
  }
  // Only a precondition: the wizard reads its chart data itself.
  if (PfFindFileNoCase(folder.c_str(), ".\\IT8FILE.IT8").empty()) {
    AfxMessageBox("Couldnot locate IT8 datafile", MB_OK);
    return;
  }
  const std::string saved = WorkingDirectory();
  if (saved.empty()) {
    AfxMessageBox("Could not Save CWD", MB_OK);
    return;
  }
  if (chdir(PfPathToPosix(folder.c_str()).c_str()) != 0) {
    AfxMessageBox("Could not change CWD", MB_OK);
    return;
  }

  m_wndScan.BxlDeActivate(kScanActivateScannerLink);
  if (!m_pCalibHolder) {
    // A calibration view without a window of its own, only for its wrapper.
    m_pCalibHolder = new COcxCalib;
    m_pCalibHolder->Tuner().Create(nullptr, 0, CRect(0, 0, 400, 400), this, qiv::kCalibrationControl);
    m_pCalibHolder->Tuner().BxlCreate(qiv::kHostCallPlain);
  }
  EnableViewTab(FALSE);
  DisableFeatureTab();
  m_pCalibHolder->Tuner().DoCalibration(0);
  EnableViewTab(TRUE);

  // The scan control gets the scanner back even when the old working
  // directory is gone.
  if (chdir(saved.c_str()) != 0) AfxMessageBox("Could not change CWD", MB_OK);
  delete m_pCalibHolder;
  m_pCalibHolder = nullptr;
  m_wndScan.BxlActivate(kScanActivateScannerLink);
}
