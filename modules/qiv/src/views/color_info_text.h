// The status line of the colour under the pointer in a LUT control:
// "I:", the intensity, "R:", "G:", "B:", the pixel count and the state.
#pragma once

#include <string>

namespace qiv {

// The state of a colour in a ColorInfo event.
enum ColorInfoStatus : int { kColorPlain = 0, kColorProtected = 1, kColorSelected = 2 };

// Each number is formatted ("%3d", "  R:%3d", "  No:%6d"), then right-aligned
// in its field by one "  " for every character it is short of the field's
// width (4, 8 or 12), or cut to that width.
std::string ColorInfoText(int x, int y, int z, int intensity, int count, int status);

}  // namespace qiv
