// The print format "JDL": the JDL printer language of the conversion core
// (core type 54) sent to a printer queue. Its options (printer model,
// resolution, compression) are kept with the printer profile, in the
// subsection "JDL" of the profile's section, and handed to the core's JDL
// driver before the first line.
#pragma once

#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

struct CIJDLOptions {
  int model = 0;         // 0 "Model 950", 1 "Model 4000"
  int uncompressed = 0;  // 1 the raster data goes uncompressed, 0 compressed
  int resolution = 0;    // 0 "203x203", 1 "203x406"
};

class RASTRA_API CIJDLOutputDevice : public CIStdOutputDevice {
 public:
  // Core type 54 on the sink kind `sink`; the cancel window is "Printing".
  CIJDLOutputDevice(int dataType, CXString deviceName, int sink, CIJDLOptions options);
  ~CIJDLOutputDevice() override;

  // Sets the driver's words: resolution, uncompressed, model. 1.
  int SetOptions(int channel) override;

  const CIJDLOptions& GetOptions() const { return m_options; }

 private:
  CIJDLOptions m_options;
};

class RASTRA_API CIJDLPrintFormat : public CIStdPrintFormat {
 public:
  // "JDL": data types 2035, an options dialog whose options hold the
  // resolution, core type 54, printer queue; options all 0.
  CIJDLPrintFormat();
  ~CIJDLPrintFormat() override;

  // A new CIJDLOutputDevice with the option fields.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString deviceName) override;
  // The storage stands at the profile's section. Reads "Model",
  // "UnCompressed" and "Resolution" of "JDL", runs the dialog, writes its
  // values back (after Cancel the values read), goes back with ".." and
  // keeps the values.
  void InvokeOptionsDialog(CIPersistentStorage* storage) override;
  // Reads the three keys of "JDL" (default 0 each) into the option fields.
  void ReadOptions(CIPersistentStorage* storage) override;
  // 203.
  int GetDefaultResolution() override;

  const CIJDLOptions& GetOptions() const { return m_options; }

 private:
  CIJDLOptions m_options{0, 0, 0};
};
