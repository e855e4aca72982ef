// Clips of the animation control: the layer's own text format (described
// in pf/animate.h) read into frames of 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pf_controls {

struct Clip {
  int width = 0;
  int height = 0;
  int delayMs = 100;
  // Per frame, width * height pixels, rows from the top: 0x00RRGGBB, or
  // kClipBackground where the background shows.
  std::vector<std::vector<std::uint32_t>> frames;
};

constexpr std::uint32_t kClipBackground = 0xFF000000u;

// The clip in `text`; nothing when it is not a well-formed clip.
std::optional<Clip> ParseClip(std::string_view text);

}  // namespace pf_controls
