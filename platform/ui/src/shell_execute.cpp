// ShellExecuteA over xdg-open, started without a shell.
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "pf/shellapi.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// How long xdg-open may take to decide; one still running then has handed
// the file to a program.
constexpr auto kLaunchWait = std::chrono::seconds(5);
constexpr INT_PTR kLaunched = 42;

// xdg-open's exit codes.
constexpr int kXdgFileMissing = 2;

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string paths(path);
  std::size_t start = 0;
  while (start <= paths.size()) {
    std::size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const std::string folder = end > start ? paths.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR folder, INT) {
  if (operation && *operation && strcasecmp(operation, "open") != 0) return Result(SE_ERR_NOASSOC);
  if (!file || !*file) return Result(SE_ERR_FNF);
  fs::path target(file);
  if (folder && *folder) {
    if (!IsFolder(folder)) return Result(SE_ERR_PNF);
    if (target.is_relative()) target = fs::path(folder) / target;
  }
  std::error_code error;
  target = fs::absolute(target, error).lexically_normal();
  if (error) return Result(SE_ERR_FNF);
  if (target.has_parent_path() && !IsFolder(target.parent_path())) return Result(SE_ERR_PNF);
  if (!fs::exists(target, error)) return Result(SE_ERR_FNF);
  if (access(target.c_str(), R_OK) != 0) return Result(SE_ERR_ACCESSDENIED);

  const std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return Result(SE_ERR_NOASSOC);
  // The absolute path starts with '/', so it is never taken for an option;
  // it goes to xdg-open as one argument, whatever characters it holds.
  std::string argument0 = "xdg-open";
  std::string argument1 = target.string();
  char* argv[] = {argument0.data(), argument1.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, opener.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return Result(SE_ERR_NOASSOC);

  const auto deadline = std::chrono::steady_clock::now() + kLaunchWait;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return Result(SE_ERR_NOASSOC);
    if (std::chrono::steady_clock::now() >= deadline) {
      // Still running: it has launched the program. Reaped when it ends.
      std::thread([pid] {
        int ignored = 0;
        while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return Result(kLaunched);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return Result(SE_ERR_NOASSOC);
  switch (WEXITSTATUS(status)) {
    case 0: return Result(kLaunched);
    case kXdgFileMissing: return Result(SE_ERR_FNF);
    default: return Result(SE_ERR_NOASSOC);  // no handler, a failed action, bad use
  }
}
