// The main frame's batch commands: a list of image files chosen in the image
// library's dialog, each printed on one printer or written again in another
// format, with a log window that can abort the run and saves its lines.
#pragma once

#include "qiv_export.h"

namespace qiv {

// Runs a whole batch print: selection, log, every file, counts, the log
// shown modally until the operator closes it. Nothing when the selection
// is cancelled.
QIV_API void RunBatchPrint();
// The same for batch convert, with scaling, rotation, mirroring, inversion
// and speckle removal as chosen in the dialog.
QIV_API void RunBatchConvert();

}  // namespace qiv
