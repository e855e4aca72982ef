// Print settings from the input through a printer and a short job.
//
// The input is text, one entry a line:
//   [<section>]       the section that follows, below "PrintOptions"
//                     ("[]" is "PrintOptions" itself, "[Printers\Plotter 1]"
//                     the printer's, "[PrinterProfiles\STD01\RTL]" a
//                     profile's RTL options)
//   <key>=<value>     a stored value of that section
//   #job <lines> <width> <type> <resolution>
//                     the job: up to 64 lines of up to 4096 pixels, the data
//                     type picked from packed, grey, RGB and BGR by <type>
// Everything goes into the library's settings store (emptied first); the
// printer profiles are loaded from it by a profile manager of their own and
// saved over the application's. Then the printer "Plotter 1" (or the
// default printer, when the input names a "Device") makes its output
// device, which opens, takes the lines and closes. The driver road is left
// out (it needs a window system) and so is the SCSI road ("PrintBySCSI" is
// stored as 0 last: no bus is there).
//
// Checked: no crash, and the recording back end holds at most the bounded
// job (the back end refuses more than kJobLimit bytes a job; a device must
// stop at the refusal).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pf/registry.h"
#include "pf/spooler.h"
#include "rastra_app.h"
#include "rastra_globalstorage.h"
#include "rastra_imagedata.h"
#include "rastra_inistorage.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_winoutputdevice.h"

namespace {

constexpr int64_t kJobLimit = 4 << 20;
constexpr const char* kStoreRoot = "Software\\Bxl\\Qiv\\rastra\\PrintOptions";

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string g_root;  // the process's folder: settings and recorded jobs
std::string g_jobs;

void RemoveRoot() {
  // The profiles are saved now, while the folder is still there.
  rastra_GetApp()->ExitInstance();
  std::error_code error;
  std::filesystem::remove_all(g_root, error);
}

void SetUpOnce() {
  if (!g_root.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/printsettings-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr);
  g_root = pattern;
  g_jobs = g_root + "/jobs";
  Check(mkdir(g_jobs.c_str(), 0700) == 0);
  setenv("XDG_CONFIG_HOME", (g_root + "/settings").c_str(), 1);
  setenv("PF_SPOOL_RECORD", g_jobs.c_str(), 1);
  std::atexit(RemoveRoot);
  rastra_Initialize("\\Software\\Bxl\\Qiv");
  PfSpoolerSetJobLimitForTesting(kJobLimit);
}

// Deletes a key with everything below it.
void DeleteTree(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
  for (;;) {
    char sub[1024];
    DWORD length = sizeof sub;
    if (RegEnumKeyExA(key, 0, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const size_t before = length;
    DeleteTree(key, std::string(sub, before));
    // A key that would not go would loop here.
    char again[1024];
    DWORD againLength = sizeof again;
    if (RegEnumKeyExA(key, 0, again, &againLength, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        std::string(again, againLength) == std::string(sub, before))
      break;
  }
  RegCloseKey(key);
  RegDeleteKeyA(parent, name.c_str());
}

// A sectioned store in memory for the profile manager of the input (its
// saves stay here).
class MemoryStore : public CIPersistentStorage {
 public:
  void SetSection(const CXString& section) override { m_section = static_cast<const char*>(section); }
  void ChangeSection(const CXString& step) override {
    const std::string s = static_cast<const char*>(step);
    if (s == "..") {
      const size_t cut = m_section.rfind('\\');
      m_section = cut == std::string::npos ? std::string() : m_section.substr(0, cut);
    } else {
      m_section += (m_section.empty() ? "" : "\\") + s;
    }
  }
  void Put(const std::string& section, const std::string& key, const std::string& text) {
    m_values[Fold(section + "\\" + key)] = text;
  }

 protected:
  bool DoReadValue(const CXString& key, const CXString& defaultText, CXString& value) override {
    const auto found = m_values.find(Fold(m_section + "\\" + static_cast<const char*>(key)));
    value = found == m_values.end() ? defaultText : CXString(found->second.c_str());
    return true;
  }
  bool DoWriteValue(const CXString& key, const CXString& text) override {
    m_values[Fold(m_section + "\\" + static_cast<const char*>(key))] = static_cast<const char*>(text);
    return true;
  }

 private:
  static std::string Fold(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  }
  std::string m_section;
  std::map<std::string, std::string> m_values;
};

struct Job {
  int lines = 4;
  int width = 64;
  int type = 0;
  int resolution = 300;
};

int Clamp(long value, int low, int high) {
  return value < low ? low : value > high ? high : static_cast<int>(value);
}

void ParseJob(std::string_view text, Job& job) {
  long numbers[4] = {job.lines, job.width, job.type, job.resolution};
  std::string rest(text);
  const char* at = rest.c_str();
  for (long& n : numbers) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at) break;
    n = value;
    at = end;
  }
  job.lines = Clamp(numbers[0], 0, 64);
  job.width = Clamp(numbers[1], 1, 4096);
  job.type = Clamp(numbers[2], 0, 3);
  job.resolution = Clamp(numbers[3], 0, 2400);
}

int64_t RecordedBytes(int* count) {
  int64_t total = 0;
  *count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(g_jobs, error)) {
    total += static_cast<int64_t>(entry.file_size(error));
    ++*count;
  }
  return total;
}

void ClearJobs() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(g_jobs, error)) std::filesystem::remove(entry, error);
}

void PrintJob(CIPrinter& printer, const Job& job, const uint8_t* data, size_t size) {
  static const int kTypes[4] = {CI_DT_PACKED, CI_DT_GREY, CI_DT_RGB, CI_DT_BGR};
  static const int kDistances[4] = {1, 1, 3, 3};
  const int type = kTypes[job.type];
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(type, 0));
  if (!device) return;
  if (dynamic_cast<CIWINOutputDevice*>(device.get())) return;
  if (device->Open(job.resolution, job.lines) != 1) return;
  const size_t bytes = type == CI_DT_PACKED ? (static_cast<size_t>(job.width) + 7) / 8
                                            : static_cast<size_t>(job.width) * static_cast<size_t>(kDistances[job.type]);
  std::vector<unsigned char> row(bytes + 8);
  for (int y = 0; y < job.lines; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = size ? data[(i * 31 + static_cast<size_t>(y) * 7) % size] : 0xFF;
    CIImageData line(row.data(), job.width, kDistances[job.type], type);
    if (device->Write(&line) != 1) break;
  }
  device->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  SetUpOnce();
  DeleteTree(HKEY_CURRENT_USER, kStoreRoot);
  ClearJobs();

  CIIniStorage* store = rastra_GetGlobalStorage();
  MemoryStore profiles;
  Job job;
  bool namesDevice = false;
  std::string section = "PrintOptions";
  store->SetSection("PrintOptions");
  int entries = 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty() && entries < 256) {
    const size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view inner = line.substr(1, line.size() - 2);
      section = "PrintOptions";
      if (!inner.empty()) section += "\\" + std::string(inner);
      store->SetSection(CXString(section.c_str()));
      continue;
    }
    if (line.substr(0, 5) == "#job ") {
      ParseJob(line.substr(5), job);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const std::string key(line.substr(0, equals));
    const std::string value(line.substr(equals + 1));
    if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) continue;
    store->WriteValue(CXString(key.c_str()), value.c_str());
    profiles.Put(section, key, value);
    if (section == "PrintOptions" && (key == "Device" || key == "device")) namesDevice = true;
    ++entries;
  }
  store->SetSection("PrintOptions");
  store->WriteValue("PrintBySCSI", 0);

  // The profiles of the input over the application's.
  {
    CIPrinterProfileManager loaded(&profiles);
    CIPrinterProfileManager* shared = rastra_GetApp()->GetPrinterProfileManager();
    for (int i = 0; shared && i < loaded.GetCount(); ++i) shared->Save(loaded.GetAt(i));
  }

  {
    std::unique_ptr<CIPrinter> printer(namesDevice ? new CIPrinter() : new CIPrinter(CXString("Plotter 1")));
    char title[64];
    printer->GetPrinterProfileTitle(title, sizeof title);
    PrintJob(*printer, job, data, size);
  }

  int jobs = 0;
  const int64_t recorded = RecordedBytes(&jobs);
  // One job at most, and the back end's limit with its description.
  Check(jobs <= 1);
  Check(recorded <= kJobLimit + 4096);
  ClearJobs();
  return 0;
}
