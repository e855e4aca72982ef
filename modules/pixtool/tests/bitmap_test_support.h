// What the bitmap, DIB and palette tests share: bitmaps destroyed at the end
// of a scope, file bytes, and running the outside image programs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "peer_process.h"
#include "pf/gdi.h"
#include "pf/handle.h"
#include "pixtool_bmp.h"
#include "pixtool_dib.h"
#include "pixtool_pal.h"
#include "whole_file.h"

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

inline Bytes ReadBytes(const std::string& path) { return suite_test::ReadWholeFile<Bytes>(path); }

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
  const int status = suite_test::RunPeer(args, "", out, "");
  if (status == suite_test::kPeerTimedOut) return ::testing::AssertionFailure() << command << " did not end in time";
  if (status != 0) {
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
