// The palette the preview shows the read pipe's lines with.
#pragma once

#include <optional>

#include "rastra_palette.h"

// Packed bilevel output (data type 2) is shown black (entry 0) and white
// (entry 1); other output with the input's palette when there is one; no
// palette otherwise.
std::optional<CIPalette> PreviewPaletteOf(int outputDataType, const CIPalette* input);
