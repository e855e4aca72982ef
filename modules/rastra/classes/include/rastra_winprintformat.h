// CIWINPrintFormat: an output format that makes the driver output device
// (CIWINOutputDevice) of a printer it holds. It is registered nowhere.
#pragma once

#include "rastra_export.h"
#include "rastra_imageformat.h"

class CIPrinter;

class RASTRA_API CIWINPrintFormat : public CIOutputFormat {
 public:
  // Holds `printer` and owns it while it holds it.
  explicit CIWINPrintFormat(CIPrinter* printer);
  // Deletes a printer it still holds.
  ~CIWINPrintFormat() override;

  // A new driver output device for the held printer (null without one);
  // afterwards the format no longer holds the printer, its caller owns it.
  CIOutputDevice* CreateOutputDevice(int dataType, CXString name) override;
  // Reads nothing: 0.
  int CanRead(const char* path) override;
  // The held printer, or null.
  CIPrinter* GetPrinter() const { return m_printer; }

 private:
  CIPrinter* m_printer;
};
