// What the tests of the raster file formats share: a fixture on an empty
// registry and a fresh conversion core, an image written through an output
// device and read back through the standard input device as plain pixel
// values, and the tags of a TIFF file's first directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "output_test_support.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"
#include "rastra_stdinputdevice.h"
#include "rastra_stdoutputdevice.h"
#include "settings_test_support.h"

namespace rasterformat_test {

using Bytes = std::vector<uint8_t>;

// One pixel value a pixel, a row a line: 0 black and 1 white for bilevel
// images, the grey level otherwise.
using Pixels = std::vector<Bytes>;

inline const std::string kStore = "Software\\bxl\\qiv\\rastra\\";

class CoreReset : public rastra_test::CoreTest {
 public:
  static void Run() { Reset(); }
};

// An output file with its cancel window's template in view.
template <class File>
struct Exposed : File {
  using File::File;
  using File::GetCancelDialogResource;
};

// An empty registry and a core without open channels and with its initial
// option blocks, before and after each test.
class FormatTest : public rastra_settings_test::FreshRegistry {
 protected:
  void SetUp() override {
    FreshRegistry::SetUp();
    CoreReset::Run();
  }
  void TearDown() override {
    CoreReset::Run();
    for (const std::string& path : paths_) unlink(path.c_str());
    FreshRegistry::TearDown();
  }
  // A file name in the test's temp folder, removed after the test.
  std::string Path(const std::string& name) {
    const std::string path = output_test::TempFolder() + "/" + name;
    unlink(path.c_str());
    paths_.push_back(path);
    return path;
  }

 private:
  std::vector<std::string> paths_;
};

// A bilevel test image: a diagonal band, a black frame and stripes, so that
// rows differ and runs of both colours cross byte boundaries.
inline Pixels BilevelImage(int width, int height) {
  Pixels rows(static_cast<size_t>(height), Bytes(static_cast<size_t>(width), 1));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool band = (x - y + width) % 23 < 5;
      const bool stripe = y % 7 == 3 && x % 11 < 6;
      if (frame || band || stripe) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 0;
    }
  }
  return rows;
}

// A grey test image: a smooth ramp across and down.
inline Pixels GreyImage(int width, int height) {
  Pixels rows(static_cast<size_t>(height), Bytes(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>((x * 255 / width + y * 2) % 256);
  return rows;
}

// One row as the bytes of a line of `dataType`: CI_DT_PACKED, CI_DT_GREY,
// or CI_DT_RGB and CI_DT_BGR with the value in all three components.
inline Bytes LineBytes(const Bytes& row, int dataType) {
  if (dataType == CI_DT_RGB || dataType == CI_DT_BGR) {
    Bytes colour;
    for (uint8_t v : row) colour.insert(colour.end(), 3, v);
    return colour;
  }
  if (dataType != CI_DT_PACKED) return row;
  Bytes packed((row.size() + 7) / 8, 0);
  for (size_t x = 0; x < row.size(); ++x)
    if (row[x]) packed[x / 8] = static_cast<uint8_t>(packed[x / 8] | (0x80 >> (x % 8)));
  return packed;
}

// Opens `device` at 300 dpi for the image's height, writes every row as a
// line of `dataType` and closes it; a failure is reported with the step.
inline void WriteImage(CIStdOutputDevice& device, const Pixels& rows, int dataType) {
  ASSERT_FALSE(rows.empty());
  const int width = static_cast<int>(rows[0].size());
  ASSERT_EQ(1, device.Open(CString(), 300, 0)) << "open: error " << device.GetLastError();
  device.GetScaling(width, static_cast<int>(rows.size()), nullptr, nullptr, nullptr, nullptr);
  for (size_t y = 0; y < rows.size(); ++y) {
    Bytes bytes = LineBytes(rows[y], dataType);
    const int distance = dataType == CI_DT_RGB || dataType == CI_DT_BGR ? 3 : 1;
    CIImageData line(bytes.data(), width, distance, dataType);
    ASSERT_EQ(1, device.Write(&line)) << "line " << y << ": error " << device.GetLastError();
  }
  ASSERT_EQ(1, device.Close()) << "close: error " << device.GetLastError();
}

// The pixels of one line read from a standard input device.
inline Bytes PixelsOf(const CIImageData& line, const unsigned char* buffer, const CIPalette* palette) {
  const int width = line.GetWidth();
  Bytes pixels;
  switch (line.GetDataType()) {
    case CI_DT_PACKED:
      for (int x = 0; x < width; ++x) pixels.push_back((buffer[x / 8] >> (7 - x % 8)) & 1);
      break;
    case CI_DT_RUNLENGTH:
      for (const unsigned char* p = buffer; *p && static_cast<int>(pixels.size()) < width; ++p)
        pixels.insert(pixels.end(), *p & 0x7F, (*p & 0x80) ? 1 : 0);
      break;
    case CI_DT_GREY:
      pixels.assign(buffer, buffer + width);
      break;
    case CI_DT_RGB:
    case CI_DT_BGR:
      for (int x = 0; x < width; ++x) pixels.push_back(buffer[3 * x + 1]);  // green, the same in both orders
      break;
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL256_BGR:
      for (int x = 0; x < width; ++x) pixels.push_back(palette ? palette->GetColor(buffer[x]).rgbtRed : buffer[x]);
      break;
    default:
      ADD_FAILURE() << "unexpected data type " << line.GetDataType();
  }
  return pixels;
}

struct ReadResult {
  int width = 0;
  int height = 0;
  int dataType = 0;
  int typeCode = -1;
  Pixels rows;
};

// Reads the file at `path` through the standard input device.
inline ReadResult ReadImage(const std::string& path) {
  ReadResult result;
  CIStdInputDevice device{CXString(path.c_str())};
  result.typeCode = device.GetTypeCode();
  if (device.Open() != 1) {
    ADD_FAILURE() << path << " cannot be opened: error " << device.GetLastError();
    return result;
  }
  result.width = device.GetWidth();
  result.height = device.GetHeight();
  result.dataType = device.GetDataType();
  std::vector<unsigned char> buffer(static_cast<size_t>(device.GetMaxBufferSize()) + 16);
  for (int y = 0; y < result.height; ++y) {
    CIImageData line;
    if (device.Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) != 1) {
      ADD_FAILURE() << path << ": line " << y << " cannot be read: error " << device.GetLastError();
      break;
    }
    result.rows.push_back(PixelsOf(line, buffer.data(), device.GetPalette()));
  }
  device.Close();
  return result;
}

// The image read holds the written pixels: as many rows, each at least as
// wide (readers may give the padding of the file's rows, up to 31 pixels)
// and equal on the written width. Names the first pixel that differs.
inline ::testing::AssertionResult SamePixels(const Pixels& written, const ReadResult& read) {
  if (read.rows.size() != written.size())
    return ::testing::AssertionFailure() << read.rows.size() << " rows read, " << written.size() << " written";
  for (size_t y = 0; y < written.size(); ++y) {
    const Bytes& a = written[y];
    const Bytes& b = read.rows[y];
    if (b.size() < a.size() || b.size() > a.size() + 31)
      return ::testing::AssertionFailure() << "row " << y << " has " << b.size() << " pixels, " << a.size() << " written";
    for (size_t x = 0; x < a.size(); ++x)
      if (a[x] != b[x])
        return ::testing::AssertionFailure() << "pixel " << x << " of row " << y << " is " << int(b[x]) << ", written "
                                             << int(a[x]);
  }
  return ::testing::AssertionSuccess();
}

// The largest difference between two images of the same size.
inline int MaxDifference(const Pixels& a, const Pixels& b) {
  int most = 0;
  for (size_t y = 0; y < a.size() && y < b.size(); ++y)
    for (size_t x = 0; x < a[y].size() && x < b[y].size(); ++x)
      most = std::max(most, std::abs(int(a[y][x]) - int(b[y][x])));
  return most;
}

// The tags of a TIFF file's first directory with their first value, and its
// byte order ("II" or "MM").
struct TiffTags {
  std::string order;
  std::map<int, uint32_t> values;
  bool Has(int tag) const { return values.count(tag) != 0; }
  uint32_t operator[](int tag) const {
    const auto found = values.find(tag);
    return found == values.end() ? 0xFFFFFFFFu : found->second;
  }
};

inline TiffTags ReadTiffTags(const std::string& path) {
  TiffTags tags;
  const Bytes b = output_test::ReadFile(path);
  if (b.size() < 8) return tags;
  tags.order.assign(b.begin(), b.begin() + 2);
  const bool big = tags.order == "MM";
  auto u16 = [&](size_t at) -> uint32_t {
    if (at + 2 > b.size()) return 0;
    return big ? (b[at] << 8) | b[at + 1] : b[at] | (b[at + 1] << 8);
  };
  auto u32 = [&](size_t at) -> uint32_t {
    if (at + 4 > b.size()) return 0;
    return big ? (uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]
               : b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
  };
  const size_t ifd = u32(4);
  const uint32_t count = u16(ifd);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    const int tag = static_cast<int>(u16(entry));
    const uint32_t type = u16(entry + 2);
    const uint32_t n = u32(entry + 4);
    uint32_t value = 0;
    if (type == 3) value = n <= 2 ? u16(entry + 8) : u16(u32(entry + 8));
    else if (type == 4) value = n <= 1 ? u32(entry + 8) : u32(u32(entry + 8));
    else value = u32(entry + 8);
    tags.values[tag] = value;
  }
  return tags;
}

// The option block the core holds for `type`.
inline ci_ioctl_cmd CoreBlock(int type) {
  ci_ioctl_cmd block{};
  block.type = type;
  ci_ioctl(0, CI_IOCTL_GET, &block);
  return block;
}

}  // namespace rasterformat_test
