// The output device base: opening with resolutions and from an input,
// writing lines and whole bitmaps, the scale of an image on the output, sets
// of pages, quality through the device interface and the finished callback.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_device_ui.h"
#include "rastra_bitmapinputdevice.h"
#include "rastra_outputdevice.h"

namespace {

using devtest::FakeDeviceUi;

// An output device that records the lines it is given; the write of line
// `failAt` (counted from 1) fails with error 7.
class LineSink : public CIOutputDevice {
 public:
  // With 0 no write fails. A refused line is not stored, so the count stands still and later
  // writes fail too: with 2, one line is kept and every further write is refused.
  int failAt = 0;
  // Stays -1 until DevOpen runs, which tells "not opened" from an open with height 0.
  int openHeight = -1;
  std::vector<std::vector<unsigned char>> lines;
  // Runs parallel to lines: types[i] is the data type of lines[i].
  std::vector<int> types;
  CXString name;

  using CIOutputDevice::GetHorzOutputResolution;
  using CIOutputDevice::GetVertOutputResolution;
  using CIOutputDevice::IsFirstInSet;
  using CIOutputDevice::IsLastInSet;
  using CIOutputDevice::IsPartOfSet;
  using CIOutputDevice::SetDeviceCanScale;
  using CIOutputDevice::SetDeviceRatios;
  using CIOutputDevice::SetOutputOffsets;
  using CIOutputDevice::SetOutputResolutions;
  using CIOutputDevice::SetOutputSizes;
  using CIOutputDevice::SetOutputTrailingMargins;
  using CIOutputDevice::SetReadyForDestruction;
  using CIDevice::SetResolution;

 protected:
  using CIOutputDevice::DevWrite;
  int DevOpen(int height) override {
    openHeight = height;
    return 1;
  }
  int DevClose() override { return 1; }
  int DevWrite(CIImageData* line) override {
    if (failAt && int(lines.size()) + 1 == failAt) {
      SetLastError(CI_ERR_WRITE);
      return 0;
    }
    // Copies the bytes, so the stored lines stay valid when the caller reuses or frees its buffer.
    const unsigned char* p = line->GetBuffer();
    lines.emplace_back(p, p + line->GetBufferLength());
    types.push_back(line->GetDataType());
    return 1;
  }
  int DevSetDeviceName(char* n) override {
    name = n;
    return 1;
  }
  CXString DevGetDeviceName() override { return name; }
};

// An input that only supplies settings: resolution 254, a palette type and a palette. Its read
// returns 0, as the tests open an output from it but take no lines.
class SourceWithPalette : public CIInputDevice {
 public:
  SourceWithPalette() {
    SetDataType(CI_DT_PAL256_RGB);
    SetResolution(254);
    CIPalette p(0, 255);
    // One altered entry sets this palette apart from a plain CIPalette(0, 255), so a default
    // palette could not pass the comparison.
    p.Insert(7, 1, 2, 3);
    SetPalette(&p);
  }

 protected:
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  int DevRead(unsigned char*, unsigned, CIImageData*) override { return 0; }
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return 0; }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }
};

// An 8-bit bitmap in memory: header, colour table, bits.
struct Dib {
  // Held as 32-bit words so that the BITMAPINFO that info() lays over it is suitably aligned; the
  // pointer is valid only while this vector keeps its memory.
  std::vector<uint32_t> storage;  // aligned room for header and table
  std::vector<unsigned char> bits;
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(storage.data()); }
};

// Builds a bottom-up bitmap whose pixel at stored row y, column x is y * 10 + x, so for up to ten
// columns a value names its place. Only the first `colours` table entries are filled.
Dib Bitmap8(int width, int height, int colours) {
  Dib d;
  // A 40-byte header and 256 four-byte colours make 1064 bytes, or 266 words; the table has full
  // size even when few colours are used.
  d.storage.assign((40 + 256 * 4) / 4, 0);
  BITMAPINFOHEADER& h = d.info()->bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = static_cast<DWORD>(colours);
  // RGBQUAD starts with blue, so entry i has blue i, green 2i and red 3i; entry 3 has red 9.
  for (int i = 0; i < colours; ++i) d.info()->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i * 2), BYTE(i * 3), 0};
  // Bitmap rows are padded to a multiple of four bytes: width 5 gives a stride of 8.
  const int stride = (width + 3) / 4 * 4;
  d.bits.assign(static_cast<std::size_t>(stride * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) d.bits[static_cast<std::size_t>(y * stride + x)] = static_cast<unsigned char>(y * 10 + x);
  return d;
}

TEST(OutputDevice, StartsWithTheDefaultsOfThePrintingModel) {
  LineSink device;
  EXPECT_EQ(device.GetDataType(), -1);
  EXPECT_EQ(device.IsReadyForDestruction(), 1);
  EXPECT_EQ(device.IsCancelDialogAllowed(), 0);
  EXPECT_EQ(device.IsOnFinishedCallbackValid(), 0);
  EXPECT_EQ(device.GetDeviceResolution(), 0);
  EXPECT_FALSE(device.DeviceCanScale());
  EXPECT_FALSE(device.GetPrintBySCSI());
  // The base device refuses quality, copies and sets with 0, and the refused quality is not
  // remembered.
  EXPECT_EQ(device.SetQuality(4), 0);
  EXPECT_EQ(device.GetQuality(), 0);
  EXPECT_EQ(device.SetCopies(2), 0);
  EXPECT_EQ(device.SetSets(2), 0);
  EXPECT_EQ(device.CanUseCopies(), 0);
  EXPECT_EQ(device.CanUseSets(), 0);
  EXPECT_EQ(device.ImageHeightMustBeSpecified(), 0);
  EXPECT_EQ(device.IsPartOfSet(), 0);
  char name[] = "queue";
  EXPECT_EQ(device.SetDeviceName(name), 1);
  EXPECT_STREQ(device.GetDeviceName(), "queue");
}

TEST(OutputDevice, OpenSetsTheOutputResolutionsOnlyWhileTheyAreUnset) {
  LineSink device;
  ASSERT_EQ(device.Open(200, 77), 1);
  EXPECT_EQ(device.openHeight, 77);
  EXPECT_EQ(device.GetResolution(), 200);
  EXPECT_EQ(device.GetHorzOutputResolution(), 200);
  EXPECT_EQ(device.GetVertOutputResolution(), 200);
  // Differing values, both unlike the 300 of the next Open, show that an existing output
  // resolution survives and that GetDeviceResolution reports the horizontal one.
  device.SetOutputResolutions(600, 400);
  ASSERT_EQ(device.Open(300, 0), 1);
  EXPECT_EQ(device.GetResolution(), 300);
  EXPECT_EQ(device.GetHorzOutputResolution(), 600);
  EXPECT_EQ(device.GetDeviceResolution(), 600);
}

TEST(OutputDevice, OpenFromAnInputTakesItsResolutionDataTypeAndPalette) {
  LineSink device;
  SourceWithPalette input;
  // A resolution of 0 means the input's own, 254. The 999 is not passed on as a height: DevOpen
  // gets 0.
  ASSERT_EQ(device.Open(&input, 0, 999), 1);
  EXPECT_EQ(device.openHeight, 0);
  EXPECT_EQ(device.GetResolution(), 254);
  EXPECT_EQ(device.GetHorzOutputResolution(), 254);
  EXPECT_EQ(device.GetVertOutputResolution(), 254);
  EXPECT_EQ(device.GetDataType(), CI_DT_PAL256_RGB);
  ASSERT_NE(device.GetPalette(), nullptr);
  // The device must hold its own palette object with equal contents, not a pointer to the input's.
  EXPECT_NE(device.GetPalette(), input.GetPalette());
  EXPECT_EQ(*device.GetPalette(), *input.GetPalette());
  ASSERT_EQ(device.Open(&input, 600, 0), 1);
  EXPECT_EQ(device.GetResolution(), 600);
  EXPECT_EQ(device.Open(nullptr, 600, 0), 0);
}

TEST(OutputDevice, ACancelledWriteFailsWithError1WithoutReachingTheDevice) {
  FakeDeviceUi ui;
  LineSink device;
  device.EnableCancel(1);
  ASSERT_EQ(device.Open(300, 0), 1);
  unsigned char bytes[4] = {1, 2, 3, 4};
  CIImageData line(bytes, bytes, bytes, 4, 1, CI_DT_GREY);
  ASSERT_EQ(device.Write(&line), 1);
  // The cancel is queued only after one successful write, so the next Write has to notice it
  // before DevWrite can add a second line.
  ui.queue = {"cancel"};
  EXPECT_EQ(device.Write(&line), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_ABORTED);
  EXPECT_EQ(device.lines.size(), 1u);
}

// ---- Whole bitmaps.

TEST(OutputDeviceBitmap, WritesTheRowsTopDownWithTheBitmapsPalette) {
  LineSink device;
  Dib dib = Bitmap8(5, 3, 4);
  ASSERT_EQ(device.Open(300, 3), 1);
  ASSERT_EQ(device.Write(dib.info(), dib.bits.data()), 1);
  ASSERT_EQ(device.lines.size(), 3u);
  // Bottom-up storage: the top row is stored last.
  EXPECT_EQ(device.lines[0], (std::vector<unsigned char>{20, 21, 22, 23, 24}));
  // The bottom row is stored first but written last. It has five bytes, so the three padding bytes
  // of the stride are not passed on.
  EXPECT_EQ(device.lines[2], (std::vector<unsigned char>{0, 1, 2, 3, 4}));
  EXPECT_EQ(device.types[0], CI_DT_PAL256_BGR);
  ASSERT_NE(device.GetPalette(), nullptr);
  EXPECT_EQ(device.GetPalette()->GetSize(), 4);
  EXPECT_EQ(device.GetPalette()->GetColor(3).rgbtRed, 9);
}

TEST(OutputDeviceBitmap, TheFirstRefusedRowEndsTheBitmapWithTheDevicesError) {
  LineSink device;
  // The second of four rows is refused, so one stored line shows that the rows after it were not
  // accepted either.
  device.failAt = 2;
  Dib dib = Bitmap8(5, 4, 4);
  ASSERT_EQ(device.Open(300, 4), 1);
  EXPECT_EQ(device.Write(dib.info(), dib.bits.data()), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_WRITE);
  EXPECT_EQ(device.lines.size(), 1u);
}

TEST(OutputDeviceBitmap, ABitmapTheBitmapDeviceCannotReadFailsWithError4) {
  LineSink device;
  Dib dib = Bitmap8(5, 4, 4);
  // Only the header is changed; the bits remain 8-bit data, and the write must fail before any row
  // reaches the device.
  dib.info()->bmiHeader.biBitCount = 16;
  ASSERT_EQ(device.Open(300, 4), 1);
  EXPECT_EQ(device.Write(dib.info(), dib.bits.data()), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_OPEN_READ);
  EXPECT_TRUE(device.lines.empty());
}

// ---- Scaling.

struct Scaling {
  const char* what;
  bool automatic, margins, canScale;
  // In order: image resolution, horizontal and vertical output resolution, device ratios, their
  // remainders and the manual percentage.
  int r, h, v, hRatio, vRatio, hRem, vRem, pct;
  int sizeH, sizeV, offH, offV, trailH, trailV;
  int width, height;
  // The expected fractions; the scale on each axis is Num / Den.
  int hDen, hNum, vDen, vNum;
};

// Manual rows have the resolution times 100 below and the output resolution, divided by its ratio,
// times the percentage above: 200 * 100 and 400 * 50 both give 20000. Automatic rows use the
// smaller scale for both axes: 1000 by 500 pixels on 2000 by 2000 could grow 2 or 4 times, so
// 400000 / 200000 is expected. Margins of 10 on both sides turn 80 into 100, and results beyond
// int saturate at INT_MAX.
const Scaling kScalings[] = {
    {"manual, printer scale", false, false, false, 200, 400, 400, 1, 1, 0, 0, 50, 0, 0, 0, 0, 0, 0, 100, 100,
     20000, 20000, 20000, 20000},
    {"manual, device scales itself", false, false, true, 200, 400, 600, 1, 1, 0, 0, 100, 0, 0, 0, 0, 0, 0, 100, 100,
     20000, 20000, 20000, 20000},
    {"manual, device ratios", false, false, false, 100, 600, 300, 6, 3, 0, 0, 100, 0, 0, 0, 0, 0, 0, 10, 10,
     10000, 10000, 10000, 10000},
    {"manual, a ratio of 0", false, false, false, 100, 600, 300, 0, 3, 0, 0, 100, 0, 0, 0, 0, 0, 0, 10, 10,
     10000, 0, 10000, 10000},
    {"manual, resolution 0", false, false, false, 0, 600, 300, 1, 1, 0, 0, 100, 0, 0, 0, 0, 0, 0, 10, 10,
     0, 0, 0, 0},
    {"automatic, the width governs", true, false, false, 200, 200, 200, 1, 1, 0, 0, 100, 2000, 2000, 0, 0, 0, 0,
     1000, 500, 200000, 400000, 200000, 400000},
    {"automatic, the height governs", true, false, false, 200, 200, 200, 1, 1, 0, 0, 100, 2000, 1000, 0, 0, 0, 0,
     1000, 1000, 200000, 200000, 200000, 200000},
    {"automatic, margins widen the area", true, true, false, 100, 100, 100, 1, 1, 0, 0, 100, 80, 80, 10, 10, 10, 10,
     50, 50, 5000, 10000, 5000, 10000},
    {"automatic, remainders", true, false, false, 100, 100, 100, 1, 1, 50, 0, 100, 100, 100, 0, 0, 0, 0,
     100, 100, 10000, 15000, 10000, 10000},
    {"automatic, width and height 0", true, false, false, 200, 200, 200, 1, 1, 0, 0, 100, 2000, 2000, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0},
    {"automatic, width 0 and a height", true, false, false, 200, 200, 200, 1, 1, 0, 0, 100, 2000, 2000, 0, 0, 0, 0,
     0, 500, 100000, 400000, 100000, 400000},
    {"automatic, height 0 and a width", true, false, false, 200, 200, 200, 1, 1, 0, 0, 100, 2000, 2000, 0, 0, 0, 0,
     1000, 0, 200000, 400000, 200000, 400000},
    {"automatic, output resolutions 0", true, false, false, 200, 0, 0, 1, 1, 0, 0, 100, 2000, 2000, 0, 0, 0, 0,
     1000, 500, 0, 0, 0, 0},
    {"automatic, a horizontal resolution of 0", true, false, false, 200, 0, 200, 1, 1, 0, 0, 100, 2000, 2000, 0, 0, 0,
     0, 1000, 500, 0, 0, 200000, 400000},
    {"automatic, beyond 32 bits", true, false, false, 60000, 60000, 60000, 1, 1, 0, 0, 100, 2000000, 2000000, 0, 0, 0,
     0, 100000, 100000, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
};

TEST(OutputDeviceScaling, FractionsOfTheTable) {
  for (const Scaling& s : kScalings) {
    SCOPED_TRACE(s.what);
    LineSink device;
    device.SetResolution(s.r);
    device.SetOutputResolutions(s.h, s.v);
    device.SetDeviceRatios(s.hRatio, s.vRatio, s.hRem, s.vRem);
    device.SetDeviceCanScale(s.canScale);
    device.SetManualScalingPct(s.pct);
    device.SetOutputSizes(s.sizeH, s.sizeV);
    device.SetOutputOffsets(s.offH, s.offV);
    device.SetOutputTrailingMargins(s.trailH, s.trailV);
    // Without this flag the manual percentage applies, so manual rows leave it unset.
    if (s.automatic) device.SetFlags(CI_FLAG_AUTO_SCALE);
    if (s.margins) device.SetFlags(CI_FLAG_COMPENSATE_MARGINS);
    // No row expects -1, so an output that GetScaling leaves untouched is caught.
    int hDen = -1, hNum = -1, vDen = -1, vNum = -1;
    device.GetScaling(s.width, s.height, &hDen, &hNum, &vDen, &vNum);
    EXPECT_EQ(hDen, s.hDen);
    EXPECT_EQ(hNum, s.hNum);
    EXPECT_EQ(vDen, s.vDen);
    EXPECT_EQ(vNum, s.vNum);
  }
}

// ---- Sets, quality, callback.

TEST(OutputDeviceSets, FirstOrLastOnceSetMakesThePagePartOfASet) {
  LineSink device;
  device.TreatAsFirstInSet(1);
  // Taking back "first" does not take back "part of a set"; that needs the explicit
  // TreatAsPartOfSet(0) below.
  device.TreatAsFirstInSet(0);
  EXPECT_EQ(device.IsPartOfSet(), 1);
  EXPECT_EQ(device.IsFirstInSet(), 0);
  device.TreatAsPartOfSet(0);
  // Passing 0 must not make the page part of a set; only a nonzero first or last does.
  device.TreatAsLastInSet(0);
  EXPECT_EQ(device.IsPartOfSet(), 0);
  device.TreatAsLastInSet(1);
  EXPECT_EQ(device.IsPartOfSet(), 1);
  EXPECT_EQ(device.IsLastInSet(), 1);
}

TEST(OutputDeviceQuality, TheGenericDialogStoresTheChoiceOnOkOnly) {
  LineSink device;
  int quality = 2;
  EXPECT_EQ(device.InvokeQualityDialog(&quality, 1, 5, nullptr), 0);  // headless: Cancel
  EXPECT_EQ(quality, 2);
  // Takes over the dialogs from here on. Until qualityAnswer is set it answers like Cancel, so the
  // quality stays 2.
  FakeDeviceUi ui;
  EXPECT_EQ(device.InvokeQualityDialog(&quality, 1, 5, nullptr), 0);
  ui.qualityAnswer = 4;
  EXPECT_EQ(device.InvokeQualityDialog(&quality, 1, 5, nullptr), 1);
  EXPECT_EQ(quality, 4);
  // The headless call came before the fake existed and is not counted. The second request still
  // offers 2, because the cancelled one changed nothing.
  ASSERT_EQ(ui.qualityAsked.size(), 2u);
  EXPECT_EQ(ui.qualityAsked[1].quality, 2);
  EXPECT_EQ(ui.qualityAsked[1].minimum, 1);
  EXPECT_EQ(ui.qualityAsked[1].maximum, 5);
}

TEST(OutputDeviceCallback, RunsTheFinishedCallbackWithItsDataWhenOneIsSet) {
  LineSink device;
  device.DoOnFinishedCallback();  // none: nothing happens
  int calls = 0;
  // The lambda captures nothing and reaches the counter through its data pointer, which must stay
  // valid for as long as the callback may run.
  device.SetOnFinishedCallback(&calls, [](void* data) { ++*static_cast<int*>(data); });
  EXPECT_EQ(device.IsOnFinishedCallbackValid(), 1);
  device.DoOnFinishedCallback();
  EXPECT_EQ(calls, 1);
  // A null callback removes the one that was set.
  device.SetOnFinishedCallback(nullptr, nullptr);
  EXPECT_EQ(device.IsOnFinishedCallbackValid(), 0);
  device.SetReadyForDestruction(0);
  EXPECT_EQ(device.IsReadyForDestruction(), 0);
}

}  // namespace
