// The scan control made in the test's own process by a factory of the
// test (so the test reaches the object behind the dispatch interface),
// hosted in a window over emulated scanners the test keeps hold of.
#pragma once

#include <memory>
#include <string>

#include "scan_ctrl.h"
#include "scan_ctrl_test_support.h"

namespace scan_ctrl_test {

class InProcessScanCtrlTest : public ScanCtrlTest {
 protected:
  // One emulated scanner of `preset` at 0:3.
  void InstallScanner(ScannerPreset preset);
  // Makes the control with its window and starts it as the host does.
  void PlaceAndStart();
  // A file path in the test's temporary folder.
  std::string InFolder(const std::string& name) const { return folder_.path() + "/" + name; }
  // The control's settings record with paper method and format code.
  void SetPaper(int method, int formatCode);
  // Batch files named by counter from 1 over `baseName` (in the test's
  // folder) in TIFF, existing ones overwritten or not, and the batch log
  // with the file names in "batch.log" in the test's folder.
  void PrepareCounterBatch(const std::string& baseName, bool overwrite);
  // The string of the resource id, as the control loads it.
  static std::string Text(UINT id);

  COleObjectFactory factory_{kInProcessClsid, &Make, nullptr};
  CScanCtrl* ctrl_ = nullptr;
  std::shared_ptr<pf::aspi::EmulatedScanner> scanner_;

 private:
  static constexpr CLSID kInProcessClsid = {0x5C2E8A41, 0x7D13, 0x4B9E, {0x8A, 0x60, 0x2F, 0x91, 0xC4, 0x3B, 0x7E, 0x15}};
  static CCmdTarget* Make();
  static CScanCtrl* s_last;
};

}  // namespace scan_ctrl_test
