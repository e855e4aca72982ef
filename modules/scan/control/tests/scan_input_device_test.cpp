// The scan input device between the scanner library's ring of scan data and
// the image library's readers: the image format and its palettes, the read
// states from the start of a scan to its end block, lines of every kind with
// their direction, the line buffer that grows with the blocks, and the
// errors (end of data, no block in time, no seeking).
#include "scan_input_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "rastra_cfinputdevice.h"
#include "rastra_cfreadpipe.h"
#include "rastra_errorstatus.h"
#include "rastra_facade.h"

namespace {

// The device as the image library reaches it, and the scanner library's
// side through its interface.
class ReadableScanInputDevice : public CScanInputDevice {
 public:
  int ReadLine(CIImageData* line) { return Read(buffer_, sizeof buffer_, line); }
  int SeekTo(LONG line) { return Seek(line, 0); }

 private:
  unsigned char buffer_[64];
};

class ScanInputDeviceTest : public ::testing::Test {
 protected:
  // A ring of `count` blocks of `blockSize` bytes for lines of
  // `bytesPerLine`, handed to the device with `announced` as block size.
  CSScanDataBuffer& MakeRing(int blockSize, int bytesPerLine, eDataType type, int announced, int count = 4) {
    rings_.push_back(std::make_unique<CSScanDataBuffer>(count, blockSize));
    CSScanDataBuffer& ring = *rings_.back();
    ring.Reset(type);
    ring.SetNumBytesPerLine(bytesPerLine);
    scanner().SetScanDataBuffer(&ring, announced);
    return ring;
  }
  // `lines` lines of `bytesPerLine` bytes, line i filled with 10 * i + byte.
  static std::vector<unsigned char> Lines(int lines, int bytesPerLine, int first = 0) {
    std::vector<unsigned char> data;
    for (int i = first; i < first + lines; ++i)
      for (int b = 0; b < bytesPerLine; ++b) data.push_back(static_cast<unsigned char>(10 * i + b));
    return data;
  }
  static void Write(CSScanDataBuffer& ring, const std::vector<unsigned char>& data, eDirection direction = dirForward) {
    ASSERT_EQ(ring.Write(data.data(), static_cast<int>(data.size()), direction, 0), 0);
  }
  CSIScanInputDevice& scanner() { return device_; }
  // Reads lines until a read fails; the first byte of each.
  std::vector<int> ReadAll() {
    std::vector<int> firstBytes;
    CIImageData line;
    while (device_.ReadLine(&line)) firstBytes.push_back(line.R());
    return firstBytes;
  }

  std::vector<std::unique_ptr<CSScanDataBuffer>> rings_;
  ReadableScanInputDevice device_;
};

TEST_F(ScanInputDeviceTest, BeforeAnyScanReadsEndAndSeeksFail) {
  EXPECT_EQ(device_.GetReadState(), kReadNoData);
  CIImageData line;
  EXPECT_EQ(device_.ReadLine(&line), 0);
  EXPECT_EQ(device_.GetLastError(), CI_ERR_END_OF_DATA);
  for (LONG to : {0, 1, 100}) {
    EXPECT_EQ(device_.SeekTo(to), 0);
    EXPECT_EQ(device_.GetLastError(), CI_ERR_SEEK);
  }
  EXPECT_EQ(device_.GetLineBufferSize(), 0);
  EXPECT_EQ(device_.Open(0), 1);
  EXPECT_EQ(device_.HasOwnBuffer(), 0);
  EXPECT_EQ(device_.GetDeviceOptions(), nullptr);
  EXPECT_EQ(device_.Close(), 1);
}

// The format sets type, size and line size; bilevel and grey bring their
// palettes, colour keeps the one it had; the read state goes back to "no
// data" even in the middle of a scan.
TEST_F(ScanInputDeviceTest, ImageFormatSetsPaletteByDataType) {
  struct Case {
    eDataType type;
    int paletteSize;
    RGBTRIPLE last;
  };
  const RGBTRIPLE white{255, 255, 255};
  const Case cases[] = {
      {dtRunLength, 2, white}, {dtBitmap, 2, white}, {dtGray, 256, white}, {dtRGB, 256, white},
      {dtBitmap, 2, white},    {dtIndexed8, 2, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    scanner().SetReadPipeState(rpsStarting);
    scanner().OnModeChanged(1000, 700, c.type);
    EXPECT_EQ(device_.GetReadState(), kReadNoData);
    EXPECT_EQ(device_.GetDataType(), c.type);
    EXPECT_EQ(device_.GetWidth(), 1000);
    EXPECT_EQ(device_.GetHeight(), 700);
    EXPECT_EQ(device_.GetMaxBufferSize(), CIImageData::GetMaxBufferSize(c.type, 1000));
    ASSERT_NE(device_.GetPalette(), nullptr);
    EXPECT_EQ(device_.GetPalette()->GetSize(), c.paletteSize);
    const RGBTRIPLE first = device_.GetPalette()->GetColor(0);
    const RGBTRIPLE last = device_.GetPalette()->GetColor(c.paletteSize - 1);
    EXPECT_EQ(first.rgbtRed + first.rgbtGreen + first.rgbtBlue, 0);
    EXPECT_EQ(last.rgbtRed, c.last.rgbtRed);
    EXPECT_EQ(last.rgbtBlue, c.last.rgbtBlue);
  }
  scanner().SetActualLineWidth(2400);
  EXPECT_EQ(device_.GetWidth(), 2400);
  EXPECT_EQ(device_.GetMaxBufferSize(), CIImageData::GetMaxBufferSize(dtIndexed8, 2400));
  // An applied option set changes nothing.
  scanner().OnOptionSetApplied(10, 10, dtRGB);
  EXPECT_EQ(device_.GetDataType(), dtIndexed8);
}

// A scan: lines of the first block, then of the next, then the end block
// ends the scan; reads after the end keep failing with end of data.
TEST_F(ScanInputDeviceTest, ReadsEveryLineOfEveryBlockThenEnds) {
  CSScanDataBuffer& ring = MakeRing(12, 4, dtGray, 12);
  scanner().OnModeChanged(4, 5, dtGray);
  scanner().SetReadPipeState(rpsStarting);
  EXPECT_EQ(device_.GetReadState(), kReadStarting);
  Write(ring, Lines(3, 4));
  Write(ring, Lines(2, 4, 3));
  ASSERT_EQ(ring.InsertEOFBuffer(), 0);
  EXPECT_EQ(ReadAll(), (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(device_.GetLastError(), CI_ERR_END_OF_DATA);
  EXPECT_EQ(device_.GetReadState(), kReadNoData);
  CIImageData line;
  EXPECT_EQ(device_.ReadLine(&line), 0);
  EXPECT_EQ(device_.GetLastError(), CI_ERR_END_OF_DATA);
}

// An end block first (a scan stopped before any line) fails with end of
// data and leaves the scan starting, so the next read waits for a block.
TEST_F(ScanInputDeviceTest, EndBlockFirstKeepsTheScanStarting) {
  CSScanDataBuffer& ring = MakeRing(8, 4, dtGray, 8);
  scanner().SetReadPipeState(rpsStarting);
  ASSERT_EQ(ring.InsertEOFBuffer(), 0);
  CIImageData line;
  EXPECT_EQ(device_.ReadLine(&line), 0);
  EXPECT_EQ(device_.GetLastError(), CI_ERR_END_OF_DATA);
  EXPECT_EQ(device_.GetReadState(), kReadStarting);
  Write(ring, Lines(1, 4, 7));
  ASSERT_EQ(device_.ReadLine(&line), 1);
  EXPECT_EQ(line.R(), 70);
  EXPECT_EQ(device_.GetReadState(), kReadReading);
}

// No block in time is a read time-out, in both reading states; the state
// stays, so the scan goes on with the next block.
TEST_F(ScanInputDeviceTest, NoBlockInTimeIsATimeout) {
  CSScanDataBuffer& ring = MakeRing(8, 4, dtGray, 8);
  scanner().SetReadPipeState(rpsStarting);
  CIImageData line;
  EXPECT_EQ(device_.ReadLine(&line), 0);
  EXPECT_EQ(device_.GetLastError(), CI_ERR_READ_TIMEOUT);
  EXPECT_EQ(device_.GetReadState(), kReadStarting);
  Write(ring, Lines(1, 4));
  ASSERT_EQ(device_.ReadLine(&line), 1);
  EXPECT_EQ(device_.ReadLine(&line), 0);
  EXPECT_EQ(device_.GetLastError(), CI_ERR_READ_TIMEOUT);
  EXPECT_EQ(device_.GetReadState(), kReadReading);
}

// Each kind of line comes out with its components, distance, width, type
// and the block's direction, pointing at the block's bytes.
TEST_F(ScanInputDeviceTest, LinesCarryTypeComponentsAndDirection) {
  struct Case {
    eDataType type;
    int bytesPerLine;
    eDirection direction;
    int width;
    int distance;
  };
  const Case cases[] = {
      {dtGray, 6, dirForward, 6, 1},    {dtRGB, 6, dirBackward, 2, 3},   {dtBitmap, 2, dirForward, 16, 1},
      {dtIndexed8, 5, dirBackward, 5, 1}, {dtIndexed4, 3, dirForward, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CSScanDataBuffer& ring = MakeRing(32, c.bytesPerLine, c.type, 32);
    scanner().SetReadPipeState(rpsStarting);
    Write(ring, Lines(2, c.bytesPerLine), c.direction);
    for (int i = 0; i < 2; ++i) {
      CIImageData line;
      ASSERT_EQ(device_.ReadLine(&line), 1);
      EXPECT_EQ(line.GetDataType(), c.type);
      EXPECT_EQ(line.GetWidth(), c.width);
      EXPECT_EQ(line.GetDistance(), c.distance);
      EXPECT_EQ(line.GetDirection(), c.direction == dirBackward ? CI_DIR_BACKWARD : CI_DIR_FORWARD);
      EXPECT_EQ(line.R(), 10 * i);
      EXPECT_EQ(line.G(), 10 * i + (c.distance == 3 ? 1 : 0));
      EXPECT_EQ(line.B(), 10 * i + (c.distance == 3 ? 2 : 0));
    }
  }
}

// A second ring with larger blocks: the line buffer grows with it, so every
// line of a large block comes out, none is cut. Also when a ring announces
// a smaller block size than its blocks have.
TEST_F(ScanInputDeviceTest, LineBufferGrowsForALargerSecondBlock) {
  struct Case {
    const char* what;
    int announced;
  };
  const Case cases[] = {{"the larger size announced", 40}, {"a smaller size announced", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadableScanInputDevice device;
    CSIScanInputDevice& side = device;
    CSScanDataBuffer first(2, 8);
    first.Reset(dtGray);
    first.SetNumBytesPerLine(4);
    side.SetScanDataBuffer(&first, 8);
    EXPECT_EQ(device.GetLineBufferSize(), 8);
    side.SetReadPipeState(rpsStarting);
    std::vector<unsigned char> two = Lines(2, 4);
    ASSERT_EQ(first.Write(two.data(), 8, dirForward, 0), 0);
    CIImageData line;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(device.ReadLine(&line), 1);

    CSScanDataBuffer second(2, 40);
    second.Reset(dtGray);
    second.SetNumBytesPerLine(4);
    side.SetScanDataBuffer(&second, c.announced);
    std::vector<unsigned char> ten = Lines(10, 4, 2);
    ASSERT_EQ(second.Write(ten.data(), 40, dirForward, 0), 0);
    ASSERT_EQ(second.InsertEOFBuffer(), 0);
    std::vector<int> firstBytes;
    while (device.ReadLine(&line)) firstBytes.push_back(line.R());
    std::vector<int> expected;
    for (int i = 2; i < 12; ++i) expected.push_back(10 * i % 256);
    EXPECT_EQ(firstBytes, expected);
    EXPECT_EQ(device.GetLastError(), CI_ERR_END_OF_DATA);
    EXPECT_EQ(device.GetLineBufferSize(), 40);
  }
}

// A smaller block size later keeps the larger line buffer.
TEST_F(ScanInputDeviceTest, ASmallerBlockSizeKeepsTheLineBuffer) {
  MakeRing(32, 4, dtGray, 32);
  MakeRing(8, 4, dtGray, 8);
  EXPECT_EQ(device_.GetLineBufferSize(), 32);
}

// Blocks written on another thread (the scanner thread's part) while the
// device reads: every line arrives once and in order, and the end block
// ends the scan. A read that finds no block in time is tried again.
TEST_F(ScanInputDeviceTest, LinesFromTheScannerThreadArriveInOrder) {
  constexpr int kBlocks = 200;
  constexpr int kLinesPerBlock = 3;
  constexpr int kWriteWaitMs = 10000;
  CSScanDataBuffer& ring = MakeRing(3 * 4, 4, dtGray, 12, 4);
  scanner().SetReadPipeState(rpsStarting);
  std::thread scannerThread([&] {
    for (int block = 0; block < kBlocks; ++block) {
      std::vector<unsigned char> data;
      for (int i = 0; i < kLinesPerBlock; ++i) {
        const int line = block * kLinesPerBlock + i;
        data.push_back(static_cast<unsigned char>(line & 0xFF));
        data.push_back(static_cast<unsigned char>(line >> 8));
        data.push_back(0);
        data.push_back(0);
      }
      // A reader that gave up lets the writer end within the wait.
      if (ring.Write(data.data(), static_cast<int>(data.size()), dirForward, kWriteWaitMs) != 0) return;
    }
    EXPECT_EQ(ring.InsertEOFBuffer(), 0);
  });
  std::vector<int> lines;
  int timeouts = 0;
  CIImageData line;
  for (;;) {
    if (device_.ReadLine(&line)) {
      lines.push_back(line.R() | (&line.R())[1] << 8);
      continue;
    }
    if (device_.GetLastError() != CI_ERR_READ_TIMEOUT) break;
    if (++timeouts >= 100) {
      ADD_FAILURE() << "the writer stopped delivering blocks";
      break;
    }
  }
  scannerThread.join();
  EXPECT_EQ(device_.GetLastError(), CI_ERR_END_OF_DATA);
  std::vector<int> expected(kBlocks * kLinesPerBlock);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(lines, expected);
}

// The road's use: a read pipe of the image library over a handle made for
// it alone carries every line of the scan, with the scanned bytes, and
// reports the end of the data.
TEST_F(ScanInputDeviceTest, AReadPipeOverTheDeviceCarriesEveryLine) {
  CSScanDataBuffer& ring = MakeRing(12, 4, dtGray, 12);
  scanner().OnModeChanged(4, 5, dtGray);
  scanner().SetReadPipeState(rpsStarting);
  Write(ring, Lines(3, 4));
  Write(ring, Lines(2, 4, 3));
  ASSERT_EQ(ring.InsertEOFBuffer(), 0);
  auto* handle = new CFInputDevice(static_cast<CIInputDevice*>(&device_), false);
  std::unique_ptr<CFReadPipe> pipe(rastra::CreateReadPipe(handle, nullptr));
  delete handle;
  ASSERT_NE(pipe, nullptr);
  ASSERT_EQ(device_.Open(0), 1);
  ASSERT_EQ(pipe->Open(), 1);
  std::vector<std::vector<int>> lines;
  unsigned char* buffer = nullptr;
  CIImageData* line = nullptr;
  while (pipe->Read(&buffer, &line) == 1) {
    EXPECT_EQ(line->GetWidth(), 4);
    EXPECT_EQ(line->GetDataType(), CI_DT_GREY);
    lines.push_back({line->R(), (&line->R())[3]});
    delete[] buffer;
    delete line;
  }
  EXPECT_EQ(pipe->GetLastError(), CI_ERR_END_OF_DATA);
  EXPECT_EQ(lines, (std::vector<std::vector<int>>{{0, 3}, {10, 13}, {20, 23}, {30, 33}, {40, 43}}));
  EXPECT_EQ(pipe->Close(), 1);
}

}  // namespace
