// The developer file "QIV_OCX.INI": which tabs the program builds, and the
// "SCAN" section that passes from the file through the program back to it.
//
//   [USED]  CREATED=1          the file's "LOAD" switches choose the tabs
//   [LOAD]  OCXSCAN, OCXVIEW, OCXLUT, OCXCALIB   not 0: that tab
//   [SCAN]  MM, PrescanHistogram, PrescanIndex   read at start, written at exit
//
// The file lies in the current folder of the moment the object is made; its
// path is kept whole. Missing keys read as 0.
#pragma once

#include <string>

#include "qiv_export.h"

namespace qiv {

inline constexpr char kDeveloperFileName[] = "QIV_OCX.INI";

// The tabs to build.
struct TabChoice {
  bool scan = false;
  bool view = false;
  bool feature = false;
  bool calibration = false;
};

class QIV_API CDeveloperOptions {
 public:
  static constexpr int kDefaultPrescanResolution = 100;

  // The file in the current folder.
  CDeveloperOptions();
  // The file in `folder`.
  explicit CDeveloperOptions(const std::string& folder);

  const std::string& GetPath() const { return m_path; }

  // Reads "USED" and "LOAD". Without the file nothing is used and every
  // switch is off.
  void ReadSwitches();

  // The tabs the file asks for: its switches when it is used, else the
  // standard Scan, View and Feature tabs.
  TabChoice RequestedTabs() const;

  bool IsFilePresent() const { return m_filePresent; }
  bool IsFileUsed() const { return m_fileUsed; }
  bool GetScanSwitch() const { return m_scan; }
  bool GetViewSwitch() const { return m_view; }
  bool GetFeatureSwitch() const { return m_feature; }
  bool GetCalibrationSwitch() const { return m_calibration; }
  // The Feature tab may follow the scanner's colour capability instead.
  void SetFeatureSwitch(bool on) { m_feature = on; }

  // Reads "SCAN" when the file exists; otherwise the start values stay
  // (millimetres, 100, 100). A resolution of 0 or none reads as 100.
  void ReadScanSection();
  // Writes "SCAN", creating the file when it is missing; false when the
  // file cannot be written. A resolution of 0 is written as 100.
  bool WriteScanSection() const;

  bool GetMillimetres() const { return m_millimetres; }
  void SetMillimetres(bool on) { m_millimetres = on; }
  int GetPrescanHistogram() const { return m_prescanHistogram; }
  void SetPrescanHistogram(int resolution) { m_prescanHistogram = resolution; }
  int GetPrescanIndex() const { return m_prescanIndex; }
  void SetPrescanIndex(int resolution) { m_prescanIndex = resolution; }

 private:
  bool FileExists() const;
  int ReadInt(const char* section, const char* key) const;

  std::string m_path;
  bool m_filePresent = false;
  bool m_fileUsed = false;
  bool m_scan = false;
  bool m_view = false;
  bool m_feature = false;
  bool m_calibration = false;
  bool m_millimetres = true;
  int m_prescanHistogram = kDefaultPrescanResolution;
  int m_prescanIndex = kDefaultPrescanResolution;
};

}  // namespace qiv
