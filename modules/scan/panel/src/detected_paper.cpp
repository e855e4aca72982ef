// Paper sizes found during the scan: the width and left edge the paper edge
// detector measured, and the size code read from an aperture card's
// Hollerith data. Each becomes a paper format or a width by the page's
// autosize method and is sent as a record with the size-determined flag.
#include <cstring>

#include "scan_panel_services.h"
#include "scan_settings.h"
#include "so_page_settings.h"

// The autosize method picks the branch: the standard format closest to the width, the bare width,
// or the page's full settings through SendScanSettings. Each return of 0 comes before a page
// member is assigned, so a rejected measurement leaves the page's offsets, width and format id as
// they were.
int CSOPageSettings::SetDetectedPaperSize(const CXValue& detectedX, const CXValue& detectedWidth) {
  const CXValue xOffset = detectedX;
  const double widthMm = detectedWidth.GetMM();
  CXValue width(widthMm, CXValue::Millimetre, detectedWidth.GetResolution());
  if (widthMm <= kNarrowestDetectedMm) return 0;
  CSOScanSettings settings;
  settings.SetResolution(m_nResolution);
  settings.SetTurbo(m_nDpiMethod == kDpiMethodTurbo ? 1 : 0);
  settings.SetScanMode(m_nScanMode);
  settings.SetAutosizeMethod(m_nAutosizeMethod);
  switch (m_nAutosizeMethod) {
    case kAutosizeIsoPortrait:
    case kAutosizeIsoLandscape:
    case kAutosizeUsPortrait:
    case kAutosizeUsLandscape: {
      // The four methods split into two flags for the search: kAutosizeUsPortrait, for example,
      // gives iso 0 and portrait 1.
      const int iso = m_nAutosizeMethod == kAutosizeIsoPortrait || m_nAutosizeMethod == kAutosizeIsoLandscape;
      const int portrait = m_nAutosizeMethod == kAutosizeIsoPortrait || m_nAutosizeMethod == kAutosizeUsPortrait;
      const int id = m_PaperFormats.FindClosestByWidth(width, iso, portrait);
      if (id == -1) return 0;
      m_YOffset.SetResolution(m_nResolution);
      m_nPaperFormatId = id;
      settings.SetPaperMethod(kPaperStandardFormat);
      SetPaperFormat(id, kWithoutReduction, settings);
      // The format's size, where the detector found the paper.
      settings.SetXOffset(xOffset);
      // Both offsets are set after SetPaperFormat, so they stand in the record whatever that call
      // put there.
      settings.SetYOffset(m_YOffset);
      settings.SetSizeDetermined(1);
      if (m_pListener) m_pListener->ApplySettings(&settings);
      return 1;
    }
    case kAutosizeDetectedWidth:
      m_Width = width;
      RefreshWidthControls();
      m_XOffset = xOffset;
      settings.SetPaperMethod(kPaperWidthGiven);
      settings.SetXOffset(m_XOffset);
      settings.SetYOffset(m_YOffset);
      settings.SetWidth(m_Width);
      settings.SetSizeDetermined(1);
      if (m_pListener) m_pListener->ApplySettings(&settings);
      return 1;
    case kAutosizeDetection:
      m_Width = width;
      // SendScanSettings gets no lengths as arguments, so width and left edge must be in the
      // members before the call.
      m_XOffset = xOffset;
      SendScanSettings(1);
      return 1;
    default: return 0;
  }
}

int CSOPageSettings::SetHollerithPaper(const CString& text, int& handling) {
  const char* code = text;
  // Set before the first return, so the caller learns the handling even when no format is found.
  handling = m_nNoSizeHandling;
  const char* fallback = handling == kNoSizeUseDefaultCode ? static_cast<const char*>(m_strDefaultSizeCode) : nullptr;
  const int column = ClampHollerithColumn(m_nHollerithColumn);
  const size_t length = code != nullptr ? std::strlen(code) : 0;
  // The column counts from 1. With column 5 a text of 4 characters ends here, while one of 5
  // leaves its last character for the search. A null text counts as length 0.
  if (length < static_cast<size_t>(column)) return 0;
  const int id = m_PaperFormats.FindIdBySizeCode(code + (column - 1), fallback);
  if (id == -1) return 0;
  m_YOffset.SetResolution(m_nResolution);
  m_nPaperFormatId = id;
  CSOScanSettings settings;
  settings.SetResolution(m_nResolution);
  // Turbo is off here whatever the page's resolution method, unlike in the record for a detected
  // width.
  settings.SetTurbo(0);
  settings.SetScanMode(m_nScanMode);
  settings.SetPaperMethod(kPaperStandardFormat);
  settings.SetAutosizeMethod(kAutosizeHollerith);
  settings.SetSizeDetermined(1);
  SetPaperFormat(id, kWithReduction, settings);
  if (m_pListener) m_pListener->ApplySettings(&settings);
  return 1;
}
