/*
 * Writes RLC files through the standard output device, with no options of its own.
 */
#include "rastra_rlcoutputfile.h"

CIRLCOutputFile::CIRLCOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_RLC, dataType, path, CI_SINK_FILE) {}

CIRLCOutputFile::~CIRLCOutputFile() = default;
