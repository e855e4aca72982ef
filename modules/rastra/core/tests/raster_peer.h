// Runs an outside program (a peer of the raster format tests and
// benchmarks) without a shell.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace raster_test {

// Runs args[0] with its arguments; stdin from `in`, stdout to `out`,
// stderr to `err` (each /dev/null when empty). Its exit status, or -1.
inline int RunPeer(const std::vector<std::string>& args, const std::string& in, const std::string& out,
                   const std::string& err) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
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
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace raster_test
