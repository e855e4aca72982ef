// A scan turned by the road's rotation, written as the viewer's file: the
// same scan goes through the road twice, unturned and turned by 90 and 270
// degrees, into TIFF files, and netpbm's pamflip turns the unturned file
// into the turned one pixel for pixel, for a bilevel scan (run-length lines,
// as the scanner sends them) and an RGB scan (more lines than the rotation
// places at once, and a last group it places in part).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "peer_process.h"
#include "pnm_image.h"
#include "rastra_facade.h"
#include "road_window_test.h"
#include "scan_events.h"
#include "scan_read_road.h"
#include "temp_folder.h"
#include "threads/numbered_scan.h"
#include "test_scan_lines_device.h"

namespace {

constexpr const char* kTiffToPnm = "/usr/bin/tifftopnm";
constexpr const char* kPamflip = "/usr/bin/pamflip";
constexpr int kFormatTiff = 31;
constexpr int kRunLength = 1;
constexpr int kRgb = 16;

using ScanLines = std::vector<std::vector<unsigned char>>;

// A drawing: a frame, a grid of thin lines, a slanted stroke and dots, so
// that every turned line has runs of its own.
bool Ink(int x, int y) {
  return x < 2 || y < 2 || x % 37 == 5 || y % 23 == 7 || (x + 3 * y) % 101 < 3 || (x * y) % 53 == 0;
}

ScanLines BilevelScan(int width, int lines) {
  ScanLines out;
  for (int y = 0; y < lines; ++y) {
    std::vector<unsigned char> runs;
    for (int x = 0; x < width;) {
      const bool ink = Ink(x, y);
      int n = 0;
      while (x + n < width && Ink(x + n, y) == ink && n < 127) ++n;
      runs.push_back(static_cast<unsigned char>((ink ? 0x00 : 0x80) | n));
      x += n;
    }
    runs.push_back(0);
    out.push_back(runs);
  }
  return out;
}

ScanLines RgbScan(int width, int lines) {
  ScanLines out;
  for (int y = 0; y < lines; ++y) {
    std::vector<unsigned char> line;
    for (int x = 0; x < width; ++x) {
      const int base = Ink(x, y) ? 20 : 180;
      line.push_back(static_cast<unsigned char>(base + (x * 7 + y) % 70));
      line.push_back(static_cast<unsigned char>(base + (x + y * 3) % 60));
      line.push_back(static_cast<unsigned char>(base + (x * y) % 50));
    }
    out.push_back(line);
  }
  return out;
}

class RotatedScanTest : public road_test::RoadWindowTest {
 protected:
  // Scans the lines through a road turning by `rotation` into a TIFF file;
  // the lines the road wrote.
  int ScanToTiff(int dataType, int width, const ScanLines& lines, int rotation, const std::string& path) {
    std::string name = path;
    std::unique_ptr<CFOutputDevice> output(rastra::CreateOutputFile(name.data(), kFormatTiff, dataType));
    EXPECT_NE(output, nullptr);
    if (!output) return -1;
    output->EnableCancel(0);
    EXPECT_NE(output->Open(300, 0), 0);
    // The control in a scan: every line goes to the output.
    road_threads_test::NumberingOwner owner;
    bool failed = false;
    owner.write = [&](CIImageData& line) {
      failed = failed || output->Write(&line) == 0;
      return !failed;
    };
    CFInputDevice input(new road_test::ScanLinesDevice(dataType, width, lines), true);
    EXPECT_EQ(input.Open(0), 1);
    {
      CScanReadRoad road(owner);
      road.Thread().SetWindow(window.m_hWnd);
      ReadPipeRequest request;
      request.scanGroup = true;
      request.scanWindow = true;
      request.paperWidth = width;
      request.paperLength = static_cast<int>(lines.size());
      request.resolution = 300;
      request.rotation = rotation;
      EXPECT_TRUE(road.OpenReadPipe(input, nullptr, dataType, request));
      road.Thread().Resume();
      MSG msg{};
      EXPECT_TRUE(suite_test::WaitUntil("the end of the scan", [&] {
        while (TakeMessage(kReadThreadEvent, &msg)) {
          road.Thread().EventMessageProcessed();
          if (reinterpret_cast<const CXStringEnum*>(msg.lParam) == &evNoMoreScanData) return true;
        }
        return false;
      }));
      EXPECT_TRUE(road.Thread().Pause());
      EXPECT_EQ(road.CloseReadPipe(), 1);
    }
    EXPECT_FALSE(failed) << "a line could not be written";
    output->Close();
    return static_cast<int>(owner.Count());
  }

  // The file read by tifftopnm, turned by pamflip with `turn` when given.
  ::testing::AssertionResult Peer(const std::string& tiff, const char* turn, pnm_test::PnmImage& image) {
    const std::string pnm = folder.File("peer.pnm"), err = folder.File("peer.err");
    if (suite_test::RunPeer({kTiffToPnm, "-quiet", tiff}, "", pnm, err) != 0)
      return ::testing::AssertionFailure() << "tifftopnm could not read " << tiff;
    std::string read = pnm;
    if (turn) {
      read = folder.File("turned.pnm");
      if (suite_test::RunPeer({kPamflip, turn, pnm}, "", read, err) != 0)
        return ::testing::AssertionFailure() << "pamflip " << turn << " failed";
    }
    std::ifstream file(read, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return pnm_test::ReadPnmBytes(bytes, image);
  }

  suite_test::TempFolder folder{"rotatedscan"};
};

TEST_F(RotatedScanTest, TheTurnedScansFileIsPamflipsTurnOfTheUnturnedScan) {
  SUITE_NEED_PEER(kTiffToPnm);
  SUITE_NEED_PEER(kPamflip);
  struct Scan {
    const char* name;
    int dataType, width;
    ScanLines lines;
    char kind;
  } const scans[] = {
      {"bilevel", kRunLength, 301, BilevelScan(301, 210), '4'},
      {"rgb", kRgb, 150, RgbScan(150, 141), '6'},
  };
  for (const Scan& scan : scans) {
    SCOPED_TRACE(scan.name);
    const std::string plain = folder.File(std::string(scan.name) + "-plain.tif");
    ASSERT_EQ(ScanToTiff(scan.dataType, scan.width, scan.lines, 0, plain), static_cast<int>(scan.lines.size()));
    const struct {
      int rotation;
      const char* turn;
    } turns[] = {{90000, "-r90"}, {270000, "-r270"}};
    for (const auto& t : turns) {
      SCOPED_TRACE(t.turn);
      const std::string turned = folder.File(std::string(scan.name) + "-turned.tif");
      ASSERT_EQ(ScanToTiff(scan.dataType, scan.width, scan.lines, t.rotation, turned), scan.width)
          << "a turned line for every column";
      pnm_test::PnmImage want, got;
      ASSERT_TRUE(Peer(plain, t.turn, want));
      ASSERT_TRUE(Peer(turned, nullptr, got));
      EXPECT_EQ(want.kind, scan.kind);
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.width, static_cast<int>(scan.lines.size()));
      EXPECT_EQ(got.height, scan.width);
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
      const std::size_t row = static_cast<std::size_t>(want.RowBytes());
      for (int y = 0; y < want.height; ++y) {
        const auto at = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row);
        ASSERT_TRUE(std::equal(want.data.begin() + at, want.data.begin() + at + static_cast<std::ptrdiff_t>(row),
                               got.data.begin() + at))
            << "row " << y << " of " << want.height;
      }
    }
  }
}

}  // namespace
