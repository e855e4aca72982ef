#pragma once

// CFPrinter: the exported handle of a printer; it forwards each call to the
// printer it wraps and deletes the printer with itself.

#include "rastra_cfoutputdevice.h"
#include "rastra_export.h"

class CIPrinter;

class RASTRA_API CFPrinter {
 public:
  // `printer` is a CIPrinter; the handle owns it.
  explicit CFPrinter(void* printer);
  CFPrinter(const CFPrinter&) = delete;
  CFPrinter& operator=(const CFPrinter&) = delete;
  virtual ~CFPrinter();

  // The printer's new output device in a new handle; null when the printer
  // makes none.
  CFOutputDevice* CreateOutputDevice(int dataType, int allowCancelDialog);
  // "Xerox Xpress" when printing by SCSI, else the device name.
  const char* GetTitle();
  void SetMediaSource(int source);
  // The printer's profile title copied into `title` (`size` bytes); 0, the
  // buffer untouched, when the printer prints through its driver or by
  // SCSI, or when the title does not fit with its zero.
  int GetPrinterProfileTitle(char* title, unsigned size);
  void SetPrinterProfileTitle(char* title);

  CIPrinter* Printer() const { return m_printer; }

 private:
  CIPrinter* m_printer;
};
