// The print format "TIFF Group 4": TIFF data sent to a printer through the
// conversion core's TIFF writer (core type 21). It always hands the writer
// strips of 512 lines without compression, whatever the stored options of
// the TIFF image format say.
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

class RASTRA_API CITIFFOutputDevice : public CIStdOutputDevice {
 public:
  // A TIFF output for lines of `dataType` on the device `name` through the
  // sink kind `sinkKind`; printing cancel window.
  CITIFFOutputDevice(int dataType, CXString name, int sinkKind);
  ~CITIFFOutputDevice() override;

  // The writer's block: 512 rows per strip, compression 0, lines in their
  // own pixel kind (-1), no tiles, tile width and length 0, Intel byte
  // order. 1.
  int SetOptions(int channel) override;
};

class RASTRA_API CITiffPrintFormat : public CIStdPrintFormat {
 public:
  // Every data type but 4096, no options, core type 21 on a printer queue;
  // short name "TIFF Group 4".
  CITiffPrintFormat();
  ~CITiffPrintFormat() override;

  // A new CITIFFOutputDevice on the format's sink kind.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;
  // 300.
  int GetDefaultResolution() override;
};
