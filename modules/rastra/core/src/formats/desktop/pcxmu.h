// Multiple PCX writer (CI_TYPE_PCX_PAGES): a bilevel image cut into pages
// of fax size, each column of 1728 pixels and each run of 2150 lines a PCX
// file of its own, named from the channel's path with the extensions
// ".p00", ".p01", ... in the order the files are opened.
#pragma once

#include <string>

#include "channel/ci_channel.h"

// The name of file number `counter` (0 to 99) for the channel path `path`:
// the last path element's extension (from its first '.') becomes "p" and
// the two-digit counter; an element without '.' gets ".p00" and so on
// appended.
std::string pcxmu_name(const std::string& path, int counter);

// Writer entry: the first call opens the first page's column files; every
// call with a line codes its columns into them (a page full of 2150 lines
// closes its files and opens the next page's first) and returns the line's
// length; the empty call pads a last page of fewer than 350 lines with
// white lines (counted as written), rewrites the last page's headers with
// its line count and closes the files (0). The channel's own file receives
// nothing. Lines are packed bilevel (1 = white). Core errors: CI_E_MAX_LINES (7) when a page
// would need a file past ".p99" (before a name repeats), CI_E_MEMORY (17) when memory is
// short, CI_E_DISK_FULL (23) on a short write; a file that cannot be opened answers the
// negated error number of the runtime.
int pcxmu_write(ci_io* io);
