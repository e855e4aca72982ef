// The print format "CALS": the plot announces one line more and sends the
// first line twice, its option words, and its orientation kept in the
// profile's "CALS" subsection apart from the image format's.
#include "rastra_calsprintformat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "rasterprintformat_test_support.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;
using print_format_test::DialogUi;
using rastra_settings_test::MemoryStorage;

// Both the section the storage starts in and the prefix of the format's own section, which is this
// string with "\\CALS" appended.
const char* const kProfile = "PrintOptions\\PrinterProfiles\\STD07";

class CalsPrint : public FormatFileTest {
 protected:
  // The three words are, in order, the orientation, the line width in pixels and the resolution,
  // as the plot test reads them back.
  CalsPrint() : FormatFileTest({{CI_TYPE_CALS_PLOT, CoreWords(CI_TYPE_CALS_PLOT, 3)}}) {}
};

TEST_F(CalsPrint, FormatDeclaresAQueueOutputWithAnOptionsDialog) {
  CICalsPrintFormat format;
  EXPECT_EQ("CALS", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(1, format.HasOptionsDialog());
  EXPECT_EQ(0, format.OptionsHasResolution());
  EXPECT_EQ(CI_TYPE_CALS_PLOT, format.GetTypeCode());
  EXPECT_EQ(300, format.GetDefaultResolution());
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter"));
  auto* cals = dynamic_cast<CICALSOutputDevice*>(device.get());
  ASSERT_NE(nullptr, cals);
  EXPECT_EQ(CI_SINK_QUEUE, cals->GetSink());
  EXPECT_EQ(0, cals->GetOrientation());
  EXPECT_EQ(1, cals->ImageHeightMustBeSpecified());
  EXPECT_TRUE(cals->DeviceCanScale());
}

TEST_F(CalsPrint, APlotOf1000LinesAnnounces1001AndSendsTheFirstLineTwice) {
  Picture p = TestPicture(96, 1000);
  for (int x = 0; x < 16; ++x) p.pixels[static_cast<size_t>(x)] = 0;  // the first line differs from the second
  for (int orientation : {0, 2}) {
    SCOPED_TRACE(orientation);
    // Junk in all three words, so the check after the plot can only pass if the device itself set
    // each of them; for orientation 0 they become 0, 96, 300.
    SetCoreWords(CI_TYPE_CALS_PLOT, {3, 7, 99});
    const std::string path = TempPath("plot.cal");
    {
      // The inner scope destroys the device before the file is read back, so nothing of the plot
      // can still be pending in it.
      CICALSOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE, {orientation});
      ASSERT_TRUE(WritePicture(device, p));
      EXPECT_EQ(1001, device.GetLineCount());
    }
    EXPECT_EQ((std::vector<int32_t>{orientation, 96, 300}), CoreWords(CI_TYPE_CALS_PLOT, 3));
    const output_test::Bytes got = output_test::ReadFile(path);
    const std::string text(got.begin(), got.end());
    EXPECT_NE(std::string::npos, text.find("rpelcnt: 000096,001001")) << text.substr(0, 1408);
    EXPECT_NE(std::string::npos, text.find(orientation == 0 ? "rorient: 000,270" : "rorient: 180,270"));
    // The bare writer given the first line twice and told of 1001 lines.
    std::vector<int> rows = {0};
    // With the leading 0 this gives rows 0, 0, 1, 2 up to 999: 1001 entries, matching the
    // announced count.
    for (int y = 0; y < p.height; ++y) rows.push_back(y);
    const std::string barePath = TempPath("bare.cal");
    // Compares the whole file, header and image data, so a wrong count and a wrong repeated row
    // both show up here.
    EXPECT_EQ(print_format_test::BareWrite(CI_TYPE_CALS_PLOT, p, rows, 1001, 300, barePath), got);
    unlink(path.c_str());
    unlink(barePath.c_str());
  }
}

TEST_F(CalsPrint, ScalingCountsOneLineMore) {
  const std::string path = TempPath("scaled.cal");
  CICALSOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE, {});
  CIStdOutputDevice plain(CI_TYPE_CALS_PLOT, CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE);
  // The two devices share one path, so each is opened and closed before the other is opened.
  for (CIStdOutputDevice* d : {static_cast<CIStdOutputDevice*>(&device), &plain}) {
    d->SetManualScalingPct(50);
    ASSERT_EQ(1, d->Open(300, 1));
    ASSERT_EQ(1, d->Close());
  }
  int got[4] = {}, want[4] = {};
  // The CALS device is asked about 1000 lines and the plain one about 1001; equal answers show
  // that the CALS device adds the extra line itself.
  device.GetScaling(100, 1000, &got[0], &got[1], &got[2], &got[3]);
  plain.GetScaling(100, 1001, &want[0], &want[1], &want[2], &want[3]);
  EXPECT_EQ(plain.GetLineCount(), device.GetLineCount());
  // Guards the comparison above, which two counts of zero would also satisfy.
  EXPECT_GT(device.GetLineCount(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(want[i], got[i]) << i;
  unlink(path.c_str());
}

TEST_F(CalsPrint, OrientationLivesInTheProfilesCalsSubsection) {
  // The registry holds 1, the profile's own key 0, its CALS subsection 2 and the dialog answers 3,
  // so the value that turns up tells which source was read.
  SetRegistryText("Software\\bxl\\qiv\\rastra\\CALSOptions", "Orientation", "1");
  struct Case {
    const char* name;
    std::vector<int> answer;  // empty: Cancel
    int want;
  } cases[] = {{"cancel", {}, 2}, {"OK", {3}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStorage store;
    store.SetSection(std::string(kProfile) + "\\CALS");
    store.Put("Orientation", "2");
    // Back to the profile's section, because ReadOptions has to find the subsection from there and
    // leave the section as it was.
    store.SetSection(kProfile);
    store.Put("Orientation", "0");  // the profile's own key is not the format's
    CICalsPrintFormat format;
    format.ReadOptions(&store);
    EXPECT_EQ(2, format.GetOrientation());
    EXPECT_EQ(kProfile, store.section());

    DialogUi ui;
    ui.answer = c.answer;
    format.InvokeOptionsDialog(&store);
    ASSERT_EQ(1u, ui.shown.size());
    EXPECT_EQ(CI_DLG_CALS_PRINT, ui.shown[0].templateId);
    EXPECT_EQ(std::vector<int>{2}, ui.shown[0].values);
    EXPECT_EQ(c.want, format.GetOrientation());
    EXPECT_EQ(kProfile, store.section());
    // Exactly one write is expected in both cases: Cancel stores the unchanged 2 again, OK stores
    // 3.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{std::string(kProfile) + "\\CALS", "Orientation"}}),
              store.writes());
    store.SetSection(std::string(kProfile) + "\\CALS");
    EXPECT_EQ(std::to_string(c.want), store.Text("Orientation"));
    std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter"));
    // The cast to a reference throws std::bad_cast for another device type, where a pointer cast
    // would give null to dereference.
    EXPECT_EQ(c.want, dynamic_cast<CICALSOutputDevice&>(*device).GetOrientation());
  }
  // Neither reading nor storing the print options may touch the image format's key.
  EXPECT_EQ("1", RegistryText("Software\\bxl\\qiv\\rastra\\CALSOptions", "Orientation"));
}

}  // namespace
