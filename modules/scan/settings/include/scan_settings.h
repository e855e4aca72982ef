// CSOScanSettings: what is to be scanned apart from the scan-mode options:
// resolution, scan mode, paper method, the scan window, the paper name and
// the film reduction of aperture cards. The settings page fills one, the
// scan panel completes it with the option page of its scan mode and the
// control keeps a copy. The option page is not owned.
#pragma once

#include "basekit_value.h"
#include "scan_mode_id.h"
#include "pf/cstring.h"

class CSOPageBasic;

// How the paper size of a scan is given.
enum PaperMethod : int {
  kPaperStandardFormat = 0,
  kPaperAutomaticSize = 1,
  kPaperWidthGiven = 2,
};

class CSOScanSettings {
 public:
  enum Defaults : int {
    kDefaultResolution = 300,
    kDefaultScanMode = kScanModeBwThreshold,
    kDefaultAutosizeMethod = 4,
  };

  CSOScanSettings() = default;
  CSOScanSettings(const CSOScanSettings&) = default;
  CSOScanSettings& operator=(const CSOScanSettings&) = default;
  virtual ~CSOScanSettings() = default;

  void SetPaperName(const char* name) { m_paperName = name != nullptr ? name : ""; }
  CString& GetPaperName(CString& name) const {
    name = m_paperName;
    return name;
  }

  void SetResolution(int resolution) { m_resolution = resolution; }
  int GetResolution() const { return m_resolution; }
  void SetTurbo(int turbo) { m_turbo = turbo; }
  int GetTurbo() const { return m_turbo; }
  void SetScanMode(int scanMode) { m_scanMode = scanMode; }
  int GetScanMode() const { return m_scanMode; }
  void SetPaperMethod(int paperMethod) { m_paperMethod = paperMethod; }
  int GetPaperMethod() const { return m_paperMethod; }
  void SetAutosizeMethod(int autosizeMethod) { m_autosizeMethod = autosizeMethod; }
  int GetAutosizeMethod() const { return m_autosizeMethod; }
  void SetSizeDetermined(int sizeDetermined) { m_sizeDetermined = sizeDetermined; }
  int GetSizeDetermined() const { return m_sizeDetermined; }

  // The width and the length carry the record's resolution when read, so
  // their pixel counts are those of the scan; the offsets keep their own.
  void SetWidth(const CXValue& width) { m_width = width; }
  CXValue& GetWidth();
  void SetLength(const CXValue& length) { m_length = length; }
  CXValue& GetLength();
  void SetXOffset(const CXValue& xOffset) { m_xOffset = xOffset; }
  CXValue& GetXOffset() { return m_xOffset; }
  void SetYOffset(const CXValue& yOffset) { m_yOffset = yOffset; }
  CXValue& GetYOffset() { return m_yOffset; }

  void SetOptionPage(CSOPageBasic* page) { m_optionPage = page; }
  CSOPageBasic* GetOptionPage() const { return m_optionPage; }

  void SetReduction(double reduction) { m_reduction = reduction; }
  double GetReduction() const { return m_reduction; }
  void SetReductionRatio(double ratio) { m_reductionRatio = ratio; }
  double GetReductionRatio() const { return m_reductionRatio; }

 private:
  int m_reserved = 0;
  int m_turbo = 0;
  int m_sizeDetermined = 0;
  int m_resolution = kDefaultResolution;
  int m_scanMode = kDefaultScanMode;
  int m_paperMethod = kPaperStandardFormat;
  int m_autosizeMethod = kDefaultAutosizeMethod;
  CSOPageBasic* m_optionPage = nullptr;
  CString m_paperName;
  CXValue m_width;
  CXValue m_length;
  CXValue m_xOffset;
  CXValue m_yOffset;
  double m_reduction = 1.0;
  double m_reductionRatio = 1.0;
};
