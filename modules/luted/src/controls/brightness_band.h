// The brightness band of the Cube and the Pyramid: 32 levels of 8 values
// of V; the band from the bottom to the top level shows the colours with
// bottom x 8 <= V < top x 8 + 8.
#pragma once

constexpr int kLutTopLevel = 31;

struct BrightnessBand {
  int top = kLutTopLevel;
  int bottom = 0;
  void Full() {
    top = kLutTopLevel;
    bottom = 0;
  }
  bool Shows(int value) const { return value >= bottom * 8 && value < top * 8 + 8; }
};
