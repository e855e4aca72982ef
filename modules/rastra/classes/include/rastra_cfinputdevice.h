#pragma once

// CFInputDevice: the exported handle of an input device. It forwards each
// call to the device it wraps and deletes the device with itself only when
// it was made owning it.

#include "pf/win_types.h"
#include "rastra_export.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"

class CIInputDevice;
class CFOutputDevice;
class rastra;

class RASTRA_API CFInputDevice {
 public:
  // `device` is a CIInputDevice; `owning` says whether the handle deletes it.
  CFInputDevice(void* device, bool owning);
  // A handle is the one holder of its pointer and its ownership: copying it
  // would delete an owned device twice.
  CFInputDevice(const CFInputDevice&) = delete;
  CFInputDevice& operator=(const CFInputDevice&) = delete;
  virtual ~CFInputDevice();

  int GetLastError();
  int GetWarning(int restart);
  void InvokeErrorMessage(int code);

  int Open(int mode);
  int Close();
  // The device's title, copied as CopyTitle copies it.
  int GetTitle(char* buffer, unsigned size);
  int GetDataType();
  int GetResolution();
  CIPalette* GetPalette();
  void SetPalette(CIPalette* palette);
  void EnableCancel(int enable);
  void EnableProcessMessages(int enable);
  int Read(unsigned char* buffer, unsigned size, CIImageData* line);
  int Seek(LONG line, int whence);
  int GetHeight();
  int GetWidth();
  int GetMaxBufferSize();
  void Cancel();

 private:
  friend class CFOutputDevice;
  friend class rastra;
  CIInputDevice* Device() const { return m_device; }
  // The rule of both handles' GetTitle: `text`, when it exists and is
  // shorter than `size`, is copied with its zero and its length returned;
  // otherwise 0 and the buffer untouched.
  static int CopyTitle(const char* text, char* buffer, unsigned size);

  CIInputDevice* m_device;
  bool m_owning;
};
