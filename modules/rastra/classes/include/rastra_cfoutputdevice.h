#pragma once

// CFOutputDevice: the exported handle of an output device; it forwards each
// call to the device it wraps and deletes the device with itself.

#include "pf/gdi.h"
#include "rastra_export.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"

class CIOutputDevice;
class CFInputDevice;
class CWnd;
class rastra;

class RASTRA_API CFOutputDevice {
 public:
  // `device` is a CIOutputDevice; the handle owns it.
  explicit CFOutputDevice(void* device);
  CFOutputDevice(const CFOutputDevice&) = delete;
  CFOutputDevice& operator=(const CFOutputDevice&) = delete;
  virtual ~CFOutputDevice();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Open(int resolution, int height);
  // Opens for the lines of `input`'s device: its data type and palette.
  int Open(CFInputDevice* input, int resolution);
  // Closes the device; when it is then ready for destruction, runs its
  // finished callback. A device that finishes on a worker thread runs the
  // callback there itself.
  int Close();
  // The device name, copied as CFInputDevice::GetTitle copies the title.
  int GetTitle(char* buffer, unsigned size);
  int GetDataType();
  int GetResolution();
  CIPalette* GetPalette();
  void SetPalette(CIPalette* palette);
  void EnableCancel(int enable);
  void EnableProcessMessages(int enable);
  int Write(CIImageData* line);
  int Write(BITMAPINFO* info, void* bits);
  int SetDeviceName(char* name);
  void GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum);
  void SetFlags(unsigned flags);
  void ResetFlags(unsigned flags);
  // The quality calls go to the standard output device's SCSI quality
  // handling when the device prints by SCSI, else to the device's own.
  int SetQuality(int quality);
  int SetCopies(int copies);
  int SetSets(int sets);
  int CanUseCopies();
  int CanUseSets();
  void TreatAsPartOfSet(int part);
  void TreatAsFirstInSet(int first);
  void TreatAsLastInSet(int last);
  int GetQuality();
  int InvokeQualityDialog(int* quality, int minimum, int maximum, CWnd* parent);
  void SetManualScalingPct(int percent);
  void Cancel();
  void SetOnFinishedCallback(void* data, void (*callback)(void*));
  int GetDeviceResolution();
  bool DeviceCanScale();
  int ImageHeightMustBeSpecified();

 private:
  friend class rastra;
  CIOutputDevice* Device() const { return m_device; }

  CIOutputDevice* m_device;
};
