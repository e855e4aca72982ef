// The device base: open and close around the concrete device, the palette
// copy, flags, cancelling and message pumping.
#include "rastra_device.h"

// Open and Close clear old warnings and leave the work to the concrete device's DevOpen and
// DevClose. Cancel stores a flag and tells the device through OnCancel; CheckAbort and
// PassCancelCheck pump messages before asking IsCanceled, so that a cancel still waiting in the
// queue counts.
CIDevice::CIDevice() = default;

CIDevice::~CIDevice() { HideCancelWindow(); }

int CIDevice::Open(int mode) {
  ClearWarnings();
  const int result = DevOpen(mode);
  if (m_cancelEnabled) ShowCancelWindow();
  return result;
}

int CIDevice::Close() {
  ClearWarnings();
  return DevClose();
}

CXString CIDevice::DevGetTitle() { return CXString("Unknown Title"); }

void CIDevice::OnPaletteChange() {}

void CIDevice::OnCancel() {}

void CIDevice::SetPalette(const CIPalette* palette) {
  if (palette) {
    // Copy first: `palette` may be the device's own copy.
    const CIPalette copy = *palette;
    if (m_palette) *m_palette = copy;
    else m_palette = std::make_unique<CIPalette>(copy);
  } else {
    m_palette.reset();
  }
  // Runs after a removal too, so a device that overrides it must expect to have no palette.
  OnPaletteChange();
}

void CIDevice::SetPalette(CIPalette palette) { SetPalette(&palette); }

void CIDevice::EnableCancel(int enable) {
  m_cancelEnabled = enable;
  if (enable) ShowCancelWindow();
  else HideCancelWindow();
}

void CIDevice::Cancel() {
  m_cancelled.store(1, std::memory_order_release);
  OnCancel();
}

int CIDevice::CheckAbort() {
  if (!m_cancelEnabled) return 0;
  ProcessMessages();
  return IsCanceled();
}

void CIDevice::ProcessMessages() {
  CIGetDeviceUi()->PumpMessages(m_cancelWindow, [this] { return IsCanceled() != 0; });
}

// 1 lets the caller go on; 0 means cancelled, with CI_ERR_ABORTED as the last error.
int CIDevice::PassCancelCheck() {
  if (m_processMessages) ProcessMessages();
  if (m_cancelEnabled) {
    ProcessMessages();
    if (IsCanceled()) {
      SetLastError(CI_ERR_ABORTED);
      return 0;
    }
  }
  return 1;
}

void CIDevice::ShowCancelWindow() {
  // Open and EnableCancel may both ask; hiding leaves the mark set, so one device makes one window
  // at most.
  if (m_cancelWindowMade) return;
  m_cancelWindowMade = true;
  m_cancelWindow = CIGetDeviceUi()->CreateCancelWindow(this, GetCancelDialogResource());
}

void CIDevice::HideCancelWindow() {
  if (!m_cancelWindow) return;
  CIGetDeviceUi()->DestroyCancelWindow(m_cancelWindow);
  m_cancelWindow = nullptr;
}
