// The print format bases.
#include "rastra_printformat.h"

#include "rastra_stdoutputdevice.h"

CIPrintFormat::CIPrintFormat(unsigned dataTypes, int hasOptionsDialog, int optionsHaveResolution)
    : m_dataTypes(dataTypes), m_hasOptionsDialog(hasOptionsDialog), m_optionsHaveResolution(optionsHaveResolution) {}

CIPrintFormat::CIPrintFormat() = default;

CIPrintFormat::~CIPrintFormat() = default;

void CIPrintFormat::InvokeOptionsDialog(CIPersistentStorage*) {}

void CIPrintFormat::ReadOptions(CIPersistentStorage*) {}

CIStdPrintFormat::CIStdPrintFormat(unsigned dataTypes, int hasOptionsDialog, int optionsHaveResolution,
                                   int typeCode, int sink)
    : CIPrintFormat(dataTypes, hasOptionsDialog, optionsHaveResolution), m_typeCode(typeCode), m_sink(sink) {}

CIOutputDevice* CIStdPrintFormat::CreateOutputDevice(int dataType, CXString name) {
  return new CIStdOutputDevice(m_typeCode, dataType, name, m_sink);
}
