// Runs an outside program (a peer of the raster format tests and
// benchmarks) without a shell, for a bounded time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace raster_test {

// The longest a peer may run. A peer still running then is killed, with the
// programs it started.
inline constexpr int kPeerSeconds = 120;
// RunPeer's result for a peer that was killed so.
inline constexpr int kPeerTimedOut = -2;

// Waits for the child `pid` until `deadline`: true with its status once it
// ended, false when the deadline came first.
inline bool WaitForPeer(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) {
      status = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

// Runs args[0] with its arguments; stdin from `in`, stdout to `out`,
// stderr to `err` (each /dev/null when empty). Its exit status, -1 when it
// could not run or a signal ended it, or kPeerTimedOut when it did not end
// within `seconds`: it is then killed, and a line that names it is added to
// `err` (to the process's stderr when `err` is empty).
inline int RunPeer(const std::vector<std::string>& args, const std::string& in, const std::string& out,
                   const std::string& err, int seconds = kPeerSeconds) {
  if (args.empty()) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // A process group of its own, so that a kill reaches what it started.
    setpgid(0, 0);
    auto file = [](const std::string& path, int flags) {
      return open(path.empty() ? "/dev/null" : path.c_str(), flags, 0600);
    };
    const int i = file(in, O_RDONLY);
    const int o = file(out, O_WRONLY | O_CREAT | O_TRUNC);
    const int e = file(err, O_WRONLY | O_CREAT | O_TRUNC);
    if (i < 0 || o < 0 || e < 0) _exit(126);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // as the child does, whichever runs first
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  if (WaitForPeer(pid, start + std::chrono::seconds(seconds), status))
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  const bool reaped = WaitForPeer(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10), status);
  std::string command;
  for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
  const std::string message = "peer did not finish within " + std::to_string(seconds) + " s and was killed" +
                              (reaped ? "" : " (not yet reaped)") + ": " + command + "\n";
  std::FILE* log = err.empty() ? nullptr : std::fopen(err.c_str(), "a");
  std::fputs(message.c_str(), log ? log : stderr);
  if (log) std::fclose(log);
  return kPeerTimedOut;
}

}  // namespace raster_test
