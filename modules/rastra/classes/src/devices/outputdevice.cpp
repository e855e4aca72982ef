// The output device base: opening with resolutions, writing lines and whole
// bitmaps, the printing model and the scale of an image on the output.
#include "rastra_outputdevice.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>

#include "rastra_bitmapinputdevice.h"
#include "rastra_deviceui.h"
#include "rastra_inputdevice.h"

namespace {

// A scale result: truncated toward zero and kept to the 32-bit range.
int ToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

CIOutputDevice::CIOutputDevice() = default;

CIOutputDevice::~CIOutputDevice() = default;

int CIOutputDevice::Open(int resolution, int height) {
  ClearWarnings();
  SetResolution(resolution);
  if (m_vertOutRes == 0) SetOutputResolutions(resolution, resolution);
  return CIDevice::Open(height);
}

int CIOutputDevice::Open(CIInputDevice* input, int resolution, int) {
  ClearWarnings();
  if (!input) return 0;
  const int r = resolution ? resolution : input->GetResolution();
  SetResolution(r);
  SetOutputResolutions(r, r);
  SetDataType(input->GetDataType());
  SetPalette(input->GetPalette());
  return CIDevice::Open(0);
}

int CIOutputDevice::Write(BITMAPINFO* info, void* bits) {
  ClearWarnings();
  return DevWrite(info, bits);
}

int CIOutputDevice::Write(CIImageData* line) {
  ClearWarnings();
  if (!PassCancelCheck()) return 0;
  return DevWrite(line);
}

int CIOutputDevice::DevWrite(BITMAPINFO* info, void* bits) {
  CIBitmapInputDevice bitmap(info, bits);
  // Four bytes a pixel hold every row the bitmap device delivers.
  const int width = bitmap.GetWidth() > 0 ? bitmap.GetWidth() : 0;
  const std::size_t size = static_cast<std::size_t>(width) * 4 + 4;
  if (size > UINT_MAX) {
    SetLastError(CI_ERR_OPEN_READ);
    return 0;
  }
  auto buffer = std::make_unique<unsigned char[]>(size);
  SetPalette(bitmap.GetPalette());
  if (!bitmap.Open(0)) {
    SetLastError(CI_ERR_OPEN_READ);
    return 0;
  }
  CIImageData line;
  int result = 1;
  while (bitmap.Read(buffer.get(), static_cast<unsigned>(size), &line)) {
    // The first refused line ends the bitmap: its error stays in this
    // device.
    if (!Write(&line)) {
      result = 0;
      break;
    }
  }
  bitmap.Close();
  return result;
}

void CIOutputDevice::SetPrintingArea(const CIPrintingArea&) {}

int CIOutputDevice::SetQuality(int) { return 0; }

int CIOutputDevice::SetCopies(int) { return 0; }

int CIOutputDevice::SetSets(int) { return 0; }

int CIOutputDevice::CanUseCopies() { return 0; }

int CIOutputDevice::CanUseSets() { return 0; }

int CIOutputDevice::GetQuality() { return 0; }

int CIOutputDevice::InvokeQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  int chosen = quality ? *quality : GetQuality();
  if (!CIGetDeviceUi()->RunQualityDialog(&chosen, minimum, maximum, parent)) return 0;
  if (quality) *quality = chosen;
  return 1;
}

void CIOutputDevice::AllowCancelDialog(int allow) { m_cancelDialogAllowed = allow; }

int CIOutputDevice::IsCancelDialogAllowed() { return m_cancelDialogAllowed; }

void CIOutputDevice::SetOnFinishedCallback(void* data, void (*callback)(void*)) {
  m_finishedData = data;
  m_finished = callback;
}

int CIOutputDevice::IsOnFinishedCallbackValid() { return m_finished ? 1 : 0; }

bool CIOutputDevice::GetPrintBySCSI() { return false; }

void CIOutputDevice::TreatAsPartOfSet(int part) { m_partOfSet = part; }

void CIOutputDevice::TreatAsFirstInSet(int first) {
  if (m_firstInSet || first) m_partOfSet = 1;
  m_firstInSet = first;
}

void CIOutputDevice::TreatAsLastInSet(int last) {
  if (m_lastInSet || last) m_partOfSet = 1;
  m_lastInSet = last;
}

int CIOutputDevice::ImageHeightMustBeSpecified() { return 0; }

void CIOutputDevice::DoOnFinishedCallback() {
  if (m_finished) m_finished(m_finishedData);
}

void CIOutputDevice::SetDeviceRatios(int horz, int vert, int horzRem, int vertRem) {
  m_horzRatio = horz;
  m_vertRatio = vert;
  m_horzRatioRem = horzRem;
  m_vertRatioRem = vertRem;
}

void CIOutputDevice::GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) {
  const double r = GetResolution();
  const double h = m_horzOutRes;
  const double v = m_vertOutRes;
  double hd = 0, hn = 0, vd = 0, vn = 0;
  if (!GetFlag(CI_FLAG_AUTO_SCALE)) {
    // Manual: the percentage of the device's own scale. A ratio of 0 gives
    // the fraction 0.
    const double pct = m_scalingPct;
    hd = vd = r * 100;
    const double hBase = m_deviceCanScale ? r : h;
    const double vBase = m_deviceCanScale ? r : v;
    hn = m_horzRatio ? hBase / m_horzRatio * pct : 0;
    vn = m_vertRatio ? vBase / m_vertRatio * pct : 0;
  } else {
    // Automatic: fit the image into the output area; the side that gives
    // the smaller scale governs. Compared crosswise, so that no side of 0
    // is divided by.
    double xh = m_horzOutSize, xv = m_vertOutSize;
    if (GetFlag(CI_FLAG_COMPENSATE_MARGINS)) {
      xh += static_cast<double>(m_horzOutOffset) + m_horzTrailMargin;
      xv += static_cast<double>(m_vertOutOffset) + m_vertTrailMargin;
    }
    const double w = width, ht = height;
    const bool byHeight = height != 0 && (width == 0 || xv * w <= xh * ht);
    const double base = byHeight ? ht : w;
    const double x = byHeight ? xv : xh;
    hd = h * base;
    vd = v * base;
    hn = h != 0 ? r * (h + m_horzRatioRem) * x / h : 0;
    vn = v != 0 ? r * (v + m_vertRatioRem) * x / v : 0;
  }
  // A fraction without denominator is 0 / 0.
  if (hd == 0) hn = 0;
  if (vd == 0) vn = 0;
  if (hDen) *hDen = ToInt(hd);
  if (hNum) *hNum = ToInt(hn);
  if (vDen) *vDen = ToInt(vd);
  if (vNum) *vNum = ToInt(vn);
}
