/*
 * Finds a toolbar button's picture in a picture of the screen. The toolbar script gives the
 * button's position and the bar's bitmap, ImageMagick cuts that image out into a PPM file, and the
 * file is read into RGB pixels. FindPicture then slides those pixels over the screen's and reports
 * the best place, allowing for small colour differences and a few wrong pixels. The steps that can
 * fail return an AssertionResult that says what was missing.
 */
#include "toolbar_pictures_on_screen.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "control_test_support.h"
#include "pnm_image.h"

namespace qiv_road {

namespace {

// The size of a toolbar image of qiv.
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
// How far a drawn sample may lie from the bitmap's (the screen's colour
// depth and the drawing's rounding).
constexpr int kSampleTolerance = 24;
// The share of a picture's drawn pixels that may differ where it is found
// (a hover frame crossing the image's edge).
constexpr int kMismatchShare = 12;

const std::string kToolbarScript = std::string(SUITE_TEST_SOURCE_DIR) + "/res/toolbars.rc";

bool SameColour(const uint8_t* a, const uint8_t* b) {
  // Each channel is compared by itself: a difference of 24 still passes, and 25 in a single
  // channel does not.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(int{a[i]} - int{b[i]}) > kSampleTolerance) return false;
  }
  return true;
}

// The position of `command` among the buttons of `bar` (separators not
// counted) and the bar's bitmap, from the toolbar script.
::testing::AssertionResult ButtonImage(unsigned bar, unsigned command, int* image, std::string* bitmap) {
  std::ifstream script(kToolbarScript);
  if (!script) return ::testing::AssertionFailure() << kToolbarScript << " is missing";
  const std::string toolbar = std::to_string(bar) + " TOOLBAR";
  const std::string bitmapLine = std::to_string(bar) + " BITMAP ";
  *image = -1;
  bool inBar = false;
  int buttons = 0;
  for (std::string line; std::getline(script, line);) {
    // The bitmap line is looked for before the toolbar test below, as it stands outside the
    // toolbar's block and would otherwise be skipped.
    if (line.rfind(bitmapLine, 0) == 0) {
      const std::size_t open = line.find('"');
      const std::size_t close = line.rfind('"');
      // With only one quote on the line, open and close are the same position and no name is
      // taken.
      if (open != std::string::npos && close > open) *bitmap = line.substr(open + 1, close - open - 1);
    }
    if (line.rfind(toolbar, 0) == 0) inBar = true;
    if (!inBar) continue;
    if (line.rfind("END", 0) == 0) {
      inBar = false;
      continue;
    }
    std::istringstream words(line);
    std::string keyword;
    unsigned id = 0;
    // Separators fail the keyword test and are not counted, since the bitmap has no image for
    // them. With button 10, a separator and button 11, command 11 gets image 1. The id must be a
    // number; a symbolic name would not be read.
    if (!(words >> keyword) || keyword != "BUTTON" || !(words >> id)) continue;
    // The first button with the command wins if it occurs twice.
    if (id == command && *image < 0) *image = buttons;
    ++buttons;
  }
  if (*image < 0) return ::testing::AssertionFailure() << "toolbar " << bar << " has no button " << command;
  if (bitmap->empty()) return ::testing::AssertionFailure() << "toolbar " << bar << " has no bitmap";
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult PixelsOfPpm(const std::string& ppm, RgbPixels* pixels) {
  pnm_test::PnmImage image;
  const ::testing::AssertionResult read = pnm_test::ReadPnmBytes(std::vector<uint8_t>(ppm.begin(), ppm.end()), image);
  if (!read) return read;
  // RgbPixels holds one byte a channel, so wider samples are refused. The caller's pixels are
  // written only after both checks.
  if (!image.ByteSamples()) return ::testing::AssertionFailure() << "a picture of two bytes a sample";
  pixels->width = image.width;
  pixels->height = image.height;
  pixels->rgb = pnm_test::RgbOf(image);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ToolbarButtonPicture(unsigned bar, unsigned command, const std::string& scratchFolder,
                                                RgbPixels* picture) {
  int image = -1;
  std::string bitmap;
  if (auto found = ButtonImage(bar, command, &image, &bitmap); !found) return found;
  // Bar and command are part of the name, so the cuts of different buttons do not overwrite each
  // other in one folder.
  const std::string cut = scratchFolder + "/button_" + std::to_string(bar) + "_" + std::to_string(command) + ".ppm";
  // The images stand side by side in the bitmap: image 2 is cut with 16x15+32+0. The +repage drops
  // the offset that the crop would otherwise leave in the picture.
  const control_test::CommandResult made = control_test::RunCommand(
      "convert '" + std::string(SUITE_TEST_SOURCE_DIR) + "/res/" + bitmap + "' -crop " + std::to_string(kImageWidth) +
      "x" + std::to_string(kImageHeight) + "+" + std::to_string(image * kImageWidth) + "+0 +repage 'ppm:" + cut + "'");
  if (made.status != 0) return ::testing::AssertionFailure() << "ImageMagick's convert is needed: " << made.output;
  std::ifstream file(cut, std::ios::binary);
  return PixelsOfPpm(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), picture);
}

bool FindPicture(const RgbPixels& screen, const RgbPixels& picture, int* left, int* top) {
  if (picture.width < 1 || picture.height < 1 || picture.width > screen.width || picture.height > screen.height) {
    return false;
  }
  // The drawn pixels: those not of the background, the corner's colour.
  std::vector<std::pair<int, int>> drawn;
  // The top left pixel counts as background. Background pixels are not compared, so the button is
  // found whatever colour the screen shows behind it.
  const uint8_t* background = picture.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!SameColour(&picture.rgb[3 * (y * picture.width + x)], background)) drawn.emplace_back(x, y);
    }
  }
  // A picture of background alone would match everywhere, so it counts as not found.
  if (drawn.empty()) return false;
  // Whole-number division: 60 drawn pixels allow 5 mismatches, and fewer than 12 allow none.
  const int allowed = static_cast<int>(drawn.size()) / kMismatchShare;
  // Starting one above the allowance means that left and top are written only for a place that is
  // good enough, so they stay untouched when the result is false.
  int best = allowed + 1;
  for (int y = 0; y + picture.height <= screen.height; ++y) {
    for (int x = 0; x + picture.width <= screen.width; ++x) {
      int mismatches = 0;
      for (const auto& [px, py] : drawn) {
        const std::size_t at = 3 * (static_cast<std::size_t>(y + py) * screen.width + (x + px));
        // The count stops as soon as it reaches the best so far, which keeps the search short. An
        // equal place does not replace an earlier one, so the topmost and then leftmost wins.
        if (!SameColour(&screen.rgb[at], &picture.rgb[3 * (py * picture.width + px)]) && ++mismatches >= best) break;
      }
      if (mismatches < best) {
        best = mismatches;
        *left = x;
        *top = y;
        if (best == 0) return true;
      }
    }
  }
  return best <= allowed;
}

}  // namespace qiv_road
