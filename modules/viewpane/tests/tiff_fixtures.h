// TIFF files made at test time by libtiff's and netpbm's tools, and the
// pixels tifftopnm reads from them: the outside view of what the viewer
// must show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pnm_image.h"

namespace viewer_test {

enum class TiffKind { kBilevelG4, kGrey, kRgb };

// Runs `args` (a full program path first) with standard output to `out`
// (none when empty); a failure names the command and its exit status.
::testing::AssertionResult RunTool(const std::vector<std::string>& args, const std::string& out = "");

// Writes a `width` x `height` TIFF of `kind` at `resolution` pixels per inch
// to `path` through ppm2tiff (and tiffcp -c g4 for bilevel). Pixel (x, y)
// follows a pattern that differs between neighbours and rows.
::testing::AssertionResult MakeTiff(TiffKind kind, int width, int height, int resolution, const std::string& path);

// The image as tifftopnm reads it, as red, green, blue bytes row after row.
::testing::AssertionResult PeerPixels(const std::string& tiff, pnm_test::PnmImage& image);

// The compression scheme tiffinfo names for the first image of `tiff`
// ("None", "CCITT Group 4", ...).
::testing::AssertionResult PeerCompression(const std::string& tiff, std::string& scheme);

}  // namespace viewer_test
