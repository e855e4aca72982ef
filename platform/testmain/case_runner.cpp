#include "case_runner.h"

#include "scoped_env.h"

#include "sanitizer_build.h"

#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

// LeakSanitizer's pause, present when the program runs under
// AddressSanitizer (weak: absent otherwise).
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

namespace suite_test {
namespace {

constexpr std::string_view kShardArgument = "--suite_fork_shard=";
constexpr const char* kShardFolderVariable = "SUITE_SHARD_FOLDER";
constexpr int kDefaultCaseTimeoutSeconds = 600;

std::vector<void (*)()>& StartsBeforeTheCases() {
  static std::vector<void (*)()> starts;
  return starts;
}

[[noreturn]] void Refuse(const char* what, const char* argument) {
  std::fprintf(stderr, "%s: %s\n", what, argument);
  std::exit(2);
}

CaseShard ParseShard(const char* argument) {
  const char* text = argument + kShardArgument.size();
  char* end = nullptr;
  const long index = std::strtol(text, &end, 10);
  if (end == text || *end != '/') Refuse("expected --suite_fork_shard=I/N", argument);
  const char* count_text = end + 1;
  const long count = std::strtol(count_text, &end, 10);
  if (end == count_text || *end != '\0' || count < 1 || count > 10000 || index < 0 || index >= count) {
    Refuse("expected --suite_fork_shard=I/N with 0 <= I < N", argument);
  }
  return CaseShard{static_cast<int>(index), static_cast<int>(count)};
}

bool IsDisabled(const char* name) { return std::string_view(name).starts_with("DISABLED_"); }

int CaseTimeoutSeconds() {
  const char* text = std::getenv("SUITE_CASE_TIMEOUT");
  if (!text || !*text) return kDefaultCaseTimeoutSeconds;
  const int seconds = std::atoi(text);
  return seconds > 0 ? seconds : kDefaultCaseTimeoutSeconds;
}

// Waits for the child to end, at most `timeout`. Returns whether it ended;
// `status` then holds its wait status. A pidfd wakes the wait the moment the
// child ends; kernels without one get a short polling wait.
bool WaitForChild(pid_t child, std::chrono::seconds timeout, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (pidfd >= 0) close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd ready{pidfd, POLLIN, 0};
      poll(&ready, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(pause, left));
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
  }
  if (pidfd >= 0) close(pidfd);
  return true;
}

// Makes the folder the shard's children share (in TMPDIR, as the cases'
// own folders) and names it in the environment they inherit.
std::filesystem::path MakeShardFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/suite-shard-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  setenv(kShardFolderVariable, pattern.c_str(), 1);
  return pattern;
}

#if SUITE_ADDRESS_SANITIZER
// Reads one byte of every page of a module's writable segments (the part
// past its file's data, its .bss, included).
__attribute__((no_sanitize("address"))) int ReadWritableSegments(dl_phdr_info* info, size_t, void*) {
  constexpr std::uintptr_t kPage = 4096;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_W)) continue;
    const std::uintptr_t from = (info->dlpi_addr + segment.p_vaddr) & ~(kPage - 1);
    const std::uintptr_t to = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
    for (std::uintptr_t page = from; page < to; page += kPage) (void)*reinterpret_cast<volatile const char*>(page);
  }
  return 0;
}
#endif

// The leak check at the end of every child reads the writable data of every
// loaded module word by word, the sanitizer runtime's own tables in the
// program's .bss included (the hash tables of its stack depot alone are
// about 9 MB, most of it never touched). A page the runner never touched is
// not mapped in a child either, so each child took a page fault for each of
// them, thousands per case, and page faults are costly on a virtual machine.
// Read once here, the untouched pages are mapped (to the zero page, no memory
// spent) and every child inherits the mappings.
void MapWritableSegmentsForTheChildren() {
#if SUITE_ADDRESS_SANITIZER
  dl_iterate_phdr(&ReadWritableSegments, nullptr);
#endif
}

// Makes the registered starts (StartOnceBeforeTheCases) with TMPDIR at the
// shard's folder and the leak check on (the program's start pauses it until
// the cases run: test_main.cpp).
void MakeStartsBeforeTheCases(const std::filesystem::path& shared) {
  if (StartsBeforeTheCases().empty()) return;
  const ScopedEnv tmpdir("TMPDIR", shared.c_str());
  if (__lsan_enable) __lsan_enable();
  for (const auto start : StartsBeforeTheCases()) start();
  if (__lsan_disable) __lsan_disable();
}

std::string DescribeFailure(int status) {
  if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "ended with wait status " + std::to_string(status);
}

}  // namespace

std::optional<CaseShard> TakeCaseShard(int& argc, char** argv) {
  std::optional<CaseShard> shard;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(kShardArgument)) {
      shard = ParseShard(argv[i]);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return shard;
}

std::vector<std::string> CasesOfShard(const CaseShard& shard) {
  const auto& program = *::testing::UnitTest::GetInstance();
  std::vector<std::string> cases;
  int index = 0;
  for (int s = 0; s < program.total_test_suite_count(); ++s) {
    const auto& suite = *program.GetTestSuite(s);
    if (IsDisabled(suite.name())) continue;
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const auto& info = *suite.GetTestInfo(t);
      if (IsDisabled(info.name())) continue;
      if (index++ % shard.count == shard.index) cases.push_back(std::string(suite.name()) + "." + info.name());
    }
  }
  return cases;
}

std::optional<int> RunShardInChildren(const CaseShard& shard) {
  if (GTEST_FLAG_GET(filter) != "*") {
    std::fprintf(stderr, "--suite_fork_shard runs every enabled case of its shard; it takes no --gtest_filter\n");
    return 2;
  }
  const auto cases = CasesOfShard(shard);
  const std::chrono::seconds timeout(CaseTimeoutSeconds());
  const std::filesystem::path shared = MakeShardFolder();
  MakeStartsBeforeTheCases(shared);
  MapWritableSegmentsForTheChildren();
  std::vector<std::string> failures;
  for (const auto& name : cases) {
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 2;
    }
    if (child == 0) {
      // The case's own process group, so that a case past its time is
      // killed with whatever it started; and no orphan if the runner dies.
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) std::_Exit(3);
      // A folder of the case's own even when the runner was started by a
      // test and shares that test's folder.
      unsetenv("PF_TEST_ROOT");
      GTEST_FLAG_SET(filter, name);
      return std::nullopt;
    }
    setpgid(child, child);
    int status = 0;
    if (!WaitForChild(child, timeout, status)) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      failures.push_back(name + " (killed after " + std::to_string(timeout.count()) + " s)");
      continue;
    }
    kill(-child, SIGKILL);  // anything the case left running in its group
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures.push_back(name + " (" + DescribeFailure(status) + ")");
  }
  std::error_code ignored;
  std::filesystem::remove_all(shared, ignored);
  std::printf("== shard %d/%d: %zu cases, each in a child process; %zu failed\n", shard.index, shard.count,
              cases.size(), failures.size());
  for (const auto& failure : failures) std::printf("   FAILED %s\n", failure.c_str());
  std::fflush(stdout);
  return failures.empty() ? 0 : 1;
}

void StartOnceBeforeTheCases(void (*start)()) { StartsBeforeTheCases().push_back(start); }

std::optional<std::filesystem::path> ShardFolder() {
  const char* folder = std::getenv(kShardFolderVariable);
  if (!folder || folder[0] != '/') return std::nullopt;
  return std::filesystem::path(folder);
}

}  // namespace suite_test
