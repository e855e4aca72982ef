// The edge detection module of the prescan: finds the left and right edges
// of the paper. In every line it marks where the image changes strongly and
// keeps the first and the last mark above position 0 as the line's left and
// right detection; at the end it averages the most consistent detections and
// also reports the outermost positions that several lines confirm.
//
// Marks of a line of width w (the first min(w, W) pixels, W being the first
// line's width):
//   bilevel (packed or run-length)  every black pixel from 0 to w - 2;
//   grey, colour with an 8-bit palette, RGB
//                                   every i from 5 to w - 7 where
//                                   |3 L / 5 - 3 R / 5| > 50 (integer
//                                   quotients), L the sum of the five values
//                                   before i, R of the value at i and the four
//                                   after it; a value is the grey value
//                                   (through the line's value table when it
//                                   has one) or R + G + B;
//   any other line                  no marks.
//
// The module keeps one image at a time (process-wide state, not locked).
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// 1; the next line starts a new image (its width becomes W and the
// detections of the image before are dropped).
RASTRA_API int edgedtct_clear();
// Frees the detections; the next line starts a new image.
RASTRA_API void edgedtct_free();
// Takes one line (`length` bytes described by `desc`; null or a length of 0
// or less is a line without pixels): the number of lines taken, or
// ci_err(CI_E_MEMORY) when its detections cannot be stored (the line is then
// not taken).
RASTRA_API int edgedtct_put(const uint8_t* line, const ci_pixdesc* desc, int length);
// The results over the lines taken, 100:
//   left, right           the mean of the detections that remain when the
//                         farthest three quarters from their mean are dropped
//                         (0 without detections);
//   leftmost, rightmost   the outermost position confirmed by three
//                         detections at or beyond it, reading from the most
//                         recent line back (INT32_MAX and 0 until one is).
// Any pointer may be null.
RASTRA_API int edgedtct_edges(int* left, int* right, int* leftmost, int* rightmost);
