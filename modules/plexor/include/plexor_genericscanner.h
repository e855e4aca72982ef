// What every scanner generation shares: the device layer joined with the
// state machine, the actions' shared data and the read thread, the hand-over
// of commands as events, the scan data type, the starting values and limits
// of every option set and the translation of an option set into the scan
// window, and the device settings and status reads that the scanner setup
// dialog and the scan control call directly on the client's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "basekit_restricted.h"
#include "basekit_value.h"
#include "plexor_actioninfo.h"
#include "plexor_basicscanner.h"
#include "plexor_export.h"
#include "plexor_readthread.h"
#include "plexor_statemachine.h"
#include "plexor_vocabulary.h"

class CSBasicOptionSet;
class CSBWThresholdOptionSet;
class CSBWAdaptiveOptionSet;
class CSBWAdaptiveBSOptionSet;
class CSBWAdaptiveGrayOptionSet;
class CSBWAdaptivePhotoOptionSet;
class CSGraytoneOptionSet;
class CSRGBOptionSet;
class CSRGBIndexedOptionSet;

class PLEXOR_API CSGenericScanner : public CSBasicScanner,
                                    public CSStateMachine,
                                    public CSParallelReadDevice {
 public:
  CSGenericScanner();
  // Stops the read thread, then deletes the ring.
  ~CSGenericScanner() override;

  // ---- The scanner's virtual operations.
  // Nonzero while any timer of the scanner runs.
  virtual int IsEventTimerRunning() = 0;
  virtual eScanMode GetCurrentScanMode();
  virtual void SetCurrentScanMode(eScanMode mode) = 0;
  virtual int IsBlurFilterAvailable(eScanMode mode);
  virtual int IsSharpenFilterAvailable(eScanMode mode);
  // Writes the window parameters of the current mode before a SET WINDOW.
  virtual void ApplyScanModeWindow(int preScan, int further) = 0;
  // Writes the adjustable parameters of the current mode when options are
  // pending: 1, else 0.
  virtual int ApplyScanModeAdjustments(int further) = 0;
  // Take a client's set for its mode: 0 here (the mode is not offered).
  virtual int SetBWThresholdOptions(CSBWThresholdOptionSet* set);
  virtual int SetBWAdaptiveOptions(CSBWAdaptiveOptionSet* set);
  virtual int SetBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet* set);
  virtual int SetBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet* set);
  virtual int SetBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet* set);
  virtual int SetGraytoneOptions(CSGraytoneOptionSet* set);
  virtual int SetRGBOptions(CSRGBOptionSet* set);
  virtual int SetRGBIndexedOptions(CSRGBIndexedOptionSet* set);
  // Create a set with the scanner's defaults and limits: here no set and 0.
  virtual int CreateBWThresholdOptions(CSBWThresholdOptionSet** set);
  virtual int CreateBWAdaptiveOptions(CSBWAdaptiveOptionSet** set);
  virtual int CreateBWAdaptiveBSOptions(CSBWAdaptiveBSOptionSet** set);
  virtual int CreateBWAdaptiveGrayOptions(CSBWAdaptiveGrayOptionSet** set);
  virtual int CreateBWAdaptivePhotoOptions(CSBWAdaptivePhotoOptionSet** set);
  virtual int CreateGraytoneOptions(CSGraytoneOptionSet** set);
  virtual int CreateRGBOptions(CSRGBOptionSet** set);
  virtual int CreateRGBIndexedOptions(CSRGBIndexedOptionSet** set);

  // ---- Commands, run on the scanner thread: each sends its event (1).
  int CmdInitialize();
  int CmdLoad();
  int CmdUnload();
  int CmdEject();
  int CmdLoadCard();
  int CmdStartPreScan();
  int CmdStartScan();
  int CmdContinuePreScan(int value);
  // Keeps the record (owned) in the action info; the event only signals.
  int CmdScanFromLine(CSScanFromLineRecord* record);
  int CmdForward();
  int CmdBackward();
  int CmdWaitForMediaPresent();

  // ---- Scan data and shared members.
  eDataType GetPlexorDataType() const { return static_cast<eDataType>(m_dataType.load()); }
  void SetPlexorDataType(eDataType type) { m_dataType.store(type); }
  // 0 for run-length data, which has no fixed size.
  int GetBitsPerPixel() const;
  CSScanDataBuffer* GetScanDataBuffer() const { return m_actionInfo.GetScanDataBuffer(); }
  CSParallelRead* GetReadThread() { return &m_readThread; }

  // The extra handle the scanner thread waits on (INVALID_HANDLE_VALUE:
  // none) and the event it raises when that handle is signalled.
  HANDLE GetScannerThreadSemaphore() const { return m_threadHandle; }
  void SetScannerThreadSemaphore(HANDLE handle) { m_threadHandle = handle; }
  CXStringEnum GetEventAfterSignaled() const { return m_eventAfterSignaled; }
  void SetEventAfterSignaled(const CXStringEnum& event) { m_eventAfterSignaled = event; }

  // The window is centred on the scanner's maximum width.
  void SetPaperLoadCentered(int centered) { m_paperLoadCentered.store(centered); }
  int IsPaperLoadCentered() const { return m_paperLoadCentered.load(); }

  // ---- Option support for the scan-mode handlers.
  // Limits, default and value of every basic option from the attributes.
  void InitializeBasicOptions(CSBasicOptionSet* set);
  // Writes the scan window from the set (stored; sent later); 1.
  int ApplyBasicOptions(CSBasicOptionSet* set, int preScan);
  // Three identity curves to a colour scanner; the SEND result, 0 when
  // nothing was to be sent, -1 when the buffer could not be had.
  int ResetGammaTable();

  // ---- Device settings and status. Each returns the device result and
  // fills its outputs with a start value before the device command.
  int GetVerticalAdjustment(CXRestricted<LONG>* adjustment);
  int SetVerticalAdjustment(LONG adjustment);
  int GetPaperEdgeAdjustments(CXRestricted<CXValue>* a, CXRestricted<CXValue>* b, CXRestricted<CXValue>* c,
                              CXRestricted<CXValue>* d);
  // Leaves each value in 1/1200 inch.
  int SetPaperEdgeAdjustments(CXValue* a, CXValue* b, CXValue* c, CXValue* d);
  int GetAcsXYOffsets(CXRestricted<CXValue>* x, CXRestricted<CXValue>* y);
  int SetAcsXYOffsets(CXValue* x, CXValue* y);
  int GetStitchMode(int* mode);
  int SetStitchMode(int on);
  int GetStitchLimits(int* lower, int* upper);
  int GetExtendedStitchOffsets(int* ab, int* bc, int* cd);
  int SetExtendedStitchOffsets(int ab, int bc, int cd);
  int AdjustStitching();
  int GetPaperHandlingMethod(int* method);
  int SetPaperHandlingMethod(int method);
  // Generation 5 and above; the others answer 0 (guard) or -1 (the rest).
  int IsPaperGuideInExtThicknessPosition(int* extended);
  int GetScannerMode(int* mode);
  int GetMediaStatus(int* status);
  int GetSecsSinceLastAdjustment(std::uint32_t* seconds);
  // Window parameter 22 on scanners that take a speed; always 0.
  int SetScanSpeed(int speed);

  // The 80 punched characters of an aperture card into `text` (81 bytes):
  // 0, or the device result with an empty text. With the environment
  // variable HOLLERITH set, the oversampled decoding appends its runs to
  // "hollerit.err" in the current folder.
  int ReadHollerithString(int flag, char* text);

  // ---- The device calls of the read thread.
  int Read(unsigned char* buffer, int length, int dataType, int qualifier, int* received) override {
    return CSBasicScanner::Read(buffer, length, dataType, qualifier, received);
  }
  int GetNumBytesAndLinesInImageDataBuffer(int* bytes, int* lines) override {
    return CSBasicScanner::GetNumBytesAndLinesInImageDataBuffer(bytes, lines);
  }
  int SetScanWindow() override { return CSBasicScanner::SetScanWindow(); }

 protected:
  CSActionInfo* GetActionInfo() { return &m_actionInfo; }

 private:
  // READ of the status data (data type 128), `length` bytes; the result,
  // with *complete set when all of them arrived.
  int ReadStatusData(unsigned char* data, int length, bool* complete);

  CSActionInfo m_actionInfo;
  CSParallelRead m_readThread;
  std::atomic<int> m_paperLoadCentered{0};
  std::atomic<int> m_dataType{0};
  CXStringEnum m_eventAfterSignaled;
  HANDLE m_threadHandle;
};
