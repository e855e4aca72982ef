#include "case_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace suite_test {
namespace {

constexpr std::string_view kStart = "start ";
constexpr std::string_view kPassed = "passed ";
constexpr std::string_view kFailed = "failed ";

// Tells the runner each case's start and end: one write() a line, straight
// to the pipe, so that a line written is the runner's even when the case then
// crashes.
class CaseReporter : public ::testing::EmptyTestEventListener {
 public:
  explicit CaseReporter(int fd) : fd_(fd) {}

  void OnTestStart(const ::testing::TestInfo& info) override { Report(kStart, info); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    Report(info.result()->Failed() ? kFailed : kPassed, info);
  }

 private:
  void Report(std::string_view what, const ::testing::TestInfo& info) const {
    const std::string line = std::string(what) + info.test_suite_name() + "." + info.name() + "\n";
    for (size_t done = 0; done < line.size();) {
      const ssize_t wrote = write(fd_, line.data() + done, line.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return;  // the runner is gone; the child dies with it
      done += static_cast<size_t>(wrote);
    }
  }

  int fd_;
};

std::string JoinedFilter(const std::vector<std::string>& cases) {
  std::string filter;
  for (const auto& name : cases) {
    if (!filter.empty()) filter += ':';
    filter += name;
  }
  return filter;
}

void ReadAvailable(int fd, CaseReports& reports) {
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got > 0) {
      reports.Read(std::string_view(chunk.data(), static_cast<size_t>(got)));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // nothing more for now (the pipe does not block), or its end
    }
  }
}

// Reads the child's reports until it ends or its running case has run for
// `timeout`. Returns whether it ended; `outcome.status` then holds its wait
// status. A pidfd wakes the wait the moment the child ends; kernels without
// one get a short polling wait.
bool WaitReading(pid_t child, int reports_fd, std::chrono::seconds timeout, ChildOutcome& outcome) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  bool ended = false;
  for (;;) {
    ReadAvailable(reports_fd, outcome.reports);
    const pid_t got = waitpid(child, &outcome.status, WNOHANG);
    if (got == child || (got < 0 && errno != EINTR)) {
      ended = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        outcome.reports.last_start + timeout - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::array<pollfd, 2> watched{{{reports_fd, POLLIN, 0}, {pidfd, POLLIN, 0}}};
    const long wait_ms = pidfd >= 0 ? left.count() : std::min<long>(left.count(), 10);
    poll(watched.data(), pidfd >= 0 ? 2 : 1, static_cast<int>(wait_ms));
  }
  if (pidfd >= 0) close(pidfd);
  if (ended) ReadAvailable(reports_fd, outcome.reports);  // what it wrote just before its end
  return ended;
}

}  // namespace

void CaseReports::Read(std::string_view chunk) {
  partial_.append(chunk);
  size_t from = 0;
  for (size_t end; (end = partial_.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string_view line(partial_.data() + from, end - from);
    if (line.starts_with(kStart)) {
      running = std::string(line.substr(kStart.size()));
      last_start = std::chrono::steady_clock::now();
    } else if (line.starts_with(kPassed)) {
      passed.emplace_back(line.substr(kPassed.size()));
      running.reset();
    } else if (line.starts_with(kFailed)) {
      failed.emplace_back(line.substr(kFailed.size()));
      running.reset();
    }
  }
  partial_.erase(0, from);
}

std::optional<ChildOutcome> RunCasesInAChild(const std::vector<std::string>& cases, std::chrono::seconds timeout) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    std::perror("pipe2");
    std::exit(2);
  }
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (child == 0) {
    close(ends[0]);
    // The cases' own process group, so that a case past its time is killed
    // with whatever it started; and no orphan if the runner dies.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) std::_Exit(3);
    // A folder of the child's own even when the runner was started by a
    // test and shares that test's folder.
    unsetenv("PF_TEST_ROOT");
    GTEST_FLAG_SET(filter, JoinedFilter(cases));
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseReporter(ends[1]));
    return std::nullopt;
  }
  close(ends[1]);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  setpgid(child, child);
  ChildOutcome outcome;
  outcome.reports.last_start = std::chrono::steady_clock::now();
  if (!WaitReading(child, ends[0], timeout, outcome)) {
    kill(-child, SIGKILL);
    waitpid(child, &outcome.status, 0);
    ReadAvailable(ends[0], outcome.reports);
    outcome.timed_out = true;
  }
  kill(-child, SIGKILL);  // anything the cases left running in their group
  close(ends[0]);
  return outcome;
}

}  // namespace suite_test
