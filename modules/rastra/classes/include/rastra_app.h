// The library's application object: made once per process when the library
// is loaded and destroyed when it is unloaded. Made, it has the library's
// settings store below HKEY_CURRENT_USER "Software\bxl\qiv" and its module
// section "rastra", and the image format registry filled with the formats
// in their fixed order (the debug format only when the environment variable
// "QIV_DEBUG_FORMAT" exists when the library is loaded), and the print
// format registry filled likewise. Destroyed, it frees, in this order, the
// printer profile manager, the image format registry, the print format
// registry and the control format list; the settings store outlives it.
//
// A host that wants the library's settings below its own key, printer
// profiles and printer control languages calls rastra_Initialize once with
// its main section.
#pragma once

#include <memory>

#include "rastra_export.h"

class CICtrlFmtMgr;
class CIImageFormatRegistry;
class CIIniStorage;
class CIPrinterFormatRegistry;
class CIPrinterProfileManager;

// One-time set-up with the host's main section: the settings store moves
// below `mainSection` (null or empty: the main section stays as it is) and
// its module section "rastra" is appended once more; then the printer
// profile manager is made over the store and the control format list with
// "NONE" 0, "HP PJL" 1, "Calcomp CDCL" 2 and "Xerox PJL" 4. Later calls
// change nothing.
RASTRA_API void rastra_Initialize(const char* mainSection);

class RASTRA_API CRastraApp {
 public:
  // Makes the settings store when it does not exist yet (below
  // "Software\bxl\qiv" and "rastra"), then runs InitInstance.
  CRastraApp();
  CRastraApp(const CRastraApp&) = delete;
  CRastraApp& operator=(const CRastraApp&) = delete;
  // Runs ExitInstance.
  ~CRastraApp();

  // Makes the image format registry and the print format registry and adds
  // their formats in their order; registries made before are replaced.
  // Returns 1.
  int InitInstance();
  // Deletes, in this order, the profile manager, the image format registry,
  // the print format registry (each with its formats) and the control
  // format list. Returns 0.
  int ExitInstance();

  // The image format registry; null after ExitInstance.
  CIImageFormatRegistry* GetImageFormatRegistry() const { return m_imageFormats.get(); }
  // The print format registry; null after ExitInstance.
  CIPrinterFormatRegistry* GetPrintFormatRegistry() const { return m_printFormats; }
  // The printer profile manager; null until rastra_Initialize.
  CIPrinterProfileManager* GetPrinterProfileManager() const { return m_profiles; }
  // The control format list; null until rastra_Initialize.
  CICtrlFmtMgr* GetCtrlFmtMgr() const { return m_ctrlFormats; }
  // The library's settings store.
  CIIniStorage* GetStorage() const { return m_storage; }

 private:
  friend void rastra_Initialize(const char* mainSection);

  // Owned, in the order they are made; deleted by ExitInstance.
  std::unique_ptr<CIImageFormatRegistry> m_imageFormats;
  CIPrinterFormatRegistry* m_printFormats = nullptr;
  CIPrinterProfileManager* m_profiles = nullptr;
  CICtrlFmtMgr* m_ctrlFormats = nullptr;
  CIIniStorage* m_storage = nullptr;
};

// The library's application object (made at load).
RASTRA_API CRastraApp* rastra_GetApp();
