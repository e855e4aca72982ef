// The developer file "QIV_OCX.INI" over the private profile functions.
#include "startup/developer_options.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "pf/path.h"
#include "pf/profile.h"

namespace qiv {

namespace {

// Reads and writes the developer file through the private profile functions, with one path fixed
// at construction. ReadSwitches fills the flags that RequestedTabs later turns into a tab choice,
// so it has to run first for the file to have a say. The scan settings travel separately:
// ReadScanSection loads them, the setters may change them and WriteScanSection stores them, with a
// resolution of 0 replaced by the default in both directions.
constexpr char kUsedSection[] = "USED";
constexpr char kLoadSection[] = "LOAD";
constexpr char kScanSection[] = "SCAN";

std::string CurrentFolder() {
  // With an error code passed in, current_path reports failure there instead of throwing, and "."
  // then stands for the folder.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string(".") : folder.string();
}

int ResolutionOrDefault(int resolution) {
  return resolution == 0 ? CDeveloperOptions::kDefaultPrescanResolution : resolution;
}

}  // namespace

CDeveloperOptions::CDeveloperOptions() : CDeveloperOptions(CurrentFolder()) {}

CDeveloperOptions::CDeveloperOptions(const std::string& folder)
    : m_path(PfPathJoin(folder.c_str(), kDeveloperFileName)) {}

bool CDeveloperOptions::FileExists() const {
  // The profile functions take a file whose name differs only in case.
  struct stat status {};
  const std::string file = PfProfileFilePath(m_path.c_str());
  return !file.empty() && stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int CDeveloperOptions::ReadInt(const char* section, const char* key) const {
  return static_cast<int>(GetPrivateProfileIntA(section, key, 0, m_path.c_str()));
}

void CDeveloperOptions::ReadSwitches() {
  m_filePresent = FileExists();
  // Each && stops at the first false, so without the file no key is read, and with CREATED at 0
  // all four switches end up off whatever "LOAD" holds.
  m_fileUsed = m_filePresent && ReadInt(kUsedSection, "CREATED") != 0;
  m_scan = m_fileUsed && ReadInt(kLoadSection, "OCXSCAN") != 0;
  m_view = m_fileUsed && ReadInt(kLoadSection, "OCXVIEW") != 0;
  m_feature = m_fileUsed && ReadInt(kLoadSection, "OCXLUT") != 0;
  m_calibration = m_fileUsed && ReadInt(kLoadSection, "OCXCALIB") != 0;
}

TabChoice CDeveloperOptions::RequestedTabs() const {
  // Also the answer before ReadSwitches has run, since m_fileUsed starts as false.
  if (!m_fileUsed) return {true, true, true, false};
  return {m_scan, m_view, m_feature, m_calibration};
}

void CDeveloperOptions::ReadScanSection() {
  m_filePresent = FileExists();
  // Only the file's presence counts here; "SCAN" is read even when CREATED is 0.
  if (!m_filePresent) return;
  m_millimetres = ReadInt(kScanSection, "MM") != 0;
  m_prescanHistogram = ResolutionOrDefault(ReadInt(kScanSection, "PrescanHistogram"));
  m_prescanIndex = ResolutionOrDefault(ReadInt(kScanSection, "PrescanIndex"));
}

bool CDeveloperOptions::WriteScanSection() const {
  const std::string histogram = std::to_string(ResolutionOrDefault(m_prescanHistogram));
  const std::string index = std::to_string(ResolutionOrDefault(m_prescanIndex));
  const char* path = m_path.c_str();
  const bool mm = WritePrivateProfileStringA(kScanSection, "MM", m_millimetres ? "1" : "0", path);
  const bool histogramWritten =
      WritePrivateProfileStringA(kScanSection, "PrescanHistogram", histogram.c_str(), path);
  const bool indexWritten = WritePrivateProfileStringA(kScanSection, "PrescanIndex", index.c_str(), path);
  // The results are joined only after all three writes were tried, so one failure does not keep
  // the other keys from being written.
  return mm && histogramWritten && indexWritten;
}

}  // namespace qiv
