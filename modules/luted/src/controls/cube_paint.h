// The Cube view's picture: the frame (the HSV wheel's hexagon or the RGB
// cube's visible edges), the dots of the entries inside the brightness band
// in depth order with the marks of the current, hovered, selected and
// protected entries, and the hit test over the same dots.
#pragma once

#include "brightness_band.h"
#include "lut_edit_core.h"
#include "pf/gdi.h"

// What the picture depends on besides the core's lists.
struct CubeScene {
  int cx = 0;  // the centre of the client area
  int cy = 0;
  int mode = 0;  // cube_layout::CubeMode
  BrightnessBand band;
  int sizeByCount = 1;
  int dotScale = 40;
  int hoveredIndex = -1;  // palette index of the hovered entry, -1 for none
  bool dragging = false;
};

// Fills `invalid` with the 3-D face colour and draws frame and dots.
void PaintCubeScene(HDC dc, const RECT& invalid, CLutEditCore& core, const CubeScene& scene);

// The radius of the dot of `entry` in `scene`.
int CubeDotRadius(const CLutEditCore& core, const CLutColor& entry, const CubeScene& scene);

// The list position of the nearest shown entry whose dot (3 pixels larger
// for the current entry) holds (x, y), or -1.
int CubeEntryAt(CLutEditCore& core, const CubeScene& scene, int x, int y);

// The list position of the shown entry of palette index `index` (where its
// dot is drawn now), or -1 when the list holds no such entry or the band
// hides it.
int CubeShownPositionOf(CLutEditCore& core, const CubeScene& scene, int index);
