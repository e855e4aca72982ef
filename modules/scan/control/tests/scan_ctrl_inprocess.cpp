/*
 * Builds the scan control inside the test process and gives tests its C++ object beside its
 * dispatch interface. InstallScanner puts the simulated bus in place before PlaceAndStart creates,
 * hosts and starts the control. SetPaper and PrepareCounterBatch work through ctrl_, so they need
 * PlaceAndStart first.
 */
#include "scan_ctrl_inprocess.h"

#include "batch_scan_dlg.h"
#include "preferences.h"

namespace scan_ctrl_test {

CScanCtrl* InProcessScanCtrlTest::s_last = nullptr;

// The factory takes a plain function, so the new object reaches PlaceAndStart through this static;
// a later creation overwrites it.
CCmdTarget* InProcessScanCtrlTest::Make() { return s_last = new CScanCtrl; }

void InProcessScanCtrlTest::InstallScanner(ScannerPreset preset) {
  auto bus = std::make_shared<pf::aspi::Bus>();
  bus->AddAdapter("sparrow");
  scanner_ = std::make_shared<pf::aspi::EmulatedScanner>(preset);
  ASSERT_TRUE(bus->Attach(0, 3, scanner_));
  pf::aspi::InstallBus(bus);
}

void InProcessScanCtrlTest::PlaceAndStart() {
  ASSERT_EQ(factory_.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&control_)), S_OK);
  ctrl_ = s_last;
  ASSERT_NE(ctrl_, nullptr);
  events_ = PfComPtr<HostEventLog>(new HostEventLog);
  events_->SetControl(control_.Get());
  // Connected before Start, so that events fired while starting are logged too.
  ASSERT_NE(AdviseSink(control_.Get(), DIID__DScanEvents, events_.Get()), 0u);
  CreateControlWindow(control_.Get(), host_.frame.m_hWnd, RECT{0, 0, 760, 560}, 100, &window_);
  ASSERT_NE(window_, nullptr);
  ASSERT_NO_FATAL_FAILURE(Start());
}

void InProcessScanCtrlTest::SetPaper(int method, int formatCode) {
  // Edits a local copy; the control sees both values together in ApplyPanelSettings.
  CSOScanSettings settings = ctrl_->GetSettingsRecord();
  settings.SetPaperMethod(method);
  settings.SetAutosizeMethod(formatCode);
  ctrl_->ApplyPanelSettings(settings);
}

void InProcessScanCtrlTest::PrepareCounterBatch(const std::string& baseName, bool overwrite) {
  CSOPreferences& p = ctrl_->Preferences();
  p.m_nOverwriteExistingFiles = overwrite ? 1 : 0;
  p.m_nBatchFileNamingMethod = kBatchNamingByCounter;
  p.m_nBatchFileCountFrom = 1;
  // With "sheet.tif" the first file is sheet001.tif.
  p.m_strBatchFileName = InFolder(baseName).c_str();
  p.m_nBatchFileImageFormat = kTiffFormat;
  p.m_nLogToFile = 1;
  p.m_nLogFileName = 1;
  p.m_strLogFile = InFolder("batch.log").c_str();
}

// Hides ScanCtrlTest::Text, which derived tests must therefore qualify.
std::string InProcessScanCtrlTest::Text(UINT id) {
  CString text;
  text.LoadString(id);
  return static_cast<const char*>(text);
}

}  // namespace scan_ctrl_test
