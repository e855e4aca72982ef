// Process attach and detach: settings file, log file and the shared table.
#include "attach.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "diag.h"
#include "pf/module.h"
#include "pf/profile.h"
#include "pf/system_info.h"
#include "shared_table.h"

namespace scsilink {

namespace {

constexpr DWORD kSettingLength = 1024;

// Opens the log for appending. Every process that has the log open holds a
// shared lock on it; one that gets the lock exclusively is the only one and
// starts the log afresh.
std::FILE* OpenLogFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  if (FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0) {
    if (ftruncate(fd, 0) != 0) {
      close(fd);
      return nullptr;
    }
  }
  if (FlockRetrying(fd, LOCK_SH) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "a");
  if (!file) close(fd);
  return file;
}

}  // namespace

std::string DiagnosticsFolder() {
  const char* folder = std::getenv("PF_SCSILINK_DIR");
  if (folder && *folder) return folder;
  char path[4096] = {};
  const DWORD length = GetModuleFileNameA(PfThisModule(), path, sizeof path);
  if (length == 0 || length >= sizeof path) return ".";
  std::string text(path, length);
  const std::size_t slash = text.find_last_of('/');
  return slash == std::string::npos ? "." : text.substr(0, slash == 0 ? 1 : slash);
}

std::string SettingsPath() { return DiagnosticsFolder() + "/scsilink.INI"; }

std::string ReadSetting(const char* section, const char* key, const char* defaultValue) {
  char value[kSettingLength] = {};
  GetPrivateProfileStringA(section, key, defaultValue, value, sizeof value, SettingsPath().c_str());
  return value;
}

void ProcessAttach() {
  const LogSettings settings = ReadLogSettings(ReadSetting);
  std::FILE* log = nullptr;
  if (settings.globalEnable || settings.lineCheck)
    log = OpenLogFile(DiagnosticsFolder() + "/scsilink.LOG");
  Diag().Start(settings, log);
}

void ProcessDetach() {
  Diag().Stop();
  DetachTable();
}

namespace {

__attribute__((constructor)) void AttachLibrary() { ProcessAttach(); }

__attribute__((destructor)) void DetachLibrary() { ProcessDetach(); }

}  // namespace

}  // namespace scsilink
