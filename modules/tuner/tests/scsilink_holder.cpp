/*
 * Two pipes join the test to a forked child: on one the child sends a byte saying whether its
 * opens succeeded, on the other it blocks until Check() writes. Its findings come back as its exit
 * code, which Check() collects with waitpid. The destructor kills and reaps a child that Check()
 * has not reaped.
 */
#include "scsilink_holder.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "scsilink.h"

namespace wizard_test {

namespace {

// The longest the test waits for the holder, in real time.
constexpr int kHolderWaitLimitMs = 60000;

// The holder's life: open, tell, wait to be asked, check, close.
int HoldScanner(int handle, int ready, int ask) {
  const bool opened = scanOpenLib() == SCAN_OK && scanOpenScanner(handle) == SCAN_OK;
  const char word = opened ? 1 : 0;
  // The byte is sent after a failed open too, so the parent need not wait out its poll limit.
  if (write(ready, &word, 1) != 1 || !opened) return ScsilinkHolder::kNotOpened;
  char asked = 0;
  if (read(ask, &asked, 1) != 1) return ScsilinkHolder::kNotAsked;
  int adapter = 0, target = 0, isOpen = 0;
  if (scanGetScannerInfo(handle, &adapter, &target, &isOpen) != SCAN_OK || isOpen != 1)
    return ScsilinkHolder::kClosedUnder;
  if (scanTestUnitReady(handle) != SCAN_OK) return ScsilinkHolder::kNoAnswer;
  if (scanCloseScanner(handle) != SCAN_OK) return ScsilinkHolder::kCloseFailed;
  if (scanCloseLib() != SCAN_OK) return ScsilinkHolder::kLibCloseFailed;
  return ScsilinkHolder::kHeld;
}

}  // namespace

ScsilinkHolder::ScsilinkHolder(int handle) {
  int ready[2], ask[2];
  if (pipe(ready) != 0) return;
  if (pipe(ask) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // While the child kept this write end, its own read of ask could never see end of file.
    close(ask[1]);
    alarm(kHolderWaitLimitMs / 1000 * 3);  // a holder left waiting ends anyway
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or flush twice.
    _exit(HoldScanner(handle, ready[1], ask[0]));
  }
  // With this copy closed, a child that dies before writing wakes poll with end of file, and
  // opened_ stays false.
  close(ready[1]);
  close(ask[0]);
  ready_ = ready[0];
  ask_ = ask[1];
  if (pid_ < 0) return;
  pollfd wait{ready_, POLLIN, 0};
  char word = 0;
  opened_ = poll(&wait, 1, kHolderWaitLimitMs) == 1 && read(ready_, &word, 1) == 1 && word == 1;
}

ScsilinkHolder::~ScsilinkHolder() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (ready_ >= 0) close(ready_);
  if (ask_ >= 0) close(ask_);
}

int ScsilinkHolder::Check() {
  if (pid_ <= 0 || ended_) return outcome_;
  const char word = 1;
  if (write(ask_, &word, 1) != 1) return outcome_;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHolderWaitLimitMs);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    // ended_ stays false here, so the destructor still kills the child.
    if (std::chrono::steady_clock::now() > end) return outcome_;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended_ = true;
  // Exit code 12 becomes kClosedUnder; death by a signal, such as the alarm after 180 seconds,
  // gives kNotEnded.
  outcome_ = WIFEXITED(status) ? WEXITSTATUS(status) : kNotEnded;
  return outcome_;
}

std::string ScsilinkHolder::Describe(int outcome) {
  switch (outcome) {
    case kHeld: return "held its scanner open throughout";
    case kNotOpened: return "could not open the library or the scanner";
    case kNotAsked: return "was never asked";
    case kClosedUnder: return "found its scanner closed under it";
    case kNoAnswer: return "found its scanner no longer answering";
    case kCloseFailed: return "could not close its scanner (closed by another)";
    case kLibCloseFailed: return "could not close the library";
    default: return "did not end within the bound";
  }
}

}  // namespace wizard_test
