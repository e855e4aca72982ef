/*
 * Describes the CALS format and creates its writer. The default constructor uses the CAL core
 * type, while the other one lets a caller register the same name and extension under a different
 * core type; the setup dialog is the same for both.
 */
#include "rastra_calsformat.h"

#include "rastra_calsoutputfile.h"
#include "rastra_ci.h"

namespace {
// The setup dialog's template.
constexpr int kCalsSetupTemplate = 161;
}  // namespace

CICalsImageFormat::CICalsImageFormat() : CICalsImageFormat(CI_TYPE_CAL) {}

CICalsImageFormat::CICalsImageFormat(int coreType) : CIImageFormat("CALS (*.cal)", "cal", 3, coreType, 1) {}

CICalsImageFormat::~CICalsImageFormat() = default;

CIOutputDevice* CICalsImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new CICalsOutputFile(dataType, CString(static_cast<const char*>(path)));
}

int CICalsImageFormat::InvokeOptionsDialog(int dataType) { return RunOptionsDialog(kCalsSetupTemplate, dataType); }

int CICalsImageFormat::GetFormat() { return 2; }
