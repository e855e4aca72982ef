#pragma once

// rastra: the front door of the image library. A class without data whose
// static operations create the library's objects and hand them out wrapped
// in the exported handles; every object returned is a new heap object that
// the caller deletes.

#include "rastra_cfedgedetector.h"
#include "rastra_cfhistogramdetector.h"
#include "rastra_cfimagepropertydetector.h"
#include "rastra_cfinputdevice.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_cfreadpipe.h"
#include "rastra_cfreadwritepipe.h"
#include "rastra_cfskewdetector.h"
#include "rastra_cfwritepipe.h"
#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_palette.h"

class RASTRA_API rastra {
 public:
  rastra() = default;
  rastra& operator=(const rastra&) = default;

  // The text of an error code (the error status's own text for it), its
  // length returned; 0 when it does not fit in `size` with its zero.
  static int GetErrorDescription(char* buffer, unsigned size, int code);

  // A new standard input device over `path`, owned by the handle; nothing
  // is opened yet.
  static CFInputDevice* CreateInputFile(char* path);
  // A new output device that writes the input file's format again, with its
  // driver options and its file name; dataType 0 means the input's data
  // type. Null when the handle does not wrap a standard input device (an
  // input from a scanner or a bitmap has no file format to write again).
  static CFOutputDevice* CreateOutputFile(CFInputDevice* input, int dataType);

  // Pipes keep the device the handle wraps, not the handle, and do not own
  // it: the device must outlive the pipe. The palette stays the caller's.
  static CFWritePipe* CreateWritePipe(CFOutputDevice* output, CIPalette* palette);
  static CFReadPipe* CreateReadPipe(CFInputDevice* input, CIPalette* palette);
  static CFReadWritePipe* CreateReadWritePipe(CIPalette* palette);

  // Detectors that analyse at most `lines` lines (0 or less: no limit).
  static CFEdgeDetector* CreateEdgeDetector(int lines, CIPalette* palette);
  static CFSkewDetector* CreateSkewDetector(int lines, CIPalette* palette);
  static CFHistogramDetector* CreateHistogramDetector(int lines, CIPalette* palette);
  static CFImagePropertyDetector* CreateImagePropertyDetector(char* path);
};
