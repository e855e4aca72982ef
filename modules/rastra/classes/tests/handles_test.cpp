#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "pipe_test_util.h"
#include "rastra_cfalignmentfilter.h"
#include "rastra_cfedgedetector.h"
#include "rastra_cfhistogramdetector.h"
#include "rastra_cfimagepropertydetector.h"
#include "rastra_cfinputdevice.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_cfreadpipe.h"
#include "rastra_cfreadwritepipe.h"
#include "rastra_cfscalefilter.h"
#include "rastra_cfskewdetector.h"
#include "rastra_cfspecklefilter.h"
#include "rastra_cfwritepipe.h"
#include "rastra_facade.h"

namespace {

using pipetest::Bytes;
using pipetest::CaptureOutputDevice;
using pipetest::LineOver;
using pipetest::MemoryInputDevice;

// A handle is the one holder of its pointer and of what it owns: a copy
// would delete the wrapped object twice.
template <typename... Handles>
constexpr bool NoneCopyable() {
  return ((!std::is_copy_constructible_v<Handles> && !std::is_copy_assignable_v<Handles>) && ...);
}
static_assert(NoneCopyable<CFInputDevice, CFOutputDevice, CFReadPipe, CFWritePipe, CFReadWritePipe, CFScaleFilter,
                           CFSpeckleFilter, CFAlignmentFilter, CFEdgeDetector, CFSkewDetector, CFHistogramDetector,
                           CFImagePropertyDetector>(),
              "handles must not be copyable");

// The widths the device and detector classes use, kept on the way through
// the handles (a `long` is 64 bits here).
static_assert(std::is_same_v<decltype(&CFInputDevice::Seek), int (CFInputDevice::*)(LONG, int)>);
static_assert(std::is_same_v<decltype(&CFHistogramDetector::GetGray), int (CFHistogramDetector::*)(int64_t*)>);
static_assert(std::is_same_v<decltype(&CFHistogramDetector::GetRGB),
                             int (CFHistogramDetector::*)(int64_t*, int64_t*, int64_t*)>);

// An input device that reports its deletion and has a title.
class TitledInput : public MemoryInputDevice {
 public:
  TitledInput(bool* deleted, std::string title)
      : MemoryInputDevice(CI_DT_GREY, 8, 3), m_deleted(deleted), m_title(std::move(title)) {}
  ~TitledInput() override {
    if (m_deleted) *m_deleted = true;
  }

 protected:
  CXString DevGetTitle() override { return CXString(m_title.c_str()); }

 private:
  bool* m_deleted;
  std::string m_title;
};

// An output device whose readiness for destruction the test sets, that
// reports its deletion and names itself.
class NamedOutput : public CaptureOutputDevice {
 public:
  explicit NamedOutput(bool* deleted = nullptr, std::string name = "capture")
      : m_deleted(deleted), m_name(std::move(name)) {}
  ~NamedOutput() override {
    if (m_deleted) *m_deleted = true;
  }
  using CIOutputDevice::SetReadyForDestruction;

 protected:
  CXString DevGetDeviceName() override { return CXString(m_name.c_str()); }

 private:
  bool* m_deleted;
  std::string m_name;
};

TEST(InputDeviceHandle, DeletesItsDeviceOnlyWhenItOwnsIt) {
  for (bool owning : {false, true}) {
    SCOPED_TRACE(owning ? "owning" : "not owning");
    bool deleted = false;
    auto* device = new TitledInput(&deleted, "t");
    delete new CFInputDevice(device, owning);
    EXPECT_EQ(deleted, owning);
    if (!deleted) {
      // The device still works after its handle is gone.
      EXPECT_EQ(device->Open(0), 1);
      EXPECT_EQ(device->GetHeight(), 3);
      delete device;
    }
  }
}

TEST(OutputDeviceHandle, DeletesItsDevice) {
  bool deleted = false;
  delete new CFOutputDevice(new NamedOutput(&deleted));
  EXPECT_TRUE(deleted);
}

struct TitleCase {
  const char* title;
  unsigned size;
  int result;
  const char* buffer;  // what the buffer holds afterwards
};

TEST(DeviceHandles, GetTitleCopiesOnlyATitleShorterThanTheBuffer) {
  const TitleCase cases[] = {
      {"scan.tif", 9, 8, "scan.tif"},   // room for the zero
      {"scan.tif", 8, 0, "########"},   // exactly the title's length: no room for the zero
      {"scan.tif", 1, 0, "########"},
      {"scan.tif", 0, 0, "########"},
      {"", 1, 0, ""},                   // an empty title fits a buffer of one
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(std::string("title '") + c.title + "' size " + std::to_string(c.size));
    CFInputDevice input(new TitledInput(nullptr, c.title), true);
    CFOutputDevice output(new NamedOutput(nullptr, c.title));
    for (int which = 0; which < 2; ++which) {
      char buffer[16];
      std::memset(buffer, '#', sizeof buffer);
      buffer[8] = 0;
      const int n = which == 0 ? input.GetTitle(buffer, c.size) : output.GetTitle(buffer, c.size);
      EXPECT_EQ(n, c.result) << (which == 0 ? "input" : "output");
      EXPECT_STREQ(buffer, c.buffer) << (which == 0 ? "input" : "output");
    }
  }
}

TEST(OutputDeviceHandle, CloseRunsTheFinishedCallbackOnlyWhenTheDeviceIsReadyForDestruction) {
  for (int ready : {0, 1}) {
    SCOPED_TRACE(ready ? "ready" : "not ready");
    auto* device = new NamedOutput();
    CFOutputDevice handle(device);
    int calls = 0;
    handle.SetOnFinishedCallback(&calls, [](void* data) { ++*static_cast<int*>(data); });
    ASSERT_EQ(handle.Open(300, 2), 1);
    device->SetReadyForDestruction(ready);
    EXPECT_EQ(handle.Close(), 1);
    EXPECT_EQ(calls, ready);
  }
}

// A device that says it prints by SCSI but is no standard output device:
// the quality calls must reach its own operations.
class ScsiClaimingOutput : public NamedOutput {
 public:
  int quality = 0;
  bool GetPrintBySCSI() override { return true; }
  int SetQuality(int q) override { return quality = q, 1; }
  int GetQuality() override { return quality; }
};

TEST(OutputDeviceHandle, QualityOfAScsiDeviceOfAnotherClassGoesToTheDevicesOwnOperations) {
  auto* device = new ScsiClaimingOutput();
  CFOutputDevice handle(device);
  EXPECT_EQ(handle.SetQuality(3), 1);
  EXPECT_EQ(device->quality, 3);
  EXPECT_EQ(handle.GetQuality(), 3);
}

TEST(OutputDeviceHandle, OpenWithAnInputHandleTakesTheInputsDataType) {
  CFInputDevice input(new MemoryInputDevice(CI_DT_GREY, 4, 1), true);
  CFOutputDevice output(new NamedOutput());
  ASSERT_EQ(input.Open(0), 1);
  ASSERT_EQ(output.Open(&input, 200), 1);
  EXPECT_EQ(output.GetDataType(), CI_DT_GREY);
  EXPECT_EQ(output.GetResolution(), 200);
}

TEST(InputDeviceHandle, ForwardsReadAndSeek) {
  CFInputDevice input(new MemoryInputDevice(CI_DT_GREY, 4, 3), true);
  ASSERT_EQ(input.Open(0), 1);
  EXPECT_EQ(input.GetWidth(), 4);
  EXPECT_EQ(input.GetHeight(), 3);
  EXPECT_EQ(input.Seek(2, 0), 1);
  unsigned char buffer[16];
  CIImageData line;
  ASSERT_EQ(input.Read(buffer, sizeof buffer, &line), 1);
  EXPECT_EQ(buffer[0], 3);  // line i is filled with i + 1
  EXPECT_EQ(input.Read(buffer, sizeof buffer, &line), 0);
  EXPECT_EQ(input.GetLastError(), CI_ERR_END_OF_DATA);
  EXPECT_EQ(input.Seek(-9, 1), 0);
  EXPECT_EQ(input.GetLastError(), CI_ERR_SEEK);
}

// Writes `lines` grey lines of `width` through `pipe` and takes back what
// comes out: the widths of the lines.
std::vector<int> Through(CFReadWritePipe& pipe, int width, int lines) {
  std::vector<int> widths;
  EXPECT_EQ(pipe.Open(width), 1);
  for (int i = 0; i < lines; ++i) {
    Bytes grey(static_cast<std::size_t>(width), static_cast<uint8_t>(i));
    CIImageData line = LineOver(grey, CI_DT_GREY, width);
    EXPECT_EQ(pipe.Write(&line), 1) << "line " << i;
  }
  EXPECT_EQ(pipe.Flush(), 1);
  unsigned char* buffer = nullptr;
  CIImageData* out = nullptr;
  while (pipe.LinesReady() > 0 && pipe.Read(&buffer, &out) == 1) {
    widths.push_back(out->GetWidth());
    delete[] buffer;
    delete out;
  }
  return widths;
}

TEST(PipeHandles, DeletingAScaleFilterHandleLeavesTheFilterWorkingInItsPipe) {
  std::unique_ptr<CFReadWritePipe> pipe(rastra::CreateReadWritePipe(nullptr));
  CFScaleFilter* scale = nullptr;
  ASSERT_EQ(pipe->AddScaleFilter(100.0, 100.0, nullptr, &scale), 1);
  ASSERT_NE(scale, nullptr);
  scale->SetScale(50.0, 50.0);  // the handle reaches the filter in the pipe
  delete scale;
  EXPECT_EQ(Through(*pipe, 16, 4), (std::vector<int>{8, 8}));
}

TEST(PipeHandles, AFilterAddedWithoutAHandleArgumentIsAddedAndNoHandleMade) {
  std::unique_ptr<CFReadWritePipe> pipe(rastra::CreateReadWritePipe(nullptr));
  ASSERT_EQ(pipe->AddScaleFilter(50.0, 50.0, nullptr, nullptr), 1);
  EXPECT_EQ(Through(*pipe, 16, 4), (std::vector<int>{8, 8}));
}

TEST(PipeHandles, HandedOutFilterHandlesReachTheirFilters) {
  std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(nullptr, nullptr));
  EXPECT_EQ(pipe, nullptr);  // no output device: no pipe

  CFOutputDevice output(new NamedOutput());
  pipe.reset(rastra::CreateWritePipe(&output, nullptr));
  ASSERT_NE(pipe, nullptr);
  CFSpeckleFilter* speckle = nullptr;
  CFAlignmentFilter* alignment = nullptr;
  ASSERT_EQ(pipe->AddSpeckleFilter(&speckle), 1);
  ASSERT_EQ(pipe->AddAlignmentFilter(0, 40, 30, nullptr, &alignment), 1);
  ASSERT_NE(speckle, nullptr);
  ASSERT_NE(alignment, nullptr);
  speckle->SetSpeckleSize(7);
  EXPECT_EQ(speckle->GetSpeckleSize(), 7);
  EXPECT_EQ(alignment->GetAlignedWidth(), 40);
  EXPECT_EQ(alignment->GetAlignedHeight(), 30);
  delete speckle;
  delete alignment;
}

TEST(PipeHandles, EveryFilterOfTheFamilyIsAddedAndOwnedByThePipe) {
  // Under the address sanitizer a filter left behind or deleted twice
  // fails the run: the pipe's handle deletes every filter it was given.
  unsigned char table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(255 - i);
  unsigned char layers[2] = {64, 192};
  std::unique_ptr<CFReadWritePipe> pipe(rastra::CreateReadWritePipe(nullptr));
  const int results[] = {
      pipe->AddMirrorFilter(nullptr),
      pipe->AddRotateFilter(0, 0, nullptr),
      pipe->AddSpyFilter(nullptr, [](void*, CIImageData*, int) {}, nullptr),
      pipe->AddFitFilter(8, 8, nullptr),
      pipe->AddFitFilter(8, 8, static_cast<unsigned char>(128), nullptr),
      pipe->AddFitFilter(8, 8, 1, 2, 3, nullptr),
      pipe->AddLayerFilter(layers, 2, nullptr),
      pipe->AddInvertFilter(nullptr),
      pipe->AddTurboResolutionFilter(nullptr),
      pipe->AddDitherFilter(nullptr),
      pipe->AddAdaptiveDitherFilter(1, 0, 0, 0, 0, 0, nullptr),
      pipe->AddGammaFilter(table, table, table, nullptr),
      pipe->AddSharpnessFilter(3, 1, nullptr),
      pipe->AddBorderFilter(1, 1, 1, 1, nullptr),
      pipe->AddBorderFilter(1, 1, 1, 1, 9, 9, 9, nullptr),
      pipe->AddCropFilter(0, 0, 8, 8, nullptr),
      pipe->AddBlurFilter(1, nullptr),
  };
  for (int r : results) EXPECT_EQ(r, 1);
}

TEST(Facade, ANonOwningInputHandleMadeOnlyForTheReadPipeMayGoAtOnce) {
  MemoryInputDevice device(CI_DT_GREY, 4, 3);
  auto* handle = new CFInputDevice(&device, false);
  std::unique_ptr<CFReadPipe> pipe(rastra::CreateReadPipe(handle, nullptr));
  delete handle;  // the pipe keeps the device, not the handle
  ASSERT_NE(pipe, nullptr);
  ASSERT_EQ(device.Open(0), 1);
  ASSERT_EQ(pipe->Open(), 1);
  int lines = 0;
  unsigned char* buffer = nullptr;
  CIImageData* line = nullptr;
  while (pipe->Read(&buffer, &line) == 1) {
    EXPECT_EQ(buffer[0], lines + 1);
    ++lines;
    delete[] buffer;
    delete line;
  }
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(pipe->Close(), 1);
}

TEST(Facade, ErrorDescriptionIsTheErrorStatusText) {
  char buffer[256];
  const int n = rastra::GetErrorDescription(buffer, 256, CI_ERR_DEST_EXISTS);
  EXPECT_STREQ(buffer, "送り先は、すでに存在しています。");  // string 203
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
  char small[4] = "ab";
  EXPECT_EQ(rastra::GetErrorDescription(small, sizeof small, CI_ERR_DEST_EXISTS), 0);
  EXPECT_STREQ(small, "ab");
}

TEST(Facade, AnOutputFileLikeAnInputThatIsNoFileIsRefused) {
  // A device that is not the standard file input has no format to write
  // again; reading its data as one would misread it.
  CFInputDevice memory(new MemoryInputDevice(CI_DT_GREY, 4, 1), true);
  ASSERT_EQ(memory.Open(0), 1);
  EXPECT_EQ(rastra::CreateOutputFile(&memory, 0), nullptr);
  EXPECT_EQ(rastra::CreateOutputFile(static_cast<CFInputDevice*>(nullptr), 0), nullptr);
}

TEST(Facade, HistogramDetectorCountsThroughItsHandleIn64Bits) {
  std::unique_ptr<CFHistogramDetector> detector(rastra::CreateHistogramDetector(0, nullptr));
  Bytes grey = {0, 0, 7, 255};
  CIImageData line = LineOver(grey, CI_DT_GREY, 4);
  ASSERT_EQ(detector->Put(&line), 1);
  std::vector<int64_t> counts(256, -1);
  ASSERT_NE(detector->GetGray(counts.data()), 0);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[7], 1);
  EXPECT_EQ(counts[255], 1);
  EXPECT_EQ(counts[1], 0);
}

}  // namespace
