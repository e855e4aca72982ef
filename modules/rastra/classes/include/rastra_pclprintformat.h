// The print format "PCL": an image as PCL raster graphics through the
// conversion core's PCL writer (core type 49), carried by the standard
// output device to a printer queue, a port or a file. It has no options of
// its own; its device puts the raster at the top left of the page at the
// device's resolution.
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

class RASTRA_API CIPCLOutputDevice : public CIStdOutputDevice {
 public:
  // A PCL output for lines of `dataType` on the device `name` through the
  // sink kind `sinkKind`; printing cancel window, the device scales.
  CIPCLOutputDevice(int dataType, CXString name, int sinkKind);
  ~CIPCLOutputDevice() override;

  // The writer's option words: left and top offset (words 2 and 3) 0, the
  // resolution (word 5) the device's; words 1 and 4 keep what the core
  // holds. 1.
  int SetOptions(int channel) override;
};

class RASTRA_API CIPCLPrintFormat : public CIStdPrintFormat {
 public:
  // Every data type but 4096, no options, core type 49 on a printer queue;
  // short name "PCL".
  CIPCLPrintFormat();
  ~CIPCLPrintFormat() override;

  // A new CIPCLOutputDevice on the format's sink kind.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;
  // 300.
  int GetDefaultResolution() override;
};
