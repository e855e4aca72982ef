// The debug image format (public number 35, core type 30), a developer's
// dump of the lines as the core receives them, and its output file.
//
// One stored option, "PadPixels" of "BxlDFOptions" (default 0, values 0 and
// 1), steers the core's reader of the format: when set, lines shorter than
// the image are filled up with alternating black and white pixels. The core
// keeps one word for it for the whole process; an output file sets it as
// soon as it is made, and again on its first line.
#pragma once

#include "pf/cstring.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_imageformat.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"

struct CIBxlDFPadPixelsKey {
  static constexpr const char* kSection = "BxlDFOptions";
  static constexpr const char* kKey = "PadPixels";
  static constexpr int kDefault = 0;
};
using CIBxlDFPadPixels = CIStoredValue<CIBxlDFPadPixelsKey>;

// Puts `padPixels` into the first word of the core's block of type 30,
// keeping the others.
RASTRA_API void CIBxlDFSetPadPixels(int channel, int padPixels);

class RASTRA_API CIBxlDFOutputFile : public CIStdOutputDevice {
 public:
  // A debug file; reads the option and sets the core's word at once.
  CIBxlDFOutputFile(int dataType, const CString& path);
  // Reads the core's block of type 30 and sets it again with the pad-pixels
  // value in its first word. 1.
  int SetOptions(int channel) override;
  int GetPadPixels() const { return m_padPixels; }

 protected:
  // Reads "PadPixels" (written back), then SetOptions(1).
  void InitializeOptions();

 private:
  int m_padPixels = 0;
};

// The setup dialog template (one check box; the dialog reads and writes
// "PadPixels" itself and hands back its value).
inline constexpr int kBxlDFSetupTemplate = 176;

// "Brixal Debug Format (*.bxd)": every line data type but separate planes,
// an options dialog, read by the core.
class RASTRA_API CIBxlDFImageFormat : public CIStdImageFormat {
 public:
  // Resets the stored "PadPixels" to 0: each start with the format offered
  // turns the option off again.
  CIBxlDFImageFormat();
  int GetFormat() override { return 35; }
  // A new CIBxlDFOutputFile, or null when it cannot be allocated.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString path) override;
  // Runs the dialog, starting from the stored value; whichever button
  // closed it, the core's word takes the dialog's value (the stored one
  // when nothing could be shown). 1.
  int InvokeOptionsDialog(int dataType) override;
};
