// A filter that scales the line stream by a horizontal and a vertical
// percentage through the core's scaling module: vertically it passes a line
// on several times or drops it, horizontally it scales each line it passes.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIScaleFilter : public CIFilter {
 public:
  // Percentages (100.0 keeps the size), each kept as floor(percent x 100 +
  // 0.5) in 1/100 percent. Takes a slot of the scaling module.
  CIScaleFilter(double horizontal, double vertical, CIPalette* palette = nullptr);
  // Hands the slot back.
  ~CIScaleFilter() override;

  void SetScale(double horizontal, double vertical);
  int GetHorizontalScale() const { return m_horizontal; }
  int GetVerticalScale() const { return m_vertical; }
  int GetSlot() const { return m_slot; }

  // 1 when the line was passed on as often as the vertical scale says (a
  // dropped line included); 0 with the next filter's code when it failed;
  // 0 with error CI_ERR_WRITE (7) (full disk) or CI_ERR_LIBC (3) when the module refused the line (no
  // free slot, a line that does not fit the line buffer); 0 with error CI_ERR_DATA_TYPE (12)
  // for separate colour planes.
  int Put(CIImageData* line) override;
  // horizontal / 10000.
  double GetHorizScalingFactor(int width) override;

 private:
  int m_horizontal = 10000;
  int m_vertical = 10000;
  int m_slot = -1;
};
