// Device modes as pages: the one mapping the printer DC and the print
// dialog share.
#include <algorithm>
#include <cstring>

#include "pf/gdiprint.h"

namespace {

// Converts between a DEVMODEA and a PfPageSetup in both directions, using one table of named
// papers. Reading starts from the defaults of PfPageSetup and takes over a member only when its
// dmFields bit is set and its value is usable. Writing sets the matching bits again, so a page can
// go out and be read back. A paper code of 0 marks a custom size, for which only width and height
// count.
struct PaperSize {
  short code;
  int width;  // portrait, 0.1 mm
  int height;
};

constexpr PaperSize kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_TABLOID, 2794, 4318}, {DMPAPER_LEDGER, 2794, 4318},
    {DMPAPER_LEGAL, 2159, 3556},  {DMPAPER_A3, 2970, 4200},      {DMPAPER_A4, 2100, 2970},
    {DMPAPER_A5, 1480, 2100},     {DMPAPER_B4, 2500, 3530},      {DMPAPER_B5, 1820, 2570},
    {DMPAPER_A2, 4200, 5940},     {DMPAPER_A1, 5940, 8410},      {DMPAPER_A0, 8410, 11890},
};

// Turns a quality code into dots per inch; a positive value is already a resolution, so 1200 stays
// 1200. 0 tells the caller to keep its default.
int QualityDpi(short quality) {
  switch (quality) {
    case DMRES_DRAFT: return 150;
    case DMRES_LOW:
    case DMRES_MEDIUM: return 300;
    case DMRES_HIGH: return 600;
    default: return quality > 0 ? quality : 0;
  }
}

}  // namespace

bool PfPaperSizeTenthsMm(short paper, int* width, int* height) {
  for (const PaperSize& p : kPapers) {
    if (p.code != paper) continue;
    if (width) *width = p.width;
    if (height) *height = p.height;
    return true;
  }
  return false;
}

PfPageSetup PfPageSetupFromDevMode(const DEVMODEA* devmode) {
  PfPageSetup page;
  if (!devmode) return page;
  const DWORD fields = devmode->dmFields;
  if (fields & DM_PAPERSIZE) {
    int width = 0, height = 0;
    if (PfPaperSizeTenthsMm(devmode->dmPaperSize, &width, &height)) {
      page.paper = devmode->dmPaperSize;
      page.widthTenthsMm = width;
      page.heightTenthsMm = height;
    }
  }
  // Comes after the named paper so that a custom size wins when both are given. One dimension
  // alone is ignored.
  if ((fields & DM_PAPERWIDTH) && (fields & DM_PAPERLENGTH) && devmode->dmPaperWidth > 0 &&
      devmode->dmPaperLength > 0) {
    page.paper = 0;
    page.widthTenthsMm = devmode->dmPaperWidth;
    page.heightTenthsMm = devmode->dmPaperLength;
  }
  if (fields & DM_ORIENTATION) page.landscape = devmode->dmOrientation == DMORIENT_LANDSCAPE;
  if ((fields & DM_COPIES) && devmode->dmCopies >= 1 && devmode->dmCopies <= 9999) page.copies = devmode->dmCopies;
  if (fields & DM_PRINTQUALITY) {
    if (const int dpi = QualityDpi(devmode->dmPrintQuality); dpi > 0) page.xDpi = page.yDpi = dpi;
  }
  // Must follow the print quality, which sets both axes: quality 600 with a y resolution of 300
  // gives 600 by 300.
  if ((fields & DM_YRESOLUTION) && devmode->dmYResolution > 0) page.yDpi = devmode->dmYResolution;
  return page;
}

void PfPageSetupToDevMode(const PfPageSetup& page, DEVMODEA* devmode) {
  if (!devmode) return;
  // Stale size bits must go first: a leftover width and length would override the named paper when
  // the mode is read back.
  devmode->dmFields &= ~(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH);
  if (page.paper != 0 && PfPaperSizeTenthsMm(page.paper, nullptr, nullptr)) {
    devmode->dmPaperSize = page.paper;
    devmode->dmFields |= DM_PAPERSIZE;
  } else {
    devmode->dmPaperSize = 0;
    devmode->dmPaperWidth = static_cast<short>(std::clamp(page.widthTenthsMm, 1, 32767));
    devmode->dmPaperLength = static_cast<short>(std::clamp(page.heightTenthsMm, 1, 32767));
    devmode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  }
  devmode->dmOrientation = page.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  devmode->dmCopies = static_cast<short>(std::clamp(page.copies, 1, 9999));
  devmode->dmPrintQuality = static_cast<short>(std::clamp(page.xDpi, 1, 32767));
  devmode->dmYResolution = static_cast<short>(std::clamp(page.yDpi, 1, 32767));
  devmode->dmFields |= DM_ORIENTATION | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
}
