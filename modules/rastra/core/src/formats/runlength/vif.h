// VIF run-pair writer (CI_TYPE_VIF).
#pragma once

#include "channel/ci_channel.h"

// Writer entry: the first call takes the image's width from the line and
// writes the header with 0 lines; every call with a line writes its black
// runs (cut at the width; a shorter line ends white) and returns the line's
// length; the empty call writes the line count into the header. Core errors:
// 7 past 65534 lines, 17 when memory is short, 19 for a first line wider than
// 65535 pixels and for a record longer than 128 KiB, 23 on a short write.
int vif_write(ci_io* io);
