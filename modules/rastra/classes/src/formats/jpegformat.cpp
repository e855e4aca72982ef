/*
 * Describes the JPEG format by name, extension and core type, and connects it to its writer and
 * setup dialog. A new writer is made for each output path, and the dialog's result is always
 * reported as 1.
 */
#include "rastra_jpegformat.h"

#include "rastra_ci.h"
#include "rastra_jpegoutputfile.h"

namespace {
// The setup dialog's template.
constexpr int kJPEGSetupTemplate = 132;
}  // namespace

CIJPEGImageFormat::CIJPEGImageFormat() : CIImageFormat("JPEG (*.jpg)", "jpg", 400, CI_TYPE_JPEG, 1) {}

CIJPEGImageFormat::~CIJPEGImageFormat() = default;

CIOutputDevice* CIJPEGImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new CIJPEGOutputFile(dataType, CString(static_cast<const char*>(path)));
}

int CIJPEGImageFormat::InvokeOptionsDialog(int dataType) {
  return RunOptionsDialog(kJPEGSetupTemplate, dataType);
}

int CIJPEGImageFormat::GetFormat() { return 20; }
