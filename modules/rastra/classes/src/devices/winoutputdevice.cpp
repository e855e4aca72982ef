/*
 * Prints image lines on a Windows printer by stretching each one onto the page as a bitmap one row
 * high. Opening creates the device context, takes the page geometry from it, works out how many
 * printer dots one image pixel covers and starts a document with one page. Each line is then
 * converted into a shared row buffer that matches a shared bitmap header, trimmed at the
 * unprintable borders if asked, and drawn below the previous one. Closing ends page and document
 * and releases the context. A file-wide pointer leads the abort procedure back to the printing
 * device.
 */
#include "rastra_winoutputdevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pf/debug_output.h"
#include "pf/gdiprint.h"
#include "rastra_imagedata.h"
#include "rastra_printer.h"
#include "rastra_printformat.h"

namespace {

// The device whose job the abort procedure serves.
CIWINOutputDevice* g_printingDevice = nullptr;

struct RasterCapability {
  int bit;
  const char* name;
};

// Used only to list the printer's abilities in the debug output; nothing is chosen by it.
constexpr RasterCapability kRasterCapabilities[] = {
    {RC_BANDING, "BANDING"},     {RC_BITBLT, "BITBLT"},     {RC_BITMAP64, "BITMAP64"},
    {RC_DI_BITMAP, "DI_BITMAP"}, {RC_DIBTODEV, "DIBTODEV"}, {RC_STRETCHDIB, "STRETCHDIB"},
};

bool IsBilevel(int dataType) { return dataType == CI_DT_RUNLENGTH || dataType == CI_DT_PACKED; }

// Bytes of one bitmap row of `width` pixels, rounded up to whole 32-bit
// words as bitmap rows are.
std::size_t RowBytes(int width, int dataType) {
  // 100 bilevel pixels need 13 bytes and take 16; 101 colour pixels need 303 and take 304.
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t bytes = IsBilevel(dataType) ? (w + 7) / 8 : w * 3;
  return (bytes + 3) & ~static_cast<std::size_t>(3);
}

}  // namespace

// The device keeps its own clone of the printer. The context is made just to read the geometry, so
// that sizes and margins are known before DevOpen, and is deleted again at once.
CIWINOutputDevice::CIWINOutputDevice(CIPrinter* printer) {
  SetDataType(static_cast<int>(CI_PRINT_DATA_TYPES));
  m_printer = printer ? printer->Clone() : nullptr;
  if (!m_printer) return;
  HDC dc = m_printer->CreateDC();
  if (!dc) return;
  SetGeometry(dc);
  DeleteDC(dc);
}

CIWINOutputDevice::~CIWINOutputDevice() {
  // The abort procedure would otherwise reach a deleted device through the pointer.
  if (g_printingDevice == this) g_printingDevice = nullptr;
  // A surface still open drops its unfinished document.
  if (m_dc) DeleteDC(m_dc);
  delete m_printer;
}

void CIWINOutputDevice::SetGeometry(HDC dc) {
  const int horzRes = GetDeviceCaps(dc, HORZRES);
  const int vertRes = GetDeviceCaps(dc, VERTRES);
  const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  SetOutputSizes(horzRes, vertRes);
  SetOutputOffsets(offsetX, offsetY);
  // The far margin is what remains of the sheet: 5100 dots of paper, less 4900 printable and a
  // near offset of 100, leave 100.
  SetOutputTrailingMargins(GetDeviceCaps(dc, PHYSICALWIDTH) - horzRes - offsetX,
                           GetDeviceCaps(dc, PHYSICALHEIGHT) - vertRes - offsetY);
  SetOutputResolutions(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
}

int CIWINOutputDevice::DevOpen(int /*mode*/) {
  m_linesSkipped = 0;
  if (!m_printer) return 0;
  if (m_dc) DeleteDC(m_dc);
  m_dc = m_printer->CreateDC();
  if (!m_dc) return 0;

  const int caps = GetDeviceCaps(m_dc, RASTERCAPS);
  for (const RasterCapability& c : kRasterCapabilities) {
    if ((caps & c.bit) == 0) continue;
    char text[64];
    std::snprintf(text, sizeof text, "Raster capability: %s\n", c.name);
    OutputDebugStringA(text);
  }

  SetGeometry(m_dc);
  const int dpiX = GetDeviceCaps(m_dc, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(m_dc, LOGPIXELSY);
  const int resolution = GetResolution();
  // An image of 300 dpi on a 720 dpi printer gives a ratio of 2 and a remainder of 120. A printer
  // coarser than the image gets 1, as does an unset resolution, so the ratios are at least 1 and
  // DevWrite can divide by them.
  if (resolution > 0 && dpiX >= resolution && dpiY >= resolution) {
    m_horzRatio = dpiX / resolution;
    m_vertRatio = dpiY / resolution;
    m_horzRem = dpiX % resolution;
    m_vertRem = dpiY % resolution;
  } else {
    m_horzRatio = m_vertRatio = 1;
    m_horzRem = m_vertRem = 0;
  }
  SetDeviceRatios(m_horzRatio, m_vertRatio, m_horzRem, m_vertRem);

  DOCINFOA doc{};
  doc.cbSize = 20;
  doc.lpszDocName = "QIV Print";
  doc.lpszOutput = GetFlag(CI_FLAG_PRINT_TO_FILE) ? "FILE:" : nullptr;
  doc.lpszDatatype = "";
  doc.fwType = 0;
  // GDI reports failure of both calls with 0 or less. The context then stays in m_dc and is
  // released by the next DevOpen, by DevClose or by the destructor.
  if (StartDocA(m_dc, &doc) <= 0) return 0;
  if (StartPage(m_dc) <= 0) return 0;

  if (IsCancelEnabled()) {
    g_printingDevice = this;
    SetAbortProc(m_dc, &CIWINOutputDevice::AbortProc);
  }
  return 1;
}

// GDI passes no user data to this callback, so the device is found through the global pointer.
// Handling messages here lets a cancel request arrive while printing; FALSE then tells GDI to stop
// the job.
BOOL CIWINOutputDevice::AbortProc(HDC /*dc*/, int /*error*/) {
  CIWINOutputDevice* device = g_printingDevice;
  if (!device) return TRUE;
  device->ProcessMessages();
  return device->IsCanceled() ? FALSE : TRUE;
}

int CIWINOutputDevice::DevClose() {
  if (m_dc) {
    EndPage(m_dc);
    EndDoc(m_dc);
    DeleteDC(m_dc);
    m_dc = nullptr;
  }
  if (g_printingDevice == this) g_printingDevice = nullptr;
  SetReadyForDestruction(1);
  return 1;
}

void CIWINOutputDevice::OnPaletteChange() {}

void CIWINOutputDevice::OnCancel() {}

void CIWINOutputDevice::InitializeBitmapInfo(int width, int dataType) {
  // Cleared for each line, so the two colours of a bilevel line do not linger when a colour line
  // follows.
  std::memset(&m_info, 0, sizeof m_info);
  m_info.header.biSize = 40;
  m_info.header.biWidth = width;
  m_info.header.biHeight = 1;
  m_info.header.biPlanes = 1;
  m_info.header.biBitCount = 24;
  m_info.header.biCompression = BI_RGB;
  if (IsBilevel(dataType)) {
    m_info.header.biBitCount = 1;
    // In a bilevel row a 0 bit prints black and a 1 bit white.
    m_info.colors[0] = RGBQUAD{0, 0, 0, 0};
    m_info.colors[1] = RGBQUAD{255, 255, 255, 255};
  }
}

bool CIWINOutputDevice::ConvertLine(CIImageData* line) {
  const int width = line->GetWidth();
  const int type = line->GetDataType();
  const std::size_t rowBytes = RowBytes(width, type);
  if (m_lineBuffer.size() < rowBytes) m_lineBuffer.resize(rowBytes);
  unsigned char* row = m_lineBuffer.data();
  // The buffer is reused, so bytes of an earlier line would otherwise remain in the padding.
  std::memset(row, 0, rowBytes);
  const CIPalette* palette = GetPalette();
  switch (type) {
    case CI_DT_RUNLENGTH:
      RunLengthLineToPacked(line, row, static_cast<int>(rowBytes));
      return true;
    case CI_DT_PACKED:
      if (!line->GetBuffer()) return false;
      // Copies only the bytes that hold pixels, 13 of the 16 for a width of 100.
      std::memcpy(row, line->GetBuffer(), static_cast<std::size_t>((width + 7) / 8));
      return true;
    case CI_DT_RGB:
    case CI_DT_BGR:
      // Both are read through the line's component pointers, so either
      // order comes out blue, green, red.
      RgbLineToBgr(line, row);
      return true;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR:
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL256_BGR:
    case CI_DT_GREY: {
      const unsigned char* source = line->GetBuffer();
      if (!source) return false;
      const bool nibbles = type == CI_DT_PAL16_RGB || type == CI_DT_PAL16_BGR;
      for (int i = 0; i < width; ++i) {
        // The high half of a byte holds the left pixel: pixel 4 is the high half of source[2],
        // pixel 5 the low half.
        const unsigned char index =
            nibbles ? static_cast<unsigned char>((i & 1) ? source[i / 2] & 0x0F : source[i / 2] >> 4)
                    : source[i];
        unsigned char* pixel = row + 3 * static_cast<std::size_t>(i);
        if (palette) {
          PaletteLineToBgr(&index, 1, palette, pixel);
        } else {
          // Without a palette an index is its own grey.
          pixel[0] = pixel[1] = pixel[2] = index;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

int CIWINOutputDevice::DevWrite(CIImageData* line) {
  if (!line || line->GetWidth() <= 0) return 1;
  const int width = line->GetWidth();
  InitializeBitmapInfo(width, line->GetDataType());
  // A line that cannot be converted is passed over: it prints nothing, does not move the print
  // position and still counts as a success.
  if (!ConvertLine(line)) return 1;

  const bool compensate = GetFlag(CI_FLAG_COMPENSATE_MARGINS) != 0;
  // The borders are device dots; at the ratios they are fewer image pixels.
  if (compensate && m_linesSkipped < GetVertOutputOffset() / m_vertRatio) {
    ++m_linesSkipped;
    return 1;
  }
  int b = 0;
  int c = 0;
  if (compensate) {
    // With a ratio of 3, an offset of 100, a width of 1700 and 4800 printable dots, b is 33 and
    // the other 1667 pixels overflow by 5001 - 4800 = 201 dots. A far margin of 250 lets all of it
    // go, so c is 67 and 1600 pixels fill the 4800 dots.
    b = std::min(GetHorzOutputOffset() / m_horzRatio, width);
    const long long overflow = static_cast<long long>(width - b) * m_horzRatio - GetHorzOutputSize();
    const long long clip = std::clamp<long long>(overflow, 0, std::max(GetHorzOutputTrailMargin(), 0));
    // Rounded up, so that a partly overflowing pixel is cut as a whole.
    c = static_cast<int>((clip + m_horzRatio - 1) / m_horzRatio);
  }
  const int drawn = width - c - b;
  if (m_dc && drawn > 0) {
    StretchDIBits(m_dc, 0, m_linePosition, m_horzRatio * drawn, m_vertRatio, b, 0, drawn, 1, m_lineBuffer.data(),
                  reinterpret_cast<const BITMAPINFO*>(&m_info), DIB_RGB_COLORS, SRCCOPY);
  }
  // Moves on even when trimming left nothing to draw, which keeps later lines in their place.
  m_linePosition += m_vertRatio;
  return 1;
}

int CIWINOutputDevice::DevWrite(BITMAPINFO* info, void* bits) {
  if (!info || !m_dc) return 1;
  const int width = info->bmiHeader.biWidth;
  // A top-down bitmap has a negative height, hence the absolute value. The whole bitmap goes to
  // the page origin with one dot per pixel, without ratios or margins.
  const int height = std::abs(info->bmiHeader.biHeight);
  StretchDIBits(m_dc, 0, 0, width, height, 0, 0, width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
  return 1;
}

// Refused, because the name is that of the printer given to the constructor.
int CIWINOutputDevice::DevSetDeviceName(char* /*name*/) { return 0; }

CXString CIWINOutputDevice::DevGetDeviceName() { return m_printer ? m_printer->GetDeviceName() : CXString(""); }
