// Pieces shared by the tests of pipes, filters and detectors:
// - MemoryInputDevice: an input device over lines held in memory, of any
//   data type; it ends with error 8 (as the scan input device does) or with
//   error 0 (as the standard input device does), and can fail at a line;
// - CaptureOutputDevice: an output device that records every line written
//   and can be told to refuse lines from line N on with error 7 (a full
//   disk);
// - CaptureTail: a filter at the end of a chain that copies every line it
//   receives, so that a filter can be tested without a pipe (Attach links
//   and initialises both as a pipe would);
// - line builders and readers for the bilevel forms.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "rastra_filter.h"
#include "rastra_imagedata.h"
#include "rastra_inputdevice.h"
#include "rastra_outputdevice.h"
#include "rastra_palette.h"

namespace pipetest {

using Bytes = std::vector<uint8_t>;

// The byte distance of a pixel's component for a data type.
inline int DistanceOf(int dataType) { return (dataType == CI_DT_RGB || dataType == CI_DT_BGR) ? 3 : 1; }

// One line as it was seen: the record's fields and a copy of its bytes (for
// separate planes (4096) the three planes of `width` bytes one after the
// other, else GetBufferLength() bytes from GetBuffer()).
struct CapturedLine {
  int dataType = 0;
  int width = 0;
  int distance = 0;
  CIDirection direction = CI_DIR_FORWARD;
  Bytes bytes;
};

inline CapturedLine Capture(const CIImageData& line) {
  CapturedLine c;
  c.dataType = line.GetDataType();
  c.width = line.GetWidth();
  c.distance = line.GetDistance();
  c.direction = line.GetDirection();
  if (c.dataType == CI_DT_PLANES) {
    const int w = std::max(c.width, 0);
    for (const unsigned char* plane : {&line.R(), &line.G(), &line.B()})
      if (plane) c.bytes.insert(c.bytes.end(), plane, plane + w);
  } else if (unsigned char* p = line.GetBuffer()) {
    c.bytes.assign(p, p + line.GetBufferLength());
  }
  return c;
}

// A record over `bytes` (which must outlive it) of the given type and
// width, with the type's distance.
inline CIImageData LineOver(Bytes& bytes, int dataType, int width) {
  return CIImageData(bytes.data(), width, DistanceOf(dataType), dataType);
}

// ---- bilevel helpers (1 = white) ----

// Run-length form of `bits` (one value 0 or 1 a pixel), runs split at 127,
// with the closing 0 byte.
inline Bytes RunLength(const std::vector<int>& bits) {
  Bytes out;
  std::size_t i = 0;
  while (i < bits.size()) {
    const int colour = bits[i] ? 1 : 0;
    std::size_t n = 0;
    while (i + n < bits.size() && (bits[i + n] ? 1 : 0) == colour && n < 127) ++n;
    out.push_back(static_cast<uint8_t>((colour ? 0x80 : 0) | n));
    i += n;
  }
  out.push_back(0);
  return out;
}

// The pixels of a run-length line, up to its 0 byte or the end of `bytes`.
inline std::vector<int> RunLengthBits(const Bytes& bytes) {
  std::vector<int> bits;
  for (uint8_t b : bytes) {
    if (b == 0) break;
    bits.insert(bits.end(), b & 0x7f, (b & 0x80) ? 1 : 0);
  }
  return bits;
}

// 8 pixels a byte, first in the most significant bit, the pad bits 0.
inline Bytes Packed(const std::vector<int>& bits) {
  Bytes out((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return out;
}

// The first `width` pixels of a packed line.
inline std::vector<int> PackedBits(const Bytes& bytes, int width) {
  std::vector<int> bits;
  for (int i = 0; i < width && static_cast<std::size_t>(i / 8) < bytes.size(); ++i)
    bits.push_back((bytes[i / 8] >> (7 - i % 8)) & 1);
  return bits;
}

// ---- the memory input device ----

class MemoryInputDevice : public CIInputDevice {
 public:
  enum class End {
    kError8,  // the read after the last line fails with error 8
    kError0,  // it fails with error 0, as the standard input device does
  };
  struct Line {
    Bytes bytes;
    int width;
  };

  // `lines` of `width` pixels each (a run-length line's width is the sum
  // of its runs unless it is given). The height is the number of lines.
  MemoryInputDevice(int dataType, int width, std::vector<Bytes> lines, End end = End::kError8,
                    const CIPalette* palette = nullptr)
      : m_end(end) {
    for (auto& b : lines) {
      int w = width;
      if (dataType == CI_DT_RUNLENGTH) w = static_cast<int>(RunLengthBits(b).size());
      m_lines.push_back({std::move(b), w});
    }
    Setup(dataType, width, palette);
  }
  // `count` lines of `width` pixels, line i filled with the byte (i + 1)
  // (grey, palette and colour types; packed lines with 0xff; run-length
  // lines one white run).
  MemoryInputDevice(int dataType, int width, int count, End end = End::kError8)
      : m_end(end) {
    for (int i = 0; i < count; ++i) {
      Line l{{}, width};
      if (dataType == CI_DT_RUNLENGTH) {
        l.bytes = RunLength(std::vector<int>(static_cast<std::size_t>(width), 1));
      } else {
        unsigned char none = 0;
        CIImageData probe(&none, width, DistanceOf(dataType), dataType);
        l.bytes.assign(static_cast<std::size_t>(probe.GetBufferLength()),
                       dataType == CI_DT_PACKED ? 0xff : static_cast<uint8_t>(i + 1));
      }
      m_lines.push_back(std::move(l));
    }
    Setup(dataType, width, nullptr);
  }

  // From line `index` (0-based) on, every read fails with `code`.
  void FailFrom(int index, CIErrorCode code) {
    m_failAt = index;
    m_failCode = code;
  }
  // Moves back to the first line.
  void Rewind() { m_next = 0; }
  // On: the device keeps its lines in storage of its own, as the scan input
  // device does: Read ignores the caller's buffer and points the line at
  // the device's copy.
  void UseOwnBuffer(bool on) { m_ownBuffer = on; }

  int reads = 0;     // DevRead calls
  int opens = 0;     // DevOpen calls
  int closes = 0;    // DevClose calls
  int cancels = 0;   // OnCancel calls
  int position() const { return m_next; }
  int lineCount() const { return static_cast<int>(m_lines.size()); }

 protected:
  int DevOpen(int) override {
    ++opens;
    m_next = 0;
    return 1;
  }
  int DevClose() override {
    ++closes;
    return 1;
  }
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override {
    ++reads;
    if (m_failAt >= 0 && m_next >= m_failAt) {
      SetLastError(m_failCode);
      return 0;
    }
    if (m_next >= lineCount()) {
      SetLastError(m_end == End::kError8 ? CI_ERR_END_OF_DATA : CI_ERR_NONE);
      return 0;
    }
    Line& l = m_lines[static_cast<std::size_t>(m_next)];
    if (m_ownBuffer) {
      *line = CIImageData(l.bytes.data(), l.width, DistanceOf(GetDataType()), GetDataType());
      ++m_next;
      SetLastError(CI_ERR_NONE);
      return 1;
    }
    if (!buffer || l.bytes.size() > size) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
    if (!l.bytes.empty()) std::memcpy(buffer, l.bytes.data(), l.bytes.size());
    *line = CIImageData(buffer, l.width, DistanceOf(GetDataType()), GetDataType());
    ++m_next;
    SetLastError(CI_ERR_NONE);
    return 1;
  }
  int DevSeek(LONG line, int whence) override {
    long long target = whence == 0 ? line : whence == 1 ? m_next + static_cast<long long>(line)
                                                        : lineCount() + static_cast<long long>(line);
    if (target < 0 || target > lineCount()) {
      SetLastError(CI_ERR_SEEK);
      return 0;
    }
    m_next = static_cast<int>(target);
    return 1;
  }
  int DevHasOwnBuffer() override { return m_ownBuffer ? 1 : 0; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }
  void OnCancel() override { ++cancels; }

 private:
  void Setup(int dataType, int width, const CIPalette* palette) {
    SetDataType(dataType);
    SetWidth(width);
    SetHeight(lineCount());
    CalcMaxBufferSize();
    // Room for every line held, whatever the table says for the width.
    int largest = GetCalculatedMaxBufferSize();
    for (const Line& l : m_lines) largest = std::max(largest, static_cast<int>(l.bytes.size()));
    SetMaxBufferSize(largest);
    if (palette) SetPalette(palette);
  }

  std::vector<Line> m_lines;
  End m_end;
  int m_next = 0;
  int m_failAt = -1;
  CIErrorCode m_failCode = CI_ERR_READ;
  bool m_ownBuffer = false;
};

// ---- the capturing output device ----

class CaptureOutputDevice : public CIOutputDevice {
 public:
  std::vector<CapturedLine> lines;  // every line accepted
  int writes = 0;                   // DevWrite calls, refused ones included
  int cancels = 0;

  // From the `line`-th write on (1-based) every write fails with error 7,
  // as a full disk: nothing more is recorded.
  void FailFromLine(int line) { m_failFrom = line; }

 protected:
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  int DevWrite(CIImageData* line) override {
    ++writes;
    if (m_failFrom > 0 && writes >= m_failFrom) {
      SetLastError(CI_ERR_WRITE);
      return 0;
    }
    lines.push_back(Capture(*line));
    return 1;
  }
  int DevSetDeviceName(char*) override { return 1; }
  CXString DevGetDeviceName() override { return CXString("capture"); }
  void OnCancel() override { ++cancels; }

 private:
  int m_failFrom = 0;
};

// ---- the capturing tail filter ----

class CaptureTail : public CIFilter {
 public:
  explicit CaptureTail(CIPalette* palette = nullptr) : CIFilter(palette) {}

  std::vector<CapturedLine> lines;  // every line accepted
  int puts = 0;                     // Put calls, refused ones included
  int opens = 0;
  int aborts = 0;

  // From the `line`-th Put on (1-based) every Put fails with `code`.
  void FailFromLine(int line, CIErrorCode code = CI_ERR_WRITE) {
    m_failFrom = line;
    m_failCode = code;
  }

  int Put(CIImageData* line) override {
    ++puts;
    if (m_failFrom > 0 && puts >= m_failFrom) return Fail(m_failCode);
    lines.push_back(Capture(*line));
    SetLastError(CI_ERR_NONE);
    return 1;
  }
  int Open() override {
    ++opens;
    return 1;
  }
  int Abort() override {
    ++aborts;
    return 1;
  }

 private:
  int m_failFrom = 0;
  CIErrorCode m_failCode = CI_ERR_WRITE;
};

// Links `filter` in front of `tail` and initialises both with a line
// buffer of `bufferSize` bytes, head first, as a pipe does on its first
// line.
inline void Attach(CIFilter& filter, CIFilter& tail, int bufferSize) {
  filter.SetNext(&tail);
  filter.Initialize(bufferSize);
  tail.Initialize(bufferSize);
}

// Calls Process until it returns 0, as a pipe's flush does; fails the test
// when the filter still passes lines on after `limit` calls.
inline int Drain(CIFilter& filter, int limit = 1000000) {
  int passed = 0;
  while (filter.Process()) {
    if (++passed >= limit) {
      ADD_FAILURE() << "Process still passing lines on after " << limit << " calls";
      break;
    }
  }
  return passed;
}

// What went through a filter: the result of each Put, the filter's last
// error after it, the lines the flush passed on, and every line that
// reached the end of the chain, those of the flush included.
struct FilterRun {
  std::vector<int> puts;
  std::vector<int> errors;
  int flushed = 0;
  std::vector<CapturedLine> lines;
};

// Attaches a capture behind `filter` (a line buffer of `bufferSize` bytes),
// puts each of `lines` through it as a `dataType` line of `width` pixels,
// over a copy of its bytes, drains it as a pipe's flush does, and returns
// what came out.
inline FilterRun RunFilter(CIFilter& filter, int dataType, int width, const std::vector<Bytes>& lines,
                           int bufferSize = 64) {
  CaptureTail tail;
  Attach(filter, tail, bufferSize);
  FilterRun run;
  for (Bytes bytes : lines) {
    CIImageData line = LineOver(bytes, dataType, width);
    run.puts.push_back(filter.Put(&line));
    run.errors.push_back(filter.GetLastError());
  }
  run.flushed = Drain(filter);
  filter.SetNext(nullptr);  // the capture ends here
  run.lines = std::move(tail.lines);
  return run;
}

}  // namespace pipetest
