// Reader of the rotation spool in a file (CI_TYPE_ROT as rotate.h writes
// it): the stored lines come out turned by the spool's rotation word,
// through the 90-degree module (rot90fil) at 90, 180 and 270 degrees and
// through the alignment module (rotmfil) at any other angle.
//
// Every record is taken at the spool's width in the first line's form
// before it is turned (cut, or widened with white), so that the turned size
// the reader states is the size it delivers: at 90 and 270 degrees the
// stored lines become the columns (width = lines, height = width), at 180
// degrees the size stays, at other angles it is the alignment module's
// (rotmfil_size).
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"

// Reads the head: 796, or core error CI_E_CORRUPT (8) for a file shorter than the head.
// Ends any turn in progress.
int rotatefr_open(std::FILE* stream);
// 1 for a complete spool: a descriptor of a bilevel, grey or colour kind
// with a form and palette kind of that kind, a width and a line count above
// 0, and a turned size within the core's line sizes.
int rotatefr_valid();
// Resolution (300, not stated, when the spool holds 0), the turned width
// and height, image class 0 grey, 2 colour, else 1, and the stored
// descriptor.
void rotatefr_info(o_i* request);
// The next turned line: its length, -1 after the last one, or a core error:
// CI_E_CORRUPT (8) when the records end (end of file, or a record of length 0 or one that
// runs past the end of the file) before the spool's line count, and the
// turning modules' errors (CI_E_COMPLEX (19) for a turned line that does not fit the
// caller's buffer: the next call tries it again).
int rotatefr_line(ci_io* io);
// Reads turned lines forward up to the target: 0, -1 past the image, or an
// error.
int rotatefr_seek(ci_io* io, int linesDone, int target);
// Ends the turn: the modules' memory and temporary files are released.
void rotatefr_free();
