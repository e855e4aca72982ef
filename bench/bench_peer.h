// What the benchmarks that run an outside peer program share: wall-clock
// milliseconds, processor time of this process and of a program run, the
// child side of starting a program without a shell, and the fastest of
// several timed runs of a pair.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double MsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// In a forked child: runs the program args[0] with its arguments, without a
// shell; exits with 127 when it cannot be started.
[[noreturn]] inline void ExecProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// User and system processor time of a usage record, in milliseconds.
inline double CpuMs(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Processor time of this process so far, user and system.
inline double SelfCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return CpuMs(u);
}

// Processor time of the last program RunProgramCpu ran.
inline double g_programCpuMs = 0;

// Runs a program without a shell and waits for it: its exit status, or -1
// when it could not be started or did not exit. Its processor time goes to
// g_programCpuMs.
inline int RunProgramCpu(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) ExecProgram(args);
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  g_programCpuMs = CpuMs(u);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file's size in bytes, or -1 when it cannot be opened.
inline int64_t FileSize(const std::string& file) {
  std::ifstream f(file, std::ios::binary | std::ios::ate);
  return f ? int64_t(f.tellg()) : -1;
}

// The fastest of a side's runs: wall clock and processor milliseconds.
struct FastestTimes {
  double wall = 1e30, cpu = 1e30;
  void add(double w, double c) {
    wall = std::min(wall, w);
    cpu = std::min(cpu, c);
  }
};

// Times one run of a side: `job` is our work in this process (`ours`), or
// a peer program started through RunProgramCpu. Sets the iteration's manual
// time and the counter "cpu_ms", and keeps both in `times`; false (the
// benchmark skipped with an error) when the job failed.
inline bool TimedRun(bool ours, const std::function<bool()>& job, FastestTimes& times, benchmark::State& state) {
  const auto start = BenchClock::now();
  const double cpu0 = SelfCpuMs();
  const bool ok = job();
  const double ms = MsSince(start);
  if (!ok) {
    state.SkipWithError("the conversion failed");
    return false;
  }
  const double cpu = ours ? SelfCpuMs() - cpu0 : g_programCpuMs;
  state.SetIterationTime(ms / 1000);
  state.counters["cpu_ms"] = cpu;
  times.add(ms, cpu);
  return true;
}

// Prints a pair's line of the summary: both sides' fastest wall and
// processor times and their ratios, ours over the peer's.
inline void PrintPair(const char* what, const char* peerName, const FastestTimes& ours, const FastestTimes& peer) {
  std::printf("%s: ours %.0f ms, %s %.0f ms, ratio %.3f; processor %.0f ms against %.0f ms, ratio %.3f\n", what,
              ours.wall, peerName, peer.wall, ours.wall / peer.wall, ours.cpu, peer.cpu, ours.cpu / peer.cpu);
}
