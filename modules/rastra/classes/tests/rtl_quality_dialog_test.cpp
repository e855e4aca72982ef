// The plot quality dialog of the RTL output device: it belongs to the
// printer's profile, starts from the profile's stored "RTL" quality and, on
// OK, stores the choice there and hands it to the device and the caller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host_setup_undone.h"
#include "rastra_app.h"
#include "rastra_deviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_printer.h"
#include "rastra_rtlprintformat.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::SetRegistryText;

const std::string kOptions = "Software\\bxl\\qiv\\rastra\\PrintOptions";
const std::string kPlotter = kOptions + "\\Printers\\Plotter 1";
// The built-in RTL profile in the first slot.
const char* const kRtlTitle = "HP DesignJet 2500C";
const std::string kRtlSection = kOptions + "\\PrinterProfiles\\STD01\\RTL";

// Records every dialog asked for: the print options dialogs with their
// values, and the generic quality dialogs, which this device must not show.
class QualityUi : public CIDeviceUi {
 public:
  QualityUi() : m_previous(CISetDeviceUi(this)) {}
  ~QualityUi() override { CISetDeviceUi(m_previous); }
  QualityUi(const QualityUi&) = delete;
  QualityUi& operator=(const QualityUi&) = delete;

  int RunPrintOptionsDialog(int templateId, int* values, int count, CWnd*) override {
    shown.push_back({templateId, std::vector<int>(values, values + count)});
    if (answer.empty()) return 0;
    for (int i = 0; i < count && i < static_cast<int>(answer.size()); ++i) values[i] = answer[static_cast<size_t>(i)];
    return 1;
  }
  int RunQualityDialog(int*, int, int, CWnd*) override {
    ++genericShown;
    return 0;
  }
  int RunXpressQualityDialog(int*, int, int, CWnd*) override {
    ++xpressShown;
    return 0;
  }

  struct Shown {
    int templateId;
    std::vector<int> values;
  };
  std::vector<Shown> shown;
  std::vector<int> answer;  // empty: Cancel
  int genericShown = 0;
  int xpressShown = 0;

 private:
  CIDeviceUi* m_previous;
};

class RtlQualityDialogTest : public FreshRegistry {
 protected:
  void SetUp() override {
    FreshRegistry::SetUp();
    rastra_Initialize("\\Software\\Bxl\\Qiv");
  }

  // The RTL device of "Plotter 1" on the profile road of `title`.
  std::unique_ptr<CIRTLOutputDevice> DeviceOf(const char* title) {
    SetRegistryText(kPlotter, "UseWindowsDriver", "0");
    SetRegistryText(kPlotter, "Profile", title);
    CIPrinter printer{CXString("Plotter 1")};
    std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
    auto* rtl = dynamic_cast<CIRTLOutputDevice*>(device.get());
    if (!rtl) return nullptr;
    device.release();
    return std::unique_ptr<CIRTLOutputDevice>(rtl);
  }

  // The profile's stored quality, or -99 when none is stored.
  static int StoredQuality() {
    CIIniStorage* store = rastra_GetGlobalStorage();
    store->SetSection("PrintOptions");
    store->ChangeSection("PrinterProfiles");
    store->ChangeSection("STD01");
    store->ChangeSection("RTL");
    int quality = -99;
    store->ReadValue("Quality", -99, quality);
    store->SetSection("PrintOptions");
    return quality;
  }

 private:
  rastra_test::HostSetUpUndone hostSetUp_;
};

TEST_F(RtlQualityDialogTest, DialogStartsFromTheProfilesQualityAndStoresTheChoiceOnOk) {
  struct Case {
    const char* name;
    const char* stored;       // null: no "Quality" stored
    std::vector<int> answer;  // empty: Cancel
    int result;
    int resolution;      // *resolution afterwards
    int deviceQuality;   // GetQuality afterwards
    int storedQuality;   // -99: none stored
  } cases[] = {
      {"OK on a stored quality", "2", {600, 50, 800, 3}, 1, 600, 5, 3},
      {"OK choosing manual", "1", {400, 50, 800, 0}, 1, 400, 1, 0},
      {"Cancel changes nothing", "2", {}, 0, 300, 4, 2},
      {"nothing stored starts at manual", nullptr, {}, 0, 300, 1, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) SetRegistryText(kRtlSection, "Quality", c.stored);
    std::unique_ptr<CIRTLOutputDevice> device = DeviceOf(kRtlTitle);
    ASSERT_NE(device, nullptr) << "no RTL device on the profile road";
    const int startQuality = c.stored ? std::stoi(c.stored) : 0;
    EXPECT_EQ(device->GetOptions().Quality, startQuality) << "the device starts from the profile's options";

    QualityUi ui;
    ui.answer = c.answer;
    int resolution = 300;
    EXPECT_EQ(device->InvokeQualityDialog(&resolution, 50, 800, nullptr), c.result);
    ASSERT_EQ(ui.shown.size(), 1u) << "the RTL quality dialog was not shown";
    EXPECT_EQ(ui.shown[0].templateId, CI_DLG_RTL_QUALITY);
    EXPECT_EQ(ui.shown[0].values, (std::vector<int>{300, 50, 800, startQuality}));
    EXPECT_EQ(ui.genericShown, 0) << "the generic quality dialog is not the RTL device's";
    EXPECT_EQ(resolution, c.resolution);
    EXPECT_EQ(device->GetQuality(), c.deviceQuality);
    EXPECT_EQ(StoredQuality(), c.storedQuality);
    device.reset();
    ASSERT_NO_FATAL_FAILURE(TearDown());
    ASSERT_NO_FATAL_FAILURE(SetUp());
  }
}

// The chosen quality reaches the writer of the next plot made from the
// same profile.
TEST_F(RtlQualityDialogTest, StoredChoiceIsTheNextDevicesQuality) {
  std::unique_ptr<CIRTLOutputDevice> device = DeviceOf(kRtlTitle);
  ASSERT_NE(device, nullptr);
  QualityUi ui;
  ui.answer = {300, 50, 800, 2};
  int resolution = 300;
  ASSERT_EQ(device->InvokeQualityDialog(&resolution, 50, 800, nullptr), 1);
  device.reset();
  std::unique_ptr<CIRTLOutputDevice> next = DeviceOf(kRtlTitle);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetOptions().Quality, 2);
  EXPECT_EQ(next->GetQuality(), 4);
}

// A device whose printer names no active profile has no quality to show:
// no dialog of any kind, 0, the resolution untouched.
TEST_F(RtlQualityDialogTest, NoActiveProfileShowsNoDialog) {
  struct Case {
    const char* name;
    const char* title;
  } cases[] = {
      {"unknown title", "No such plotter"},
      {"empty title", ""},
      {"title of another case", "hp designjet 2500c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRegistryText(kPlotter, "Profile", c.title);
    CIRTLPrintFormat format;
    std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter 1"));
    ASSERT_NE(device, nullptr);
    QualityUi ui;
    ui.answer = {600, 50, 800, 3};
    int resolution = 300;
    EXPECT_EQ(device->InvokeQualityDialog(&resolution, 50, 800, nullptr), 0);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(ui.genericShown, 0);
    EXPECT_EQ(resolution, 300);
    EXPECT_EQ(device->GetQuality(), 1);
    EXPECT_EQ(StoredQuality(), -99);
  }
}

// Printing by SCSI the Xpress printer's own quality dialog is shown.
TEST_F(RtlQualityDialogTest, PrintingBySCSIShowsTheXpressDialog) {
  SetRegistryText(kPlotter, "Profile", kRtlTitle);
  CIRTLPrintFormat format;
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Plotter 1"));
  auto& rtl = dynamic_cast<CIRTLOutputDevice&>(*device);
  rtl.SetPrintBySCSI(true);
  QualityUi ui;
  int resolution = 300;
  EXPECT_EQ(rtl.InvokeQualityDialog(&resolution, 50, 800, nullptr), 0);
  EXPECT_EQ(ui.xpressShown, 1);
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
