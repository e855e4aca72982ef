// The print format "BxlDF": the debug format's data stream (core type 30)
// sent raw to a printer queue. Its one option, pad pixels, is kept per
// profile in the subsection "BxlDF" of the profile's section; the options
// dialog starts from, and on OK stores, the image format's own
// "PadPixels" of "BxlDFOptions".
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

class CIPersistentStorage;

// What the print format hands to its output device.
struct CIBxlDFOptions {
  int padPixels = 0;
};

class RASTRA_API CIBxlDFOutputDevice : public CIStdOutputDevice {
 public:
  // A debug-format output for lines of `dataType` on the device `name`
  // through the sink kind `sinkKind`; printing cancel window, the device
  // scales.
  CIBxlDFOutputDevice(int dataType, CXString name, int sinkKind, CIBxlDFOptions options);
  ~CIBxlDFOutputDevice() override;

  int GetPadPixels() const { return m_padPixels; }

 protected:
  // Sets the core's block of type 30 to the pad-pixels value. 1.
  int SetOptions(int channel) override;

 private:
  int m_padPixels;
};

class RASTRA_API CIBxlDFPrintFormat : public CIStdPrintFormat {
 public:
  // Every data type but 4096, an options dialog without resolution, core
  // type 30 on a printer queue; short name "BxlDF"; pad pixels 0.
  CIBxlDFPrintFormat();
  ~CIBxlDFPrintFormat() override;

  // A new CIBxlDFOutputDevice with the format's pad-pixels value.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;
  // In the "BxlDF" subsection of the storage's section: the dialog shows
  // the image format's stored "PadPixels" (and stores the choice there on
  // OK); its value, after OK or Cancel, is written as "PadPixels" of the
  // subsection and kept by the format. The dialog's own settings access
  // leaves the storage's section as it was, so the storage is back in its
  // section afterwards even when it is the library's own store.
  void InvokeOptionsDialog(CIPersistentStorage* storage) override;
  // Reads "PadPixels" of the "BxlDF" subsection.
  void ReadOptions(CIPersistentStorage* storage) override;
  // 300.
  int GetDefaultResolution() override;

  int GetPadPixels() const { return m_padPixels; }

 private:
  int m_padPixels = 0;
};
