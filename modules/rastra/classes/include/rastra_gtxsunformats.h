// The GTX Group 3 and Group 4 raster formats (public numbers 11, 12) and the
// SUN raster format (24), each with one stored option, their output files
// and options dialogs.
//
// GTX: "BitOrder" of "GTXG3Options" or "GTXG4Options" (default 0); nonzero
// packs the coded bits in the reverse order. The core keeps one bit-order
// word for all GTX types, so each output file sets its own on its first
// line: a Group 3 file written after a Group 4 file uses the Group 3 value.
//
// SUN raster: "Compression" of "SunRasterOptions" (default 2), used for
// bilevel images only: 2 writes the lines byte-encoded, 1 unencoded. The
// core writes the value as the header's type, so any other stored value is
// taken as 1 (an unencoded file readers understand), the choice the options
// dialog shows for it.
#pragma once

#include "pf/cstring.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_imageformat.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"

struct CIGTXg3BitOrderKey {
  static constexpr const char* kSection = "GTXG3Options";
  static constexpr const char* kKey = "BitOrder";
  static constexpr int kDefault = 0;
};
struct CIGTXg4BitOrderKey {
  static constexpr const char* kSection = "GTXG4Options";
  static constexpr const char* kKey = "BitOrder";
  static constexpr int kDefault = 0;
};
struct CISunRasCompressionKey {
  static constexpr const char* kSection = "SunRasterOptions";
  static constexpr const char* kKey = "Compression";
  static constexpr int kDefault = 2;
};

using CIGTXg3BitOrder = CIStoredValue<CIGTXg3BitOrderKey>;
using CIGTXg4BitOrder = CIStoredValue<CIGTXg4BitOrderKey>;
using CISunRasCompression = CIStoredValue<CISunRasCompressionKey>;

class RASTRA_API CIGTXg3OutputFile : public CIStdOutputDevice {
 public:
  // A GTX Group 3 file (core type 24); the bit order is read here.
  CIGTXg3OutputFile(int dataType, const CString& path);
  // Sets the block {24, bit order}. 1.
  int SetOptions(int channel) override;

 protected:
  void InitializeOptions();

 private:
  int m_bitOrder = 0;
};

class RASTRA_API CIGTXg4OutputFile : public CIStdOutputDevice {
 public:
  // A GTX Group 4 file (core type 22); the bit order is read here.
  CIGTXg4OutputFile(int dataType, const CString& path);
  // Sets the block {22, bit order}. 1.
  int SetOptions(int channel) override;

 protected:
  void InitializeOptions();

 private:
  int m_bitOrder = 0;
};

class RASTRA_API CISunRasOutputFile : public CIStdOutputDevice {
 public:
  // A SUN raster file (core type 29); the compression is read here.
  CISunRasOutputFile(int dataType, const CString& path);
  // Sets the block {29, compression}. 1.
  int SetOptions(int channel) override;
  int GetCompression() const { return m_compression; }

 protected:
  // Reads "Compression"; a value other than 1 or 2 becomes 1, and the key
  // is written back with the value used.
  void InitializeOptions();

 private:
  int m_compression = 2;
};

// The setup dialog templates.
inline constexpr int kGTXg3SetupTemplate = 165;
inline constexpr int kGTXg4SetupTemplate = 166;
inline constexpr int kSunRasSetupTemplate = 167;

// "GTX Group 3 Raster Image (*.g3)": bilevel lines, core type 24.
class RASTRA_API CIGTXg3ImageFormat : public CIStdImageFormat {
 public:
  CIGTXg3ImageFormat();
  int GetFormat() override { return 11; }
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  int InvokeOptionsDialog(int dataType) override;
};

// "GTX Group 4 Raster Image (*.g4)": bilevel lines, core type 22.
class RASTRA_API CIGTXg4ImageFormat : public CIStdImageFormat {
 public:
  CIGTXg4ImageFormat();
  int GetFormat() override { return 12; }
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  int InvokeOptionsDialog(int dataType) override;
};

// "SUN Raster Image (*.ras)": every line data type but separate planes,
// core type 29.
class RASTRA_API CISunRasImageFormat : public CIStdImageFormat {
 public:
  CISunRasImageFormat();
  int GetFormat() override { return 24; }
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  int InvokeOptionsDialog(int dataType) override;
};
