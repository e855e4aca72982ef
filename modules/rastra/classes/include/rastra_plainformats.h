// The formats that keep no options of their own, and their output files.
//
// Each format ties a public format number to its description, extension,
// accepted line data types and core type; it reads through the standard
// input device, shows no options dialog (InvokeOptionsDialog answers 1 at
// once) and makes its output file, which writes through the standard output
// device with the core type into a file and hands the core no option block.
// FAX, FAX TIFF and multiple PCX are write-only (CanBeLoaded 0): the core
// has no reader for them.
//
// JEDMICS differs in two points: its format runs a setup dialog from
// InvokeOptionsDialog although it reports none (HasOptionsDialog 0, so no
// dialog of the library offers the command), and its output file has an
// InitializeOptions step, called by the constructor, that reads nothing (the
// format keeps a settings section without values).
#pragma once

#include <new>

#include "pf/cstring.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_imageformat.h"
#include "rastra_stdoutputdevice.h"

// The common body: a file of core type `TypeCode` with no options.
template <int TypeCode>
class CIPlainOutputFile : public CIStdOutputDevice {
 public:
  CIPlainOutputFile(int dataType, const CString& path) : CIStdOutputDevice(TypeCode, dataType, path, CI_SINK_FILE) {}
  // No option block goes to the core. 1.
  int SetOptions(int) override { return 1; }
};

#define RASTRA_PLAIN_OUTPUT_FILE(Name, TypeCode)                       \
  class RASTRA_API Name : public CIPlainOutputFile<TypeCode> {         \
   public:                                                             \
    Name(int dataType, const CString& path)                            \
        : CIPlainOutputFile<TypeCode>(dataType, path) {}               \
  }

RASTRA_PLAIN_OUTPUT_FILE(CIIntergraphOutputFile, CI_TYPE_CIT);
RASTRA_PLAIN_OUTPUT_FILE(CICUTOutputFile, CI_TYPE_CUT);
RASTRA_PLAIN_OUTPUT_FILE(CIFAXOutputFile, CI_TYPE_FAX);
RASTRA_PLAIN_OUTPUT_FILE(CIFAXTiffOutputFile, CI_TYPE_TIFF_FAX);
RASTRA_PLAIN_OUTPUT_FILE(CIABBGR4OutputFile, CI_TYPE_GR4);
RASTRA_PLAIN_OUTPUT_FILE(CIHitachiOutputFile, CI_TYPE_HRF);
RASTRA_PLAIN_OUTPUT_FILE(CIIG4OutputFile, CI_TYPE_IG4);
RASTRA_PLAIN_OUTPUT_FILE(CIIGSOutputFile, CI_TYPE_IGS);
RASTRA_PLAIN_OUTPUT_FILE(CIImgCmOutputFile, CI_TYPE_IMG_CM);
RASTRA_PLAIN_OUTPUT_FILE(CIImgCcOutputFile, CI_TYPE_IMG_CC);
RASTRA_PLAIN_OUTPUT_FILE(CIImgGemOutputFile, CI_TYPE_IMG_GEM);
RASTRA_PLAIN_OUTPUT_FILE(CIPcxOutputFile, CI_TYPE_PCX);
RASTRA_PLAIN_OUTPUT_FILE(CIPCXMUOutputFile, CI_TYPE_PCX_PAGES);
RASTRA_PLAIN_OUTPUT_FILE(CIMacintoshOutputFile, CI_TYPE_PICT);
RASTRA_PLAIN_OUTPUT_FILE(CIRLCproOutputFile, CI_TYPE_PRO_RLC);
RASTRA_PLAIN_OUTPUT_FILE(CIRLEOutputFile, CI_TYPE_RLE);
RASTRA_PLAIN_OUTPUT_FILE(CIGtxRnlOutputFile, CI_TYPE_RNL);
RASTRA_PLAIN_OUTPUT_FILE(CIIndigoOutputFile, CI_TYPE_RST);
RASTRA_PLAIN_OUTPUT_FILE(CIScnOutputFile, CI_TYPE_SCN);
RASTRA_PLAIN_OUTPUT_FILE(CIWWTIFFOutputFile, CI_TYPE_TIFF_WW);
RASTRA_PLAIN_OUTPUT_FILE(CIVIFOutputFile, CI_TYPE_VIF);
RASTRA_PLAIN_OUTPUT_FILE(CIWPFOutputFile, CI_TYPE_WPF);

#undef RASTRA_PLAIN_OUTPUT_FILE

class RASTRA_API CIJEDMICSOutputFile : public CIPlainOutputFile<CI_TYPE_JEDMICS> {
 public:
  CIJEDMICSOutputFile(int dataType, const CString& path) : CIPlainOutputFile<CI_TYPE_JEDMICS>(dataType, path) {
    InitializeOptions();
  }

 protected:
  // The format stores no values: nothing to read.
  void InitializeOptions() {}
};

// The template of the JEDMICS setup dialog (OK and Cancel only).
inline constexpr int kJEDMICSSetupTemplate = 177;

// The common body of a format without options: number `Number`, output file
// `File`, loadable or not.
template <int Number, class File, int Loadable = 1>
class CIPlainImageFormat : public CIStdImageFormat {
 public:
  int GetFormat() override { return Number; }
  // A new output file, or null when it cannot be allocated.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override {
    return new (std::nothrow) File(dataType, path);
  }
  // Nothing to show. 1.
  int InvokeOptionsDialog(int) override { return 1; }
  int CanBeLoaded() override { return Loadable; }

 protected:
  CIPlainImageFormat() = default;
};

#define RASTRA_PLAIN_IMAGE_FORMAT(Name, Number, File, Loadable, Description, Extension, DataTypes, TypeCode) \
  class RASTRA_API Name : public CIPlainImageFormat<Number, File, Loadable> {                                \
   public:                                                                                                  \
    Name() : CIImageFormat(Description, Extension, DataTypes, TypeCode, 0) {}                               \
  }

RASTRA_PLAIN_IMAGE_FORMAT(CIIntergraphImageFormat, 4, CIIntergraphOutputFile, 1, "Intergraph Group 4 (*.cit)", "cit", 3, CI_TYPE_CIT);
RASTRA_PLAIN_IMAGE_FORMAT(CICUTImageFormat, 5, CICUTOutputFile, 1, "HALO 88 (*.cut)", "cut", 3, CI_TYPE_CUT);
RASTRA_PLAIN_IMAGE_FORMAT(CIFAXImageFormat, 9, CIFAXOutputFile, 0, "FAX (*.000)", "000", 3, CI_TYPE_FAX);
RASTRA_PLAIN_IMAGE_FORMAT(CIFAXTiffImageFormat, 10, CIFAXTiffOutputFile, 0, "FAX Tiff (*.tif)", "tif", 3, CI_TYPE_TIFF_FAX);
RASTRA_PLAIN_IMAGE_FORMAT(CIABBGR4ImageFormat, 13, CIABBGR4OutputFile, 1, "ABB Group 4 (*.gr4)", "gr4", 3, CI_TYPE_GR4);
RASTRA_PLAIN_IMAGE_FORMAT(CIHitachiImageFormat, 14, CIHitachiOutputFile, 1, "Hitachi Raster Image (*.hrf)", "hrf", 3, CI_TYPE_HRF);
RASTRA_PLAIN_IMAGE_FORMAT(CIIG4ImageFormat, 15, CIIG4OutputFile, 1, "Image Systems Group 4 (*.ig4)", "ig4", 3, CI_TYPE_IG4);
RASTRA_PLAIN_IMAGE_FORMAT(CIIGSImageFormat, 16, CIIGSOutputFile, 1, "Image Systems Grayscale (*.igs)", "igs", 384, CI_TYPE_IGS);
RASTRA_PLAIN_IMAGE_FORMAT(CIImgCmImageFormat, 17, CIImgCmOutputFile, 1, "Microtek Eyestar(*.img)", "img", 3, CI_TYPE_IMG_CM);
RASTRA_PLAIN_IMAGE_FORMAT(CIImgCcImageFormat, 18, CIImgCcOutputFile, 1, "CAD Camera(*.img)", "img", 3, CI_TYPE_IMG_CC);
RASTRA_PLAIN_IMAGE_FORMAT(CIImgGemImageFormat, 19, CIImgGemOutputFile, 1, "GEM(*.img)", "img", 3, CI_TYPE_IMG_GEM);
RASTRA_PLAIN_IMAGE_FORMAT(CIPcxImageFormat, 21, CIPcxOutputFile, 1, "PC Paintbrush (*.pcx)", "pcx", 2035, CI_TYPE_PCX);
RASTRA_PLAIN_IMAGE_FORMAT(CIPCXMUImageFormat, 22, CIPCXMUOutputFile, 0, "Multiple PC Paintbrush (*.pcx)", "pcx", 259, CI_TYPE_PCX_PAGES);
RASTRA_PLAIN_IMAGE_FORMAT(CIMacintoshImageFormat, 23, CIMacintoshOutputFile, 1, "Macintosh (*.pic)", "pic", 3, CI_TYPE_PICT);
RASTRA_PLAIN_IMAGE_FORMAT(CIRLCproImageFormat, 26, CIRLCproOutputFile, 1, "Xerox Pro Scan RLC (*.rlc)", "rlc", 3, CI_TYPE_PRO_RLC);
RASTRA_PLAIN_IMAGE_FORMAT(CIRLEImageFormat, 27, CIRLEOutputFile, 1, "Intergraph Group 3 (*.rle)", "rle", 3, CI_TYPE_RLE);
RASTRA_PLAIN_IMAGE_FORMAT(CIGtxRnlImageFormat, 28, CIGtxRnlOutputFile, 1, "GTX Runlength(*.rnl)", "rnl", 3, CI_TYPE_RNL);
RASTRA_PLAIN_IMAGE_FORMAT(CIIndigoImageFormat, 29, CIIndigoOutputFile, 1, "Indigo Graphic Systems (*.rst)", "rst", 3, CI_TYPE_RST);
RASTRA_PLAIN_IMAGE_FORMAT(CIScnImageFormat, 30, CIScnOutputFile, 1, "Eldak (*.scn)", "scn", 3, CI_TYPE_SCN);
RASTRA_PLAIN_IMAGE_FORMAT(CIWWTIFFImageFormat, 32, CIWWTIFFOutputFile, 1, "Wicks & Wilson TIFF (*.tif)", "tif", 3, CI_TYPE_TIFF_WW);
RASTRA_PLAIN_IMAGE_FORMAT(CIVIFImageFormat, 33, CIVIFOutputFile, 1, "ABB Runlength (*.vif)", "vif", 3, CI_TYPE_VIF);
RASTRA_PLAIN_IMAGE_FORMAT(CIWPFImageFormat, 34, CIWPFOutputFile, 1, "Wicks & Wilson (*.wpf)", "wpf", 3, CI_TYPE_WPF);

#undef RASTRA_PLAIN_IMAGE_FORMAT

class RASTRA_API CIJEDMICSImageFormat : public CIPlainImageFormat<1, CIJEDMICSOutputFile> {
 public:
  CIJEDMICSImageFormat() : CIImageFormat("JEDMICS (*.C4)", "C4", 3, CI_TYPE_JEDMICS, 0) {}
  // Runs the setup dialog (it edits nothing) though the format reports no
  // dialog. 1.
  int InvokeOptionsDialog(int dataType) override { return RunOptionsDialog(kJEDMICSSetupTemplate, dataType); }
};
