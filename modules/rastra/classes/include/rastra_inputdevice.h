// The base of the devices that deliver image lines: a file read through the
// conversion core, a bitmap in memory, the scan control's scanner. Lines are
// read one at a time into the caller's buffer, or into the device's own when
// the caller gives none.
#pragma once

#include <memory>

#include "pf/win_types.h"
#include "rastra_device.h"
#include "rastra_deviceoptions.h"
#include "rastra_export.h"
#include "rastra_imagedata.h"

class RASTRA_API CIInputDevice : public CIDevice {
 public:
  // Width, height and data type -1 until known.
  CIInputDevice();
  ~CIInputDevice() override;

  // Reads the next line into `buffer` (`size` bytes) and describes it in
  // `line`. Clears the warnings; pumps messages when asked to; when
  // cancelling is enabled and the device is cancelled fails with error CI_ERR_ABORTED (1)
  // without reaching the concrete device. Without a buffer, and unless the
  // device has its own, the line goes into the device's line buffer, made
  // once with the maximum buffer size (error CI_ERR_READ (6) when it cannot be
  // had). 1, or 0 with the reason in the status (0 with error CI_ERR_NONE (0)
  // at a file's end).
  virtual int Read(unsigned char* buffer, unsigned size, CIImageData* line);
  // Clears the warnings and moves to `line` counted from the start
  // (whence 0), the current line (1) or the end (2). 1, or 0 with error CI_ERR_SEEK (11).
  virtual int Seek(LONG line, int whence);

  int GetHeight() const { return m_height; }
  int GetWidth() const { return m_width; }
  // The bytes one line may need.
  int GetMaxBufferSize() { return DevGetMaxBufferSize(); }
  int HasOwnBuffer() { return DevHasOwnBuffer(); }
  // A new options object (the caller deletes it), or null.
  CIDeviceOptions* GetDeviceOptions() { return DevGetDeviceOptions(); }

 protected:
  virtual int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) = 0;
  virtual int DevSeek(LONG line, int whence) = 0;
  virtual int DevHasOwnBuffer() = 0;
  virtual int DevGetMaxBufferSize() = 0;
  virtual CIDeviceOptions* DevGetDeviceOptions() = 0;

  int SetHeight(int height) { return m_height = height; }
  int SetWidth(int width) { return m_width = width; }
  // Sets the maximum buffer size from the width and the data type
  // (CIImageData::GetMaxBufferSize); 0 while either is unknown.
  void CalcMaxBufferSize();
  // The maximum buffer size as CalcMaxBufferSize left it.
  int GetCalculatedMaxBufferSize() const { return m_maxBufferSize; }
  // For a device whose lines need more than the table gives.
  void SetMaxBufferSize(int size) { m_maxBufferSize = size < 0 ? 0 : size; }

 private:
  int m_height = -1;
  int m_width = -1;
  int m_maxBufferSize = 0;
  std::unique_ptr<unsigned char[]> m_ownBuffer;
  unsigned m_ownBufferSize = 0;
};
