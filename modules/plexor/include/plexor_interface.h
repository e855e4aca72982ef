// The client's handle to one scanner: the object the factories and the
// scanner set hand out. It adds to the generic scanner the command mailbox
// and the scanner thread, the client's two sinks (CSCallback for
// notifications, CSIScanInputDevice for image geometry and the ring
// buffer), option-set creation and application per scan mode, and the
// scanner category.
//
// Commands return 1 as soon as they are posted; the work happens on the
// scanner thread and results reach the client as NOTIFY_ notifications.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "plexor_export.h"
#include "plexor_genericscanner.h"
#include "plexor_optionsets.h"
#include "plexor_thread.h"
#include "plexor_vocabulary.h"

class CSScanDataBuffer;

// The client's data sink. Its calls arrive on the scanner thread, except
// OnOptionSetApplied (the thread that applies the set) and OnModeChanged
// (the thread that runs the scan-mode handler).
class PLEXOR_API CSIScanInputDevice {
 public:
  // At the end of every ApplyOptionSet; width and length in pixels.
  virtual void OnOptionSetApplied(int width, int length, eDataType type);
  virtual void OnModeChanged(int width, int height, eDataType type) = 0;
  // The real line width, from the first block of a scan.
  virtual void SetActualLineWidth(int pixels) = 0;
  // The ring of scan data and its block size, from the initialise action.
  virtual void SetScanDataBuffer(CSScanDataBuffer* buffer, int blockSize) = 0;
  // rpsStarting just before a scan, halt scan or prescan is notified.
  virtual void SetReadPipeState(eReadPipeState state) = 0;

 protected:
  ~CSIScanInputDevice() = default;
};

// The client's notification sink, called on the scanner thread.
class PLEXOR_API CSCallback {
 public:
  virtual void Notify(CXStringEnum notification) = 0;

 protected:
  ~CSCallback() = default;
};

class PLEXOR_API CSScannerInterface : public CSGenericScanner, private CSScannerThreadTarget {
 public:
  // The scanner thread starts with the first command, so the model is
  // whole before the thread calls any of its operations.
  CSScannerInterface();
  // Ends the scanner thread (if the model has not), then the generic
  // scanner stops the read thread.
  ~CSScannerInterface() override;

  // ---- Commands (each posts to the scanner thread and returns 1; 0 only
  // when no scanner thread can be had, or the scanner is being destroyed).
  int Initialize();
  int Load();
  int Unload();
  int Eject();
  int LoadAcsCard();
  int StartPreScan();
  int StartScan();
  // haltScan 1: scan a limited stretch and stop; 0: prescan from the line.
  int ScanFromLine(std::uint32_t startLine, int haltScan, std::uint32_t lineLimit);
  // value not 0: the prescan goes on forward; 0: backward.
  int ContinuePreScan(int value);
  int Forward();
  int Backward();
  int WaitForMediaPresent();

  // ---- Option sets. CreateOptionSet gives a new set with the scanner's
  // defaults and limits (the caller deletes it), or 0 and no set when the
  // model does not offer the mode. ApplyOptionSet hands a set to the model
  // and makes its mode and data type current; it gives what the model's
  // set-options operation gave.
  int CreateOptionSet(CSBWThresholdOptionSet** set) { return CreateBWThresholdOptions(set); }
  int CreateOptionSet(CSBWAdaptiveOptionSet** set) { return CreateBWAdaptiveOptions(set); }
  int CreateOptionSet(CSBWAdaptiveBSOptionSet** set) { return CreateBWAdaptiveBSOptions(set); }
  int CreateOptionSet(CSBWAdaptiveGrayOptionSet** set) { return CreateBWAdaptiveGrayOptions(set); }
  int CreateOptionSet(CSBWAdaptivePhotoOptionSet** set) { return CreateBWAdaptivePhotoOptions(set); }
  int CreateOptionSet(CSGraytoneOptionSet** set) { return CreateGraytoneOptions(set); }
  int CreateOptionSet(CSRGBOptionSet** set) { return CreateRGBOptions(set); }
  int CreateOptionSet(CSRGBIndexedOptionSet** set) { return CreateRGBIndexedOptions(set); }
  int ApplyOptionSet(CSBWThresholdOptionSet* set);
  int ApplyOptionSet(CSBWAdaptiveOptionSet* set);
  int ApplyOptionSet(CSBWAdaptiveBSOptionSet* set);
  int ApplyOptionSet(CSBWAdaptiveGrayOptionSet* set);
  int ApplyOptionSet(CSBWAdaptivePhotoOptionSet* set);
  int ApplyOptionSet(CSGraytoneOptionSet* set);
  int ApplyOptionSet(CSRGBOptionSet* set);
  int ApplyOptionSet(CSRGBIndexedOptionSet* set);

  virtual int IsScanModeSupported(eScanMode mode);

  // ---- Sinks (null unregisters).
  void SetCallback(CSCallback* callback) { m_callback.store(callback); }
  void SetScanInputDevice(CSIScanInputDevice* device) { m_scanInputDevice.store(device); }
  CSIScanInputDevice* GetScanInputDevice() const { return m_scanInputDevice.load(); }

  // A notification from the actions: the read-pipe state first for the
  // three start notifications, then the client's callback.
  void Callback(CXStringEnum notification);
  // Forwarded to the scan input device when one is registered.
  void SetReadPipeState(eReadPipeState state);
  void SetActualLineWidth(int pixels);
  void OnModeChanged(int width, int height, eDataType type);
  // The ring with naBufferSize as its block size.
  void SetScanDataBuffer(CSScanDataBuffer* buffer);

  eScannerCategory GetScannerCategory() const;

  // The thread's view of the scanner.
  HANDLE GetScannerThreadSemaphore() override { return CSGenericScanner::GetScannerThreadSemaphore(); }
  CXStringEnum GetEventAfterSignaled() override { return CSGenericScanner::GetEventAfterSignaled(); }

 protected:
  // Ends the scanner thread and then the read thread, waiting for each.
  // Every model calls it first in its destructor, so no action and no device
  // call runs on a half-destroyed scanner; calling it again does nothing.
  void StopScannerThread();

 private:
  int SendThreadCommand(int command, void* parameter);
  DWORD ReceiveThreadCommand(int* command, void** parameter, HANDLE extraHandle, int milliseconds) override {
    return m_threadCommand.Receive(command, parameter, extraHandle, milliseconds);
  }
  void RunThreadCommand(int command, void* parameter) override;
  CSStateMachine* GetThreadStateMachine() override { return this; }
  int KillThread() { return m_threadCommand.Send(kThreadCmdQuit, nullptr); }

  // Steps 2 and 3 of every ApplyOptionSet.
  void OptionSetApplied(const CSBasicOptionSet& set, eScanMode mode, eDataType type);

  std::atomic<CSCallback*> m_callback{nullptr};
  CSThreadCommand m_threadCommand;
  std::mutex m_threadLock;  // guards the thread's start and stop
  HANDLE m_scannerThread = nullptr;
  bool m_stopped = false;
  std::atomic<CSIScanInputDevice*> m_scanInputDevice{nullptr};
};
