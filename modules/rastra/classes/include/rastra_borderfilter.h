// A filter that adds borders of a colour on the four sides of the image
// through the core's border module. It works one line behind: the first
// line gives the top border (Put 0 with error CI_ERR_NONE (0) when the top border is 0
// lines), and the flush hands out the last line and the bottom border.
//
// Up to eight border filters work at once, one module slot each; a filter
// without a slot refuses every line with error CI_ERR_LIBC (3).
#pragma once

#include <array>

#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIBorderFilter : public CIFilter {
 public:
  // Borders in pixels; white.
  CIBorderFilter(int top, int left, int bottom, int right, CIPalette* palette = nullptr);
  CIBorderFilter(int top, int left, int bottom, int right, unsigned char r, unsigned char g, unsigned char b,
                 CIPalette* palette = nullptr);
  // Hands the slot back.
  ~CIBorderFilter() override;

  int Put(CIImageData* line) override;
  int Process() override;
  // Ends the image: 1.
  int Abort() override;
  // (width + left + right) / width.
  double GetHorizScalingFactor(int width) override;

  int GetSlot() const { return m_slot; }

 private:
  const unsigned char* Colour() const { return m_hasColour ? m_colour.data() : nullptr; }
  int PassRepeated(int repeat);

  int m_top, m_left, m_bottom, m_right;
  std::array<unsigned char, 3> m_colour{};
  bool m_hasColour = false;
  int m_slot;
  bool m_done = false;
  bool m_first = true;
  int m_imageWidth = 0;
  ci_pixdesc m_desc{};
  CIImageData m_line;
};
