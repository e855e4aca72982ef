// Encapsulated PostScript writer (CI_TYPE_EPS): one bilevel, grey or RGB
// image drawn from hexadecimal data, to a file or a printer sink.
#pragma once

#include <cstdint>
#include <string>

#include "channel/ci_channel.h"

// Writer entry; `height` is the open request's line count. The first call
// writes the 14 header lines (the image's height taken as `height`), every
// call with a line writes it as one line of hexadecimal digits with the
// first line's byte length and kind (a shorter line padded white, a longer
// one cut, another kind converted) and returns the line's length; the empty
// call ends the file. On a file the header is then rewritten in place with
// the lines written, each number in the width it was first written in: the
// line that would make one wider is refused with core error CI_E_MAX_LINES (7). On a printer
// sink nothing is rewritten: lines past `height` are dropped and missing
// ones written white. Core errors also: CI_E_MEMORY (17) when memory is short, CI_E_COMPLEX (19) for a
// first line without a whole pixel, CI_E_DISK_FULL (23) on a short write.
int eps_write(ci_io* io, int height);

// The header the writer gives an image of `width` x `height` pixels of
// `bits` bits and `components` components, `rowBytes` bytes a row, at
// `resolution` dpi.
std::string eps_header(int64_t width, int64_t height, int bits, int components, int64_t rowBytes,
                       int64_t resolution);
