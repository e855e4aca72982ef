/*
 * Forwards profile, title and media source calls to a printer that the handle owns, and creates
 * output devices from it.
 */
#include "rastra_cfprinter.h"

#include "rastra_outputdevice.h"
#include "rastra_printer.h"

CFPrinter::CFPrinter(void* printer) : m_printer(static_cast<CIPrinter*>(printer)) {}

CFPrinter::~CFPrinter() { delete m_printer; }

CFOutputDevice* CFPrinter::CreateOutputDevice(int dataType, int allowCancelDialog) {
  // The new handle owns the device and deletes it. If the printer gives no device, the caller gets
  // null.
  CIOutputDevice* device = m_printer->CreateOutputDevice(dataType, allowCancelDialog);
  return device ? new CFOutputDevice(device) : nullptr;
}

const char* CFPrinter::GetTitle() { return m_printer->GetTitle(); }

void CFPrinter::SetMediaSource(int source) { m_printer->SetMediaSource(source); }

int CFPrinter::GetPrinterProfileTitle(char* title, unsigned size) {
  return m_printer->GetPrinterProfileTitle(title, size);
}

void CFPrinter::SetPrinterProfileTitle(char* title) { m_printer->SetPrinterProfileTitle(title); }
