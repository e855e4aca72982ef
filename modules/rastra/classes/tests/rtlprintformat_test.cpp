// The print format "RTL": its options in the profile's "RTL" subsection and
// the options dialog, the device's option words and quality table, and the
// inked area with the 100-metre line count on a roll without a length.
#include "rastra_rtlprintformat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pf/spooler.h"
#include "rasterprintformat_test_support.h"
#include "rastra_papersize.h"
#include "rastra_printingarea.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;
using print_format_test::AreaChannel;
using print_format_test::DialogUi;
using rastra_settings_test::MemoryStorage;

// Section of the printer profile. The RTL options live one level below it, so the tests append
// "\RTL" to store them and switch back before the format gets the storage.
const char* const kProfile = "PrintOptions\\PrinterProfiles\\STD01";

// Hands the base class the five RTL option words as they stand before the test, because the tests
// overwrite them, both with SetCoreWords and by plotting. The words live outside the device and
// can be read after it is gone.
class RtlPrint : public FormatFileTest {
 protected:
  RtlPrint() : FormatFileTest({{CI_TYPE_RTL, CoreWords(CI_TYPE_RTL, 5)}}) {}
};

CIPrintingArea AreaAt(int resolution) {
  const CXValue none(0.0, CXValue::Millimetre, 1);
  return CIPrintingArea(false, none, none, none, none, CXSimplePaperSize::FromId("A0"), resolution);
}

TEST_F(RtlPrint, FormatDeclaresAQueueOutputWithAnOptionsDialog) {
  CIRTLPrintFormat format;
  EXPECT_EQ("RTL", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(1, format.HasOptionsDialog());
  EXPECT_EQ(0, format.OptionsHasResolution());
  EXPECT_EQ(CI_TYPE_RTL, format.GetTypeCode());
  EXPECT_EQ(CI_SINK_QUEUE, format.GetSink());
  EXPECT_EQ(300, format.GetDefaultResolution());
}

TEST_F(RtlPrint, OptionsAreReadFromTheProfilesRtlSubsection) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    // A missing key falls back on its own: RenderType to -1, Compression and Quality to 0. Storing
    // only Compression 2 therefore gives {-1, 2, 0}.
    CIRTLOptions want;
  } cases[] = {
      {"no RTL keys", {}, {-1, 0, 0}},
      {"all three", {{"RenderType", "7"}, {"Compression", "8"}, {"Quality", "3"}}, {7, 8, 3}},
      {"compression only", {{"Compression", "2"}}, {-1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStorage store;
    store.SetSection(std::string(kProfile) + "\\RTL");
    for (const auto& [key, text] : c.stored) store.Put(key, text);
    // Keys of the profile's own section are not the format's.
    store.SetSection(kProfile);
    // A read that failed to enter the subsection would pick up 13 here, where the three cases want
    // -1, 7 and -1.
    store.Put("RenderType", "13");
    CIRTLPrintFormat format;
    format.ReadOptions(&store);
    // ReadOptions has to enter the subsection for its keys and must put the caller's section back,
    // or the caller's next access would hit the wrong one.
    EXPECT_EQ(kProfile, store.section());
    EXPECT_EQ(c.want.RenderType, format.GetOptions().RenderType);
    EXPECT_EQ(c.want.Compression, format.GetOptions().Compression);
    EXPECT_EQ(c.want.Quality, format.GetOptions().Quality);
    std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter"));
    auto* rtl = dynamic_cast<CIRTLOutputDevice*>(device.get());
    ASSERT_NE(nullptr, rtl);
    EXPECT_EQ(c.want.RenderType, rtl->GetOptions().RenderType);
    EXPECT_EQ(c.want.Compression, rtl->GetOptions().Compression);
    EXPECT_EQ(c.want.Quality, rtl->GetOptions().Quality);
    EXPECT_EQ(CI_SINK_QUEUE, rtl->GetSink());
    EXPECT_TRUE(rtl->DeviceCanScale());
  }
}

TEST_F(RtlPrint, OptionsDialogStoresItsValuesAlsoAfterCancel) {
  struct Case {
    const char* name;
    std::vector<int> answer;  // empty: Cancel
    CIRTLOptions want;
  } cases[] = {
      {"cancel keeps what was read", {}, {11, 3, 2}},
      {"OK takes the choice", {13, 8}, {13, 8, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStorage store;
    store.SetSection(std::string(kProfile) + "\\RTL");
    store.Put("RenderType", "11");
    store.Put("Compression", "3");
    store.Put("Quality", "2");
    store.SetSection(kProfile);
    DialogUi ui;
    ui.answer = c.answer;
    CIRTLPrintFormat format;
    format.InvokeOptionsDialog(&store);
    ASSERT_EQ(1u, ui.shown.size());
    EXPECT_EQ(CI_DLG_RTL_OPTIONS, ui.shown[0].templateId);
    // The dialog gets the render type first and the compression second, and the scripted answer
    // uses the same order. Quality is not offered, so it stays at the stored 2 in both cases.
    EXPECT_EQ((std::vector<int>{11, 3}), ui.shown[0].values);
    EXPECT_EQ(kProfile, store.section());
    EXPECT_EQ(c.want.RenderType, format.GetOptions().RenderType);
    EXPECT_EQ(c.want.Compression, format.GetOptions().Compression);
    EXPECT_EQ(c.want.Quality, format.GetOptions().Quality);
    // The same three writes are expected after Cancel: the values just read, 11, 3 and 2, go back
    // unchanged. The Put calls above are not logged, otherwise six entries would stand here.
    const std::vector<std::pair<std::string, std::string>> writes = {
        {std::string(kProfile) + "\\RTL", "RenderType"},
        {std::string(kProfile) + "\\RTL", "Compression"},
        {std::string(kProfile) + "\\RTL", "Quality"}};
    EXPECT_EQ(writes, store.writes());
    store.SetSection(std::string(kProfile) + "\\RTL");
    EXPECT_EQ(std::to_string(c.want.RenderType), store.Text("RenderType"));
    EXPECT_EQ(std::to_string(c.want.Compression), store.Text("Compression"));
    EXPECT_EQ("2", store.Text("Quality"));
  }
}

TEST_F(RtlPrint, QualityFollowsTheTable) {
  // Five qualities map onto four plot qualities: 1 and 2 both give 0, then 3, 4 and 5 give 1, 2
  // and 3. Reading back is therefore not exact: after SetQuality(2), GetQuality answers 1. The
  // refused values 0 and 6 return 0 and leave the starting plot quality 2, which reads as 4.
  struct Case {
    int set;
    int result;
    int plot;      // the plot quality afterwards
    int reported;  // GetQuality afterwards
  } cases[] = {{1, 1, 0, 1}, {2, 1, 0, 1}, {3, 1, 1, 3}, {4, 1, 2, 4}, {5, 1, 3, 5}, {0, 0, 2, 4}, {6, 0, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    CIRTLOutputDevice device(CI_DT_PACKED, "Plotter", CI_SINK_QUEUE, {-1, 0, 2});
    EXPECT_EQ(c.result, device.SetQuality(c.set));
    EXPECT_EQ(c.plot, device.GetOptions().Quality);
    EXPECT_EQ(c.reported, device.GetQuality());
  }
  // The constructor accepts a plot quality outside 0 to 3; GetQuality then answers 0, a value that
  // SetQuality itself refuses.
  for (int outside : {-1, 4, 100}) {
    CIRTLOutputDevice device(CI_DT_PACKED, "Plotter", CI_SINK_QUEUE, {-1, 0, outside});
    EXPECT_EQ(0, device.GetQuality()) << outside;
  }
}

TEST_F(RtlPrint, OptionWordsTakeTheAreasResolutionOnlyForRenderTypeMinusOne) {
  struct Case {
    CIRTLOptions options;
    int dataType;
    int bytesPerPixel;
    // With RenderType -1 the word takes 600 from the printing area; with 0 and 13 it takes the 300
    // given to Open. Since the two differ, a mix-up shows.
    int resolution;  // word 2
  } cases[] = {
      {{-1, 0, 0}, CI_DT_PACKED, 1, 600},
      {{0, 2, 1}, CI_DT_PACKED, 1, 300},
      {{13, 8, 3}, CI_DT_GREY, 1, 300},
      {{-1, 3, 2}, CI_DT_RGB, 3, 600},
  };
  const int width = 96;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.RenderType);
    // Known starting values: a word the device left alone would keep its number from 1 to 5 and
    // fail the comparison in at least one case.
    SetCoreWords(CI_TYPE_RTL, {1, 2, 3, 4, 5});
    const std::string path = TempPath("plot.rtl");
    {
      CIRTLOutputDevice device(c.dataType, CString(path.c_str()), CI_SINK_FILE, c.options);
      device.SetPrintingArea(AreaAt(600));
      ASSERT_EQ(1, device.Open(300, 2));
      std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 0xFF);
      CIImageData line(row.data(), width, c.bytesPerPixel, c.dataType);
      ASSERT_EQ(1, device.Write(&line)) << device.GetLastError();
      ASSERT_EQ(1, device.Write(&line)) << device.GetLastError();
      ASSERT_EQ(1, device.Close());
    }
    // Word 1 counts a byte per pixel for packed lines too: 96, not the 12 bytes that 96 packed
    // pixels fill. RGB gives 96 * 3 = 288.
    const int bytes = c.dataType == CI_DT_PACKED ? width : width * c.bytesPerPixel;
    EXPECT_EQ((std::vector<int32_t>{bytes, c.resolution, c.options.Compression, c.options.RenderType,
                                    c.options.Quality}),
              CoreWords(CI_TYPE_RTL, 5));
    unlink(path.c_str());
  }
}

TEST_F(RtlPrint, WithoutALineCountAnAreaChannelPlotsTheInkedAreaUpTo100Metres) {
  // Open with 0 lines switches the area on in each channel and sets the count to 100 metres:
  // 100000 mm / 25.4 * 300 = 1181102.4, cut to 1181102. Without an area the count stays 0 and no
  // channel is touched. A given count of 500 is kept and the area is left alone.
  struct Case {
    const char* name;
    int area;  // the first channel's language offers the area
    bool second;
    int lines;  // given to the open
    std::vector<std::string> log;
    int lineCount;
  } cases[] = {
      {"both channels", 1, true, 0, {"first.SetArea(1)", "second.SetArea(1)"}, 1181102},
      {"first only", 1, false, 0, {"first.SetArea(1)"}, 1181102},
      {"no area", 0, true, 0, {}, 0},
      {"a line count given", 1, true, 500, {}, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    const std::string path = TempPath("roll.rtl");
    CIRTLOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE, {});
    device.SetControlChannels(new AreaChannel(c.area, &log, "first"),
                              c.second ? new AreaChannel(c.area, &log, "second") : nullptr);
    ASSERT_EQ(1, device.Open(300, c.lines));
    EXPECT_EQ(c.log, log);
    EXPECT_EQ(c.lineCount, device.GetLineCount());
    ASSERT_EQ(1, device.Close());
    unlink(path.c_str());
  }
}

TEST_F(RtlPrint, ScalingWithoutALineCountGives100MetresWhenTheAreaCanBeUsed) {
  // GetScaling settles the count as Open does: height 0 gives 100 metres if the area can be used
  // and otherwise 0, and height 40 is kept. The one line given to Open must not show through as a
  // count of 1.
  struct Case {
    int area;
    int height;
    int resolution;
    int lineCount;
  } cases[] = {{1, 0, 300, 1181102}, {1, 0, 600, 2362204}, {0, 0, 300, 0}, {1, 40, 300, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    std::vector<std::string> log;
    const std::string path = TempPath("scale.rtl");
    CIRTLOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE, {});
    device.SetControlChannels(new AreaChannel(c.area, &log, "first"), nullptr);
    // The device takes its resolution from an open.
    ASSERT_EQ(1, device.Open(c.resolution, 1));
    ASSERT_EQ(1, device.Close());
    device.GetScaling(100, c.height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(c.lineCount, device.GetLineCount());
    unlink(path.c_str());
  }
  // The fraction is cut, not rounded: 600 dpi gives 2362204.7 and counts as 2362204. Resolution 0
  // gives 0 lines.
  EXPECT_EQ(1181102, CIRTLOutputDevice::HundredMetreLines(300));
  EXPECT_EQ(0, CIRTLOutputDevice::HundredMetreLines(0));
}

}  // namespace

namespace {

// A plot through the format's own device goes to the printer queue as one
// raw job that holds what the bare writer writes with the same words.
TEST_F(RtlPrint, AProfilePlotIsOneRawJobHoldingTheWritersBytes) {
  const std::string spool = TempPath("rtl_spool");
  // Jobs left by an earlier run would break the count of exactly one below.
  std::filesystem::remove_all(spool);
  std::filesystem::create_directories(spool);
  // Removes the variable again even when an ASSERT leaves the test early. Being declared first in
  // the block, it is destroyed last, after the device.
  struct Recording {
    explicit Recording(const std::string& folder) { setenv("PF_SPOOL_RECORD", folder.c_str(), 1); }
    ~Recording() { unsetenv("PF_SPOOL_RECORD"); }
  };
  std::vector<std::string> jobs;
  {
    Recording recording(spool);
    MemoryStorage store;
    store.SetSection(std::string(kProfile) + "\\RTL");
    store.Put("Compression", "2");
    store.SetSection(kProfile);
    CIRTLPrintFormat format;
    format.ReadOptions(&store);
    std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter"));
    auto& rtl = dynamic_cast<CIRTLOutputDevice&>(*device);
    rtl.SetPrintingArea(AreaAt(300));
    ASSERT_TRUE(WritePicture(rtl, TestPicture(), 300));
    device.reset();
    jobs = PfSpoolListJobs(spool);
  }
  ASSERT_EQ(1u, jobs.size());
  PfSpoolJob job;
  ASSERT_TRUE(PfSpoolReadJob(jobs[0], job));
  EXPECT_EQ("Plotter", job.printer);

  // The words the device is expected to have set: 96 bytes a line, the area's 300, Compression 2,
  // RenderType -1, Quality 0. The bare writer is given no options, so they must be in place before
  // it runs.
  SetCoreWords(CI_TYPE_RTL, {96, 300, 2, -1, 0});
  std::vector<int> rows;
  for (int y = 0; y < TestPicture().height; ++y) rows.push_back(y);
  const std::string barePath = TempPath("bare.rtl");
  const output_test::Bytes bare =
      print_format_test::BareWrite(CI_TYPE_RTL, TestPicture(), rows, TestPicture().height, 300, barePath);
  // Two empty outputs would compare equal and prove nothing.
  ASSERT_FALSE(bare.empty());
  EXPECT_EQ(bare, output_test::Bytes(job.data.begin(), job.data.end()));
  unlink(barePath.c_str());
  std::filesystem::remove_all(spool);
}

}  // namespace
