// PCL 5 raster writer (CI_TYPE_PCL) for laser and inkjet printers.
#pragma once

#include "channel/ci_channel.h"

// Writer entry. Option words of CI_TYPE_PCL: 1 paper (for the page fit
// only), 2 left margin and 3 top margin in 1/1200 inch, 4 not read, 5
// resolution in dots per inch (0 or less: 300). Lines are scaled by the
// common print scale (0 or less: 100 %) and sent uncompressed: bilevel rows
// as bits (1 = black), grey rows as three equal bytes a pixel, colour rows
// as red, green, blue.
//
// The first call sends the header, every line call answers 1, the empty
// closing call sends the last row and the job's end and answers 0. A raw
// image (kind 8) goes out unchanged, each call answering its byte count (1
// for an empty line). Core errors: CI_E_MAX_LINES (7) at INT32_MAX lines, CI_E_MEMORY (17) when memory is
// short, CI_E_COMPLEX (19) for rows too wide to hold, CI_E_DISK_FULL (23) on a short write (the header and
// the closing call included).
int pcl_write(ci_io* io);
