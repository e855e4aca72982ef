#include "scan_output_relay.h"

#include "pf/thread.h"
#include "pf/ui.h"
#include "rastra_cfoutputdevice.h"
#include "scan_road_ids.h"

CScanOutputRelay::CScanOutputRelay(CScanOutputOwner& owner)
    : m_owner(owner), m_windowThread(::GetCurrentThreadId()) {}

void CScanOutputRelay::Watch(CFOutputDevice* device) {
  m_device.store(device);
  if (device) device->SetOnFinishedCallback(this, &CScanOutputRelay::OnFinished);
}

void CScanOutputRelay::Forget(CFOutputDevice* device) {
  CFOutputDevice* expected = device;
  m_device.compare_exchange_strong(expected, nullptr);
}

void CScanOutputRelay::OnFinished(void* relay) { static_cast<CScanOutputRelay*>(relay)->Finished(); }

void CScanOutputRelay::Finished() {
  CFOutputDevice* device = m_device.load();
  if (!device) return;
  if (::GetCurrentThreadId() == m_windowThread) {
    ReleaseIfWatched(device);
    return;
  }
  const HWND window = m_window.load();
  if (window) ::PostMessageA(window, kOutputDeviceFinished, 0, reinterpret_cast<LPARAM>(device));
}

void CScanOutputRelay::OnFinishedMessage(LPARAM device) {
  ReleaseIfWatched(reinterpret_cast<CFOutputDevice*>(device));
}

void CScanOutputRelay::ReleaseIfWatched(CFOutputDevice* device) {
  CFOutputDevice* expected = device;
  if (device && m_device.compare_exchange_strong(expected, nullptr)) m_owner.ReleaseOutputDevice(device);
}
