// The dither's darkness scale, shared by its plain walk and its lane walk.
#pragma once

#include <cstdint>

namespace dither_tones {

constexpr int kBlack = 4080;          // darkness of grey 0: 255 grey steps of 16
constexpr int kToneStep = 16;         // darkness of one grey step (tone table of gamma 1)
constexpr int kThreshold = 2048;      // darkness from which a pixel is black
constexpr std::uint8_t kWhite = 255;  // grey of the pixels past a short line's end

}  // namespace dither_tones
