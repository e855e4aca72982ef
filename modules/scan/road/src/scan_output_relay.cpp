/*
 * Brings an output device's finished callback to the window's thread, where the owner releases the
 * device. A callback already on that thread releases at once; one on another thread posts a
 * message, and its handler does the release. Both paths carry the watch number, so a message left
 * from an earlier device does not release the present one.
 */
#include "scan_output_relay.h"

#include "pf/thread.h"
#include "pf/ui.h"
#include "rastra_cfoutputdevice.h"
#include "scan_road_ids.h"

// Must be constructed on the window's thread, because the current thread's id is what Finished
// later compares with.
CScanOutputRelay::CScanOutputRelay(CScanOutputOwner& owner)
    : m_owner(owner), m_windowThread(::GetCurrentThreadId()) {}

void CScanOutputRelay::Watch(CFOutputDevice* device) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_device = device;
    ++m_watch;
  }
  // Registered after the pointer is stored and the lock dropped, so a callback that comes at once
  // finds its device and can lock.
  if (device) device->SetOnFinishedCallback(this, &CScanOutputRelay::OnFinished);
}

void CScanOutputRelay::Forget(CFOutputDevice* device) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_device == device) m_device = nullptr;
}

void CScanOutputRelay::OnFinished(void* relay) { static_cast<CScanOutputRelay*>(relay)->Finished(); }

void CScanOutputRelay::Finished() {
  std::uint32_t watch = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_device) return;
    watch = m_watch;
  }
  if (::GetCurrentThreadId() == m_windowThread) {
    ReleaseIfWatched(watch);
    return;
  }
  const HWND window = m_window.load();
  if (window) ::PostMessageA(window, kOutputDeviceFinished, 0, static_cast<LPARAM>(watch));
}

void CScanOutputRelay::OnFinishedMessage(LPARAM watch) { ReleaseIfWatched(static_cast<std::uint32_t>(watch)); }

void CScanOutputRelay::ReleaseIfWatched(std::uint32_t watch) {
  CFOutputDevice* device = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (watch != m_watch) return;
    device = m_device;
    // Taken out under the lock, so a second finish for the same watch finds null and the device is
    // released once.
    m_device = nullptr;
  }
  if (device) m_owner.ReleaseOutputDevice(device);
}
