// The print format "CALS": CALS raster data sent to plotters through the
// conversion core's CALS plot writer (core type 62). Its one option, the
// orientation recorded in the plot header (0 to 3 for 0, 90, 180 and 270
// degrees, each with 270), is kept per profile in the subsection "CALS" of
// the profile's section, apart from the "Orientation" of the CALS image
// format.
//
// The plot header needs the number of lines before the first one; the
// device announces one line more than the image has and sends the first
// line twice.
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"

class CIPersistentStorage;

// What the print format hands to its output device.
struct CICalsPlotOptions {
  int orientation = 0;
};

class RASTRA_API CICALSOutputDevice : public CIStdOutputDevice {
 public:
  // A CALS plot output for lines of `dataType` on the device `name`
  // through the sink kind `sinkKind`; printing cancel window, the device
  // scales.
  CICALSOutputDevice(int dataType, CXString name, int sinkKind, CICalsPlotOptions options);
  ~CICALSOutputDevice() override;

  // The writer's words: orientation, bytes of one line (width x bytes per
  // pixel), the device's resolution. 1.
  int SetOptions(int channel) override;
  // The standard device's scaling for one line more than `height`.
  void GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) override;
  // 1: the header states the number of lines.
  int ImageHeightMustBeSpecified() override;

  int GetOrientation() const { return m_orientation; }

 protected:
  using CIStdOutputDevice::DevWrite;
  // Opens announcing one line more than `height`.
  int DevOpen(int height) override;
  // The first line goes out twice (the second time only when the first
  // write succeeded), every later line once.
  int DevWrite(CIImageData* line) override;

 private:
  int m_orientation;
  int m_firstLine = 1;
};

class RASTRA_API CICalsPrintFormat : public CIStdPrintFormat {
 public:
  // Every data type but 4096, an options dialog without resolution, core
  // type 62 on a printer queue; short name "CALS"; orientation 0.
  CICalsPrintFormat();
  ~CICalsPrintFormat() override;

  // A new CICALSOutputDevice with the format's orientation.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;
  // In the "CALS" subsection of the storage's section: the orientation
  // through the orientation dialog, written back however it ends
  // (unchanged after Cancel); the format keeps it.
  void InvokeOptionsDialog(CIPersistentStorage* storage) override;
  // Reads "Orientation" of the "CALS" subsection.
  void ReadOptions(CIPersistentStorage* storage) override;
  // 300.
  int GetDefaultResolution() override;

  int GetOrientation() const { return m_orientation; }

 private:
  int m_orientation = 0;
};
