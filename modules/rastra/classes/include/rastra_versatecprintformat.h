// The print format "Xerox Versatec": the Versatec raster stream of the
// conversion core (core type 51) sent to a printer queue.
//
// Its three options (bytes per line, resolution, Versatec records or raw
// rows) are kept with the printer profile, in the subsection "Xerox
// Versatec" of the profile's section, and handed to the core's Versatec
// writer before the first line.
//
// Bytes per line outside 1..99999 (a hand-edited or damaged setting; the
// options dialog accepts nothing else) are refused by the device: the first
// write fails with CI_ERR_WRITE and the writer receives nothing.
#pragma once

#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

// The options of the Versatec writer, in the order of the dialog's values.
struct CIVersatecOptions {
  int bytesPerLine = 1320;  // length of each output row in bytes
  int resolution = 300;     // dots per inch, written into the header
  int versatecData = 1;     // 1 Versatec records, 0 raw rows
};

// The bytes per line the Versatec devices accept.
inline constexpr int kVersatecMinBytesPerLine = 1;
inline constexpr int kVersatecMaxBytesPerLine = 99999;
inline constexpr bool CIVersatecBytesPerLineAccepted(int bytesPerLine) {
  return bytesPerLine >= kVersatecMinBytesPerLine && bytesPerLine <= kVersatecMaxBytesPerLine;
}

class RASTRA_API CIVersatecOutputDevice : public CIStdOutputDevice {
 public:
  // Core type 51 on the sink kind `sink`; the cancel window is "Printing".
  CIVersatecOutputDevice(int dataType, CXString deviceName, int sink, CIVersatecOptions options);
  ~CIVersatecOutputDevice() override;

  // Reads the writer's option words, replaces bytes per line, resolution
  // and data format (the device number and the spool flag stay) and sets
  // them again. 1.
  int SetOptions(int channel) override;

  const CIVersatecOptions& GetOptions() const { return m_options; }

 protected:
  using CIStdOutputDevice::DevWrite;
  // Refuses every line (CI_ERR_WRITE, nothing reaches the core) while the
  // bytes per line are out of range.
  int DevWrite(CIImageData* line) override;

 private:
  CIVersatecOptions m_options;
};

class RASTRA_API CIVersatecPrintFormat : public CIStdPrintFormat {
 public:
  // "Xerox Versatec": data types 2035, an options dialog whose options hold
  // the resolution, core type 51, printer queue.
  CIVersatecPrintFormat();
  ~CIVersatecPrintFormat() override;

  // A new CIVersatecOutputDevice with the option fields.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString deviceName) override;
  // The storage stands at the profile's section. Reads the three keys of
  // "Xerox Versatec", runs the dialog, writes its values back (after Cancel
  // the values read), goes back with ".." and keeps the values.
  void InvokeOptionsDialog(CIPersistentStorage* storage) override;
  // Reads the three keys of "Xerox Versatec" into the option fields.
  void ReadOptions(CIPersistentStorage* storage) override;
  // The resolution option.
  int GetDefaultResolution() override;

  const CIVersatecOptions& GetOptions() const { return m_options; }

 private:
  CIVersatecOptions m_options;
};
