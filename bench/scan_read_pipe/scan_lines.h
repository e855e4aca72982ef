// The scanned lines of the read pipe benchmarks, as a scanner hands them to
// plexor's ring: bilevel run-length lines of a drawing sheet, grey lines (a
// black-and-white photo scan, which the dither filter makes bilevel) and RGB
// lines; and the scanner thread's part, which writes them into the ring in
// blocks of whole lines and ends the scan with the end block.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "plexor_buffer.h"

namespace scan_road_bench {

// The bytes of `count` different lines of `width` pixels in `type`; a scan
// repeats them.
inline std::vector<std::vector<std::uint8_t>> MakeLines(eDataType type, int width, int count) {
  std::vector<std::vector<std::uint8_t>> lines;
  SheetOptions options;
  options.strokeReach = 400;
  const Sheet sheet(width, 4 * count, options);
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> bytes;
    sheet.Pixels(4 * i, pixels);
    if (type == dtRunLength) {
      AppendRuns(pixels, width, bytes);
      bytes.push_back(0);
    } else if (type == dtGray) {
      for (int x = 0; x < width; ++x)
        bytes.push_back(static_cast<std::uint8_t>(pixels[x] ? 200 + (x + i) % 56 : (x * 3 + i) % 90));
    } else {
      for (int x = 0; x < width; ++x) {
        const int base = pixels[x] ? 190 : 20;
        bytes.push_back(static_cast<std::uint8_t>(base + (x + i) % 60));
        bytes.push_back(static_cast<std::uint8_t>(base + (x * 3) % 60));
        bytes.push_back(static_cast<std::uint8_t>(base + (i * 7) % 60));
      }
    }
    lines.push_back(std::move(bytes));
  }
  return lines;
}

// Bytes a line of `width` pixels takes as the scanner sends it uncompressed
// (bilevel as packed bits): the measure of the line rate of 320 MB/s.
inline double ScannerBytesPerLine(eDataType type, int width) {
  switch (type) {
    case dtRunLength:
    case dtBitmap: return (width + 7) / 8;
    case dtRGB: return 3.0 * width;
    default: return width;
  }
}

// The scanner thread's part: `total` lines, cycling through `lines`, in
// blocks of whole lines of at most `blockSize` bytes, then the end block.
class RingWriter {
 public:
  RingWriter(CSScanDataBuffer& ring, const std::vector<std::vector<std::uint8_t>>& lines, int total, int blockSize)
      : m_thread([this, &ring, &lines, total, blockSize] { Run(ring, lines, total, blockSize); }) {}
  ~RingWriter() {
    m_stop = true;
    m_thread.join();
  }
  RingWriter(const RingWriter&) = delete;
  RingWriter& operator=(const RingWriter&) = delete;

 private:
  void Run(CSScanDataBuffer& ring, const std::vector<std::vector<std::uint8_t>>& lines, int total, int blockSize) {
    std::vector<std::uint8_t> block;
    block.reserve(static_cast<std::size_t>(blockSize));
    auto flush = [&] {
      while (!block.empty() && !m_stop) {
        if (ring.Write(block.data(), static_cast<int>(block.size()), dirForward, 100) == 0) block.clear();
      }
    };
    for (int i = 0; i < total && !m_stop; ++i) {
      const std::vector<std::uint8_t>& line = lines[static_cast<std::size_t>(i) % lines.size()];
      if (block.size() + line.size() > static_cast<std::size_t>(blockSize)) flush();
      block.insert(block.end(), line.begin(), line.end());
    }
    flush();
    while (!m_stop && ring.InsertEOFBuffer() != 0) {
    }
  }

  std::atomic<bool> m_stop{false};
  std::thread m_thread;  // last: starts when the rest is ready
};

}  // namespace scan_road_bench
