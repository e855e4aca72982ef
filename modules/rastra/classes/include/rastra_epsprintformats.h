// The print formats "EPS", "LTX" and "CCRF" and their output devices: three
// printer languages of the conversion core sent to a printer queue. None
// keeps options.
//
//   EPS   core type 7, the EPS writer. It puts the image height into its
//         header and cannot go back on a printer, so the device must be
//         opened with the height (ImageHeightMustBeSpecified answers 1).
//   LTX   core type 52, the core's LTX writer with the model the core
//         holds; its options dialog keeps nothing.
//   CCRF  core type 53, given the device's resolution.
#pragma once

#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

class RASTRA_API CIEpsOutputDevice : public CIStdOutputDevice {
 public:
  // Core type 7 on the sink kind `sink`; the device scales; "Printing".
  CIEpsOutputDevice(int dataType, CXString deviceName, int sink);
  ~CIEpsOutputDevice() override;

  // No option block. 1.
  int SetOptions(int channel) override;
  // 1: the height goes into the header before the first line.
  int ImageHeightMustBeSpecified() override;
};

class RASTRA_API CILtxOutputDevice : public CIStdOutputDevice {
 public:
  // Core type 52 on the sink kind `sink`; "Printing".
  CILtxOutputDevice(int dataType, CXString deviceName, int sink);
  ~CILtxOutputDevice() override;

  // No option block: the LTX writer keeps the model the core holds. 1.
  int SetOptions(int channel) override;
};

class RASTRA_API CICCRFOutputDevice : public CIStdOutputDevice {
 public:
  // Core type 53 on the sink kind `sink`; the device scales; "Printing".
  CICCRFOutputDevice(int dataType, CXString deviceName, int sink);
  ~CICCRFOutputDevice() override;

  // Sets the driver's words 0, the device's resolution, 1. 1.
  int SetOptions(int channel) override;
};

class RASTRA_API CIEpsPrintFormat : public CIStdPrintFormat {
 public:
  // "EPS": data types 2035, no options dialog, core type 7, printer queue.
  CIEpsPrintFormat();
  ~CIEpsPrintFormat() override;
  // A new CIEpsOutputDevice.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString deviceName) override;
  // 300.
  int GetDefaultResolution() override;
};

class RASTRA_API CILtxPrintFormat : public CIStdPrintFormat {
 public:
  // "LTX": data types 2035, an options dialog without a resolution, core
  // type 52, printer queue.
  CILtxPrintFormat();
  ~CILtxPrintFormat() override;
  // A new CILtxOutputDevice.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString deviceName) override;
  // Runs the LTX dialog and discards its answer; the storage is neither
  // read nor written.
  void InvokeOptionsDialog(CIPersistentStorage* storage) override;
  // 300.
  int GetDefaultResolution() override;
};

class RASTRA_API CICCRFPrintFormat : public CIStdPrintFormat {
 public:
  // "CCRF": data types 2035, no options dialog, core type 53, printer queue.
  CICCRFPrintFormat();
  ~CICCRFPrintFormat() override;
  // A new CICCRFOutputDevice.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString deviceName) override;
  // 400.
  int GetDefaultResolution() override;
};
