// The skew detection module of the prescan: follows near-horizontal edges
// (typically the top edge of the document) down the image, collects them as
// straight segments and reports the skew angle and one line that describes
// it. Positions are pixels, lines are counted from 1, angles are in 1/1000
// degree.
//
// Each line marks the positions where the image changes against the line
// before (bilevel: black pixels; grey: a difference above 21; RGB or colour
// with an 8-bit palette: |dR| + |dG| + |dB| above 64, a palette line always
// against the first line of the image) and their neighbours; a mark lasts
// three lines. Tracers run along the marks that are new in a line: kind 1
// down to the right, kind 2 down to the left. A tracer that can go no further
// ends a segment, which counts when it is at least 20 pixels wide and at
// most 5 degrees steep, with the weight dx^2; each kind keeps its 100
// heaviest segments.
//
// The first line fixes the width W; a later line of another width gives its
// first min(width, W) pixels. The module keeps one image at a time
// (process-wide state, not locked).
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// 1; the next line starts a new image.
RASTRA_API int skewdtct_clear();
// Frees the rows and segments; the next line starts a new image.
RASTRA_API void skewdtct_free();
// Takes one line (`length` bytes described by `desc`; null or a length of 0
// or less is a line without pixels): the number of lines taken, or 0 when
// the rows of a first line cannot be had (the module then holds no image).
RASTRA_API int skewdtct_put(const uint8_t* line, const ci_pixdesc* desc, int length);
// The skew over the lines taken: the weighted mean angle of the segments
// running down to the left less that of those running down to the right,
// (S2 - S1) / (2 + weights), truncated; and the heaviest segment as the line
// (x1, y1) - (x2, y2) with x1 <= x2, y1 the line of its left end and
// y2 = y1 - floor(tan(skew) (x2 - x1)), both raised when one is below 0.
// 100, or 0 (every result 0) when no segment was found. Any pointer may be
// null.
RASTRA_API int skewdtct_skew(int* skew, int* x1, int* y1, int* x2, int* y2);
