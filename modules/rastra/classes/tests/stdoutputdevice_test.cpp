// The standard output device over the conversion core: what reaches the
// core's writer (read back from the debug dump, which keeps each line as
// the writer got it, and from TIFF files), the printing area's margins, the
// line count, the control channels, quality and the print-to-file name.
#include "rastra_stdoutputdevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "output_test_support.h"
#include "pf/debug_output.h"
#include "rastra_globalstorage.h"
#include "rastra_stdinputdevice.h"
#include "rastra_papersize.h"
#include "rastra_printingarea.h"

namespace {

using output_test::Bytes;
using output_test::HeaderWord;
using output_test::Lines;
using output_test::ReadDump;
using output_test::RecordingChannel;
using output_test::ScriptedUi;

std::string TempPath(const std::string& name) { return output_test::TempFolder() + "/" + name; }

CXValue Inches(double inches) { return CXValue(inches, CXValue::Inch, 0); }

// An area on a custom sheet: paper width and height, margins in inches.
CIPrintingArea Area(double paperWidth, double paperHeight, double top, double bottom, double left, double right,
                    int resolution) {
  // The resolution belongs to the area and turns its inches into pixels; it may differ from the
  // resolution the device is opened with.
  const CXSimplePaperSize paper("T", paperWidth, paperHeight, CXValue::Inch, 0);
  return CIPrintingArea(false, Inches(top), Inches(bottom), Inches(left), Inches(right), paper, resolution);
}

// A grey line whose pixel i holds first + i.
Bytes GreyLine(int width, int first) {
  Bytes bytes(static_cast<size_t>(width));
  // The values wrap at 256, so a line shows its start without doubt as long as first stays below
  // that.
  for (int i = 0; i < width; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
  return bytes;
}

int WriteGrey(CIStdOutputDevice& device, Bytes& bytes) {
  // The line refers to the caller's bytes and copies nothing here, so they have to live until
  // Write returns.
  CIImageData line(bytes.data(), static_cast<int>(bytes.size()), 1, CI_DT_GREY);
  return device.Write(&line);
}

// The shell's own lookup answers by its exit status; its output is thrown away.
bool HasTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// --- construction --------------------------------------------------------

TEST(StdOutputDevice, WarnsOfAnExistingFileOnlyForTheFileSink) {
  const std::string existing = TempPath("exists.bxd");
  std::FILE* f = std::fopen(existing.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  // The file is left empty, since its existence is all that matters.
  std::fclose(f);
  struct Case {
    std::string path;
    int sink;
    int warned;
  } cases[] = {
      {existing, CI_SINK_FILE, 1},
      {existing, CI_SINK_SCSI, 0},
      {TempPath("missing.bxd"), CI_SINK_FILE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " sink " + std::to_string(c.sink));
    CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, c.path.c_str(), c.sink);
    // The question is answered without opening the device, and a warning is no error: the last
    // error stays clear in all three cases.
    EXPECT_EQ(c.warned, device.CheckForWarning(CI_ERR_DEST_EXISTS));
    EXPECT_EQ(CI_ERR_NONE, device.GetLastError());
  }
}

// --- what reaches the writer ------------------------------------------------

class StdOutputWrite : public ::testing::Test {
 protected:
  std::string path_ = TempPath("out.bxd");
  // Removes the dump, so that no test reads the lines of the one before.
  void TearDown() override { unlink(path_.c_str()); }
};

TEST_F(StdOutputWrite, TopMarginLinesAreDroppedAndTheCoreExpectsTheRest) {
  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, path_.c_str(), CI_SINK_FILE);
  device.SetPrintingArea(Area(1.0, 5.0, 0.1, 0, 0, 0, 100));  // top margin 10 lines
  device.SetFlags(CI_FLAG_COMPENSATE_MARGINS);
  ASSERT_EQ(1, device.Open(CString(), 100, 0));
  // Tells the device the height of the image, from which it derives the line count. The four
  // results are not wanted here, and null is accepted for them.
  device.GetScaling(100, 30, nullptr, nullptr, nullptr, nullptr);
  // The line count still covers the margin: the caller writes 30 lines, while the core is told 20.
  ASSERT_EQ(30, device.GetLineCount());
  for (int i = 0; i < 30; ++i) {
    Bytes bytes = GreyLine(100, i);
    ASSERT_EQ(1, WriteGrey(device, bytes)) << "line " << i;
  }
  ASSERT_EQ(1, device.Close());
  const auto records = ReadDump(path_);
  // 0.1 inch at 100 dpi is 10 lines, and 30 - 10 = 20 must stand in the header, for the writer
  // would otherwise wait for lines that never come.
  EXPECT_EQ(20, HeaderWord(records, 'H'));
  const auto lines = Lines(records);
  ASSERT_EQ(20u, lines.size());
  // Image line i starts with the value i, so the first line in the dump must start with 10. This
  // tells dropping at the top from dropping at the bottom.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(GreyLine(100, static_cast<int>(i) + 10), lines[i].data) << i;
}

TEST_F(StdOutputWrite, FourBytePixelsGoAsThreeInTheOrderOfTheType) {
  // Red 1, green 2, blue 3 in every pixel; the dump keeps colour as red,
  // green, blue whatever order the descriptor states, so the colours come
  // back only when bytes and descriptor agree.
  const Bytes red1green2blue3 = {1, 2, 3};
  struct Case {
    int dataType;
  } cases[] = {{CI_DT_RGB}, {CI_DT_BGR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataType);
    // Pixels R, G, B, X: the lowest address holds R for type 16, B for 32.
    Bytes quads(400);
    for (int i = 0; i < 100; ++i) {
      const bool rgb = c.dataType == CI_DT_RGB;
      quads[4 * i] = rgb ? 1 : 3;
      quads[4 * i + 1] = 2;
      quads[4 * i + 2] = rgb ? 3 : 1;
      // The unused fourth byte gets a value that no colour has, so it would be seen in the dump if
      // it were passed on.
      quads[4 * i + 3] = 0xEE;
    }
    {
      CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, c.dataType, path_.c_str(), CI_SINK_FILE);
      ASSERT_EQ(1, device.Open(CString(), 300, 0));
      // The distance of 4 is the step from pixel to pixel and tells the device to leave out the
      // last byte of each.
      CIImageData line(quads.data(), 100, 4, c.dataType);
      line.SetBuffer(quads.data(), 100);
      ASSERT_EQ(1, device.Write(&line));
      ASSERT_EQ(1, device.Close());
    }
    // The dump is read after the device has closed it, when the lines are complete.
    const auto lines = Lines(ReadDump(path_));
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(300u, lines[0].data.size());
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(red1green2blue3, Bytes(lines[0].data.begin() + 3 * i, lines[0].data.begin() + 3 * i + 3)) << i;
  }
}

TEST_F(StdOutputWrite, RunLengthLineGoesWithoutItsEndByte) {
  Bytes runs = {0x85, 0x03, 0x82, 0x01, 0x00};  // 5 white, 3 black, 2 white, 1 black
  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_RUNLENGTH, path_.c_str(), CI_SINK_FILE);
  ASSERT_EQ(1, device.Open(CString(), 300, 0));
  // The width is in pixels, not bytes: 5 + 3 + 2 + 1 = 11.
  CIImageData line(runs.data(), 11, 1, CI_DT_RUNLENGTH);
  ASSERT_EQ(1, device.Write(&line));
  ASSERT_EQ(1, device.Close());
  const auto records = ReadDump(path_);
  EXPECT_EQ(11, HeaderWord(records, 'W'));
  const auto lines = Lines(records);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ('R', lines[0].tag);
  // The core gets the length of the runs separately, so the closing zero must not be counted as
  // data.
  EXPECT_EQ(Bytes(runs.begin(), runs.begin() + 4), lines[0].data);
}

// The horizontal crop keeps PixelsLeft() - cut pixels from where the
// iterator stands after `offset` steps: pixel offset - 1.
TEST_F(StdOutputWrite, MarginsCropFromThePixelBeforeTheOffset) {
  // In the first case the paper is 95 pixels wide, the left margin 10 and the right one 5, which
  // leaves a size of 80. Pixels 9 to 93 are written, 85 in all, the size and the trail together.
  // At 200 dpi the offset of 20 is brought back to 10 for the image at 100 dpi, with the same
  // result.
  struct Case {
    const char* what;
    CIPrintingArea area;
    int imageResolution;
    int width;
    int first, last;  // pixels written
  } cases[] = {
      {"offset 10, size 80, trail 5", Area(0.95, 1, 0, 0, 0.10, 0.05, 100), 100, 100, 9, 93},
      {"no offset, no cut", Area(1.00, 1, 0, 0, 0, 0, 100), 100, 100, 0, 99},
      {"area at 200 dpi, image at 100", Area(0.95, 1, 0, 0, 0.10, 0.05, 200), 100, 100, 9, 93},
      // A profile may store resolution 0: the lengths are taken at the
      // image's resolution (offset 20 at 100 dpi), not scaled by x / 0.
      {"area resolution 0", Area(1.2, 1, 0, 0, 0.2, 0, 0), 100, 120, 19, 118},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, path_.c_str(), CI_SINK_FILE);
      device.SetPrintingArea(c.area);
      device.SetFlags(CI_FLAG_COMPENSATE_MARGINS);
      ASSERT_EQ(1, device.Open(CString(), c.imageResolution, 0));
      Bytes bytes = GreyLine(c.width, 0);
      ASSERT_EQ(1, WriteGrey(device, bytes));
      ASSERT_EQ(1, device.Close());
    }
    const auto lines = Lines(ReadDump(path_));
    ASSERT_EQ(1u, lines.size());
    // Pixel i holds i, so the expected line is one that starts with `first`: 93 - 9 + 1 = 85
    // pixels from 9 on.
    EXPECT_EQ(GreyLine(c.last - c.first + 1, c.first), lines[0].data);
  }
}

TEST_F(StdOutputWrite, DeletingAnOpenedDeviceClosesIt) {
  {
    CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, path_.c_str(), CI_SINK_FILE);
    ASSERT_EQ(1, device.Open(CString(), 300, 0));
    Bytes bytes = GreyLine(16, 0);
    ASSERT_EQ(1, WriteGrey(device, bytes));
  }
  // The line is in the dump although Close was not called, so the destructor has finished the
  // file.
  EXPECT_EQ(1u, Lines(ReadDump(path_)).size());
  // The writing channel is free again.
  CIStdOutputDevice again(CI_TYPE_BXL_DEBUG, CI_DT_GREY, path_.c_str(), CI_SINK_FILE);
  EXPECT_EQ(1, again.Open(CString(), 300, 0));
  EXPECT_EQ(1, again.Close());
}

TEST_F(StdOutputWrite, OpenFailureIsError5WithTheDebugLines) {
  const std::string bad = TempPath("no-such-folder/out.bxd");
  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, bad.c_str(), CI_SINK_FILE);
  // The capture has to exist before Open, which writes the text it collects.
  PfDebugOutputCapture capture;
  EXPECT_EQ(0, device.Open(CString(), 300, 0));
  EXPECT_EQ(CI_ERR_OPEN_WRITE, device.GetLastError());
  // Only the beginning is compared, because the error text after it comes from the core.
  EXPECT_NE(std::string::npos, capture.Text().find("Failed opening Standard Output Device " + bad + "\nCI Error Text: "))
      << capture.Text();
}

// --- the line count ---------------------------------------------------------

TEST(StdOutputDevice, LineCountIsHeightTimesTheVerticalScaleIn64Bits) {
  // The scale is the percentage taken at equal resolutions: 500 lines at 200 percent are 1000. In
  // the third case the factor is 1000, and 10000000 lines become 10000000000, more than an int
  // holds, so the count stops at INT_MAX. Without a resolution the count is 0 and no division
  // takes place.
  struct Case {
    const char* what;
    int resolution;  // of the area: both output resolutions
    int percent;
    int height;
    int lines;
  } cases[] = {
      {"scale 2/1", 300, 200, 500, 1000},
      {"height x numerator beyond 32 bits", 300, 100, 100000, 100000},
      {"beyond the int range: clamped", 300, 100000, 10000000, INT_MAX},
      {"no output resolution: 0", 0, 100, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, "", CI_SINK_FILE);
    device.SetPrintingArea(Area(1, 1, 0, 0, 0, 0, c.resolution));
    device.SetManualScalingPct(c.percent);
    int hDen = 0, hNum = 0, vDen = 0, vNum = 0;
    // The results come with the denominator before the numerator. The device is not opened:
    // GetScaling alone sets the line count.
    device.GetScaling(100, c.height, &hDen, &hNum, &vDen, &vNum);
    EXPECT_EQ(c.lines, device.GetLineCount()) << vNum << "/" << vDen;
  }
}

// --- control channels, quality, copies, sets ---------------------------------

TEST(StdOutputDevice, ControlChannelsFrameOutputsAndSets) {
  const std::string path = TempPath("framed.bxd");
  struct Case {
    const char* what;
    // The first channel frames each output and the second the whole set. The second opens before
    // the first when the output begins a set, and closes after it when the output ends one.
    // Without encapsulation the first channel stays silent.
    int first, last;  // in set
    int encapsulation;
    std::vector<std::string> log;
  } cases[] = {
      {"a single output", 0, 0, 1, {"first.Open(" + path + ",0)", "first.Close"}},
      {"first of a set", 1, 0, 1, {"second.Open(" + path + ",0)", "first.Open(" + path + ",0)", "first.Close"}},
      {"last of a set, no encapsulation", 0, 1, 0, {"second.SetFileMode(0)", "second.Close"}},
      {"whole set in one output", 1, 1, 1,
       {"second.Open(" + path + ",0)", "first.Open(" + path + ",0)", "first.Close", "second.SetFileMode(0)",
        "second.Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the block, because the channels still write to it while the device is being
    // destroyed.
    std::vector<std::string> log;
    {
      CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, path.c_str(), CI_SINK_FILE);
      // The device takes ownership of both channels and deletes them, the first before the second,
      // as the log shows after the block.
      device.SetControlChannels(new RecordingChannel("first", &log, c.encapsulation),
                                new RecordingChannel("second", &log));
      device.TreatAsFirstInSet(c.first);
      device.TreatAsLastInSet(c.last);
      ASSERT_EQ(1, device.Open(CString(), 300, 0));
      Bytes bytes = GreyLine(8, 0);
      ASSERT_EQ(1, WriteGrey(device, bytes));
      ASSERT_EQ(1, device.Close());
      // Compared while the device is alive, so that the deletions are not yet in the log.
      EXPECT_EQ(c.log, log);
    }
    EXPECT_EQ("first.deleted", log[log.size() - 2]);
    EXPECT_EQ("second.deleted", log.back());
  }
  unlink(path.c_str());
}

TEST(StdOutputDevice, QualityCopiesAndSetsGoToTheirChannels) {
  std::vector<std::string> log;
  // Without control channels there is nobody to pass the values to, so the setters and the queries
  // answer 0.
  CIStdOutputDevice bare(CI_TYPE_BXL_DEBUG, CI_DT_GREY, "", CI_SINK_FILE);
  EXPECT_EQ(0, bare.SetQuality(3));
  EXPECT_EQ(0, bare.SetCopies(2));
  EXPECT_EQ(0, bare.SetSets(2));
  EXPECT_EQ(0, bare.CanUseCopies());
  EXPECT_EQ(0, bare.CanUseSets());

  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, "", CI_SINK_FILE);
  // The channels belong to the device once they are set. The pointers kept here are valid because
  // the device lives to the end of the test.
  auto* first = new RecordingChannel("first", nullptr);
  auto* second = new RecordingChannel("second", nullptr);
  device.SetControlChannels(first, second);
  // Several qualities share a value: 2 and 5 both give 4, and 0, 1 and 6 give 0. SetQuality still
  // reports success for all seven, and both channels get the same value.
  const int languageValue[] = {0, 0, 4, 1, 2, 4, 0};  // quality 0 to 6
  for (int q = 0; q <= 6; ++q) {
    EXPECT_EQ(1, device.SetQuality(q));
    EXPECT_EQ(languageValue[q], first->quality) << q;
    EXPECT_EQ(languageValue[q], second->quality) << q;
  }
  EXPECT_EQ(1, device.SetCopies(3));
  EXPECT_EQ(1, device.SetSets(4));
  EXPECT_EQ(3, first->copies);
  // Copies go to the first channel alone and sets to the second alone; -1 is what a channel holds
  // while it has not been told anything.
  EXPECT_EQ(-1, second->copies);
  EXPECT_EQ(4, second->sets);
  EXPECT_EQ(-1, first->sets);
}

int StoredPrintMode() {
  int mode = -100;
  rastra_GetGlobalStorage()->SetSection("XpressOptions");
  // The default is a mode that no case uses, so a missing key cannot pass for a stored one. The
  // section is selected just before, because it is a state of the shared storage.
  rastra_GetGlobalStorage()->ReadValue("PrintMode", -100, mode);
  return mode;
}

TEST(StdOutputDevice, XpressQualityIsThePrintModeOfTheStoredResolution) {
  struct Case {
    int resolution;
    int quality;
    // The way back is not the reverse of the way there: quality 1 at 360 dpi stores mode 8, which
    // reads back as 5. Qualities 0 and 6 are refused, the mode stays 5, and that reads back as 1.
    int result;
    int mode;  // stored afterwards (5 where it stays as it was)
    int readBack;
  } cases[] = {
      {360, 3, 1, 2, 3}, {360, 1, 1, 8, 5}, {360, 5, 1, 8, 5}, {720, 3, 1, 13, 3},
      {720, 4, 1, 12, 5}, {360, 0, 0, 5, 1}, {360, 6, 0, 5, 1},
  };
  CIStdOutputDevice device(CI_TYPE_XEROX_XPRESS, CI_DT_RGB, "", CI_SINK_SCSI);
  device.SetPrintBySCSI(true);
  EXPECT_EQ(1, device.ImageHeightMustBeSpecified());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.resolution) + " dpi, quality " + std::to_string(c.quality));
    rastra_GetGlobalStorage()->SetSection("XpressOptions");
    rastra_GetGlobalStorage()->WriteValue("Resolution", c.resolution);
    // Writes the same mode before each case, so that a refused quality is recognised by the 5 left
    // in place. The resolution above has to be stored first, as it selects the mode.
    rastra_GetGlobalStorage()->WriteValue("PrintMode", 5);
    EXPECT_EQ(c.result, device.SetQuality(c.quality));
    EXPECT_EQ(c.mode, StoredPrintMode());
    EXPECT_EQ(c.readBack, device.GetQuality());
  }
  // Another format printed by SCSI has no quality.
  CIStdOutputDevice other(CI_TYPE_TIFF, CI_DT_RGB, "", CI_SINK_SCSI);
  // The sink and the SCSI setting are those of the device above, so the format alone makes the
  // difference.
  other.SetPrintBySCSI(true);
  EXPECT_EQ(0, other.SetQuality(3));
  EXPECT_EQ(0, other.GetQuality());
}

TEST(StdOutputDevice, XpressQualityDialogGoesThroughTheDeviceInterface) {
  ScriptedUi ui;
  CIStdOutputDevice device(CI_TYPE_XEROX_XPRESS, CI_DT_RGB, "", CI_SINK_SCSI);
  device.SetPrintBySCSI(true);
  int quality = 1;
  // The dialog is not confirmed here, so the result is 0 and the caller's value must stay as it
  // was.
  EXPECT_EQ(0, device.InvokeQualityDialog(&quality, 1, 5, nullptr));
  EXPECT_EQ(1, quality);
  ui.dialogQuality = 3;
  EXPECT_EQ(1, device.InvokeQualityDialog(&quality, 1, 5, nullptr));
  EXPECT_EQ(3, quality);
  // Both calls reached the dialog, the cancelled one as well.
  EXPECT_EQ(2, ui.xpressDialogs);
}

// --- print to file --------------------------------------------------------

TEST(StdOutputDevice, PrintToFileWritesTheChosenFile) {
  ScriptedUi ui;
  ui.fileName = TempPath("chosen.bxd");
  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, "LPT1", CI_SINK_QUEUE);
  device.SetFlags(CI_FLAG_PRINT_TO_FILE);
  ASSERT_EQ(1, device.Open(CString(), 300, 0));
  // Open has replaced the queue by a file and the port by the chosen name, so sink and name differ
  // from those given at construction.
  EXPECT_EQ(CI_SINK_FILE, device.GetSink());
  EXPECT_EQ(ui.fileName, std::string(device.GetDeviceName()));
  Bytes bytes = GreyLine(8, 0);
  ASSERT_EQ(1, WriteGrey(device, bytes));
  ASSERT_EQ(1, device.Close());
  EXPECT_EQ(1u, Lines(ReadDump(ui.fileName)).size());
  unlink(ui.fileName.c_str());
}

TEST(StdOutputDevice, CancelledPrintToFileFailsWithoutAnErrorCode) {
  ScriptedUi ui;
  // No file name is set, so the dialog ends without a choice, and this code is what the debug line
  // prints in hexadecimal.
  ui.extendedError = 0x3002;
  CIStdOutputDevice device(CI_TYPE_BXL_DEBUG, CI_DT_GREY, "LPT1", CI_SINK_QUEUE);
  device.SetFlags(CI_FLAG_PRINT_TO_FILE);
  PfDebugOutputCapture capture;
  EXPECT_EQ(0, device.Open(CString(), 300, 0));
  // The result 0 together with a clear error is how a caller tells a cancelled dialog from an open
  // that failed.
  EXPECT_EQ(CI_ERR_NONE, device.GetLastError());
  EXPECT_EQ(0, device.IsOpened());
  EXPECT_EQ("CommDlgExtendedError(): 3002\n", capture.Text());
}

// --- TIFF files -------------------------------------------------------------

std::string TiffInfo(const std::string& path) {
  const std::string out = path + ".info";
  // The quotes keep a path with blanks in one piece, and the messages on the error output land in
  // the same text. "FAILED" contains none of the strings the test looks for, so a failing run
  // fails its checks.
  if (std::system(("tiffinfo '" + path + "' > '" + out + "' 2>&1").c_str()) != 0) return "FAILED";
  const Bytes text = output_test::ReadFile(out);
  unlink(out.c_str());
  return std::string(text.begin(), text.end());
}

TEST(StdOutputDevice, TiffPassesTiffinfoWithTheStoredCompressionOfItsKind) {
  // The test fails when the tool is absent and does not pass unnoticed.
  ASSERT_TRUE(HasTool("tiffinfo")) << "tiffinfo is not installed";
  const std::string path = TempPath("grey.tif");
  // A plain grey TIFF first, then the same file written again through an
  // output made from its input device, with "GraytoneCompression" LZW.
  struct Pass {
    bool fromInput;
    const char* compression;
  } passes[] = {{false, "None"}, {true, "LZW"}};
  rastra_GetGlobalStorage()->SetSection("TiffOptions");
  // Stored once before both passes, so the different compression comes from the way the device is
  // made and not from a changed setting.
  rastra_GetGlobalStorage()->WriteValue("GraytoneCompression", 4);
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.compression);
    std::unique_ptr<CIStdOutputDevice> device;
    if (p.fromInput) {
      CIStdInputDevice input(path.c_str());
      ASSERT_EQ(1, input.Open());
      // Type, name and data type are taken over at construction. The input is closed before the
      // output opens the same path, and it is destroyed before the first line is written, so the
      // output may not rely on it later.
      device = std::make_unique<CIStdOutputDevice>(&input, 0);
      input.Close();
      EXPECT_EQ(CI_TYPE_TIFF, device->GetTypeCode());
      EXPECT_EQ(1, device->CheckForWarning(CI_ERR_DEST_EXISTS));
      EXPECT_EQ(path, std::string(device->GetDeviceName()));
    } else {
      device = std::make_unique<CIStdOutputDevice>(CI_TYPE_TIFF, CI_DT_GREY, path.c_str(), CI_SINK_FILE);
    }
    ASSERT_EQ(1, device->Open(CString(), 200, 0));
    for (int y = 0; y < 32; ++y) {
      Bytes bytes = GreyLine(64, y * 4);
      ASSERT_EQ(1, WriteGrey(*device, bytes));
    }
    ASSERT_EQ(1, device->Close());
    const std::string info = TiffInfo(path);
    // The height was never announced through GetScaling, so the length of 32 comes from the number
    // of lines written.
    EXPECT_NE(std::string::npos, info.find("Image Width: 64 Image Length: 32")) << info;
    EXPECT_NE(std::string::npos, info.find(std::string("Compression Scheme: ") + p.compression)) << info;
  }
  // Every key read was written back.
  CString text;
  rastra_GetGlobalStorage()->SetSection("TiffOptions");
  // The default differs from the expected "0", so the result shows that the key is really stored.
  EXPECT_TRUE(rastra_GetGlobalStorage()->ReadValue("RGBCompression", CString("missing"), text));
  EXPECT_EQ(std::string("0"), std::string(text));
  unlink(path.c_str());
}

TEST(StdOutputDevice, WithoutAnInputThereIsNoOutput) {
  // The cast gives the null pointer its type, which selects the constructor taking an input
  // device. A constructor has no result, so the failure is kept as the last error, and Open then
  // refuses.
  CIStdOutputDevice device(static_cast<CIStdInputDevice*>(nullptr), 0);
  EXPECT_EQ(CI_ERR_DATA_TYPE, device.GetLastError());
  EXPECT_EQ(0, device.Open(CString(), 300, 0));
}

}  // namespace
