/*
 * Picks the preview's palette: a fixed black and white pair for packed data, otherwise a copy of a
 * non-empty input palette, or nothing.
 */
#include "scan_preview_palette.h"

#include "rastra_imagedata.h"

std::optional<CIPalette> PreviewPaletteOf(int outputDataType, const CIPalette* input) {
  if (outputDataType == CI_DT_PACKED) {
    CIPalette blackWhite;
    blackWhite.Insert(0, 0, 0, 0);
    blackWhite.Insert(1, 255, 255, 255);
    return blackWhite;
  }
  if (input && input->GetSize() > 0) return *input;
  return std::nullopt;
}
