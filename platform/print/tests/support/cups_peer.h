// A cupsd of a test's own, for the tests that send raw jobs through CUPS:
// started on a Unix socket in a private folder, with one raw queue "rawq",
// and stopped (the folder removed) when the object goes.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bounded_wait.h"
#include "whole_file.h"

namespace cups_test {

// A cupsd of the test's own on a Unix socket, with one raw queue. Its
// device is a backend of the test's own that writes what the scheduler sends
// the printer into a file (a raw job on a "file:" device runs no process in
// this scheduler, so nothing would reach the file).
class CupsPeer {
 public:
  bool Start(std::string& why) {
    if (access("/usr/sbin/cupsd", X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0) {
      why = "cupsd or lpadmin is not installed";
      return false;
    }
    // A short folder: the socket's path must fit a Unix socket address.
    char pattern[] = "/tmp/pfcups-XXXXXX";
    if (!mkdtemp(pattern)) {
      why = "no folder";
      return false;
    }
    root_ = pattern;
    // The job runs as the scheduler's user, which must reach the device file.
    chmod(root_.c_str(), 0755);
    for (const char* sub : {"conf", "spool", "cache", "state", "logs", "tmp", "bin/backend"})
      std::filesystem::create_directories(root_ + "/" + sub);
    for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor"}) {
      const std::string system = std::string("/usr/lib/cups/") + sub;
      if (std::filesystem::exists(system)) std::filesystem::create_directory_symlink(system, root_ + "/bin/" + sub);
    }
    const std::string backend = root_ + "/bin/backend/capture";
    std::ofstream(backend) << "#!/bin/sh\n"
                           << "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
                           << "out=\"${DEVICE_URI#capture:}\"\n"
                           << "if [ $# -ge 6 ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n";
    chmod(backend.c_str(), 0700);
    socket_ = root_ + "/cups.sock";
    output_ = root_ + "/device.prn";
    std::ofstream(output_).close();
    chmod(output_.c_str(), 0666);
    std::ofstream(root_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                              << "LogLevel warn\nBrowsing No\nWebInterface No\n"
                                              << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                              << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                              << "  </Limit>\n</Policy>\n";
    std::ofstream(root_ + "/conf/cups-files.conf")
        << "ServerRoot " << root_ << "/conf\nStateDir " << root_ << "/state\nCacheDir " << root_
        << "/cache\nRequestRoot " << root_ << "/spool\nTempDir " << root_ << "/tmp\nErrorLog " << root_
        << "/logs/error_log\nAccessLog " << root_ << "/logs/access_log\nPageLog " << root_
        << "/logs/page_log\nServerBin " << root_ << "/bin\nDataDir /usr/share/cups\n";
    pid_ = fork();
    if (pid_ == 0) {
      const int log = open((root_ + "/logs/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root_ + "/conf/cupsd.conf").c_str(), "-s",
            (root_ + "/conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) {
      why = "fork failed";
      return false;
    }
    const ::testing::AssertionResult started =
        suite_test::WaitUntil("cupsd's socket", [&] { return std::filesystem::exists(socket_); });
    if (!started) {
      why = std::string(started.message()) +
            "; cupsd did not start: " + suite_test::ReadWholeFile(root_ + "/logs/error_log");
      return false;
    }
    // lpadmin runs under a limit: a scheduler that takes the connection and
    // never answers must not hold the test.
    const std::string command = "timeout " + std::to_string(suite_test::kWaitLimitMs / 1000) +
                                " /usr/sbin/lpadmin -h " + socket_ + " -p rawq -E -v capture:" + output_ + " > " +
                                root_ + "/logs/lpadmin 2>&1";
    if (std::system(command.c_str()) != 0) {
      why = "lpadmin failed: " + suite_test::ReadWholeFile(root_ + "/logs/lpadmin");
      return false;
    }
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    // libcups keeps the server it first reached (another case's, or the
    // system's): it reads CUPS_SERVER again after a reset.
    if (void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL)) {
      if (auto reset = reinterpret_cast<void (*)(const char*)>(dlsym(library, "cupsSetServer"))) reset(nullptr);
      dlclose(library);
    }
    return true;
  }

  ~CupsPeer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      const ::testing::AssertionResult ended =
          suite_test::WaitUntil("cupsd to end after SIGTERM", [&] { return waitpid(pid_, &status, WNOHANG) != 0; });
      if (!ended) {
        ADD_FAILURE() << ended.message();
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    if (!root_.empty() && !std::getenv("PF_TEST_KEEP")) {
      std::error_code ignored;
      std::filesystem::remove_all(root_, ignored);
    }
  }

  const std::string& Output() const { return output_; }
  std::string ErrorLog() const { return suite_test::ReadWholeFile(root_ + "/logs/error_log"); }

 private:
  std::string root_, socket_, output_;
  pid_t pid_ = -1;
};

}  // namespace cups_test
