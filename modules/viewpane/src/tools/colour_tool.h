// What the viewer's colour and LUT tools share: three points, their own
// method marked activated while they live, the colour under the pointer
// reported as the pointer moves, and the viewer's LUT with the entry a
// colour is mapped to.
#pragma once

#include "huekit_colorhist.h"
#include "tools/colour_reading.h"
#include "viewer_tool.h"

class CColourTool : public CViewerTool {
 public:
  ~CColourTool() override;

 protected:
  // Attached, in state 0 with `idleCursor`, three points, `ownId` activated.
  CColourTool(CBxlViewerCtrl* control, std::int32_t ownId, int idleCursor);

  // Points first to last become (x, y).
  void SetPoints(int first, int last, int x, int y);
  // Points 0 to 2 become (x, y) and the pixel there goes to the host as
  // ColorHit (not an average).
  void Hover(int x, int y);
  // The displayed pixel at point i.
  bool ReadPoint(int i, ColourReading& out);
  // The average over the area from point 0 to point 1.
  bool ReadArea(ColourReading& out);
  void FireColorHit(const ColourReading& c, BOOL average);
  void FireColorPicked(const ColourReading& c);
  // The viewer's own LUT.
  ColorHist* Lut() const;
  // The LUT entry of a colour, each part truncated toward zero.
  int LutIndexOf(const ColourReading& c) const;
  // The selection of the entry nearest the colour turns over; the host
  // hears of the change.
  void ToggleLutEntry(const ColourReading& c);
  // No entry of the viewer's LUT selected, none current.
  void ClearLutSelection();
  void RefreshLut(bool invalidate, bool fireEvent);

 private:
  std::int32_t m_ownId;
};
