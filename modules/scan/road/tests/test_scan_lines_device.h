// An input device that hands out lines as the scan input device does,
// reporting the end of the data with error 8: grey lines of a pattern, or
// the lines a test gives in a data type of its own.
#pragma once

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "rastra_errorstatus.h"
#include "rastra_inputdevice.h"

namespace road_test {

class ScanLinesDevice : public CIInputDevice {
 public:
  // `lines` grey lines of `width` pixels, line n all of the value n * 10.
  ScanLinesDevice(int width, int lines) : m_lines(lines) { Describe(256, width, lines, width); }
  // The given lines (their bytes as the scanner sends them) of `width`
  // pixels in `dataType`.
  ScanLinesDevice(int dataType, int width, std::vector<std::vector<unsigned char>> lines)
      : m_lines(static_cast<int>(lines.size())), m_given(std::move(lines)) {
    std::size_t most = 1;
    for (const auto& line : m_given) most = std::max(most, line.size());
    Describe(dataType, width, m_lines, static_cast<int>(most));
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
    const unsigned bytes = m_given.empty() ? static_cast<unsigned>(GetWidth())
                                           : static_cast<unsigned>(m_given[static_cast<std::size_t>(m_next)].size());
    if (!buffer || size < bytes) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
    if (m_given.empty())
      std::memset(buffer, m_next * 10, bytes);
    else
      std::memcpy(buffer, m_given[static_cast<std::size_t>(m_next)].data(), bytes);
    const int distance = GetDataType() == 16 ? 3 : 1;
    *line = CIImageData(buffer, GetWidth(), distance, GetDataType());
    ++m_next;
    SetLastError(CI_ERR_NONE);
    return 1;
  }
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return std::max(GetCalculatedMaxBufferSize(), m_most); }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }

 private:
  void Describe(int dataType, int width, int lines, int most) {
    SetDataType(dataType);
    SetWidth(width);
    SetHeight(lines);
    CalcMaxBufferSize();
    m_most = most;
  }

  int m_lines;
  std::vector<std::vector<unsigned char>> m_given;
  int m_most = 0;
  int m_next = 0;
};

}  // namespace road_test
