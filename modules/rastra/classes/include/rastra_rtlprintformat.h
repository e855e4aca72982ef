// The print format "RTL": an image in the raster transfer language of
// wide-format inkjet plotters, through the conversion core's RTL writer
// (core type 59), framed by the profile's control channels.
//
// Its options, kept per profile in the subsection "RTL" of the profile's
// section: "RenderType" (default -1; -1 also makes the writer work at the
// printing area's resolution instead of the device's), "Compression"
// (default 0) and "Quality" (default 0: 0 manual, 1 fast, 2 normal, 3
// best).
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

class CIPersistentStorage;

struct CIRTLOptions {
  int RenderType = -1;
  int Compression = 0;
  int Quality = 0;
};

class RASTRA_API CIRTLOutputDevice : public CIStdOutputDevice {
 public:
  // An RTL output for lines of `dataType` on the device `name` through the
  // sink kind `sinkKind` with `options`; printing cancel window, the
  // device scales.
  CIRTLOutputDevice(int dataType, CXString name, int sinkKind, CIRTLOptions options);
  ~CIRTLOutputDevice() override;

  // The writer's option words: bytes per line (line width x bytes per
  // pixel), resolution (the printing area's for render type -1, else the
  // device's), compression, render type, quality. 1.
  int SetOptions(int channel) override;
  // Keeps the area's resolution, then the standard device's.
  void SetPrintingArea(const CIPrintingArea& area) override;

  // Device quality 1 or 2 -> plot quality 0 (manual), 3 -> 1 (fast),
  // 4 -> 2 (normal), 5 -> 3 (best); 1. Any other value: 0, nothing changes.
  int SetQuality(int quality) override;
  // The device quality of the plot quality: 0 -> 1, 1 -> 3, 2 -> 4, 3 -> 5;
  // 0 for a plot quality outside 0..3.
  int GetQuality() override;
  // The plot quality dialog of the device's profile: the printer's stored
  // "Profile" names an active profile, whose "RTL" subsection holds the
  // "Quality" (default 0) the dialog starts from, with *resolution,
  // `minimum` and `maximum`. OK: "Quality" is written there, *resolution
  // and the device's plot quality take the choice, 1. Cancel: 0, nothing
  // changes. No active profile of that title: no dialog, 0. Printing by
  // SCSI: the standard device's dialog.
  int InvokeQualityDialog(int* resolution, int minimum, int maximum, CWnd* parent) override;

  // The standard device's scaling; then, when it leaves no line count and
  // the first control channel can use the printable area, the line count
  // of 100 metres at the device's resolution.
  void GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) override;

  const CIRTLOptions& GetOptions() const { return m_options; }
  // The lines of 100 metres at `resolution` dpi, truncated.
  static int HundredMetreLines(int resolution);

 protected:
  // Without a line count, and when the first control channel can use the
  // printable area: the inked area on both channels and the 100-metre line
  // count; then the standard device's open.
  int DevOpen(int lines) override;

 private:
  bool FirstChannelCanUseArea() const;

  CIRTLOptions m_options;
  int m_areaResolution = 0;
};

class RASTRA_API CIRTLPrintFormat : public CIStdPrintFormat {
 public:
  // Every data type but 4096, an options dialog without resolution, core
  // type 59 on a printer queue; short name "RTL"; options -1, 0, 0.
  CIRTLPrintFormat();
  ~CIRTLPrintFormat() override;

  // A new CIRTLOutputDevice with the format's options.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;
  // In the "RTL" subsection of the storage's section: render type and
  // compression through the options dialog, written back however it ends
  // (unchanged after Cancel), with the stored quality; the format keeps
  // them. The storage is back in its section afterwards.
  void InvokeOptionsDialog(CIPersistentStorage* storage) override;
  // Reads the three options of the "RTL" subsection.
  void ReadOptions(CIPersistentStorage* storage) override;
  // 300.
  int GetDefaultResolution() override;

  const CIRTLOptions& GetOptions() const { return m_options; }

 private:
  CIRTLOptions m_options;
};
