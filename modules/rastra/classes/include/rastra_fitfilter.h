// A filter that brings every image to a fixed width and height through the
// core's fit module: narrower lines get fill pixels on the right, wider
// ones are cut; lines past the height are held back (Put 0, error CI_ERR_NONE (0)) and
// the flush adds fill lines up to it.
//
// The module's state is process-wide: one fit filter at a time; the
// constructor resets it and the destructor releases it.
#pragma once

#include <array>

#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIFitFilter : public CIFilter {
 public:
  // Width and height in pixels (0: as they come); the fill is white.
  CIFitFilter(int width, int height, CIPalette* palette = nullptr);
  // The fill `grey` for all three colour bytes.
  CIFitFilter(int width, int height, unsigned char grey, CIPalette* palette = nullptr);
  CIFitFilter(int width, int height, unsigned char r, unsigned char g, unsigned char b, CIPalette* palette = nullptr);
  ~CIFitFilter() override;

  // The next filter's result for a line passed on; 0 with error CI_ERR_NONE (0) for a
  // line past the height; 0 with error CI_ERR_WRITE (7) or CI_ERR_LIBC (3) when the module refused it.
  int Put(CIImageData* line) override;
  // One fill line up to the height: 1; 0 when the height is reached.
  int Process() override;
  // Ends the image: 1.
  int Abort() override;
  // width / incoming width when the width is above 0, else 1.
  double GetHorizScalingFactor(int width) override;

 private:
  const unsigned char* Colour() const { return m_hasColour ? m_colour.data() : nullptr; }
  int OutWidth(const CIImageData& line) const { return m_width > 0 ? m_width : line.GetWidth(); }

  int m_width;
  int m_height;
  std::array<unsigned char, 3> m_colour{};
  bool m_hasColour = false;
  bool m_done = false;
  bool m_haveLine = false;
  ci_pixdesc m_desc{};
  CIImageData m_line;
};
