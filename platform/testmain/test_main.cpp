// main() of every test program.
//
// Run with --suite_fork_shard=I/N, the program runs the cases of the shard
// in children forked from it (case_runner.h), as CI does; every child is a
// test process below.
//
// Each test process gets a fresh folder with config/ (XDG_CONFIG_HOME: the
// registry and the Windows folder of the INI files) and tmp/ (TMP, TEMP and
// TMPDIR), removed when the process ends unless PF_TEST_KEEP is set. A test
// that starts a child process hands these variables on, so parent and child
// share one registry.
#include "suite_test_main.h"

#include "case_runner.h"
#include "sanitizer_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Findings of the sanitizers that lie outside the suite, for every test
// program:
// - the font library keeps a few blocks for the life of the process (the
//   window layer's application object is never deleted);
// - Qt paints and converts large images on the threads of its pool and
//   hands the work over with its own futex-based semaphores, inside its
//   uninstrumented libraries, where the race detector sees the memory the
//   pool's tasks allocate, free and copy through the C library but not the
//   hand-over. The detector therefore takes no note of what uninstrumented
//   libraries do through the C library (ignore_noninstrumented_modules).
//   Every access of the suite's own code stays checked, whatever frames lie
//   below it: a race in a paint event that Qt's widget code calls is
//   reported (no library is suppressed as a whole).
// The suppressions are weak, so a program may still bring its own. The race
// detector's options are not: clang links the detector into the program
// with a weak default of its own, which a weak definition here would not
// replace.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1";
}

// LeakSanitizer's check and pause, present when the program runs under
// AddressSanitizer (weak: absent otherwise).
extern "C" __attribute__((weak)) int __lsan_do_recoverable_leak_check();
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

// What the program allocates before its cases run (the test list gtest
// builds from the test files' static registrations, the options, the shard
// runner's own lists) lives as long as the process and is none of the cases'
// leaks. It is allocated with the leak check paused, from the program's
// first constructor until main() is about to run the cases: a block
// allocated while paused is never marked by the check, so a forked child no
// longer copies the runner's pages of these blocks, one page fault each,
// when its leak check marks every block. Everything a case allocates, from
// the global set-up on, is checked as before; so are the blocks the
// libraries allocate in their own constructors, which run before this one.
__attribute__((constructor(101))) static void PauseTheLeakCheckUntilTheCasesRun() {
  if (__lsan_disable) __lsan_disable();
}

namespace {

std::string g_test_root;
pid_t g_owner_pid = 0;

void RemoveTestRoot() {
  // Children forked by tests must not delete their parent's folder.
  if (g_test_root.empty() || getpid() != g_owner_pid || std::getenv("PF_TEST_KEEP")) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_test_root, ignored);
}

void MakeTestRoot() {
  // A child started by a test inherits its parent's folders.
  if (std::getenv("PF_TEST_ROOT")) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/suite-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  g_test_root = pattern;
  g_owner_pid = getpid();
  const std::string config = g_test_root + "/config";
  const std::string tmp = g_test_root + "/tmp";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(tmp);
  setenv("PF_TEST_ROOT", g_test_root.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("TMP", tmp.c_str(), 1);
  setenv("TEMP", tmp.c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  std::atexit(RemoveTestRoot);
}

// The end of a child process of the case runner. Its cases have run and
// their results are printed; what a normal exit would add costs more than
// most cases themselves: the sanitizer runtime unregisters the globals of
// every loaded library, and the static destructors of Qt and the libraries
// write to memory the child still shares with the runner, copying it page by
// page. The child therefore runs
// the leak check at once (as the exit would, with every global still
// reachable), removes its folder and ends. Under ThreadSanitizer the exit
// stays normal: that runtime turns the races it reported into the exit code
// only at the end of the process.
[[noreturn]] void EndCaseChild(int code) {
  RemoveTestRoot();
#if !SUITE_THREAD_SANITIZER
  // A leak ends the child with a code of its own: AddressSanitizer's code
  // for its findings is 1, which is also gtest's for a failed case, and the
  // runner must tell a leak from a failure (case_runner.h).
  constexpr int kLeaksFoundExitCode = 23;  // LeakSanitizer's own when it runs alone
  if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check()) code = kLeaksFoundExitCode;
  std::fflush(nullptr);
  std::_Exit(code);
#else
  std::exit(code);
#endif
}

}  // namespace

void SuitePrepareOffscreenDisplay() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* tmp = std::getenv("TMPDIR");
  const std::string runtime = std::string(tmp && *tmp ? tmp : "/tmp") + "/runtime";
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

int main(int argc, char** argv) {
  const auto shard = suite_test::TakeCaseShard(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (shard) {
    // The runner returns an exit code in the parent; in each child it
    // returns nothing and the child runs its cases below.
    if (const auto code = suite_test::RunShardInChildren(*shard)) return *code;
  }
  if (__lsan_enable) __lsan_enable();  // paused since the program's first constructor
  MakeTestRoot();
  const int code = RUN_ALL_TESTS();
  if (shard) EndCaseChild(code);
  return code;
}
