// The CCITT line encoder of the printer drivers: T.4 one-dimensional
// (Modified Huffman) or T.6 two-dimensional coding of bilevel lines into a
// caller's buffer, untiled with blocks of K lines or in tiles.
//
// One encoder state per process, set by ccitt_setup before each image.
#pragma once

#include <cstdint>

#include "rastra_ci.h"

// Tile width and height (defaults 256, 256), coding type (1 one-dimensional,
// 2 two-dimensional; default 2), tiled mode (default 0), K: lines per block
// of untiled 2-D coding (0 or less: one block; default 0), an end-of-line
// code after every untiled 1-D line (default 0), an end of facsimile block
// at the end of every untiled 2-D block (default 1). Stored as given.
void ccitt_setup(int tileWidth, int tileHeight, int type, int tiled, int k, int eol, int eofb);

// Codes line `index` (0, 1, 2 ...): a line that is not bilevel run-length is
// first converted into that form in the caller's buffer (at most its
// capacity) and its descriptor changed. An empty line (length 0 or no
// buffer) ends the image; in tiled mode its index is the number of lines
// written. The bytes completed by this call go to the start of `out`: their
// number, or ci_err(CI_E_COMPLEX) when they do not fit its `capacity` (or the
// converted line does not fit the caller's buffer), or
// ci_err(CI_E_MEMORY).
int ccitt_encode(uint8_t* out, int capacity, ci_line* line, int index);
