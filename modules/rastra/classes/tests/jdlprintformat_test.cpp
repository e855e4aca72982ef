// The "JDL" print format: its options from the profile's subsection and its
// dialog, the driver words its device sets (resolution, uncompressed,
// model), and the job it sends, byte for byte the core JDL writer's.
#include "rastra_jdlprintformat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "printer_language_test_support.h"
#include "settings_test_support.h"

namespace {

using namespace printlang_test;
using rastra_settings_test::MemoryStorage;

// Follows the three JDL options from stored text, through the format and its dialog, to the words
// in the core's block and the bytes of the spooled job. The profile is the storage's current
// section whenever the format is called, and the format must leave it so after visiting its
// subsection. The order of the options changes on the way: the options struct and the dialog use
// model, uncompressed, resolution, while the core's words run resolution, uncompressed, model.
const std::string kProfile = "PrintOptions\\PrinterProfiles\\STD05";
const std::string kOptions = kProfile + "\\JDL";

// Makes GetCancelDialogResource callable from a test; the inherited constructors let it be built
// like the device itself.
struct Exposed : CIJDLOutputDevice {
  using CIJDLOutputDevice::CIJDLOutputDevice;
  using CIJDLOutputDevice::GetCancelDialogResource;
};

class JDLPrintFormat : public PrinterLanguageTest {
 protected:
  // Fills the subsection and then returns to the profile section, which is where the tests expect
  // the storage to stand afterwards. Resolution comes before uncompressed here, unlike in the
  // dialog's values.
  static void Store(MemoryStorage& storage, const std::string& model, const std::string& resolution,
                    const std::string& uncompressed) {
    storage.SetSection(kOptions.c_str());
    storage.Put("Model", model);
    storage.Put("Resolution", resolution);
    storage.Put("UnCompressed", uncompressed);
    storage.SetSection(kProfile.c_str());
  }
};

TEST_F(JDLPrintFormat, DescribesItselfAsAPrinterQueueFormatAt203Dpi) {
  CIJDLPrintFormat format;
  EXPECT_EQ("JDL", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(1, format.HasOptionsDialog());
  EXPECT_EQ(1, format.OptionsHasResolution());
  EXPECT_EQ(CI_TYPE_JDL, format.GetTypeCode());
  EXPECT_EQ(CI_SINK_QUEUE, format.GetSink());
  EXPECT_EQ(203, format.GetDefaultResolution());
  EXPECT_EQ(0, format.GetOptions().model);
  EXPECT_EQ(0, format.GetOptions().uncompressed);
  EXPECT_EQ(0, format.GetOptions().resolution);
  EXPECT_EQ(CI_CANCEL_PRINTING, Exposed(CI_DT_PACKED, kQueue, CI_SINK_QUEUE, {}).GetCancelDialogResource());
}

TEST_F(JDLPrintFormat, ReadsItsOptionsFromTheProfilesSubsectionAndGoesBack) {
  MemoryStorage storage;
  storage.SetSection(kProfile.c_str());
  CIJDLPrintFormat format;
  // All three are 1 because a fresh format holds 0, so a value that was not read would show.
  Store(storage, "1", "1", "1");
  format.ReadOptions(&storage);
  EXPECT_EQ(kProfile, storage.section());
  EXPECT_EQ(1, format.GetOptions().model);
  EXPECT_EQ(1, format.GetOptions().resolution);
  EXPECT_EQ(1, format.GetOptions().uncompressed);
  EXPECT_EQ(203, format.GetDefaultResolution()) << "whatever the resolution option";
  EXPECT_TRUE(storage.writes().empty());

  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, kQueue));
  auto* jdl = dynamic_cast<CIJDLOutputDevice*>(device.get());
  ASSERT_NE(nullptr, jdl);
  EXPECT_EQ(CI_TYPE_JDL, jdl->GetTypeCode());
  EXPECT_EQ(CI_SINK_QUEUE, jdl->GetSink());
  EXPECT_EQ(1, jdl->GetOptions().model);

  // The format still holds 1, 1, 1 here, so the zeros below prove that missing keys reset the
  // options instead of leaving the earlier ones.
  MemoryStorage empty;
  empty.SetSection(kProfile.c_str());
  format.ReadOptions(&empty);
  EXPECT_EQ(0, format.GetOptions().model) << "nothing stored: Model 950, 203x203, compressed";
  EXPECT_EQ(0, format.GetOptions().resolution);
  EXPECT_EQ(0, format.GetOptions().uncompressed);
}

TEST_F(JDLPrintFormat, TheDialogStartsFromTheStoredValuesAndStoresItsAnswerOrTheValuesReadOnCancel) {
  struct Case {
    const char* name;
    bool ok;
    std::vector<int> kept;  // model, uncompressed, resolution
  } cases[] = {{"OK", true, {0, 1, 0}}, {"Cancel", false, {1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStorage storage;
    Store(storage, "1", "1", "0");
    PrintDialogUi ui;
    ui.ok = c.ok;
    // Differs from the stored 1, 0, 1 in each position, so OK and Cancel cannot be mistaken for
    // one another in any option.
    ui.answer = {0, 1, 0};
    CIJDLPrintFormat format;
    format.InvokeOptionsDialog(&storage);
    ASSERT_EQ(1u, ui.asked.size());
    EXPECT_EQ(CI_DLG_JDL_OPTIONS, ui.asked[0].templateId);
    EXPECT_EQ(std::vector<int>({1, 0, 1}), ui.asked[0].values) << "model, uncompressed, resolution";
    EXPECT_EQ(kProfile, storage.section());
    EXPECT_EQ(c.kept[0], format.GetOptions().model);
    EXPECT_EQ(c.kept[1], format.GetOptions().uncompressed);
    EXPECT_EQ(c.kept[2], format.GetOptions().resolution);
    // The dialog call left the storage at the profile, so the test must enter the subsection
    // before reading the keys back.
    storage.SetSection(kOptions.c_str());
    EXPECT_EQ(std::to_string(c.kept[0]), storage.Text("Model"));
    EXPECT_EQ(std::to_string(c.kept[1]), storage.Text("UnCompressed"));
    EXPECT_EQ(std::to_string(c.kept[2]), storage.Text("Resolution"));
  }
}

TEST_F(JDLPrintFormat, TheDeviceSetsResolutionUncompressedAndModelInThisOrderAndPrintsAsTheCoreWriter) {
  struct Case {
    const char* name;
    CIJDLOptions options;  // model, uncompressed, resolution
  } cases[] = {
      {"Model 950, 203x203, compressed", {0, 0, 0}},
      {"Model 4000, 203x406, uncompressed", {1, 1, 1}},
      {"Model 4000 only", {1, 0, 0}},
      {"uncompressed only", {0, 1, 0}},
      {"203x406 only", {0, 0, 1}},
  };
  const Pixels rows = rasterformat_test::BilevelImage(160, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rasterformat_test::CoreReset::Run();
    // No case uses 7, so each 0 or 1 found later must have been set by the device, including the
    // zeros.
    SetCoreWords(CI_TYPE_JDL, {7, 7, 7});
    // Emptying the spool folder keeps the previous case's job away from OnlyJob.
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    {
      // The inner block destroys the device before the job and the core's words are examined.
      CIJDLOutputDevice device(CI_DT_PACKED, kQueue, CI_SINK_QUEUE, c.options);
      PrintImage(device, rows, 203);
    }
    const Bytes job = OnlyJob();
    const ci_ioctl_cmd block = rasterformat_test::CoreBlock(CI_TYPE_JDL);
    // For "Model 4000 only", options {1, 0, 0} must give the words 0, 0, 1.
    EXPECT_EQ(c.options.resolution, block.words[0]);
    EXPECT_EQ(c.options.uncompressed, block.words[1]);
    EXPECT_EQ(c.options.model, block.words[2]);

    // A second reset keeps the words set by the device out of the reference, which must get them
    // from the lambda alone.
    rasterformat_test::CoreReset::Run();
    const Bytes reference = CoreWriterBytes(Path("reference.jdl"), CI_TYPE_JDL, rows, 203, [&] {
      SetCoreWords(CI_TYPE_JDL, {c.options.resolution, c.options.uncompressed, c.options.model});
    });
    // Two empty byte strings would compare equal, so the reference has to hold something first.
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(reference, job);
  }
}

}  // namespace
