// The print format "BxlDF": its pad-pixels value in the profile's "BxlDF"
// subsection, the dialog that starts from the image format's stored value,
// the storage's section kept across the dialog when the storage is the
// library's own store, and the device's core word.
#include "rastra_bxldfprintformat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "rasterprintformat_test_support.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "settings_test_support.h"

namespace {

using namespace format_test;
using print_format_test::DialogUi;
using rastra_settings_test::MemoryStorage;

const std::string kRoot = "Software\\bxl\\qiv\\rastra\\";
const std::string kOptions = kRoot + "BxlDFOptions";
// Relative to kRoot: storages take it as their section, while the registry helpers need kRoot in
// front.
const char* const kProfile = "PrintOptions\\PrinterProfiles\\STD03";

class BxlDFPrint : public FormatFileTest {
 protected:
  BxlDFPrint() : FormatFileTest({{CI_TYPE_BXL_DEBUG, {0}}}) {}
};

TEST_F(BxlDFPrint, FormatDeclaresAQueueOutputWithAnOptionsDialog) {
  CIBxlDFPrintFormat format;
  EXPECT_EQ("BxlDF", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(1, format.HasOptionsDialog());
  EXPECT_EQ(0, format.OptionsHasResolution());
  EXPECT_EQ(CI_TYPE_BXL_DEBUG, format.GetTypeCode());
  EXPECT_EQ(300, format.GetDefaultResolution());
  EXPECT_EQ(0, format.GetPadPixels());
  // The caller owns the created device, hence the unique_ptr.
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Queue"));
  auto* debug = dynamic_cast<CIBxlDFOutputDevice*>(device.get());
  ASSERT_NE(nullptr, debug);
  EXPECT_EQ(CI_SINK_QUEUE, debug->GetSink());
  EXPECT_TRUE(debug->DeviceCanScale());
}

// Two places hold the value: the image format's section, which the dialog starts from, and the
// profile's subsection. Whatever the outcome, both must agree with the format object afterwards.
// Cancel therefore still copies the image format's value into the profile.
TEST_F(BxlDFPrint, DialogKeepsTheSectionOfTheLibrarysOwnStore) {
  struct Case {
    const char* name;
    const char* stored;       // "PadPixels" of "BxlDFOptions"
    std::vector<int> answer;  // empty: Cancel
    int want;
  } cases[] = {
      {"cancel takes the image format's value", "1", {}, 1},
      {"OK takes the choice and stores it for the image format too", "1", {0}, 0},
      {"OK on", "0", {1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRegistryText(kOptions, "PadPixels", c.stored);
    // The profile starts with the opposite of the wanted value, so finding the wanted one later
    // proves that the dialog wrote it. In the first case this also tells the sources apart: the
    // dialog must show 1 from the image format, not 0 from the profile.
    SetRegistryText(kRoot + kProfile + "\\BxlDF", "PadPixels", c.want ? "0" : "1");
    CIIniStorage* store = rastra_GetGlobalStorage();
    store->SetSection(kProfile);
    // Has to exist before the dialog is invoked, as it supplies the answer and records what was
    // shown.
    DialogUi ui;
    ui.answer = c.answer;
    CIBxlDFPrintFormat format;
    format.InvokeOptionsDialog(store);
    ASSERT_EQ(1u, ui.shown.size());
    EXPECT_EQ(CI_DLG_BXLDF_OPTIONS, ui.shown[0].templateId);
    EXPECT_EQ(std::vector<int>{std::stoi(c.stored)}, ui.shown[0].values);
    EXPECT_EQ(c.want, format.GetPadPixels());
    EXPECT_EQ(std::to_string(c.want), RegistryText(kRoot + kProfile + "\\BxlDF", "PadPixels"));
    EXPECT_EQ(std::to_string(c.want), RegistryText(kOptions, "PadPixels"));
    // The store stands in the profile's section again: a write lands there.
    store->WriteValue("Probe", 1);
    // If the dialog left the store in another section, the probe would land there and later reads
    // by the caller would miss the profile.
    EXPECT_EQ("1", RegistryText(kRoot + kProfile, "Probe"));
    EXPECT_EQ("<missing>", RegistryText("Software\\bxl\\qiv\\rastra", "Probe"));
    // And ReadOptions from there reads what the dialog stored.
    CIBxlDFPrintFormat reread;
    // A fresh object is used because the first one already holds the value in memory and would
    // prove nothing about the store.
    reread.ReadOptions(store);
    EXPECT_EQ(c.want, reread.GetPadPixels());
  }
}

// The profile holds 1 and the image format 0, so the 1 that is read can only come from the
// profile. The storage starts in the profile's own section, and ReadOptions has to go down into
// the subsection and come back.
TEST_F(BxlDFPrint, OptionsComeFromTheProfilesSubsection) {
  MemoryStorage store;
  store.SetSection(std::string(kProfile) + "\\BxlDF");
  store.Put("PadPixels", "1");
  store.SetSection(kProfile);
  SetRegistryText(kOptions, "PadPixels", "0");
  CIBxlDFPrintFormat format;
  format.ReadOptions(&store);
  EXPECT_EQ(1, format.GetPadPixels());
  EXPECT_EQ(kProfile, store.section());
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, "Queue"));
  // The cast to a reference throws if the device is of another type, so no null check is needed.
  EXPECT_EQ(1, dynamic_cast<CIBxlDFOutputDevice&>(*device).GetPadPixels());
}

TEST_F(BxlDFPrint, DeviceSetsTheCoreWordOnItsFirstLine) {
  for (int pad : {1, 0}) {
    SCOPED_TRACE(pad);
    // The core starts with the opposite word, so a device that never set it would be noticed for
    // both values.
    SetCoreWords(CI_TYPE_BXL_DEBUG, {1 - pad});
    const std::string path = TempPath("print.bxd");
    {
      CIBxlDFOutputDevice device(CI_DT_PACKED, CString(path.c_str()), CI_SINK_FILE, {pad});
      // Creating the device leaves the core alone; the word changes only once lines are written.
      EXPECT_EQ(1 - pad, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);  // nothing before the first line
      ASSERT_TRUE(WritePicture(device, TestPicture()));
    }
    EXPECT_EQ(pad, CoreWords(CI_TYPE_BXL_DEBUG, 1)[0]);
    Picture got;
    ASSERT_TRUE(ReadPicture(path, got));
    EXPECT_TRUE(SamePicture(TestPicture(), got));
    unlink(path.c_str());
  }
}

}  // namespace
