// The headless device interface and the process-wide choice of interface.
#include "rastra_deviceui.h"

#include <atomic>

namespace {

// The interface in use; null means the headless one. Read by the close
// worker's thread too, hence atomic.
std::atomic<CIDeviceUi*> g_installed{nullptr};

CIDeviceUi& Headless() {
  static CIDeviceUi headless;
  return headless;
}

}  // namespace

CIDeviceUi::~CIDeviceUi() = default;

CICancelWindow CIDeviceUi::CreateCancelWindow(CIDevice*, int) { return nullptr; }

void CIDeviceUi::DestroyCancelWindow(CICancelWindow) {}

void CIDeviceUi::PumpMessages(CICancelWindow, const std::function<bool()>&) {}

int CIDeviceUi::RunQualityDialog(int*, int, int, CWnd*) { return 0; }

int CIDeviceUi::RunXpressQualityDialog(int*, int, int, CWnd*) { return 0; }

int CIDeviceUi::AskPrintToFileName(CXString*, DWORD* extendedError) {
  if (extendedError) *extendedError = 0;
  return 0;
}

void CIDeviceUi::ShowErrorMessage(const char*) {}

CICancelWindow CIDeviceUi::CreateCloseCancelWindow(CIDevice*, int) { return nullptr; }

void CIDeviceUi::DestroyCloseCancelWindow(CICancelWindow) {}

int CIDeviceUi::RunFormatOptionsDialog(int, int, int*) { return 0; }

int CIDeviceUi::RunPrintOptionsDialog(int, int*, int, CWnd*) { return 0; }

CIDeviceUi* CIGetDeviceUi() {
  CIDeviceUi* ui = g_installed.load(std::memory_order_acquire);
  return ui ? ui : &Headless();
}

CIDeviceUi* CISetDeviceUi(CIDeviceUi* ui) {
  return g_installed.exchange(ui, std::memory_order_acq_rel);
}
