// The device bases: the input device's reading with its own buffer and the
// cancel check, the palette copy, the cancel window through the device
// interface (scripted, and the headless default), and the device options.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_device_ui.h"
#include "rastra_inputdevice.h"
#include "rastra_stddeviceoptions.h"

namespace {

using devtest::FakeDeviceUi;

// An input device of `lines` lines of `width` grey bytes; line i is filled
// with the byte i. It records what reached it.
class LineSource : public CIInputDevice {
 public:
  // The shape is set before CalcMaxBufferSize, as the maximum follows from it: a width of 10 grey
  // bytes gives 210. A cancelTemplate of 0 leaves the base's own choice of cancel window in place.
  explicit LineSource(int width = 10, int lines = 5, int cancelTemplate = 0) : m_lines(lines) {
    SetWidth(width);
    SetHeight(lines);
    SetDataType(CI_DT_GREY);
    CalcMaxBufferSize();
    if (cancelTemplate) SetCancelDialogResource(cancelTemplate);
  }

  // These count the calls that got through to the concrete device, so a call stopped in the base
  // class leaves them unchanged.
  int opens = 0, closes = 0, reads = 0, seeks = 0, paletteChanges = 0, cancels = 0;
  // The answer of DevHasOwnBuffer, public so that a test can switch it between two reads.
  int ownBuffer = 0;
  std::vector<unsigned char*> buffers;
  std::vector<unsigned> sizes;
  LONG seekLine = 0;
  // -1 means that no seek has arrived yet.
  int seekWhence = -1;

  using CIDevice::IsCanceled;
  using CIInputDevice::GetCalculatedMaxBufferSize;

 protected:
  int DevOpen(int) override {
    ++opens;
    m_next = 0;
    // A warning raised inside the open lets a test tell whether the base clears the warnings
    // before this call or after it.
    SetWarning(CI_ERR_DEST_EXISTS);
    return 1;
  }
  int DevClose() override {
    ++closes;
    return 1;
  }
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override {
    // Counted and recorded before the check for the end, so a read past the last line shows up
    // here as well.
    ++reads;
    buffers.push_back(buffer);
    sizes.push_back(size);
    if (m_next >= m_lines) return 0;
    if (buffer) std::memset(buffer, m_next, static_cast<std::size_t>(GetWidth()));
    if (line) *line = CIImageData(buffer, buffer, buffer, GetWidth(), 1, GetDataType());
    ++m_next;
    return 1;
  }
  // The request is recorded but m_next does not move, so a seek has no influence on the line read
  // next.
  int DevSeek(LONG line, int whence) override {
    ++seeks;
    seekLine = line;
    seekWhence = whence;
    return 1;
  }
  int DevHasOwnBuffer() override { return ownBuffer; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  CIDeviceOptions* DevGetDeviceOptions() override { return new CIDeviceOptions(GetDataType()); }
  void OnPaletteChange() override { ++paletteChanges; }
  void OnCancel() override { ++cancels; }

 private:
  int m_lines;
  // The line to be read next. It starts at 0, so reading also works without an open, and DevOpen
  // sets it back to 0.
  int m_next = 0;
};

// A device that sets nothing.
class BareInput : public CIInputDevice {
 protected:
  // None of these overrides calls a setter, so the test below sees the base class's own starting
  // values.
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  int DevRead(unsigned char*, unsigned, CIImageData*) override { return 0; }
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return 0; }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }
};

TEST(InputDevice, IsUnknownUntilTheConcreteDeviceSetsItsShape) {
  BareInput device;
  // -1 stands for a shape not yet known, while the resolution already has a usable 300.
  EXPECT_EQ(device.GetWidth(), -1);
  EXPECT_EQ(device.GetHeight(), -1);
  EXPECT_EQ(device.GetDataType(), -1);
  EXPECT_EQ(device.GetResolution(), 300);
  EXPECT_EQ(device.GetPalette(), nullptr);
  EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
  // A mask with every bit set asks for all flags at once.
  EXPECT_EQ(device.GetFlag(~0u), 0u);
  EXPECT_STREQ(device.GetTitle(), "Unknown Title");
}

TEST(InputDevice, ReadsWithoutABufferIntoItsOwnMadeOnceAtTheMaximumSize) {
  LineSource device(10, 3);
  // The 10 bytes of the line plus 200 bytes of reserve.
  ASSERT_EQ(device.GetCalculatedMaxBufferSize(), 10 + 200);
  ASSERT_EQ(device.Open(0), 1);
  CIImageData line;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(device.Read(nullptr, 0, &line), 1) << "line " << i;
    // Index 9 is the last byte of the line, so the fill must have covered the full width.
    EXPECT_EQ(line.GetBuffer()[9], i);
  }
  ASSERT_EQ(device.buffers.size(), 3u);
  ASSERT_NE(device.buffers[0], nullptr);
  // The same memory serves each read, so the bytes of a line last only until the next one is read
  // without a buffer.
  EXPECT_EQ(device.buffers[1], device.buffers[0]);
  EXPECT_EQ(device.buffers[2], device.buffers[0]);
  for (unsigned size : device.sizes) EXPECT_EQ(size, 210u);
}

TEST(InputDevice, PassesTheCallersBufferOrNoneToADeviceWithItsOwn) {
  LineSource device(4, 2);
  unsigned char mine[16];
  ASSERT_EQ(device.Read(mine, sizeof mine, nullptr), 1);
  // Switched between the reads: the first took the caller's buffer and its size, the second has to
  // pass the missing buffer on.
  device.ownBuffer = 1;
  CIImageData line;
  ASSERT_EQ(device.Read(nullptr, 0, &line), 1);
  ASSERT_EQ(device.buffers.size(), 2u);
  EXPECT_EQ(device.buffers[0], mine);
  EXPECT_EQ(device.sizes[0], sizeof mine);
  // The base must not put its own buffer in place of the null when the device says it has one.
  EXPECT_EQ(device.buffers[1], nullptr);
}

TEST(InputDevice, EveryOperationStartsWithoutWarningsAndKeepsTheLastError) {
  LineSource device;
  // Set before everything else, to see at the end that open, read, seek and close all leave the
  // last error alone.
  device.SetLastError(CI_ERR_READ);
  ASSERT_EQ(device.Open(0), 1);
  // The concrete device's own warning of this open stays.
  EXPECT_EQ(device.CheckForWarning(CI_ERR_DEST_EXISTS), 1);
  unsigned char buffer[256];
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  // The warning came from the open, and the read cleared it before reaching the device.
  EXPECT_EQ(device.CheckForWarning(CI_ERR_DEST_EXISTS), 0);
  device.SetWarning(CI_ERR_DATA_TYPE);
  ASSERT_EQ(device.Seek(-7, 2), 1);
  EXPECT_EQ(device.GetWarning(1), CI_ERR_NONE);
  // Line and whence arrive unchanged, a negative line included.
  EXPECT_EQ(device.seekLine, -7);
  EXPECT_EQ(device.seekWhence, 2);
  device.SetWarning(CI_ERR_DATA_TYPE);
  ASSERT_EQ(device.Close(), 1);
  EXPECT_EQ(device.GetWarning(1), CI_ERR_NONE);
  EXPECT_EQ(device.GetLastError(), CI_ERR_READ);
}

TEST(Device, KeepsItsOwnCopyOfThePaletteAndTellsOfEveryChange) {
  LineSource device;
  device.SetPalette(nullptr);
  // Setting no palette on a device that has none still counts as a change.
  EXPECT_EQ(device.paletteChanges, 1);
  EXPECT_EQ(device.GetPalette(), nullptr);

  CIPalette mine(0, 15);
  device.SetPalette(&mine);
  EXPECT_EQ(device.paletteChanges, 2);
  // Changing the caller's palette after the call must not reach the device: entry 3 of the grey
  // ramp keeps red 3 and does not become 200.
  mine.Insert(3, 200, 201, 202);
  ASSERT_NE(device.GetPalette(), nullptr);
  EXPECT_EQ(device.GetPalette()->GetSize(), 16);
  EXPECT_EQ(device.GetPalette()->GetColor(3).rgbtRed, 3);

  // Its own copy given back, and a palette by value.
  device.SetPalette(device.GetPalette());
  // The palette passed in was the device's own copy. Deleting the old copy before making the new
  // one would read freed memory here.
  EXPECT_EQ(device.GetPalette()->GetSize(), 16);
  device.SetPalette(CIPalette(0, 1));
  EXPECT_EQ(device.GetPalette()->GetSize(), 2);
  // Null, the caller's palette, the device's own and the one by value: four notices, so the call
  // by value reports once and not twice.
  EXPECT_EQ(device.paletteChanges, 4);
  device.SetPalette(nullptr);
  EXPECT_EQ(device.GetPalette(), nullptr);
}

TEST(Device, FlagsAreOredInAndClearedBitByBit) {
  LineSource device;
  device.SetFlags(CI_FLAG_COMPENSATE_MARGINS | CI_FLAG_PRINT_TO_FILE);
  device.SetFlags(CI_FLAG_AUTO_SCALE);
  device.ResetFlags(CI_FLAG_COMPENSATE_MARGINS);
  // Three flags went in over two calls and one was taken out, so the second SetFlags must have
  // added to the first and not replaced it.
  EXPECT_EQ(device.GetFlag(~0u), unsigned(CI_FLAG_AUTO_SCALE | CI_FLAG_PRINT_TO_FILE));
  EXPECT_EQ(device.GetFlag(CI_FLAG_COMPENSATE_MARGINS), 0u);
}

// ---- Cancelling.

TEST(DeviceCancel, ACancelledReadFailsWithError1WithoutReachingTheDevice) {
  FakeDeviceUi ui;
  LineSource device(8, 10);
  device.EnableCancel(1);
  ASSERT_EQ(device.Open(0), 1);
  unsigned char buffer[256];
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  device.Cancel();
  // The program itself cancels here, without a window, and the device is told through OnCancel.
  EXPECT_EQ(device.cancels, 1);
  EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_ABORTED);
  // Still 2: the base refused the third read before DevRead was called.
  EXPECT_EQ(device.reads, 2);
  // Asking does not use the state up; the device stays cancelled.
  EXPECT_EQ(device.CheckAbort(), 1);
}

TEST(DeviceCancel, TheCancelWindowsButtonStopsTheNextReadAndItsMessageIsTheLastDispatched) {
  FakeDeviceUi ui;
  LineSource device(8, 10, CI_CANCEL_READING);
  device.EnableCancel(1);
  // The window is made as soon as cancelling is enabled, without waiting for an open.
  ASSERT_EQ(ui.windows.size(), 1u);
  EXPECT_EQ(ui.windows[0].templateId, CI_CANCEL_READING);
  EXPECT_EQ(ui.windows[0].device, &device);
  unsigned char buffer[256];
  // Each read first handles the waiting messages. A paint alone does not stop it.
  ui.queue = {"paint"};
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  // The pump stops at the cancel: timer and cancel are dispatched, the paint behind them is taken
  // but dropped, and the last timer appears in neither list.
  ui.queue = {"timer", "cancel", "paint", "timer"};
  EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_ABORTED);
  EXPECT_EQ(device.reads, 1);
  EXPECT_EQ(ui.dispatched, (std::vector<std::string>{"paint", "timer", "cancel"}));
  EXPECT_EQ(ui.dropped, std::vector<std::string>{"paint"});
  // Every pump offers the messages to the device's cancel window.
  for (CICancelWindow w : ui.pumpWindows) EXPECT_EQ(w, ui.pumpWindows[0]);
  EXPECT_NE(ui.pumpWindows[0], nullptr);
}

TEST(DeviceCancel, WithoutCancellingEnabledACancelledDeviceGoesOnReading) {
  FakeDeviceUi ui;
  LineSource device(8, 10);
  ASSERT_EQ(device.Open(0), 1);
  device.Cancel();
  // Cancel was called, but the state counts only once cancelling is enabled.
  EXPECT_EQ(device.CheckAbort(), 0);
  unsigned char buffer[256];
  EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(device.GetLastError(), CI_ERR_NONE);
  // Neither cancelling nor message processing is on, so a read does not touch the device
  // interface.
  EXPECT_EQ(ui.pumps, 0);
  EXPECT_TRUE(ui.windows.empty());
}

TEST(DeviceCancel, MessagePumpingAloneDoesNotStopACancelledRead) {
  FakeDeviceUi ui;
  LineSource device(8, 10);
  device.EnableProcessMessages(1);
  unsigned char buffer[256];
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(ui.pumps, 1);
  // Messages are pumped, but no cancel window exists to offer them to.
  EXPECT_EQ(ui.pumpWindows[0], nullptr);
  device.Cancel();
  EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  // The second read pumped again and still went through, because the abort check hangs on
  // EnableCancel and not on the pumping.
  EXPECT_EQ(ui.pumps, 2);
}

TEST(DeviceCancel, TheWindowIsMadeOnceShownAtOpenAndNeverAgainOnceDestroyed) {
  FakeDeviceUi ui;
  {
    LineSource device;
    device.EnableCancel(1);
    // Enabling twice must not make a second window.
    device.EnableCancel(1);
    ASSERT_EQ(device.Open(0), 1);
    ASSERT_EQ(ui.windows.size(), 1u);
    // The template used when the device has not chosen one.
    EXPECT_EQ(ui.windows[0].templateId, CI_CANCEL_PRINTING);
    EXPECT_FALSE(ui.windows[0].closeWorker);
    device.EnableCancel(0);
    EXPECT_TRUE(ui.windows[0].destroyed);
    // Enabling again after the window was destroyed brings no new one: a device gets one window in
    // its lifetime.
    device.EnableCancel(1);
    ASSERT_EQ(device.Open(0), 1);
    EXPECT_EQ(ui.windows.size(), 1u);
  }
  {
    // Enabled before the open; destroyed with the device.
    LineSource device;
    ASSERT_EQ(device.Open(0), 1);
    // Still the window of the first device. Opening with cancelling off makes none; the enabling
    // that follows does.
    EXPECT_EQ(ui.windows.size(), 1u);
    device.EnableCancel(1);
    ASSERT_EQ(ui.windows.size(), 2u);
    EXPECT_FALSE(ui.windows[1].destroyed);
  }
  // The interface outlives both devices, so its record can be examined after the second one is
  // gone.
  EXPECT_TRUE(ui.windows[1].destroyed);
}

TEST(DeviceCancel, HeadlessNothingIsShownNorPumpedAndCancelStillStopsTheDevice) {
  // No FakeDeviceUi is created here, so the built-in default interface answers.
  LineSource device(8, 10);
  device.EnableCancel(1);
  device.EnableProcessMessages(1);
  ASSERT_EQ(device.Open(0), 1);
  unsigned char buffer[256];
  ASSERT_EQ(device.Read(buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(device.CheckAbort(), 0);
  // The cancelled state lives in the device, so it works with no window to press a button in.
  device.Cancel();
  EXPECT_EQ(device.CheckAbort(), 1);
  EXPECT_EQ(device.Read(buffer, sizeof buffer, nullptr), 0);
  EXPECT_EQ(device.GetLastError(), CI_ERR_ABORTED);
}

// ---- The device interface.

TEST(DeviceUi, HeadlessDialogsAnswerCancelAndInstallingGivesBackThePrevious) {
  CIDeviceUi* headless = CIGetDeviceUi();
  ASSERT_NE(headless, nullptr);
  int quality = 3;
  // 0 is the answer of a cancelled dialog, after which the quality must still be the 3 it came in
  // with.
  EXPECT_EQ(headless->RunQualityDialog(&quality, 1, 5, nullptr), 0);
  EXPECT_EQ(headless->RunXpressQualityDialog(&quality, 1, 5, nullptr), 0);
  EXPECT_EQ(quality, 3);
  CXString path("unchanged");
  DWORD extended = 77;
  EXPECT_EQ(headless->AskPrintToFileName(&path, &extended), 0);
  // Even when the question is refused the second output is set to 0, while the path is left as it
  // was.
  EXPECT_EQ(extended, 0u);
  EXPECT_STREQ(path, "unchanged");
  EXPECT_EQ(headless->CreateCancelWindow(nullptr, CI_CANCEL_SAVING), nullptr);
  EXPECT_EQ(headless->CreateCloseCancelWindow(nullptr, CI_CANCEL_PRINTING), nullptr);
  headless->ShowErrorMessage("nobody sees this");
  {
    FakeDeviceUi ui;
    EXPECT_EQ(CIGetDeviceUi(), &ui);
    {
      // Interfaces nest: each one puts the previous back when it is destroyed, so they have to go
      // in the reverse order of their creation.
      FakeDeviceUi inner;
      EXPECT_EQ(CIGetDeviceUi(), &inner);
    }
    EXPECT_EQ(CIGetDeviceUi(), &ui);
  }
  EXPECT_EQ(CIGetDeviceUi(), headless);
  // The headless interface is a fallback and was never installed, so the previous pointer handed
  // back is null.
  EXPECT_EQ(CISetDeviceUi(nullptr), nullptr);
}

// ---- Device options.

TEST(DeviceOptions, StdOptionsKeepTheirOwnCopiesOfBlockAndName) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_TIFF;
  // Each word has its own number, so word 3 must read 103 and word 21, the last, 121.
  for (int i = 0; i < 22; ++i) block.words[i] = 100 + i;
  char name[] = "/data/in.tif";
  CIDeviceOptions* options = new CIStdDeviceOptions(CI_DT_GREY, &block, CXString(name));
  // Block and name are both changed after the construction; options that kept only pointers would
  // show -1 and the altered path.
  block.words[3] = -1;
  name[1] = 'X';
  EXPECT_EQ(options->GetDataType(), CI_DT_GREY);
  auto* std = dynamic_cast<CIStdDeviceOptions*>(options);
  ASSERT_NE(std, nullptr);
  EXPECT_EQ(std->GetOptions()->type, CI_TYPE_TIFF);
  EXPECT_EQ(std->GetOptions()->words[3], 103);
  EXPECT_EQ(std->GetOptions()->words[21], 121);
  EXPECT_STREQ(std->GetDeviceName(), "/data/in.tif");
  delete options;  // through the base

  const CIStdDeviceOptions none(CI_DT_PACKED, nullptr, CXString());
  // Without a block the options hold a zeroed one, so GetOptions can be dereferenced in either
  // case.
  EXPECT_EQ(none.GetOptions()->type, 0);
  EXPECT_EQ(none.GetOptions()->words[0], 0);
  EXPECT_STREQ(none.GetDeviceName(), "");
}

}  // namespace
