// The Xerox/Versatec printer file "Xerox/Versatec Printer (*.ver)", public
// format number 36: the Versatec raster stream of the conversion core (core
// type 51) written into a file. Files of it are written, never read, and the
// library's start-up does not register the format: only code that makes it
// reaches it.
//
// Its three options live in the settings section "XeroxVersatecOptions"
// (read, and written back, when an output file is made); its setup dialog
// (template 168) keeps them itself. As with the print format, bytes per
// line outside 1..99999 make the first write fail with CI_ERR_WRITE and
// leave the file empty.
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"
#include "rastra_storedvalue.h"
#include "rastra_versatecprintformat.h"

struct CIXesVerBytesPerLineKey {
  static constexpr const char* kSection = "XeroxVersatecOptions";
  static constexpr const char* kKey = "BytesPerLine";
  static constexpr int kDefault = 1320;
};
using CIXesVerBytesPerLine = CIStoredValue<CIXesVerBytesPerLineKey>;

struct CIXesVerResolutionKey {
  static constexpr const char* kSection = "XeroxVersatecOptions";
  static constexpr const char* kKey = "Resolution";
  static constexpr int kDefault = 300;
};
using CIXesVerResolution = CIStoredValue<CIXesVerResolutionKey>;

// 1 Versatec records, 0 raw rows.
struct CIXesVerDataFormatKey {
  static constexpr const char* kSection = "XeroxVersatecOptions";
  static constexpr const char* kKey = "VersatecDataFormat";
  static constexpr int kDefault = 1;
};
using CIXesVerDataFormat = CIStoredValue<CIXesVerDataFormatKey>;

// The setup dialog's template.
inline constexpr int kXesVerSetupTemplate = 168;

class RASTRA_API CIXesVerOutputFile : public CIStdOutputDevice {
 public:
  // A .ver file at `path` (core type 51, file sink; warning CI_ERR_DEST_EXISTS (13) when it
  // exists) with the stored options; the cancel window is "Saving".
  CIXesVerOutputFile(int dataType, const CString& path);
  ~CIXesVerOutputFile() override;

  // Sets the writer's words to -1, bytes per line, 0, resolution, data
  // format. 1.
  int SetOptions(int channel) override;

  const CIVersatecOptions& GetOptions() const { return m_options; }

 protected:
  // Reads the three stored settings (each written back at once, so missing
  // keys are made with their defaults).
  void InitializeOptions();
  using CIStdOutputDevice::DevWrite;
  // Refuses every line while the bytes per line are out of range.
  int DevWrite(CIImageData* line) override;

 private:
  CIVersatecOptions m_options;
};

class RASTRA_API CIXesVerImageFormat : public CIStdImageFormat {
 public:
  // Packed and run-length bilevel lines, core type 51, an options dialog.
  CIXesVerImageFormat();
  ~CIXesVerImageFormat() override;

  // A new CIXesVerOutputFile.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Runs the setup dialog, which keeps its values itself; 1.
  int InvokeOptionsDialog(int value) override;
  // 36.
  int GetFormat() override;
  // 0: write-only.
  int CanBeLoaded() override;
};
