// Cases for the test of the case runner (case_runner_test.cpp): one that
// passes (and, when asked, leaks a block or races), one that fails, one that crashes, one that outlives its time and a
// pair that would see each other's traces if they shared a process or a
// folder. Not a test program of its own: the test runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "case_runner.h"

namespace {

int g_cases_run_in_this_process = 0;

void ReportCase(const char* name) {
  ++g_cases_run_in_this_process;
  const auto shared = suite_test::ShardFolder();
  std::printf("case %s root=%s cases_in_process=%d shard_folder=%s\n", name, std::getenv("PF_TEST_ROOT"),
              g_cases_run_in_this_process,
              !shared ? "none" : std::filesystem::is_directory(*shared) ? shared->c_str() : "missing");
  std::fflush(stdout);
}

TEST(Cases, Passes) {
  ReportCase("Passes");
  if (std::getenv("CASE_RUNNER_FIXTURE_LEAK")) {
    int* volatile lost = new int[7];
    lost[0] = 1;
  }
  if (std::getenv("CASE_RUNNER_FIXTURE_RACE")) {
    static int unguarded = 0;  // written by two threads without a lock: the planted race
    std::thread other([] { ++unguarded; });
    ++unguarded;
    other.join();
  }
}

TEST(Cases, Fails) {
  ReportCase("Fails");
  ADD_FAILURE() << "planted failure";
}

TEST(Cases, Crashes) {
  ReportCase("Crashes");
  std::abort();
}

TEST(Cases, OutlivesItsTime) {
  ReportCase("OutlivesItsTime");
  if (std::getenv("CASE_RUNNER_FIXTURE_HANG")) pause();
}

TEST(Cases, LeavesAFileInItsTemporaryFolder) {
  ReportCase("LeavesAFile");
  std::ofstream(std::filesystem::path(std::getenv("TMPDIR")) / "left-behind") << "x";
}

TEST(Cases, FindsItsTemporaryFolderEmpty) {
  ReportCase("FindsEmpty");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(std::getenv("TMPDIR")) / "left-behind"));
}

TEST(Cases, DISABLED_NeverRuns) { ReportCase("NeverRuns"); }

}  // namespace
