// The bitmap input device: the rows of a DIB in memory as image lines.
#include "rastra_bitmapinputdevice.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// The colour-table entries of an indexed bitmap: biClrUsed when given and
// not beyond what the bits can index.
int ColourEntries(const BITMAPINFOHEADER& header) {
  const uint32_t most = 1u << header.biBitCount;
  return static_cast<int>(header.biClrUsed != 0 && header.biClrUsed < most ? header.biClrUsed : most);
}

}  // namespace

CIBitmapInputDevice::CIBitmapInputDevice(BITMAPINFO* info, void* bits)
    : m_info(info), m_bits(static_cast<const unsigned char*>(bits)) {
  SetCancelDialogResource(CI_CANCEL_READING);
  if (!m_info) return;
  const BITMAPINFOHEADER& h = m_info->bmiHeader;
  const int64_t width = h.biWidth;
  const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  m_rowOrder = h.biHeight < 0 ? 2 : 1;
  SetWidth(static_cast<int>(width));
  SetHeight(height > INT_MAX ? INT_MAX : static_cast<int>(height));
  if (width < 1 || h.biCompression != 0) return;
  m_stride = static_cast<std::size_t>((width * h.biBitCount + 31) / 32 * 4);
  const std::size_t w = static_cast<std::size_t>(width);
  switch (h.biBitCount) {
    case 1: {
      SetDataType(CI_DT_PACKED);
      m_rowBytes = (w + 7) / 8;
      m_bytesPerPixel = 1;
      // Packed lines have 1 for white: a table whose entry 0 is the lighter
      // one has its bits turned over.
      const RGBQUAD* c = m_info->bmiColors;
      m_invert = c[0].rgbRed + c[0].rgbGreen + c[0].rgbBlue > c[1].rgbRed + c[1].rgbGreen + c[1].rgbBlue;
      break;
    }
    case 4:
    case 8: {
      SetDataType(h.biBitCount == 4 ? CI_DT_PAL16_BGR : CI_DT_PAL256_BGR);
      m_rowBytes = h.biBitCount == 4 ? (w + 1) / 2 : w;
      m_bytesPerPixel = 1;
      CIPalette palette;
      palette.CopyFrom(m_info->bmiColors, ColourEntries(h));
      SetPalette(&palette);
      break;
    }
    case 24:
    case 32:
      SetDataType(CI_DT_BGR);
      m_bytesPerPixel = h.biBitCount / 8;
      m_rowBytes = w * m_bytesPerPixel;
      break;
    default:
      return;
  }
  CalcMaxBufferSize();
  // 4-byte pixels need more than the table gives a 3-byte colour line.
  if (m_rowBytes > static_cast<std::size_t>(GetCalculatedMaxBufferSize()))
    SetMaxBufferSize(m_rowBytes > INT_MAX ? INT_MAX : static_cast<int>(m_rowBytes));
}

CIBitmapInputDevice::~CIBitmapInputDevice() = default;

int CIBitmapInputDevice::DevOpen(int) {
  if (GetDataType() < 0 || !m_bits) return 0;
  const int rows = GetHeight();
  if (m_rowOrder == 1) {
    m_row = rows - 1;
    m_endRow = -1;
    m_step = -1;
  } else {
    m_row = 0;
    m_endRow = rows;
    m_step = 1;
  }
  // The bitmap is closed while the current row is -1: an empty bottom-up
  // bitmap opens with nothing to deliver.
  if (rows == 0) m_row = m_endRow = m_rowOrder == 1 ? -2 : 0;
  m_current = m_row >= 0 ? m_bits + static_cast<std::size_t>(m_row) * m_stride : nullptr;
  return 1;
}

int CIBitmapInputDevice::DevClose() {
  m_row = -1;
  m_current = nullptr;
  return 1;
}

int CIBitmapInputDevice::DevRead(unsigned char* buffer, unsigned size, CIImageData* line) {
  if (m_row == -1 || m_row == m_endRow || !m_current) return 0;
  if (!buffer || size < m_rowBytes) {
    SetLastError(CI_ERR_READ);
    return 0;
  }
  std::memcpy(buffer, m_current, m_rowBytes);
  if (m_invert)
    for (std::size_t i = 0; i < m_rowBytes; ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
  if (line) {
    const int type = GetDataType();
    if (type == CI_DT_BGR)
      *line = CIImageData(buffer + 2, buffer + 1, buffer, GetWidth(), m_bytesPerPixel, type);
    else
      *line = CIImageData(buffer, buffer, buffer, GetWidth(), 1, type);
  }
  NextLine();
  return 1;
}

int CIBitmapInputDevice::DevSeek(LONG, int) {
  SetLastError(CI_ERR_SEEK);
  return 0;
}

void CIBitmapInputDevice::NextLine() {
  if (m_row == -1 || m_row == m_endRow) return;
  m_row += m_step;
  m_current = m_row == m_endRow ? nullptr : m_bits + static_cast<std::size_t>(m_row) * m_stride;
}
