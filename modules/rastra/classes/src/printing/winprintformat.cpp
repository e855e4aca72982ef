#include "rastra_winprintformat.h"

#include "rastra_printer.h"
#include "rastra_printformat.h"
#include "rastra_winoutputdevice.h"

CIWINPrintFormat::CIWINPrintFormat(CIPrinter* printer)
    : CIOutputFormat(CI_PRINT_DATA_TYPES, CI_NO_OPTIONS_DIALOG), m_printer(printer) {}

CIWINPrintFormat::~CIWINPrintFormat() { delete m_printer; }

CIOutputDevice* CIWINPrintFormat::CreateOutputDevice(int /*dataType*/, CXString /*name*/) {
  if (!m_printer) return nullptr;
  CIOutputDevice* device = new CIWINOutputDevice(m_printer);
  m_printer = nullptr;
  return device;
}

int CIWINPrintFormat::CanRead(const char* /*path*/) { return 0; }
