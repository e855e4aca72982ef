// What the tests of the format output files share: a small bilevel picture,
// writing it through an output device, reading a file back through the
// standard input device as one byte per pixel (0 black, 1 white), and a
// look at the core's option block of a format type; and the fixture of these
// tests, which sets the core's blocks back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "output_test_support.h"
#include "rastra_ci.h"
#include "rastra_imagedata.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stdoutputdevice.h"
#include "settings_test_support.h"

namespace format_test {

// Pixels row by row: 0 black, 1 white.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// White with two black rectangles, large enough that every trace and every
// coder keeps them, and one black column at the right edge.
inline Picture TestPicture(int width = 96, int height = 40) {
  Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 1)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool first = x >= 8 && x < 40 && y >= 4 && y < 20;
      const bool second = x >= 50 && x < 90 && y >= 22 && y < 36;
      if (first || second || x == width - 1) p.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0;
    }
  return p;
}

inline std::string TempPath(const std::string& name) { return output_test::TempFolder() + "/" + name; }

// Opens `device` at `resolution` and writes the picture as packed lines.
inline ::testing::AssertionResult WritePicture(CIStdOutputDevice& device, const Picture& p, int resolution = 300) {
  if (device.Open(resolution, p.height) != 1)
    return ::testing::AssertionFailure() << "open failed, error " << device.GetLastError();
  const int rowBytes = (p.width + 7) / 8;
  for (int y = 0; y < p.height; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    CIImageData line(row.data(), p.width, 1, CI_DT_PACKED);
    if (device.Write(&line) != 1)
      return ::testing::AssertionFailure() << "line " << y << " failed, error " << device.GetLastError();
  }
  if (device.Close() != 1) return ::testing::AssertionFailure() << "close failed, error " << device.GetLastError();
  return ::testing::AssertionSuccess();
}

// Reads `path` through the standard input device; bilevel lines of either
// form become one byte per pixel. Fails on any other data type.
inline ::testing::AssertionResult ReadPicture(const std::string& path, Picture& out) {
  CIStdInputDevice device(CXString(path.c_str()));
  if (device.Open() != 1) return ::testing::AssertionFailure() << "open of " << path << " failed, error " << device.GetLastError();
  out = Picture{device.GetWidth(), device.GetHeight(), {}};
  CIImageData line;
  int rows = 0;
  while (rows < out.height && device.Read(nullptr, 0, &line)) {
    ++rows;
    const unsigned char* p = line.GetBuffer();
    const int width = line.GetWidth();
    if (width != out.width) return ::testing::AssertionFailure() << "row " << rows - 1 << " has width " << width;
    if (line.GetDataType() == CI_DT_PACKED) {
      for (int x = 0; x < width; ++x) out.pixels.push_back(static_cast<uint8_t>((p[x / 8] >> (7 - x % 8)) & 1));
    } else if (line.GetDataType() == CI_DT_RUNLENGTH) {
      int x = 0;
      for (const unsigned char* run = p; *run && x < width; ++run)
        for (int n = 0; n < (*run & 0x7F) && x < width; ++n, ++x) out.pixels.push_back((*run & 0x80) ? 1 : 0);
      if (x != width) return ::testing::AssertionFailure() << "runs of " << x << " pixels in row " << rows - 1;
    } else {
      return ::testing::AssertionFailure() << "data type " << line.GetDataType() << " in row " << rows - 1;
    }
  }
  if (rows != out.height) return ::testing::AssertionFailure() << rows << " rows of " << out.height;
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SamePicture(const Picture& want, const Picture& got) {
  if (want.width != got.width || want.height != got.height)
    return ::testing::AssertionFailure() << got.width << " x " << got.height << " for " << want.width << " x " << want.height;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (want.At(x, y) != got.At(x, y)) return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
  return ::testing::AssertionSuccess();
}

// The first `n` words of the core's option block of `type`.
inline std::vector<int32_t> CoreWords(int type, int n) {
  ci_ioctl_cmd block{};
  block.type = type;
  ci_ioctl(1, CI_IOCTL_GET, &block);
  return std::vector<int32_t>(block.words, block.words + n);
}

inline void SetCoreWords(int type, const std::vector<int32_t>& words) {
  ci_ioctl_cmd block{};
  block.type = type;
  ci_ioctl(1, CI_IOCTL_GET, &block);
  for (size_t i = 0; i < words.size(); ++i) block.words[i] = words[i];
  ci_ioctl(1, CI_IOCTL_SET, &block);
}

// A format type's core option block: its first words.
struct CoreBlock {
  int type;
  std::vector<int32_t> words;
};

// A fresh registry around each test; after it the blocks given by the test
// class are set back, since the core keeps them for the whole process.
class FormatFileTest : public rastra_settings_test::FreshRegistry {
 protected:
  explicit FormatFileTest(std::vector<CoreBlock> defaults) : defaults_(std::move(defaults)) {}
  void TearDown() override {
    for (const CoreBlock& block : defaults_) SetCoreWords(block.type, block.words);
    FreshRegistry::TearDown();
  }

 private:
  std::vector<CoreBlock> defaults_;
};

using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

}  // namespace format_test
