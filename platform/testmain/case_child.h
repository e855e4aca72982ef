// One child process of a shard's runner (case_runner.h): forked from the
// program after its start, it runs the cases it is given and tells the runner
// on a pipe when each case starts and how it ended, so that the runner knows
// which case a child was in when it died or outlived its time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

// What a child reported of its cases, in the order they ran.
struct CaseReports {
  std::vector<std::string> passed;
  std::vector<std::string> failed;
  // The case that started and has not ended (yet, or ever).
  std::optional<std::string> running;
  // When the last case started, or the child was forked.
  std::chrono::steady_clock::time_point last_start;

  // Takes the lines "start <case>", "passed <case>" and "failed <case>"; a
  // chunk may end inside a line, which the next chunk completes.
  void Read(std::string_view chunk);

 private:
  std::string partial_;
};

// How a child ended.
struct ChildOutcome {
  int status = 0;          // its wait status, unless it was killed for its time
  bool timed_out = false;  // one case ran longer than the timeout: killed
  CaseReports reports;
};

// Forks a child that runs `cases` ("Suite.Name", in the program's order)
// with gtest's filter set to them. In the parent: waits until the child has
// ended, or until one of its cases has run for `timeout` (the child is then
// killed with its process group), and returns how it ended. In the child:
// returns nothing, and main() goes on to run the cases.
std::optional<ChildOutcome> RunCasesInAChild(const std::vector<std::string>& cases, std::chrono::seconds timeout);

}  // namespace suite_test
