// What the bitmap, DIB and palette tests share: bitmaps destroyed at the end
// of a scope, file bytes, and running the outside image programs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "pf/gdi.h"
#include "pixtool_bmp.h"
#include "pixtool_dib.h"
#include "pixtool_pal.h"

namespace pxt_test {

using Bytes = std::vector<std::uint8_t>;

// A bitmap handle destroyed when the scope ends.
class Bitmap {
 public:
  explicit Bitmap(HPXTBMP h = nullptr) : h_(h) {}
  ~Bitmap() { BmpDestroy(h_); }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  HPXTBMP get() const { return h_; }
  operator HPXTBMP() const { return h_; }
  HPXTBMP release() {
    HPXTBMP h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  HPXTBMP h_;
};

inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a BMP file through an open file handle.
inline HPXTBMP ReadBmp(const std::string& path, HPALETTE* palette = nullptr) {
  HANDLE file = DibOpenFile(path.c_str());
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  HPXTBMP bitmap = BmpReadFile(file, palette);
  CloseHandle(file);
  return bitmap;
}

// Runs an outside program with its output into `out`; a failure names the
// command and its exit status, or that it did not end in time.
inline ::testing::AssertionResult RunProgram(const std::vector<std::string>& args, const std::string& out) {
  std::string command;
  for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
  if (access(args[0].c_str(), X_OK) != 0) {
    return ::testing::AssertionFailure() << args[0] << " is not installed (scripts/install.sh installs it)";
  }
  const pid_t pid = fork();
  if (pid < 0) return ::testing::AssertionFailure() << "cannot start " << command;
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int n = open("/dev/null", O_WRONLY);
    if (o < 0 || n < 0) _exit(126);
    dup2(o, 1);
    dup2(n, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (auto ended = suite_test::WaitForChild(pid, &status, command); !ended) return ended;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return ::testing::AssertionFailure() << command << " ended with status " << status;
  }
  return ::testing::AssertionSuccess();
}

// The BMP decoders the peer tests compare with: netpbm's bmptopnm and
// ImageMagick's convert, each writing a PPM to its output.
inline std::vector<std::vector<std::string>> BmpPeerDecoders(const std::string& bmp) {
  return {{"/usr/bin/bmptopnm", bmp}, {"/usr/bin/convert", bmp, "-depth", "8", "ppm:-"}};
}

}  // namespace pxt_test
