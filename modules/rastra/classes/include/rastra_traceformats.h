// The DXB and DXF trace formats (public numbers 6 and 7), their output files
// and stored options.
//
// The core traces the black runs of bilevel lines into the entities of a
// drawing file. Four settings steer it, kept in "DXBOptions" and
// "DXFOptions": the layer number, the unit (1 millimetres, anything else
// inches), the longest lone black run dropped as a speckle, and the
// tolerance in pixels within which the next line's runs still extend a
// traced shape. An output file reads them once when it is made (writing each
// key back) and hands them to the core on its first line; the core keeps one
// block per format for the process.
//
// The DXF reader takes its unit from the same block when it opens a file, so
// the DXF input device sets the unit word from "DXFOptions" before it opens.
#pragma once

#include "pf/cstring.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_imageformat.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"


struct CIDXBLayerKey {
  static constexpr const char* kSection = "DXBOptions";
  static constexpr const char* kKey = "Layer";
  static constexpr int kDefault = 0;
};
struct CIDXBUnitKey {
  static constexpr const char* kSection = "DXBOptions";
  static constexpr const char* kKey = "UnitIsMM";
  static constexpr int kDefault = 0;
};
struct CIDXBSpeckleKey {
  static constexpr const char* kSection = "DXBOptions";
  static constexpr const char* kKey = "Speckle";
  static constexpr int kDefault = 4;
};
struct CIDXBErrorKey {
  static constexpr const char* kSection = "DXBOptions";
  static constexpr const char* kKey = "Error";
  static constexpr int kDefault = 4;
};
struct CIDXFLayerKey {
  static constexpr const char* kSection = "DXFOptions";
  static constexpr const char* kKey = "Layer";
  static constexpr int kDefault = 0;
};
struct CIDXFUnitKey {
  static constexpr const char* kSection = "DXFOptions";
  static constexpr const char* kKey = "UnitIsMM";
  static constexpr int kDefault = 0;
};
struct CIDXFSpeckleKey {
  static constexpr const char* kSection = "DXFOptions";
  static constexpr const char* kKey = "Speckle";
  static constexpr int kDefault = 4;
};
struct CIDXFErrorKey {
  static constexpr const char* kSection = "DXFOptions";
  static constexpr const char* kKey = "Error";
  static constexpr int kDefault = 4;
};

using CIDXBLayer = CIStoredValue<CIDXBLayerKey>;
using CIDXBUnit = CIStoredValue<CIDXBUnitKey>;
using CIDXBSpeckle = CIStoredValue<CIDXBSpeckleKey>;
using CIDXBError = CIStoredValue<CIDXBErrorKey>;
using CIDXFLayer = CIStoredValue<CIDXFLayerKey>;
using CIDXFUnit = CIStoredValue<CIDXFUnitKey>;
using CIDXFSpeckle = CIStoredValue<CIDXFSpeckleKey>;
using CIDXFError = CIStoredValue<CIDXFErrorKey>;

// What the DXB and DXF output files share: the four options of their format,
// handed to the core as its block of `type` on the first line.
class RASTRA_API CITraceOutputFile : public CIStdOutputDevice {
 public:
  // Sets the block {type, layer, unit, speckle, error}. 1.
  int SetOptions(int channel) override;

 protected:
  CITraceOutputFile(int type, int dataType, const CString& path);

  int m_layer = 0;
  int m_unit = 0;
  int m_speckle = 4;
  int m_error = 4;

 private:
  int m_type;
};

class RASTRA_API CIDXBOutputFile : public CITraceOutputFile {
 public:
  // A DXB file (core type 10); the four options are read here.
  CIDXBOutputFile(int dataType, const CString& path);

 protected:
  // Reads Layer, UnitIsMM, Speckle and Error of "DXBOptions", in this
  // order, each key written back.
  void InitializeOptions();
};

class RASTRA_API CIDXFOutputFile : public CITraceOutputFile {
 public:
  // A DXF file (core type 9); the four options are read here.
  CIDXFOutputFile(int dataType, const CString& path);

 protected:
  // As DXB, from "DXFOptions".
  void InitializeOptions();
};

// The input device of a DXF file: before the file is opened, the unit word
// of the core's DXF block takes "UnitIsMM" of "DXFOptions" (the other words
// stay as the core holds them), since the reader scales its coordinates by
// it.
class RASTRA_API CIDXFInputDevice : public CIStdInputDevice {
 public:
  explicit CIDXFInputDevice(CXString path) : CIStdInputDevice(path) {}

 protected:
  int DevOpen(int mode) override;
};

// The setup dialog templates.
inline constexpr int kDXBSetupTemplate = 163;
inline constexpr int kDXFSetupTemplate = 164;

// "DXB trace subset (*.dxb)": bilevel lines, core type 10, an options
// dialog. Not registered at start-up; the facade makes its output file by
// number.
class RASTRA_API CIDXBImageFormat : public CIStdImageFormat {
 public:
  CIDXBImageFormat();
  int GetFormat() override { return 6; }
  // A new CIDXBOutputFile, or null when it cannot be allocated.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // The setup dialog of the four options. 1.
  int InvokeOptionsDialog(int dataType) override;
};

// "DXF trace subset (*.dxf)": as DXB with core type 9; its input device sets
// the unit word before the file is opened.
class RASTRA_API CIDXFImageFormat : public CIStdImageFormat {
 public:
  CIDXFImageFormat();
  int GetFormat() override { return 7; }
  // A new CIDXFOutputFile, or null when it cannot be allocated.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // A new CIDXFInputDevice.
  CIInputDevice* CreateInputDevice(char* path) override;
  int InvokeOptionsDialog(int dataType) override;
};
