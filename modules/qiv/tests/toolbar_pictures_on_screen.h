// Toolbar buttons found on a picture of the screen as a person finds them:
// by their pictures. The picture of a button is its image in the toolbar's
// bitmap (qiv's res/toolbars.rc names the bitmap and the order of the
// buttons, one image per button), and it is searched for in the pixels of
// the screen. No window-layer call is asked where a bar or a button lies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qiv_road {

// Pixels as red, green, blue bytes, row after row.
struct RgbPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// A binary PPM image (what the tests take of the screen) as pixels.
::testing::AssertionResult PixelsOfPpm(const std::string& ppm, RgbPixels* pixels);

// The picture of the button of `command` on qiv's toolbar resource `bar`
// (70, 72, 73, 75, 77 or 79): its image, cut from the bar's bitmap.
::testing::AssertionResult ToolbarButtonPicture(unsigned bar, unsigned command, const std::string& scratchFolder,
                                                RgbPixels* picture);

// Where `picture` shows inside `screen`: the top left corner of the best
// place, when the picture's drawn pixels (those that differ from its
// background, the colour of its corner) show there in their colours. A
// button drawn grey (disabled) is not found.
bool FindPicture(const RgbPixels& screen, const RgbPixels& picture, int* left, int* top);

}  // namespace qiv_road
