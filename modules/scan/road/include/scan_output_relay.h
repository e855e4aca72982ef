// The finished callback of the scan's output device. A device may finish on
// the image library's closing thread (SCSI printers); the device is then
// released on the control's window thread, to which the relay posts
// kOutputDeviceFinished. On the window thread it releases at once.
//
// The message names the watch, not the device: a device released another
// way while its end was queued (a new scan chose its output first) may be
// followed by a new one at the same address, which the late message must
// not release.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "pf/ui.h"
#include "pf/win_types.h"

class CFOutputDevice;

class CScanOutputOwner {
 public:
  virtual ~CScanOutputOwner() = default;
  // On the window thread: the finished device is deleted and forgotten.
  virtual void ReleaseOutputDevice(CFOutputDevice* device) = 0;
};

class CScanOutputRelay {
 public:
  // Made on the window thread, which releases the devices.
  explicit CScanOutputRelay(CScanOutputOwner& owner);
  CScanOutputRelay(const CScanOutputRelay&) = delete;
  CScanOutputRelay& operator=(const CScanOutputRelay&) = delete;

  void SetWindow(HWND window) { m_window.store(window); }
  // The device whose end is awaited gets the relay as finished callback; a
  // device watched before is forgotten.
  void Watch(CFOutputDevice* device);
  // The device is gone another way (released, cancelled): a late end of it
  // is ignored.
  void Forget(CFOutputDevice* device);
  // The window's handler of kOutputDeviceFinished (lParam the watch's
  // number).
  void OnFinishedMessage(LPARAM watch);

  // The device's finished callback (data: the relay).
  static void OnFinished(void* relay);

 private:
  void Finished();
  // Releases the watched device when `watch` is still the current watch.
  void ReleaseIfWatched(std::uint32_t watch);

  CScanOutputOwner& m_owner;
  const DWORD m_windowThread;
  std::atomic<HWND> m_window{nullptr};
  // The watched device and the number of its watch (one more for every
  // Watch), under the mutex: the closing thread reads both.
  std::mutex m_mutex;
  CFOutputDevice* m_device = nullptr;
  std::uint32_t m_watch = 0;
};
