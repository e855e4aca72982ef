// A scan for the road's thread tests: the scanner thread's part writes
// numbered lines into plexor's ring in blocks, the scan input device takes
// them out on the read thread, and the road's owner notes each line's
// number as it reaches the output.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "plexor_buffer.h"
#include "scan_input_device.h"
#include "scan_read_road.h"
#include "scan_states.h"

namespace road_threads_test {

// Line `number` of `bytesPerLine` bytes: the number in its first three
// bytes (low byte first), then a pattern.
inline void PutNumberedLine(int number, int bytesPerLine, std::vector<unsigned char>& out) {
  for (int b = 0; b < bytesPerLine; ++b) {
    const int value = b < 3 ? number >> (8 * b) : number + b;
    out.push_back(static_cast<unsigned char>(value & 0xFF));
  }
}

inline int NumberOf(const CIImageData& line) {
  const unsigned char* p = &line.R();
  return p[0] | p[1] << 8 | p[2] << 16;
}

// The ring of a scan of `lines` lines of `bytesPerLine` bytes in `type`, in
// blocks of `linesPerBlock` lines, handed to the scan input device, which is
// told that the scan starts. A thread of its own writes the lines and then
// the end block; a full ring makes it wait and try again. The test may hold
// the scanner back: it writes only the lines it was allowed.
class NumberedScan {
 public:
  NumberedScan(CScanInputDevice& device, eDataType type, int width, int bytesPerLine, int lines, int linesPerBlock)
      : m_ring(20, bytesPerLine * linesPerBlock), m_allowed(lines) {
    m_ring.Reset(type);
    m_ring.SetNumBytesPerLine(bytesPerLine);
    CSIScanInputDevice& scanner = device;
    scanner.OnModeChanged(width, lines, type);
    scanner.SetScanDataBuffer(&m_ring, bytesPerLine * linesPerBlock);
    scanner.SetReadPipeState(rpsStarting);
    m_writer = std::thread([this, bytesPerLine, lines, linesPerBlock] {
      std::vector<unsigned char> block;
      for (int first = 0; first < lines && !m_stop; first += linesPerBlock) {
        block.clear();
        for (int n = first; n < lines && n < first + linesPerBlock; ++n) PutNumberedLine(n, bytesPerLine, block);
        while (!m_stop && m_allowed.load() < first + linesPerBlock && m_allowed.load() < lines)
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        while (!m_stop && m_ring.Write(block.data(), static_cast<int>(block.size()), dirForward, 100) != 0) {
        }
      }
      while (!m_stop && m_ring.InsertEOFBuffer() != 0) {
      }
    });
  }
  ~NumberedScan() {
    m_stop = true;
    m_writer.join();
  }
  // The scanner writes the lines up to `lines` (whole blocks) and no more.
  void Allow(int lines) { m_allowed.store(lines); }

  NumberedScan(const NumberedScan&) = delete;
  NumberedScan& operator=(const NumberedScan&) = delete;

 private:
  CSScanDataBuffer m_ring;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_allowed;
  std::thread m_writer;  // last: starts when the ring is ready
};

// The control's side of the road in "stScanning": every line goes to the
// preview and the output; the output notes the line numbers and hands the
// line on to `write` (when set).
class NumberingOwner : public CScanReadRoadOwner {
 public:
  std::function<bool(CIImageData&)> write;

  std::vector<int> Numbers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numbers;
  }
  std::size_t Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numbers.size();
  }

  CXStateWord GetScanState() const override { return {stScanning.Id(), stScanning.GetData()}; }
  WPARAM GetLineEventWidth(const CIImageData& line) override { return static_cast<WPARAM>(line.GetWidth()); }
  void FeedAutoStep(CIImageData&) override {}
  void InsertIntoPreview(CIImageData&) override {}
  int PreviewDataEnded() override { return 0; }
  bool WriteLine(CIImageData& line) override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_numbers.push_back(NumberOf(line));
    }
    return write ? write(line) : true;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<int> m_numbers;
};

}  // namespace road_threads_test
