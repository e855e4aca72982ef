// Computes the grey threshold of an arbitrary histogram. The first byte
// chooses how the rest is read: even, 256 signed 64-bit counts (little
// endian, missing bytes 0); odd, 256 one-byte counts, which are also given
// to a histogram detector as pixels so that its threshold must agree.
// Every threshold lies in 0..255, the same histogram always gives the same
// one, and an empty histogram gives 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rastra_histogramdetector.h"

namespace {

constexpr int kLevels = CIHistogramDetector::kLevels;

int Threshold(const int64_t* histogram) {
  int64_t copy[kLevels];
  for (int i = 0; i < kLevels; ++i) copy[i] = histogram[i];
  const int t = CIHistogramDetector::ComputeGrayThreshold(copy);
  if (t < 0 || t >= kLevels) std::abort();
  return t;
}

void Wide(const std::uint8_t* data, std::size_t size) {
  int64_t h[kLevels] = {};
  for (std::size_t i = 0; i < size && i < 8 * kLevels; ++i)
    h[i / 8] = static_cast<int64_t>(static_cast<uint64_t>(h[i / 8]) | (uint64_t{data[i]} << (8 * (i % 8))));
  if (Threshold(h) != Threshold(h)) std::abort();
}

void Small(const std::uint8_t* data, std::size_t size) {
  int64_t h[kLevels] = {};
  std::vector<unsigned char> pixels;
  bool empty = true;
  for (std::size_t i = 0; i < size && i < kLevels; ++i) {
    h[i] = data[i];
    pixels.insert(pixels.end(), data[i], static_cast<unsigned char>(i));
    empty = empty && data[i] == 0;
  }
  const int t = Threshold(h);
  if (empty && t != 0) std::abort();
  if (pixels.empty()) return;

  CIHistogramDetector detector(-1, nullptr);
  CIImageData line(pixels.data(), static_cast<int>(pixels.size()), 1, CI_DT_GREY);
  if (detector.Put(&line) != 1) std::abort();
  int fromDetector = -1;
  if (detector.GetGrayThreshold(&fromDetector) != 100 || fromDetector != t) std::abort();
  int64_t gray[kLevels];
  detector.GetGray(gray);
  if (h[128] == 0 && gray[128] != (h[127] + h[129]) / 2) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) Small(data + 1, size - 1);
  else Wide(data + 1, size - 1);
  return 0;
}
