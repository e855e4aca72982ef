// A filter that turns the image by any angle (deskewing) through the core's
// alignment module, counter-clockwise for positive angles.
//
// The module's state is process-wide: one alignment filter at a time; Open
// resets it and the destructor releases it.
#pragma once

#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIAlignmentFilter : public CIFilter {
 public:
  // `angle` in 1/1000 degree (a negative angle is raised by 360000 until it
  // is not negative); `width` the image width (0: from the pipe or the
  // first line); `height` the line count (0 unknown).
  CIAlignmentFilter(int angle, int width, int height, CIPalette* palette = nullptr);
  ~CIAlignmentFilter() override;

  int Open() override;
  // 1 when taken (a line passed on, or none ready yet); 0 with error CI_ERR_WRITE (7) or CI_ERR_LIBC (3)
  // when the module refused the line; the next filter's result otherwise.
  int Put(CIImageData* line) override;
  int Process() override;
  // Keeps the width when none is set; |sin a| x height / width + 1.
  double GetHorizScalingFactor(int width) override;

  int GetAngle() const { return m_angle; }
  // The width when the height is 0, else floor(|cos a| x width + |sin a| x
  // height).
  int GetAlignedWidth() const;
  // 0 when the height is 0, else floor(|sin a| x width + |cos a| x height).
  int GetAlignedHeight() const;

 private:
  int PassOn(int length);

  int m_angle;
  int m_width;
  int m_height;
  bool m_done = false;
  ci_pixdesc m_desc{};
  CIImageData m_line;
};
