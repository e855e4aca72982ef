// What the tests of the LUT commands, blinking, filter switches, the
// histogram and printing share: a 24-bit colour image made in memory from a function of
// its pixels, and the pixels a window shows.
#pragma once

#include <functional>
#include <vector>

#include "viewer_test_support.h"

namespace viewer_test {

// A device of `width` x `height` 24-bit pixels whose colour `colour` gives.
MemoryImage* ColourImage(int width, int height, std::function<COLORREF(int x, int y)> colour, int resolution = 300);

// The colours of the window's client, row after row.
std::vector<COLORREF> ClientPixels(HWND window, int width, int height);

}  // namespace viewer_test
