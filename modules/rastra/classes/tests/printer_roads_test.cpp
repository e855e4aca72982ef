/*
 * Checks which output device a printer makes from its stored settings. Where a test needs them, it
 * writes print options and the printer's own entries into a fresh registry or alters a built-in
 * profile, and only then asks a new CIPrinter for a device. The device's dynamic type tells the
 * two roads apart: CIWINOutputDevice for the Windows driver, CIStdOutputDevice for a profile. On
 * the profile road the tests go on to look at control channels, flags, title and scaling. Library
 * initialisation has to come after the registry is reset and before a profile is looked up.
 */
#include "rastra_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host_setup_undone.h"
#include "rastra_app.h"
#include "rastra_ctrlchannel.h"
#include "rastra_printerprofile.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_printformat.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_winoutputdevice.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::SetRegistryText;

const std::string kOptions = "Software\\bxl\\qiv\\rastra\\PrintOptions";
const std::string kPlotter = kOptions + "\\Printers\\Plotter 1";
// The title of the built-in profile STD01 (RTL, "HP PJL").
const char kRtlProfile[] = "HP DesignJet 2500C";

// The control channels a standard output device was given (its accessors
// are for its own classes).
struct Channels : CIStdOutputDevice {
  // Taking the member's address through Channels satisfies the protected access rule, and the
  // pointer still has the base class's type, so it can be applied to any CIStdOutputDevice. No
  // Channels object is ever made.
  static CICtrlChannel* First(CIStdOutputDevice* device) { return (device->*(&Channels::GetFirstChannel))(); }
  static CICtrlChannel* Second(CIStdOutputDevice* device) { return (device->*(&Channels::GetSecondChannel))(); }
};

// Printers whose output device is made by the roads: the library
// initialised (profiles and control languages), a recording folder for the
// driver road's surfaces.
class PrinterRoadTest : public FreshRegistry {
 protected:
  void SetUp() override {
    FreshRegistry::SetUp();
    rastra_Initialize("\\Software\\Bxl\\Qiv");
    ASSERT_NE(rastra_GetApp()->GetPrinterProfileManager(), nullptr);
    setenv("PF_SPOOL_RECORD", (std::string(std::getenv("TMP") ? std::getenv("TMP") : "/tmp")).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PF_SPOOL_RECORD");
    FreshRegistry::TearDown();
  }
  // The device through the profile road for STD01.
  void UseProfile(const char* title) {
    // Both entries are needed, since with nothing stored the printer uses the driver.
    SetRegistryText(kPlotter, "UseWindowsDriver", "0");
    SetRegistryText(kPlotter, "Profile", title);
  }

 private:
  rastra_test::HostSetUpUndone hostSetUp_;
};

TEST_F(PrinterRoadTest, EmptyDeviceNameGivesNoDevice) {
  CIPrinter printer{CXString("")};
  EXPECT_EQ(printer.CreateOutputDevice(CI_DT_PACKED, 0), nullptr);
}

TEST_F(PrinterRoadTest, NothingStoredPrintsThroughTheDriverWithMarginCompensation) {
  CIPrinter printer{CXString("Plotter 1")};
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  ASSERT_NE(device, nullptr);
  EXPECT_NE(dynamic_cast<CIWINOutputDevice*>(device.get()), nullptr);
  EXPECT_NE(device->GetFlag(CI_FLAG_COMPENSATE_MARGINS), 0u);
  EXPECT_EQ(device->GetFlag(CI_FLAG_AUTO_SCALE), 0u);
  EXPECT_EQ(device->GetFlag(CI_FLAG_PRINT_TO_FILE), 0u);
}

// A stored profile title that no active profile has prints through the
// driver even with "UseWindowsDriver" 0.
TEST_F(PrinterRoadTest, UnknownProfilePrintsThroughTheDriver) {
  UseProfile("no such profile");
  CIPrinter printer{CXString("Plotter 1")};
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  ASSERT_NE(device, nullptr);
  EXPECT_NE(dynamic_cast<CIWINOutputDevice*>(device.get()), nullptr);
  // The printer's own answer follows the road taken, not the stored 0.
  EXPECT_TRUE(printer.GetUseWindowsDriver());
}

TEST_F(PrinterRoadTest, ProfileRoadHasTheFormatsDeviceAndTwoChannels) {
  UseProfile(kRtlProfile);
  SetRegistryText(kOptions, "PrintToFile", "1");
  CIPrinter printer{CXString("Plotter 1")};
  printer.SetMediaSource(2);
  // The second argument 1 is what IsCancelDialogAllowed is expected to return below.
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 1));
  ASSERT_NE(device, nullptr);
  auto* standard = dynamic_cast<CIStdOutputDevice*>(device.get());
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(printer.GetPrintFormat(), nullptr);
  EXPECT_STREQ(printer.GetPrintFormat()->GetShortName(), "RTL");
  EXPECT_NE(Channels::First(standard), nullptr);
  EXPECT_NE(Channels::Second(standard), nullptr);
  EXPECT_FALSE(standard->GetPrintBySCSI());
  EXPECT_EQ(device->IsCancelDialogAllowed(), 1);
  EXPECT_NE(device->GetFlag(CI_FLAG_PRINT_TO_FILE), 0u);
  // The profile's resolution (600) reaches the first channel's resolution
  // capability.
  int resolution = 0;
  ASSERT_EQ(Channels::First(standard)->GetCapabilities()->GetValue(0, &resolution), 1);
  EXPECT_EQ(resolution, 600);
  EXPECT_STREQ(printer.GetTitle(), "Plotter 1");
}

TEST_F(PrinterRoadTest, BySCSIThereAreNoChannelsAndTheTitleIsTheXpress) {
  UseProfile(kRtlProfile);
  SetRegistryText(kOptions, "PrintBySCSI", "1");
  CIPrinter printer{CXString("Plotter 1")};
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  ASSERT_NE(device, nullptr);
  auto* standard = dynamic_cast<CIStdOutputDevice*>(device.get());
  ASSERT_NE(standard, nullptr);
  // The profile still names a known control language here, so the missing channels come from
  // PrintBySCSI alone.
  EXPECT_EQ(Channels::First(standard), nullptr);
  EXPECT_EQ(Channels::Second(standard), nullptr);
  EXPECT_TRUE(standard->GetPrintBySCSI());
  EXPECT_STREQ(printer.GetTitle(), "Xerox Xpress");
}

TEST_F(PrinterRoadTest, ProfileNamingNoPrintFormatGivesNoDevice) {
  UseProfile(kRtlProfile);
  CIPrinterProfile* profile = rastra_GetApp()->GetPrinterProfileManager()->Find(kRtlProfile);
  ASSERT_NE(profile, nullptr);
  // The profile belongs to the library's manager and is shared, so its format is saved and put
  // back. The check in between is an EXPECT, which lets the test go on to the restore even when it
  // fails.
  const CXString format = profile->GetFormat();
  profile->SetFormat("no such format");
  CIPrinter printer{CXString("Plotter 1")};
  EXPECT_EQ(printer.CreateOutputDevice(CI_DT_PACKED, 0), nullptr);
  profile->SetFormat(format);
}

TEST_F(PrinterRoadTest, ProfileWithAnUnknownControlLanguageHasNoChannels) {
  UseProfile(kRtlProfile);
  CIPrinterProfile* profile = rastra_GetApp()->GetPrinterProfileManager()->Find(kRtlProfile);
  ASSERT_NE(profile, nullptr);
  const CXString language = profile->GetCtrlLanguage();
  // Differs from HP PJL only in case, so this also pins down that the language is looked up
  // case-sensitively. The device is still made, just without a channel.
  profile->SetCtrlLanguage("hp pjl");
  CIPrinter printer{CXString("Plotter 1")};
  std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
  // Restored before the first ASSERT on the device, which would leave the test early and keep the
  // altered language in the shared profile.
  profile->SetCtrlLanguage(language);
  ASSERT_NE(device, nullptr);
  auto* standard = dynamic_cast<CIStdOutputDevice*>(device.get());
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(Channels::First(standard), nullptr);
}

// Manual scaling: the percentage reaches the device (its scale is half that
// of 100 %) and flag 2 stays off; "AutoScale" 1 sets flag 2.
TEST_F(PrinterRoadTest, ScalingFromTheStoredOptions) {
  // Stores the two options, makes a new printer and device, and returns the horizontal scale as
  // numerator over denominator. It gives -1 when no device is made and 0 for a zero denominator,
  // so neither can pass for a real scale.
  auto scale = [](const char* autoScale, const char* percent, unsigned* flags) {
    SetRegistryText(kOptions, "AutoScale", autoScale);
    SetRegistryText(kOptions, "ScalingPct", percent);
    CIPrinter printer{CXString("Plotter 1")};
    std::unique_ptr<CIOutputDevice> device(printer.CreateOutputDevice(CI_DT_PACKED, 0));
    if (!device) return -1.0;
    *flags = device->GetFlag(CI_FLAG_AUTO_SCALE);
    int hDen = 0, hNum = 0, vDen = 0, vNum = 0;
    device->GetScaling(1000, 1000, &hDen, &hNum, &vDen, &vNum);
    return hDen ? static_cast<double>(hNum) / hDen : 0.0;
  };
  UseProfile(kRtlProfile);
  unsigned flags = 0;
  const double full = scale("0", "100", &flags);
  EXPECT_EQ(flags, 0u);
  const double half = scale("0", "50", &flags);
  EXPECT_EQ(flags, 0u);
  // Without this, two zero scales would satisfy the comparison below, as 0 * 2 equals 0.
  ASSERT_GT(full, 0.0);
  EXPECT_DOUBLE_EQ(half * 2, full);
  scale("1", "50", &flags);
  EXPECT_NE(flags, 0u);
}

}  // namespace
