// Runs the cases of one test program, or of one shard of it, in child
// processes forked from the program before any test ran.
//
// A test process costs most of its time in starting: loading a hundred
// libraries under the sanitizers, their static constructors and the test
// list. A child forked after that start is in the state a fresh process of
// the same program would be in (no test has run in the parent, no thread has
// started, the child gets a folder of its own), so the start is paid once per
// shard. The shard's cases run together in one such child: a child of its own
// for every case cost its fork and, above all, its leak check at the end
// (which scans every live block and the writable data of every loaded
// library), five times what most cases cost themselves. Each case is still
// judged as if it had run alone: a case that fails in the shared child, or
// that the child died or outlived its time in, runs again in a child of its
// own, and that run decides; so do all the cases of a shared child whose end
// failed after its cases (its leak check, or the race detector's verdict at
// the exit), since nothing there tells them apart. A child ends as soon as its
// cases have run (test_main.cpp): the leak check runs, its folder is removed,
// and the normal exit, costly under the sanitizers, is skipped.
//
// Command line (given after gtest's own options):
//   --suite_fork_shard=I/N   run the cases whose index in the program's list
//                            of enabled cases is I modulo N; I from 0 to N - 1.
// Environment:
//   SUITE_CASE_TIMEOUT   the seconds one case may take (600 if unset); a case
//                        past it is killed with its process group, and fails
//                        when it outlives its time alone too.
//   SUITE_CASES_ALONE=1  every case runs in a child of its own from the start
//                        (to find a case that passes only after another).
//
// The runner makes a folder that the children of its shard share and removes
// it when the shard has run (ShardFolder()): a case may leave there what a
// later case of the shard can reuse instead of making it again, such as the
// registry a module's registration writes. Nothing a case's result depends
// on may differ between reusing and making.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace suite_test {

struct CaseShard {
  int index = 0;
  int count = 1;
};

// Reads "--suite_fork_shard=I/N" from the arguments and removes it. Returns
// nothing when the argument is absent; exits the program with a message when
// it is malformed (a shard that runs no cases must not pass unnoticed).
std::optional<CaseShard> TakeCaseShard(int& argc, char** argv);

// The enabled cases ("Suite.Name") that the shard owns, in program order.
std::vector<std::string> CasesOfShard(const CaseShard& shard);

// In the parent: runs the cases of the shard as above and returns the
// program's exit code (0 when every case passed). In each child: narrows
// gtest's filter to the child's cases and returns nothing, and main() goes on
// to set up the child's folder and run them.
std::optional<int> RunShardInChildren(const CaseShard& shard);

// Registers a start that every case of the program makes first and that
// leaves the process as it would leave a fresh one (the GUI programs' start
// of the window layer, gui_test_main.cpp): the runner makes it once, before
// the first child is forked, so every child inherits it instead of making it
// again. It runs on the main thread with TMPDIR pointing at the shard's
// folder and with the leak check on, as in a case's process: each child's
// leak check still covers what it allocated. It must start no thread (a
// forked child has none of the parent's threads). Call it from a static
// initializer; the case still makes its own start (a program run without
// --suite_fork_shard has only that), which must then find it made.
void StartOnceBeforeTheCases(void (*start)());

// The folder the cases of this shard share; none outside a shard's child
// (a program run without --suite_fork_shard, a test's own child process
// started through the shell keeps it: it is the same run).
std::optional<std::filesystem::path> ShardFolder();

}  // namespace suite_test
