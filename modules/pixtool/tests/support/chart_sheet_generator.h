// A generator of scanned calibration-chart sheets for the tests: from a chart
// reference file, a resolution, a turn and a known camera response it draws
// the sheet a camera would deliver. White ground; a thin dark frame whose
// outer corners (the marks) lie 156 x 104 mm apart, with a one-pixel soft
// edge as a scanner's optics leave it; inside it the grid of 24 x 16 cells:
// row 0 and the cells without a patch a uniform grey, the chart's patches in
// rows 1 to 12 (columns 1 to 22), the grey scale in rows 14 and 15; below the
// frame the dark band that marks the chart in an overview scan (brightness
// between 35 and 110 over 180 mm, white after it).
//
// Camera response: a patch of reference XYZ (D50) becomes the sheet colour
//   crossTalk x NTSC(D65(XYZ * white / reference white * gains / 100))
// - the inverse of the engine's sheet-to-XYZ path through a colour matrix
// M0 = crossTalk^-1 - and the white step is drawn so that the gains the
// engine derives from it (white point x white level / expected white) are
// the gains the patches were drawn with (`ChartSheet::gains`, the asked gains
// rounded to what a byte-valued white point gives).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cc_system.h"

namespace chart_sheet {

struct CameraResponse {
  double crossTalk[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double gains[3] = {210.0, 210.0, 210.0};
  double whiteLevel = 210.0;  // the white level the engine's fit is given
};

struct SheetSpec {
  std::string chartFile;          // chart reference file (IT8 data)
  std::int32_t dpi = 300;         // resolution of the sheet image
  std::int32_t quarterTurns = 0;  // the finished sheet turned clockwise by this many quarter turns
  double longSideMm = 156.0;      // top and bottom side
  double leftSideMm = 104.0;      // top-left to bottom-left mark
  double rightSideMm = 104.0;     // top-right to bottom-right mark
  // White margins around the frame before the turn, in pixels; negative:
  // 20 mm left, 10 mm top, 30 mm right, 26 mm bottom (room for the band).
  std::int32_t marginLeft = -1;
  std::int32_t marginTop = -1;
  std::int32_t marginRight = -1;
  std::int32_t marginBottom = -1;
  bool frame = true;  // false: the frame and its edge stay white
  bool band = true;
  // Added to the grey of cell (23, 0), the top-right cell of the uniform row 0.
  std::int32_t topRightCellOffset = 0;
  CameraResponse camera;
};

// The grid as the generator fills it.
inline constexpr std::int32_t kGridColumns = 24;
inline constexpr std::int32_t kGridRows = 16;
// The grey of row 0 and of the cells without a patch.
inline constexpr std::uint8_t kGroundGrey = 96;
// The frame's dark, its soft edge beside and diagonal to it, and the band.
inline constexpr std::uint8_t kFrameGrey = 16;
inline constexpr std::uint8_t kEdgeGrey = 200;
inline constexpr std::uint8_t kCornerEdgeGrey = 228;
inline constexpr std::uint8_t kBandGrey = 105;

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb8&) const = default;
};

struct ChartSheet {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;  // red, green, blue per pixel, top row first
  // The frame's outer corners in image pixels: the chart's top-left,
  // bottom-left, bottom-right and top-right, wherever the turn put them.
  PxCcPoint corners[4] = {};
  // Top-left pixel of the band (before it is clipped to the image).
  PxCcPoint bandStart = {};
  double gains[3] = {};                 // the gains the engine derives from the white step
  Rgb8 cells[kGridRows][kGridColumns];  // the colour of each cell

  Rgb8 Pixel(std::int32_t x, std::int32_t y) const;
};

// Draws the sheet; false with the reason in `error` when the chart file
// cannot be read or the camera response gives no usable white.
bool RenderChartSheet(const SheetSpec& spec, ChartSheet* sheet, std::string* error);
// A scanner's pixel grid need not lie on the sheet's. The sheet drawn at
// four times the resolution of `spec` (explicit margins scaled with it)...
inline constexpr std::int32_t kFineFactor = 4;
bool RenderFineChartSheet(const SheetSpec& spec, ChartSheet* fine, std::string* error);
// ...gives the sheet at the resolution of `spec` as a scanner delivers it
// whose grid lies `quarters` (0 to 3) of its pixels short of the sheet's,
// across and down: the fine drawing moved right and down by that many of
// its pixels, each pixel of the result the rounded mean of the 4 x 4 fine
// pixels it covers (white beyond the drawing). Corners and the band's start
// are the fine ones moved and divided by four, truncated.
ChartSheet ShiftedChartSheet(const ChartSheet& fine, std::int32_t quarters);
PxSheetImage* ToSheetImage(const ChartSheet& sheet);
// The sheet as a binary PPM (P6).
std::vector<std::uint8_t> ToPpm(const ChartSheet& sheet);
// Writes a chart reference file in the IT8 layout with plausible values for
// every patch of rows A to L (columns 1 to 22) and the grey scale GS0 to GS23.
bool WriteSyntheticChartFile(const std::string& path);

}  // namespace chart_sheet
