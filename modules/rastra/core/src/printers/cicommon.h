// Floyd-Steinberg error diffusion of red-green-blue lines into four
// bilevel planes (cyan, magenta, yellow, black) with gamma correction and a
// change of resolution, for the colour printer drivers. One state per
// process, from ci_ed_init to ci_ed_free.
#pragma once

#include <cstdint>

// Sets up the diffusion of lines of `width` input pixels from `inRes` to
// `outRes` dots per inch (output width trunc(width x outRes / inRes)), with
// the gamma and the ink factor. 1, or 0 (nothing kept) when memory is short
// or a value is out of range (width below 0; resolutions, gamma or ink of 0
// or less; ink above 255).
int ci_ed_init(int width, int inRes, int outRes, double gamma, double ink);
// Diffuses one line (red, green, blue a pixel; `bytes` of them, missing
// pixels taken as white) into the four planes, each (output width + 7) / 8
// bytes, first pixel in the most significant bit, a set bit inks. `emit` is
// set to 1 when the caller is to output these planes, `again` to 1 when it
// is to pass the same input line once more. Returns the bytes of a plane (0
// without a state).
int ci_ed_line(const uint8_t* rgb, int bytes, uint8_t* cyan, uint8_t* magenta, uint8_t* yellow, uint8_t* black,
               int* emit, int* again);
// Frees the state: 1 when one was set up, else 0.
int ci_ed_free();
