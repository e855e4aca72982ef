/*
 * Describes the BMP format to the rest of the program: its name, extension, core type and setup
 * dialog. The dialog is run through the base class, and CreateOutputDevice returns a new writer
 * that the caller receives as a plain pointer.
 */
#include "rastra_bmpformat.h"

#include "rastra_ci.h"
#include "rastra_bmpoutputfile.h"

namespace {
// The setup dialog's template.
constexpr int kBmpSetupTemplate = 171;
}  // namespace

CIBmpImageFormat::CIBmpImageFormat() : CIImageFormat("Windows Bitmap (*.bmp)", "bmp", 2035, CI_TYPE_BMP, 1) {}

CIBmpImageFormat::~CIBmpImageFormat() = default;

CIOutputDevice* CIBmpImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new CIBmpOutputFile(dataType, CString(static_cast<const char*>(path)));
}

int CIBmpImageFormat::InvokeOptionsDialog(int dataType) {
  return RunOptionsDialog(kBmpSetupTemplate, dataType);
}

int CIBmpImageFormat::GetFormat() { return 0; }
