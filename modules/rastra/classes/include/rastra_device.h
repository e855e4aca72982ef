// The base of every device of the image library: where image lines come
// from or go to. A device carries its error status (it is one), the data
// type of its lines, its resolution, its own copy of a palette, a few flags,
// and the cancel window and message pumping that keep the caller's windows
// alive during long reads and writes. Concrete devices supply the
// operations whose names begin with Dev.
//
// A device is used on one thread, its caller's. Cancel may come from the
// cancel window (on that thread) or from the cancel window of an output
// device's close worker; it only sets a flag and calls OnCancel.
#pragma once

#include <atomic>
#include <memory>

#include "basekit_objects.h"
#include "rastra_deviceui.h"
#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_palette.h"

// Device flags (SetFlags, ResetFlags, GetFlag).
enum : unsigned {
  CI_FLAG_COMPENSATE_MARGINS = 1,  // crop the printer's margins from the lines
  CI_FLAG_AUTO_SCALE = 2,          // scale to the output size
  CI_FLAG_PRINT_TO_FILE = 4,       // ask for a file at open time
};

class RASTRA_API CIDevice : public CIErrorStatus {
 public:
  CIDevice();
  CIDevice(const CIDevice&) = delete;
  CIDevice& operator=(const CIDevice&) = delete;
  // Destroys the cancel window.
  virtual ~CIDevice();

  // Clears the warnings, calls DevOpen(mode), then shows the cancel window
  // when cancelling is enabled. Returns what DevOpen returned.
  int Open(int mode);
  // Clears the warnings and returns DevClose().
  int Close();
  CXString GetTitle() { return DevGetTitle(); }

  int GetDataType() const { return m_dataType; }
  int GetResolution() const { return m_resolution; }
  // The device's own copy, or null.
  CIPalette* GetPalette() { return m_palette.get(); }
  const CIPalette* GetPalette() const { return m_palette.get(); }
  // Copies `palette` into the device's own copy (made on first use), or,
  // given null, deletes the copy; then calls OnPaletteChange().
  void SetPalette(const CIPalette* palette);
  void SetPalette(CIPalette palette);

  void SetFlags(unsigned flags) { m_flags |= flags; }
  void ResetFlags(unsigned flags) { m_flags &= ~flags; }
  unsigned GetFlag(unsigned mask) const { return m_flags & mask; }

  // On: shows the cancel window, made from the cancel dialog resource the
  // first time. Off: destroys the window. A window once destroyed is not
  // shown again.
  void EnableCancel(int enable);
  void EnableProcessMessages(int enable) { m_processMessages = enable; }
  // Marks the device cancelled and calls OnCancel(). The cancel window's
  // Cancel button calls it; any thread may.
  void Cancel();
  // 0 when cancelling is not enabled; otherwise pumps the messages and
  // returns 1 when the device is cancelled.
  int CheckAbort();

 protected:
  virtual int DevOpen(int mode) = 0;
  virtual int DevClose() = 0;
  // "Unknown Title" in the base.
  virtual CXString DevGetTitle();
  virtual void OnPaletteChange();
  virtual void OnCancel();

  int SetDataType(int dataType) { return m_dataType = dataType; }
  int SetResolution(int resolution) { return m_resolution = resolution; }
  int IsCancelEnabled() const { return m_cancelEnabled; }
  int IsCanceled() const { return m_cancelled.load(std::memory_order_acquire); }
  int IsProcessMessagesEnabled() const { return m_processMessages; }
  // The cancel window's template (CI_CANCEL_...); 0 means 136.
  void SetCancelDialogResource(int templateId) { m_cancelResource = templateId; }
  int GetCancelDialogResource() const { return m_cancelResource ? m_cancelResource : CI_CANCEL_PRINTING; }
  // Pumps the calling thread's messages through the device interface, the
  // cancel window first, until none is left or the device is cancelled.
  void ProcessMessages();
  // The steps a read or write takes before it reaches the concrete device:
  // pump when asked to; when cancelling is enabled pump and, once cancelled,
  // set error CI_ERR_ABORTED (1). 1 when the operation may go on, 0 when it must fail.
  int PassCancelCheck();

 private:
  void ShowCancelWindow();
  void HideCancelWindow();

  int m_dataType = -1;
  std::unique_ptr<CIPalette> m_palette;
  int m_cancelEnabled = 0;
  std::atomic<int> m_cancelled{0};
  int m_processMessages = 0;
  CICancelWindow m_cancelWindow = nullptr;
  bool m_cancelWindowMade = false;  // made once; once destroyed it stays so
  int m_cancelResource = 0;
  int m_resolution = 300;
  unsigned m_flags = 0;
};
