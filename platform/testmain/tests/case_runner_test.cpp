// The case runner decides whether CI passes: a case that fails, crashes or
// hangs alone must fail its shard and be named, one that fails only after
// the cases it shared a process with must not, the shards of a program must
// run every enabled case exactly once, and each case must be able to run in
// a process and a folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "sanitizer_build.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

struct FixtureRun {
  int exit_code = -1;
  std::string output;
};

FixtureRun RunFixture(const std::string& arguments, const std::string& environment = "") {
  const std::string command =
      "env " + environment + " SUITE_CASE_TIMEOUT=2 '" CASE_RUNNER_FIXTURE "' " + arguments + " 2>&1";
  FixtureRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk{};
  size_t got = 0;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), got);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// "case <name> root=<folder> cases_in_process=<n>" lines of the fixture.
// `roots`, when given, gets each case's folder by the case's name.
std::multimap<std::string, std::string> CasesRun(const std::string& output,
                                                 std::map<std::string, std::string>* roots = nullptr) {
  std::multimap<std::string, std::string> cases;
  size_t at = 0;
  while ((at = output.find("case ", at)) != std::string::npos) {
    const size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    at = end;
    char name[64] = {}, root[512] = {};
    int in_process = 0;
    if (std::sscanf(line.c_str(), "case %63s root=%511s cases_in_process=%d", name, root, &in_process) != 3) continue;
    cases.emplace(name, std::to_string(in_process));
    if (roots) roots->emplace(name, root);
  }
  return cases;
}

// The fixture's cases in order: Passes, Fails, Crashes, OutlivesItsTime,
// LeavesAFile, FindsEmpty. The first shared process dies in Crashes; the
// second is killed in OutlivesItsTime; in the third FindsEmpty fails, for the
// file LeavesAFile left in the folder they share. Each of these four runs
// again alone, and only FindsEmpty passes there.
TEST(CaseRunner, NamesEveryCaseThatFailedCrashedOrOutlivedItsTimeAlone) {
  const FixtureRun run = RunFixture("--suite_fork_shard=0/1", "CASE_RUNNER_FIXTURE_HANG=1");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("6 cases in 3 shared child processes, 4 of them again alone; 3 failed"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("again alone: Cases.Crashes (the shared process ended in it, killed by signal"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("again alone: Cases.OutlivesItsTime (outlived its time in the shared process)"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("again alone: Cases.FindsItsTemporaryFolderEmpty (failed in the shared process)"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("FAILED Cases.Fails (exit code 1)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("FAILED Cases.Crashes (killed by signal"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("FAILED Cases.OutlivesItsTime (killed after 2 s)"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("FAILED Cases.Passes"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("FAILED Cases.FindsItsTemporaryFolderEmpty"), std::string::npos) << run.output;
}

// Alone, FindsEmpty passes; the passing cases run together, in processes and
// folders that are not the runner's and are removed with them.
TEST(CaseRunner, TheCasesShareAProcessAndAFailedOneIsJudgedAlone) {
  std::map<std::string, std::string> roots;
  const auto cases = CasesRun(RunFixture("--suite_fork_shard=0/1").output, &roots);
  ASSERT_EQ(cases.count("LeavesAFile"), 1u);
  EXPECT_NE(cases.find("LeavesAFile")->second, "1");
  std::set<std::string> in_process_of_find_empty;
  for (auto [at, end] = cases.equal_range("FindsEmpty"); at != end; ++at) in_process_of_find_empty.insert(at->second);
  EXPECT_EQ(in_process_of_find_empty.size(), 2u);
  EXPECT_TRUE(in_process_of_find_empty.count("1")) << "FindsEmpty was not run again alone";
  // (The first shared process crashed, and left its folder.)
  for (const char* name : {"OutlivesItsTime", "LeavesAFile", "FindsEmpty"}) {
    ASSERT_TRUE(roots.count(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(roots[name])) << name << ": " << roots[name];
  }
}

TEST(CaseRunner, EachCaseRunsAloneInAProcessAndFolderOfItsOwnWhenAsked) {
  std::map<std::string, std::string> roots;
  const FixtureRun run = RunFixture("--suite_fork_shard=0/1", "SUITE_CASES_ALONE=1");
  const auto cases = CasesRun(run.output, &roots);
  ASSERT_EQ(cases.size(), 6u);
  for (const auto& [name, in_process] : cases) EXPECT_EQ(in_process, "1") << name;
  std::set<std::string> distinct;
  for (const auto& [name, root] : roots) distinct.insert(root);
  EXPECT_EQ(distinct.size(), 6u);
  EXPECT_NE(run.output.find("6 cases, each in a child process; 2 failed"), std::string::npos) << run.output;
  // A child ends without the normal exit; its folder goes all the same,
  // unless the case crashed.
  for (const auto& [name, root] : roots) {
    if (name == "Crashes") continue;
    EXPECT_FALSE(std::filesystem::exists(root)) << name << ": " << root;
  }
}

// The cases of a shard share one folder for what a later case may reuse
// (the registry a module's registration left); it exists while they run and
// goes with the shard. A program run without shards, and not started by a
// case of one, has none.
TEST(CaseRunner, TheCasesOfAShardShareAFolderThatGoesWithTheShard) {
  const std::string output = RunFixture("--suite_fork_shard=0/1").output;
  std::set<std::string> folders;
  for (size_t at = 0; (at = output.find("shard_folder=", at)) != std::string::npos;) {
    at += std::string("shard_folder=").size();
    folders.insert(output.substr(at, output.find('\n', at) - at));
  }
  ASSERT_EQ(folders.size(), 1u) << output;
  const std::string folder = *folders.begin();
  EXPECT_EQ(folder.front(), '/') << output;
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;

  // (Without the folder this test's own shard hands on.)
  const std::string alone = RunFixture("--gtest_filter=Cases.Passes", "-u SUITE_SHARD_FOLDER").output;
  EXPECT_NE(alone.find("shard_folder=none"), std::string::npos) << alone;
}

#if SUITE_ADDRESS_SANITIZER
// The children skip the normal exit, where LeakSanitizer would look: the
// leak check must still run in each of them, and a leak found at the end of
// a shared process fails the case that leaked when each case runs alone.
TEST(CaseRunner, ALeakFailsTheCaseThatLeaked) {
  const FixtureRun run = RunFixture("--suite_fork_shard=0/1", "CASE_RUNNER_FIXTURE_LEAK=1");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("detected memory leaks"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("again alone: Cases.Passes (the shared process ended after its cases with exit code"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("FAILED Cases.Passes (exit code"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("; 3 failed"), std::string::npos) << run.output;
}
#endif

#if SUITE_THREAD_SANITIZER
// ThreadSanitizer turns the races it reported into the exit code only at
// the normal end of a process: a child of the race detector's build must end
// that way, or a race it reported would pass.
TEST(CaseRunner, ARaceFailsTheCaseThatRaced) {
  const FixtureRun run = RunFixture("--suite_fork_shard=0/1", "CASE_RUNNER_FIXTURE_RACE=1");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("again alone: Cases.Passes (the shared process ended after its cases with exit code"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("FAILED Cases.Passes (exit code"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("; 3 failed"), std::string::npos) << run.output;
}
#endif

TEST(CaseRunner, ShardsTogetherRunEveryEnabledCaseOnce) {
  std::multimap<std::string, std::string> all;
  for (const char* shard : {"0/4", "1/4", "2/4", "3/4"}) {
    const auto cases = CasesRun(RunFixture(std::string("--suite_fork_shard=") + shard, "SUITE_CASES_ALONE=1").output);
    EXPECT_FALSE(cases.empty()) << shard;
    all.insert(cases.begin(), cases.end());
  }
  const std::set<std::string> expected = {"Passes", "Fails", "Crashes", "OutlivesItsTime", "LeavesAFile", "FindsEmpty"};
  std::set<std::string> names;
  for (const auto& [name, in_process] : all) names.insert(name);
  EXPECT_EQ(all.size(), expected.size());
  EXPECT_EQ(names, expected);
}

TEST(CaseRunner, RefusesAMalformedShardOrAFilter) {
  for (const char* arguments : {"--suite_fork_shard=4/4", "--suite_fork_shard=1", "--suite_fork_shard=x/2",
                                "--suite_fork_shard=0/0", "--suite_fork_shard=0/1 --gtest_filter=Cases.Passes"}) {
    const FixtureRun run = RunFixture(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments << "\n" << run.output;
    EXPECT_TRUE(CasesRun(run.output).empty()) << arguments;
  }
}

}  // namespace
