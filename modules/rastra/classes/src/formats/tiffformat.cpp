/*
 * Describes the TIFF format by name, extension and core type, and connects it to its writer and
 * setup dialog. The path is converted to the string type that the writer takes, and a new writer
 * is returned per call.
 */
#include "rastra_tiffformat.h"

#include "rastra_ci.h"
#include "rastra_tiffoutputfile.h"

namespace {
// The setup dialog's template.
constexpr int kTiffSetupTemplate = 130;
}  // namespace

CITiffImageFormat::CITiffImageFormat() : CIImageFormat("TIFF (*.tif)", "tif", 2035, CI_TYPE_TIFF, 1) {}

CITiffImageFormat::~CITiffImageFormat() = default;

CIOutputDevice* CITiffImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new CITiffOutputFile(dataType, CString(static_cast<const char*>(path)));
}

int CITiffImageFormat::InvokeOptionsDialog(int dataType) {
  return RunOptionsDialog(kTiffSetupTemplate, dataType);
}

int CITiffImageFormat::GetFormat() { return 31; }
