// libtiff as the outside peer of the Group 4 data of CALS, tiled CALS and
// GTX files, both ways: coded data of the core's writers decoded by libtiff,
// and images coded by tiffcp for the core's readers.
#pragma once

#include <filesystem>
#include <string>

#include "grp4_test_util.h"
#include "tiff_test_peer.h"
#include "tiff_test_util.h"

namespace g4peer {

using g4test::Image;
using g4test::Pixels;
using rastra_test::Bytes;

// Group 4 data of a `width` x `height` image decoded by libtiff (one strip,
// white is zero, bit order by `lsb`), as pixels (1 white). False with
// libtiff's messages when it could not decode them.
inline ::testing::AssertionResult decodeByLibtiff(const std::string& tif, int width, int height, const Bytes& data,
                                                  bool lsb, Image& out) {
  out.clear();
  tiffpeer::writeStripTiff(tif, uint32_t(width), uint32_t(height), 4, 0, lsb ? 2 : 1, data);
  const tiffpeer::Decoded d = tiffpeer::read(tif);
  if (!d.ok) return ::testing::AssertionFailure() << "libtiff did not decode the data: " << tiffpeer::messages();
  if (d.width != uint32_t(width) || d.height != uint32_t(height))
    return ::testing::AssertionFailure() << "libtiff read " << d.width << " x " << d.height;
  for (const auto& row : d.rows) {
    Pixels px = g4test::pixelsOfPacked(row.data(), width);
    for (uint8_t& p : px) p ^= 1;
    out.push_back(px);
  }
  return ::testing::AssertionSuccess();
}

// An image coded by tiffcp (T.6, one strip, most significant bit first):
// the coded data, empty when tiffcp failed. `folder` takes the TIFF files.
inline Bytes codedByTiffcp(const std::string& folder, const Image& img) {
  const int width = img.empty() ? 0 : int(img[0].size());
  Bytes raw;
  for (const Pixels& px : img)
    for (uint8_t b : g4test::packedOf(px)) raw.push_back(uint8_t(~b));  // white is zero, padding white
  const std::string in = folder + "/g4peer-in.tif", out = folder + "/g4peer-out.tif";
  tiffpeer::writeStripTiff(in, uint32_t(width), uint32_t(img.size()), 1, 0, 1, raw);
  std::filesystem::remove(out);
  const std::string command =
      "tiffcp -c g4 -r " + std::to_string(img.size()) + " '" + in + "' '" + out + "' 2>/dev/null";
  if (tiffpeer::run(command) != 0) return {};
  const tifftest::Parsed p = tifftest::parse(rastra_test::ReadAll(out));
  if (!p.has(273) || !p.has(279) || p.value(259) != 4 || p.tags.at(273).count != 1) return {};
  if (p.has(266) && p.value(266) != 1) return {};
  const size_t at = p.value(273), size = p.value(279);
  if (at + size > p.file.size()) return {};
  return Bytes(p.file.begin() + long(at), p.file.begin() + long(at + size));
}

// Widths that are no multiple of 8 (and one that is), each with an odd
// height, for the cross-checks.
struct Size {
  int width, height;
};
inline constexpr Size kOddSizes[] = {{1, 1}, {7, 13}, {9, 7}, {101, 37}, {257, 3}, {13, 7}, {64, 9}};

}  // namespace g4peer
