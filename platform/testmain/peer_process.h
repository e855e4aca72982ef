// Runs an outside program (a peer of a format test or benchmark)
// without a shell, for a bounded time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace suite_test {

// The longest a peer may run. A peer still running then is killed, with the
// programs it started.
inline constexpr int kPeerSeconds = 120;
// RunPeer's result for a peer that was killed so.
inline constexpr int kPeerTimedOut = -2;
// RunPeer's result for a program that could not be started.
inline constexpr int kPeerNotStarted = 127;

// Whether the program at `path` can be run.
inline bool HavePeer(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The peers are installed with the project's test tools
// (scripts/install-deps.sh --tests): a missing one fails the test and names
// it, instead of leaving the comparison out unseen.
#define SUITE_NEED_PEER(path) \
  ASSERT_TRUE(::suite_test::HavePeer(path)) << (path) << " is not installed (scripts/install-deps.sh --tests)"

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
// stderr to `err` (each /dev/null when empty). Its exit status,
// kPeerNotStarted when it could not be started (as a shell answers), -1 when
// a signal ended it, or kPeerTimedOut when it did not end within `seconds`:
// it is then killed, and a line that names it is added to `err` (to the
// process's stderr when `err` is empty).
inline int RunPeer(const std::vector<std::string>& args, const std::string& in, const std::string& out,
                   const std::string& err, int seconds = kPeerSeconds) {
  if (args.empty()) return -1;
  // Spawned rather than forked: a fork copies the page tables of the whole
  // test process (large under the sanitizers) for every peer it runs.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  auto file = [&files](int fd, const std::string& path, int flags) {
    posix_spawn_file_actions_addopen(&files, fd, path.empty() ? "/dev/null" : path.c_str(), flags, 0600);
  };
  file(0, in, O_RDONLY);
  file(1, out, O_WRONLY | O_CREAT | O_TRUNC);
  file(2, err, O_WRONLY | O_CREAT | O_TRUNC);
  // A process group of its own, so that a kill reaches what it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return kPeerNotStarted;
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

}  // namespace suite_test
