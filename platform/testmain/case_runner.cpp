#include "case_runner.h"

#include "case_child.h"
#include "scoped_env.h"

#include "sanitizer_build.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

// SUITE_CASES_ALONE=1 runs every case in a process of its own from the
// start (to see whether a case passes only after another one).
bool EachCaseAlone() {
  const char* text = std::getenv("SUITE_CASES_ALONE");
  return text && std::string_view(text) == "1";
}

// A case to run in a child of its own, and why.
struct AloneRun {
  std::string name;
  std::string reason;
};

// What a shared child process's end says of its cases.
struct SharedRunVerdict {
  std::vector<AloneRun> alone;               // judged by a run of their own
  std::vector<std::string> next_shared_run;  // to run again together
};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The cases of a shared process passed when it reached its end and ended as
// gtest does after them (0, or 1 when one failed): its leak check, or the
// race detector's verdict at the exit, then found nothing either. A case
// that failed there is judged alone: it may have failed for what an earlier
// case left behind. When the process died or was killed in a case, that case
// is judged alone and the others run again together (what passed before
// never had its leak check); when its end failed after its cases, or it died
// outside a case, nothing tells the cases apart and each is judged alone.
SharedRunVerdict JudgeSharedRun(const std::vector<std::string>& cases, const ChildOutcome& run) {
  const CaseReports& reports = run.reports;
  SharedRunVerdict verdict;
  const auto failed_together = [&] {
    for (const auto& name : reports.failed) verdict.alone.push_back({name, "failed in the shared process"});
  };
  const bool every_case_ended = !reports.running && reports.passed.size() + reports.failed.size() == cases.size();
  if (!run.timed_out && WIFEXITED(run.status) && every_case_ended) {
    const int gtest_code = reports.failed.empty() ? 0 : 1;
    if (WEXITSTATUS(run.status) == gtest_code) {
      failed_together();
    } else {
      const std::string reason = "the shared process ended after its cases with " + DescribeFailure(run.status);
      for (const auto& name : cases) verdict.alone.push_back({name, reason});
    }
    return verdict;
  }
  if (reports.running) {
    verdict.alone.push_back({*reports.running, run.timed_out ? "outlived its time in the shared process"
                                                             : "the shared process ended in it, " +
                                                                   DescribeFailure(run.status)});
    failed_together();
    for (const auto& name : cases) {
      if (name != *reports.running && !Contains(reports.failed, name)) verdict.next_shared_run.push_back(name);
    }
    return verdict;
  }
  const std::string reason = run.timed_out ? "the shared process outlived its time outside its cases"
                                           : "the shared process ended outside its cases, " +
                                                 DescribeFailure(run.status);
  for (const auto& name : cases) verdict.alone.push_back({name, reason});
  return verdict;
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

  const bool each_alone = EachCaseAlone();
  std::vector<AloneRun> alone;
  std::vector<std::string> batch;
  if (each_alone) {
    for (const auto& name : cases) alone.push_back({name, ""});
  } else {
    batch = cases;
  }
  int shared_processes = 0;
  while (!batch.empty()) {
    const auto run = RunCasesInAChild(batch, timeout);
    if (!run) return std::nullopt;
    ++shared_processes;
    SharedRunVerdict verdict = JudgeSharedRun(batch, *run);
    alone.insert(alone.end(), verdict.alone.begin(), verdict.alone.end());
    batch = std::move(verdict.next_shared_run);
  }

  std::vector<std::string> failures;
  for (const auto& [name, reason] : alone) {
    const auto run = RunCasesInAChild({name}, timeout);
    if (!run) return std::nullopt;
    if (run->timed_out) {
      failures.push_back(name + " (killed after " + std::to_string(timeout.count()) + " s)");
    } else if (!WIFEXITED(run->status) || WEXITSTATUS(run->status) != 0) {
      failures.push_back(name + " (" + DescribeFailure(run->status) + ")");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(shared, ignored);

  if (each_alone) {
    std::printf("== shard %d/%d: %zu cases, each in a child process; %zu failed\n", shard.index, shard.count,
                cases.size(), failures.size());
  } else {
    std::printf("== shard %d/%d: %zu cases in %d shared child process%s, %zu of them again alone; %zu failed\n",
                shard.index, shard.count, cases.size(), shared_processes, shared_processes == 1 ? "" : "es",
                alone.size(), failures.size());
    for (const auto& [name, reason] : alone) std::printf("   again alone: %s (%s)\n", name.c_str(), reason.c_str());
  }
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
