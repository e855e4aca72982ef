// The base of the devices that take image lines: a file or printer stream
// written through the conversion core, a printer drawing surface. Besides
// writing lines it holds the printing model: output resolutions, output
// sizes, offsets and trailing margins, the scale, quality, copies and sets,
// and the callback run when a job has finished.
#pragma once

#include <atomic>

#include "basekit_objects.h"
#include "pf/gdi.h"
#include "rastra_device.h"
#include "rastra_export.h"
#include "rastra_imagedata.h"

class CIInputDevice;
class CIPrintingArea;
class CWnd;

class RASTRA_API CIOutputDevice : public CIDevice {
 public:
  CIOutputDevice();
  ~CIOutputDevice() override;

  // Clears the warnings, sets the resolution (and both output resolutions
  // to it while the vertical one is still 0) and opens the device with the
  // height in lines (0 when not known).
  int Open(int resolution, int height);
  // Clears the warnings and opens the device for the lines of `input`: its
  // resolution (or `resolution` when nonzero) becomes the resolution and
  // both output resolutions, its data type and palette the device's. The
  // height is not used. 0 without an input.
  int Open(CIInputDevice* input, int resolution, int height);

  // Writes a whole Windows bitmap (clears the warnings, then DevWrite). 1,
  // or 0 with error CI_ERR_OPEN_READ (4) when the bitmap cannot be read, or with the error of
  // the first line that could not be written (writing stops there).
  virtual int Write(BITMAPINFO* info, void* bits);
  // Writes one line: clears the warnings; pumps messages when asked to;
  // when cancelling is enabled and the device is cancelled fails with
  // error CI_ERR_ABORTED (1) without reaching the concrete device; then DevWrite(line).
  virtual int Write(CIImageData* line);
  // Nothing in the base.
  virtual void SetPrintingArea(const CIPrintingArea& area);
  // In the base: 0, nothing stored.
  virtual int SetQuality(int quality);
  virtual int SetCopies(int copies);
  virtual int SetSets(int sets);
  virtual int CanUseCopies();
  virtual int CanUseSets();
  virtual int GetQuality();
  // The generic quality dialog through the device interface, starting at
  // *quality between `minimum` and `maximum`: OK stores the choice in
  // *quality and gives 1, otherwise 0.
  virtual int InvokeQualityDialog(int* quality, int minimum, int maximum, CWnd* parent);
  virtual void AllowCancelDialog(int allow);
  virtual int IsCancelDialogAllowed();
  virtual void SetOnFinishedCallback(void* data, void (*callback)(void*));
  // 1 when a callback is set.
  virtual int IsOnFinishedCallbackValid();
  virtual bool GetPrintBySCSI();
  virtual void TreatAsPartOfSet(int part);
  // Sets first (last) in set; part of a set becomes 1 when the flag was or
  // becomes nonzero.
  virtual void TreatAsFirstInSet(int first);
  virtual void TreatAsLastInSet(int last);
  virtual int ImageHeightMustBeSpecified();
  // The scale of an image of width x height pixels as output pixels per
  // image pixel: hNum / hDen and vNum / vDen. A fraction whose denominator
  // would be 0 (a 0 width, height or resolution) is 0 / 0; every result is
  // truncated toward zero and kept to the 32-bit range.
  virtual void GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum);
  // Calls the finished callback when one is set.
  virtual void DoOnFinishedCallback();

  int SetDeviceName(char* name) { return DevSetDeviceName(name); }
  CXString GetDeviceName() { return DevGetDeviceName(); }
  void SetManualScalingPct(int percent) { m_scalingPct = percent; }
  // The larger of the two output resolutions.
  int GetDeviceResolution() const { return m_horzOutRes > m_vertOutRes ? m_horzOutRes : m_vertOutRes; }
  bool DeviceCanScale() const { return m_deviceCanScale; }
  int IsReadyForDestruction() const { return m_readyForDestruction.load(std::memory_order_acquire); }

 protected:
  // Writes the bitmap line by line through a bitmap input device.
  virtual int DevWrite(BITMAPINFO* info, void* bits);
  virtual int DevWrite(CIImageData* line) = 0;
  virtual int DevSetDeviceName(char* name) = 0;
  virtual CXString DevGetDeviceName() = 0;

  void SetDeviceCanScale(bool canScale) { m_deviceCanScale = canScale; }
  void SetReadyForDestruction(int ready) { m_readyForDestruction.store(ready, std::memory_order_release); }

  // Device dots per inch over image dots per inch, as quotient and
  // remainder (set by a device that prints through a drawing surface).
  void SetDeviceRatios(int horz, int vert, int horzRem, int vertRem);
  void SetOutputResolutions(int horz, int vert) { m_horzOutRes = horz, m_vertOutRes = vert; }
  void SetOutputSizes(int horz, int vert) { m_horzOutSize = horz, m_vertOutSize = vert; }
  void SetOutputOffsets(int horz, int vert) { m_horzOutOffset = horz, m_vertOutOffset = vert; }
  void SetOutputTrailingMargins(int horz, int vert) { m_horzTrailMargin = horz, m_vertTrailMargin = vert; }
  int GetHorzOutputResolution() const { return m_horzOutRes; }
  int GetVertOutputResolution() const { return m_vertOutRes; }
  int GetHorzOutputSize() const { return m_horzOutSize; }
  int GetVertOutputSize() const { return m_vertOutSize; }
  int GetHorzOutputOffset() const { return m_horzOutOffset; }
  int GetVertOutputOffset() const { return m_vertOutOffset; }
  int GetHorzOutputTrailMargin() const { return m_horzTrailMargin; }
  int GetVertOutputTrailMargin() const { return m_vertTrailMargin; }
  int GetManualScalingPct() const { return m_scalingPct; }
  int IsPartOfSet() const { return m_partOfSet; }
  int IsFirstInSet() const { return m_firstInSet; }
  int IsLastInSet() const { return m_lastInSet; }

 private:
  int m_vertRatio = 1;
  int m_horzRatio = 1;
  int m_horzRatioRem = 0;
  int m_vertRatioRem = 0;
  int m_cancelDialogAllowed = 0;
  void* m_finishedData = nullptr;
  void (*m_finished)(void*) = nullptr;
  std::atomic<int> m_readyForDestruction{1};
  int m_horzOutRes = 0;
  int m_vertOutRes = 0;
  int m_vertOutSize = 0;
  int m_horzOutSize = 0;
  int m_vertOutOffset = 0;
  int m_horzOutOffset = 0;
  int m_horzTrailMargin = 0;
  int m_vertTrailMargin = 0;
  int m_scalingPct = 100;
  bool m_deviceCanScale = false;
  int m_partOfSet = 0;
  int m_firstInSet = 0;
  int m_lastInSet = 0;
};
