/*
 * Describes the RLC format and creates its writer. It has no options, so it announces no dialog,
 * and a request for one shows nothing and still returns 1.
 */
#include "rastra_rlcformat.h"

#include "rastra_ci.h"
#include "rastra_rlcoutputfile.h"

CIRLCImageFormat::CIRLCImageFormat() : CIImageFormat("Sorvane (*.rlc)", "rlc", 3, CI_TYPE_RLC, 0) {}

CIRLCImageFormat::~CIRLCImageFormat() = default;

CIOutputDevice* CIRLCImageFormat::CreateOutputDevice(int dataType, CXString path) {
  return new CIRLCOutputFile(dataType, CString(static_cast<const char*>(path)));
}

int CIRLCImageFormat::InvokeOptionsDialog(int dataType) {
  (void)dataType;
  return 1;
}

int CIRLCImageFormat::GetFormat() { return 25; }
