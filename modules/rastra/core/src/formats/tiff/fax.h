// FAX (CI_TYPE_FAX) and FAX TIFF (CI_TYPE_TIFF_FAX) writers: a wide bilevel
// image cut into columns of 1728 pixels (the fax line) and pages of 2150
// lines, every column of every page a file of its own, named from the
// channel's path with a counter. Lines are coded T.4 one-dimensionally, each
// after an end-of-line code, bits least significant first; a page ends with
// six end-of-line codes. FAX files are the bare code with every line at least
// 24 bytes and byte-aligned; FAX TIFF files wrap the unaligned code in a
// one-strip TIFF (data at 212).
//
// Any number of columns: the coded bytes of each column are gathered in
// memory and appended to its file when 16 KB are pending, so no more than
// one file is open at a time. The counter has three digits: a file past
// number 999 fails with ci_err(CI_E_MAX_LINES) before any name repeats. A
// file that cannot be opened fails with the negated errno.
#pragma once

#include <string>

#include "channel/ci_channel.h"

// The fax line width and the lines of a page.
inline constexpr int fax_columns_width = 1728;
inline constexpr int fax_page_lines = 2150;
// Every coded FAX line is at least 192 bits.
inline constexpr int fax_min_line_bits = 192;
// Where a FAX TIFF file's data begin.
inline constexpr int faxtif_data_offset = 212;
// The highest file number.
inline constexpr int fax_most_files = 999;

// File `counter` of an image written to `path`: FAX puts the counter in the
// three characters after the first '.' of the last path element (".000"
// appended when it has none); FAX TIFF keeps at most the first five
// characters before that '.' and appends the counter and ".tif".
std::string fax_file_name(const std::string& path, int counter, bool tiff);

// The writer entries: the line's byte length, 0 for the closing call, or a
// negative error code. The channel's own output file receives no data (FAX
// TIFF deletes it).
int fax_write(ci_io* io);
// Both, FAX TIFF when `tiff`.
int fax_pages_write(ci_io* io, bool tiff);
int faxtif_write(ci_io* io);
