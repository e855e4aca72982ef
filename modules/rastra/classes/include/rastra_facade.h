#pragma once

// rastra: the front door of the image library. A class without data whose
// static operations create the library's objects and hand them out wrapped
// in the exported handles; every object returned is a new heap object that
// the caller deletes.

#include "rastra_cfedgedetector.h"
#include "rastra_cfhistogramdetector.h"
#include "rastra_cfimageformat.h"
#include "rastra_cfimagepropertydetector.h"
#include "rastra_cfinputdevice.h"
#include "rastra_cflogdialog.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_cfprinter.h"
#include "rastra_cfreadpipe.h"
#include "rastra_cfreadwritepipe.h"
#include "rastra_cfselectors.h"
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

  // The format registry's answers: 1 when the format of public number
  // `format` takes lines of `dataType`; the description of a public number
  // (null when no format has it); the `index`-th registered format (from 0)
  // whose data types meet `mask` (0: the registry's current mask) in a
  // handle that leaves it to the registry, null when there is none.
  static int IsDataTypeSupported(int format, int dataType);
  static const char* GetImageFormatDescription(int format);
  static CFImageFormat* GetImageFormat(int index, unsigned mask);

  // Selectors over new selector objects: an input-file selector; an
  // output-file selector for lines of `dataType` proposing `defaultName`
  // (null: none); a printer selector for `dataType` with the print-dialog
  // flag; the batch-print and batch-convert selectors.
  static CFInputSelector* CreateInputFileSelector();
  static CFOutputSelector* CreateOutputFileSelector(int dataType, char* defaultName);
  static CFOutputSelector* CreatePrinterSelector(int dataType, bool flag);
  static CFBatchPrintSelector* CreateBatchPrintSelector();
  static CFBatchConvertSelector* CreateBatchConvertSelector();
  // The result log of a batch run over a new log dialog without a parent
  // window; its window shows at once.
  static CFLogDialog* CreateLogDialog();
  // A new standard input device over `path`, owned by the handle; nothing
  // is opened yet.
  static CFInputDevice* CreateInputFile(char* path);
  // A new output file of the public format number 0 to 35 (3 makes the
  // output of 2) for lines of `dataType` written to `path` (null: no name
  // yet); nothing is opened yet. Null for any other number.
  static CFOutputDevice* CreateOutputFile(char* path, int format, int dataType);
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

  // A printer made from the stored default printer settings ("Driver",
  // "Device", "PrintBySCSI" of "PrintOptions") in a handle; null when no
  // default device is stored.
  static CFPrinter* CreatePrinter();
  // For format 36 (the Xerox/Versatec printer file) only: a printer for the
  // named device in a handle; null for any other format or without a name.
  static CFPrinter* CreatePrinter(char* deviceName, int format);
  // Stores the name as the default printer ("Device" of "PrintOptions").
  static void SetDefaultPrinter(char* deviceName);
};
