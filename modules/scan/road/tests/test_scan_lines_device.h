// An input device that hands out grey lines as the scan input device does,
// reporting the end of the data with error 8.
#pragma once

#include <cstring>

#include "rastra_errorstatus.h"
#include "rastra_inputdevice.h"

namespace road_test {

class ScanLinesDevice : public CIInputDevice {
 public:
  ScanLinesDevice(int width, int lines) : m_lines(lines) {
    SetDataType(256);
    SetWidth(width);
    SetHeight(lines);
    CalcMaxBufferSize();
  }

 protected:
  int DevOpen(int) override {
    m_next = 0;
    return 1;
  }
  int DevClose() override { return 1; }
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override {
    if (m_next >= m_lines) {
      SetLastError(CI_ERR_END_OF_DATA);
      return 0;
    }
    const unsigned width = static_cast<unsigned>(GetWidth());
    if (!buffer || size < width) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
    std::memset(buffer, m_next * 10, width);
    *line = CIImageData(buffer, GetWidth(), 1, GetDataType());
    ++m_next;
    SetLastError(CI_ERR_NONE);
    return 1;
  }
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }

 private:
  int m_lines;
  int m_next = 0;
};

}  // namespace road_test
