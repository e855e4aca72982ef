// The finished callback of the scan's output device. A device may finish on
// the image library's closing thread (SCSI printers); the device is then
// released on the control's window thread, to which the relay posts
// kOutputDeviceFinished. On the window thread it releases at once.
#pragma once

#include <atomic>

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
  // The window's handler of kOutputDeviceFinished (lParam the device).
  void OnFinishedMessage(LPARAM device);

  // The device's finished callback (data: the relay).
  static void OnFinished(void* relay);

 private:
  void Finished();
  void ReleaseIfWatched(CFOutputDevice* device);

  CScanOutputOwner& m_owner;
  const DWORD m_windowThread;
  std::atomic<HWND> m_window{nullptr};
  std::atomic<CFOutputDevice*> m_device{nullptr};
};
