// An input device over a Windows device-independent bitmap in memory: a
// BITMAPINFO header with its colour table and a block of pixel bits, both
// the caller's, which must stay valid while the device is used. The rows
// come out as image lines from the top row down.
//
// Bit counts: 1 -> data type 2 (no palette; 1 is white, so the bits of a
// table whose entry 0 is the lighter one are turned over), 4 -> 512, 8 -> 1024 (each with
// the colour table: biClrUsed entries when nonzero, at most 2^bits, else
// 2^bits), 24 -> 32 (3 bytes a pixel), 32 -> 32 (4 bytes a pixel, distance
// 4). Any other bit count, a compressed bitmap or a width below 1 leaves the
// data type -1, and the device does not open.
#pragma once

#include <cstddef>

#include "pf/gdi.h"
#include "rastra_export.h"
#include "rastra_inputdevice.h"

class RASTRA_API CIBitmapInputDevice : public CIInputDevice {
 public:
  CIBitmapInputDevice(BITMAPINFO* info, void* bits);
  ~CIBitmapInputDevice() override;

 protected:
  // Starts at the top row: stored row height - 1 of a bottom-up bitmap, row
  // 0 of a top-down one. 0 when the bitmap has no data type.
  int DevOpen(int mode) override;
  int DevClose() override;
  // Copies the current row into `buffer` and describes it in `line`; 0
  // when closed or after the last row (no error), 0 with error CI_ERR_READ (6) when the
  // buffer is smaller than the row.
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override;
  // Always fails with error CI_ERR_SEEK (11).
  int DevSeek(LONG line, int whence) override;
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }

  // Moves to the next row without reading.
  void NextLine();

 private:
  BITMAPINFO* m_info;
  const unsigned char* m_bits;
  int m_rowOrder = 0;  // 1 bottom-up, 2 top-down
  int m_row = -1;      // current stored row; -1 while closed
  int m_endRow = -1;   // the stored row after the last one delivered
  int m_step = 0;
  int m_bytesPerPixel = 0;
  bool m_invert = false;  // 1 bit, entry 0 the lighter
  std::size_t m_rowBytes = 0;  // bytes delivered a row
  std::size_t m_stride = 0;
  const unsigned char* m_current = nullptr;
};
