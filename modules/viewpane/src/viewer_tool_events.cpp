// The events the measure and colour tools fire to the host.
#include <algorithm>
#include <cmath>

#include "viewer_ctrl.h"
#include "viewer_events.h"

namespace {
// Truncates, then clamps, so the cast stays within a byte: 254.9 gives 254, 300 gives 255 and -5
// gives 0.
BYTE ColourByte(double v) { return static_cast<BYTE>(std::clamp(std::trunc(v), 0.0, 255.0)); }
}  // namespace

void CBxlViewerCtrl::FireMeasure(double x, double y, double length, double angle, double pixelSize) {
  FireEvent(viewer_event::kMeasure, viewer_event_params::kMeasure, x, y, length, angle, pixelSize);
}

void CBxlViewerCtrl::FireColorHit(double red, double green, double blue, double grey, BOOL average) {
  FireEvent(viewer_event::kColorHit, viewer_event_params::kColorHit, red, green, blue, grey, average);
}

void CBxlViewerCtrl::FireColorPicked(double red, double green, double blue) {
  // Stored before the event, so the control already holds the new colour while handlers run; the
  // event carries the unclamped values.
  SetPickedColour(ColourByte(red), ColourByte(green), ColourByte(blue));
  FireEvent(viewer_event::kColorPicked, viewer_event_params::kColorPicked, red, green, blue);
}
