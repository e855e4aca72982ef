// Lines for the detector tests: grey, RGB and palette lines built from a
// function of the pixel position, kept alive with their CIImageData.
#pragma once

#include <functional>
#include <vector>

#include "rastra_imagedata.h"

namespace detector_test {

using Bytes = std::vector<unsigned char>;

// One line that owns its bytes.
struct OwnedLine {
  Bytes bytes;
  CIImageData line;

  OwnedLine(Bytes b, int width, int distance, int type) : bytes(std::move(b)) {
    line = CIImageData(bytes.data(), width, distance, type);
  }
  OwnedLine(const OwnedLine&) = delete;
  OwnedLine& operator=(const OwnedLine&) = delete;
  CIImageData* operator->() { return &line; }
  CIImageData* get() { return &line; }
};

// A grey line (256) of `width` pixels, pixel x having value(x).
inline OwnedLine GreyLine(int width, const std::function<int(int)>& value) {
  Bytes b(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) b[static_cast<size_t>(x)] = static_cast<unsigned char>(value(x));
  return OwnedLine(std::move(b), width, 1, CI_DT_GREY);
}

// A grey line (256) of `width` pixels: `before` up to pixel `step`, `after`
// from there.
inline OwnedLine StepLine(int width, int step, int before = 200, int after = 100) {
  return GreyLine(width, [=](int x) { return x < step ? before : after; });
}

}  // namespace detector_test
