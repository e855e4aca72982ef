// Reads the viewer's image again from its source through every filter of
// the view's filter log, into the viewer's view engine.
//
// The source is the viewer's temporary image object while the crop-file
// flag is on, else the image file the viewer names. 1 when the image was
// read again; 0 when there is no engine (or its id names no live object),
// no temporary image, no file name, a file that cannot be opened, a
// filtered temporary image in run-length or four-bit form, an engine that
// cannot take the new size (it keeps the image), or a read that fails
// before the last line (the lines read so far stay). After every re-read
// but the one without a file name, UiMode is given its own value again.
#pragma once

#include "askbox_viewer.h"
#include "rastra_cfinputdevice.h"
#include "vengine_core.h"

int ReapplyViewFilters(CBxlViewer& viewer);

// The two roads, each given the engine and its opened source.
int ReapplyFromTmpFile(CBxlViewer& viewer, OCHANDLE engine, OCHANDLE tmpImage);
int ReapplyFromFile(CBxlViewer& viewer, OCHANDLE engine, CFInputDevice& device);
