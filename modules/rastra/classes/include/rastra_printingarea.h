// CIPrintingArea: the printable part of a sheet: paper size, orientation,
// four margins and the resolution at which the area is printed. A value
// type, copied member by member.
//
// Stored form (ReadFrom, the store's current section):
//   "PaperSize"     paper id (CXSimplePaperSize)       default "A0"
//   "TopMargin", "BottomMargin", "LeftMargin", "RightMargin"
//                   inches                              default 0.0
//   "Landscape"     0 or 1                              default 0
//   "Resolution"    dots per inch                       default 300
//
// Every length getter gives a length that carries the area's resolution, so
// that the caller can take its pixels.
#pragma once

#include "basekit_value.h"
#include "rastra_export.h"
#include "rastra_papersize.h"
#include "rastra_persistentstorage.h"

class RASTRA_API CIPrintingArea {
 public:
  // Portrait, all margins 0 inch, an empty paper size, resolution 0.
  CIPrintingArea();
  CIPrintingArea(bool landscape, const CXValue& top, const CXValue& bottom, const CXValue& left, const CXValue& right,
                 const CXSimplePaperSize& paper, int resolution);
  CIPrintingArea(const CIPrintingArea&) = default;
  CIPrintingArea& operator=(const CIPrintingArea&) = default;
  ~CIPrintingArea();

  // Reads the paper size, the four margins (each a length in inches), the
  // orientation and the resolution, with the defaults above.
  void ReadFrom(CIPersistentStorage* storage);

  // The printable width: the paper's height when landscape, else its width,
  // less the left and right margins, in inches (negative when the margins
  // are wider than the paper).
  CXValue GetWidth() const;
  // The printable height: the paper's width when landscape, else its
  // height, less the top and bottom margins, in inches.
  CXValue GetHeight() const;
  CXValue GetXOffset() const { return AtResolution(m_left); }
  CXValue GetXTrailMargin() const { return AtResolution(m_right); }
  CXValue GetYOffset() const { return AtResolution(m_top); }
  CXValue GetYTrailMargin() const { return AtResolution(m_bottom); }
  int GetResolution() const { return m_resolution; }

  bool IsLandscape() const { return m_landscape; }
  const CXSimplePaperSize& GetPaperSize() const { return m_paper; }

 private:
  CXValue AtResolution(CXValue length) const {
    length.SetResolution(m_resolution);
    return length;
  }

  bool m_landscape;
  CXValue m_top;
  CXValue m_bottom;
  CXValue m_left;
  CXValue m_right;
  CXSimplePaperSize m_paper;
  int m_resolution;
};
