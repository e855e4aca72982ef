// The "Xerox Versatec" print format: its options from the profile's
// subsection and its dialog, and the jobs its device sends to a printer
// queue, byte for byte what the core's Versatec writer makes of the same
// options; bytes per line out of range send nothing.
#include "rastra_versatecprintformat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "printer_language_test_support.h"
#include "settings_test_support.h"

namespace {

using namespace printlang_test;
using rastra_settings_test::MemoryStorage;

// The profile's section the printer leaves the storage at.
const std::string kProfile = "PrintOptions\\PrinterProfiles\\STD03";
const std::string kOptions = kProfile + "\\Xerox Versatec";

// Takes over the device's constructors and lifts GetCancelDialogResource to public, so that the
// test can call it.
struct Exposed : CIVersatecOutputDevice {
  using CIVersatecOutputDevice::CIVersatecOutputDevice;
  using CIVersatecOutputDevice::GetCancelDialogResource;
};

class VersatecPrintFormat : public PrinterLanguageTest {
 protected:
  // Sets the three options of the profile below `kProfile`.
  static void Store(MemoryStorage& storage, const std::string& bytesPerLine, const std::string& resolution,
                    const std::string& data) {
    // Put writes into the current section, so the storage is moved to the subsection first. It is
    // moved back at the end because the format expects to be called with the storage at the
    // profile and finds its own subsection from there.
    storage.SetSection((kOptions).c_str());
    storage.Put("BytesPerLine", bytesPerLine);
    storage.Put("Resolution", resolution);
    storage.Put("DoVersatecData", data);
    storage.SetSection(kProfile.c_str());
  }
};

TEST_F(VersatecPrintFormat, DescribesItselfAsAPrinterQueueFormatWithResolutionInItsOptions) {
  CIVersatecPrintFormat format;
  EXPECT_EQ("Xerox Versatec", std::string(format.GetShortName()));
  EXPECT_EQ(CI_PRINT_DATA_TYPES, format.DataType());
  EXPECT_EQ(1, format.HasOptionsDialog());
  EXPECT_EQ(1, format.OptionsHasResolution());
  EXPECT_EQ(CI_TYPE_VERSATEC, format.GetTypeCode());
  EXPECT_EQ(CI_SINK_QUEUE, format.GetSink());
  EXPECT_EQ(300, format.GetDefaultResolution());

  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, kQueue));
  auto* versatec = dynamic_cast<CIVersatecOutputDevice*>(device.get());
  ASSERT_NE(nullptr, versatec);
  EXPECT_EQ(CI_TYPE_VERSATEC, versatec->GetTypeCode());
  EXPECT_EQ(CI_SINK_QUEUE, versatec->GetSink());
  // These are the built-in defaults, since ReadOptions was not called on this format.
  EXPECT_EQ(1320, versatec->GetOptions().bytesPerLine);
  EXPECT_EQ(300, versatec->GetOptions().resolution);
  EXPECT_EQ(1, versatec->GetOptions().versatecData);
  EXPECT_EQ(CI_CANCEL_PRINTING, Exposed(CI_DT_PACKED, kQueue, CI_SINK_QUEUE, {}).GetCancelDialogResource());
}

TEST_F(VersatecPrintFormat, ReadsItsOptionsFromTheProfilesSubsectionAndGoesBack) {
  MemoryStorage storage;
  CIVersatecPrintFormat format;
  storage.SetSection(kProfile.c_str());
  format.ReadOptions(&storage);
  // The caller goes on using the storage at the profile, so the format must undo its own change of
  // section.
  EXPECT_EQ(kProfile, storage.section());
  EXPECT_EQ(1320, format.GetOptions().bytesPerLine) << "nothing stored: the defaults";
  EXPECT_EQ(300, format.GetOptions().resolution);
  EXPECT_EQ(1, format.GetOptions().versatecData);

  Store(storage, "880", "400", "0");
  format.ReadOptions(&storage);
  EXPECT_EQ(kProfile, storage.section());
  EXPECT_EQ(880, format.GetOptions().bytesPerLine);
  EXPECT_EQ(400, format.GetOptions().resolution);
  EXPECT_EQ(0, format.GetOptions().versatecData);
  // The default resolution is not fixed at 300: it follows the options once they have been read.
  EXPECT_EQ(400, format.GetDefaultResolution()) << "the stored resolution";
  // The values placed with Put do not count as writes, so an empty list means that the format
  // wrote nothing, not even defaults for missing keys.
  EXPECT_TRUE(storage.writes().empty()) << "reading writes nothing";

  // A device gets the options the format holds when it is created, so ReadOptions has to come
  // first.
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, kQueue));
  auto* versatec = dynamic_cast<CIVersatecOutputDevice*>(device.get());
  ASSERT_NE(nullptr, versatec);
  EXPECT_EQ(880, versatec->GetOptions().bytesPerLine);
  EXPECT_EQ(400, versatec->GetOptions().resolution);
  EXPECT_EQ(0, versatec->GetOptions().versatecData);
}

TEST_F(VersatecPrintFormat, TheDialogStartsFromTheStoredValuesAndStoresItsAnswerOrTheValuesReadOnCancel) {
  struct Case {
    const char* name;
    bool ok;
    std::vector<int> answer;
    // `kept` is what both the format and the storage must hold afterwards. On Cancel the answer
    // 2000, 200, 0 is dropped and the values read before, 700, 100, 1, remain.
    std::vector<int> kept;
  } cases[] = {
      {"OK", true, {2000, 200, 0}, {2000, 200, 0}},
      {"Cancel", false, {2000, 200, 0}, {700, 100, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStorage storage;
    Store(storage, "700", "100", "1");
    // Stands in for the user: it replies with `ok` and `answer` and records in `asked` what each
    // dialog was shown. It must exist before the dialog is invoked.
    PrintDialogUi ui;
    ui.ok = c.ok;
    ui.answer = c.answer;
    CIVersatecPrintFormat format;
    format.InvokeOptionsDialog(&storage);
    ASSERT_EQ(1u, ui.asked.size());
    EXPECT_EQ(CI_DLG_VERSATEC_OPTIONS, ui.asked[0].templateId);
    EXPECT_EQ(std::vector<int>({700, 100, 1}), ui.asked[0].values) << "bytes per line, resolution, data format";
    EXPECT_EQ(kProfile, storage.section());
    EXPECT_EQ(c.kept[0], format.GetOptions().bytesPerLine);
    EXPECT_EQ(c.kept[1], format.GetOptions().resolution);
    EXPECT_EQ(c.kept[2], format.GetOptions().versatecData);
    // The dialog has left the storage at the profile, so the subsection must be selected before
    // its texts can be read.
    storage.SetSection(kOptions.c_str());
    EXPECT_EQ(std::to_string(c.kept[0]), storage.Text("BytesPerLine"));
    EXPECT_EQ(std::to_string(c.kept[1]), storage.Text("Resolution"));
    EXPECT_EQ(std::to_string(c.kept[2]), storage.Text("DoVersatecData"));
  }
}

// The storage starts empty here, so finding the three texts afterwards shows that Cancel really
// writes, which the case above cannot tell from values left untouched.
TEST_F(VersatecPrintFormat, CancelOnAnEmptyProfileStoresTheDefaults) {
  MemoryStorage storage;
  storage.SetSection(kProfile.c_str());
  PrintDialogUi ui;
  CIVersatecPrintFormat format;
  format.InvokeOptionsDialog(&storage);
  ASSERT_EQ(1u, ui.asked.size());
  EXPECT_EQ(std::vector<int>({1320, 300, 1}), ui.asked[0].values);
  storage.SetSection(kOptions.c_str());
  EXPECT_EQ("1320", storage.Text("BytesPerLine"));
  EXPECT_EQ("300", storage.Text("Resolution"));
  EXPECT_EQ("1", storage.Text("DoVersatecData"));
}

// The header the Versatec writer starts its records with, for 300 dpi and
// 1320 bytes per line.
const Bytes kHeader300x1320 = {
    0x18, 0x01, 0x00, 0x00, 0x18, 0x02, 0x00, 0x00, 0x18, 0x02, 0x00, 0x20, 0xC0, 0x18, 'I',  'D',  'V',  'E',  'R',
    'S',  'A',  'T',  'E',  'C',  ' ',  'R',  'A',  'S',  'T',  'E',  'R',  ' ',  'F',  'O',  'R',  'M',  'A',  'T',
    0x82, 0x00, 0x01, 0x2C, 0x05, 0x28,
};

// Each set of options is written twice, once through the device and once straight through the
// core, and the two results must agree in every byte.
TEST_F(VersatecPrintFormat, AJobIsWhatTheCoreWriterMakesOfTheOptions) {
  struct Case {
    const char* name;
    CIVersatecOptions options;
  } cases[] = {
      {"defaults: 1320 bytes, 300 dpi, records", {1320, 300, 1}},
      {"raw rows", {1320, 300, 0}},
      {"400 dpi, 64 bytes", {64, 400, 1}},
      {"an odd length", {33, 200, 0}},
  };
  const Pixels rows = rasterformat_test::BilevelImage(200, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case left in the core, so the block read below comes from this
    // device.
    rasterformat_test::CoreReset::Run();
    {
      CIVersatecOutputDevice device(CI_DT_PACKED, kQueue, CI_SINK_QUEUE, c.options);
      PrintImage(device, rows);
    }
    const Bytes job = OnlyJob();
    // The job is already in memory. The spool is emptied so that OnlyJob finds a single job in the
    // next case too.
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    const ci_ioctl_cmd block = rasterformat_test::CoreBlock(CI_TYPE_VERSATEC);
    // An odd length is raised to the next even one: 33 + (33 & 1) = 34, while 64 stays 64. The
    // block has to be read before the reset below wipes it.
    EXPECT_EQ(c.options.bytesPerLine + (c.options.bytesPerLine & 1), block.words[1]);
    EXPECT_EQ(c.options.resolution, block.words[3]);
    EXPECT_EQ(c.options.versatecData, block.words[4]);

    rasterformat_test::CoreReset::Run();
    const Bytes reference = CoreWriterBytes(Path("reference.ver"), CI_TYPE_VERSATEC, rows, 300, [&] {
      ci_ioctl_cmd words{};
      words.type = CI_TYPE_VERSATEC;
      // Fetches the whole block first, so that setting three words leaves the others at the core's
      // own values.
      ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &words);
      // The length goes in unrounded. For 33 the reference still equals the job, so the core evens
      // it out by itself.
      words.words[1] = c.options.bytesPerLine;
      words.words[3] = c.options.resolution;
      words.words[4] = c.options.versatecData;
      ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &words);
    });
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(reference, job);
    const size_t length = static_cast<size_t>(c.options.bytesPerLine + (c.options.bytesPerLine & 1));
    if (c.options.versatecData == 0) {
      // With 30 rows and a length of 33 this is 30 * 34 = 1020 bytes. A row of 200 pixels fills 25
      // bytes, and the rest of each line is padding.
      EXPECT_EQ(rows.size() * length, job.size()) << "raw rows only: no header, no trailer";
    } else {
      ASSERT_GT(job.size(), kHeader300x1320.size());
      EXPECT_EQ(0x18, job[0]);
      EXPECT_EQ(0x01, job[1]);
    }
  }
}

TEST_F(VersatecPrintFormat, TheDefaultJobStartsWithTheRecordsHeaderAndEndsWithTheTrailer) {
  const Pixels rows = rasterformat_test::BilevelImage(96, 4);
  {
    CIVersatecOutputDevice device(CI_DT_PACKED, kQueue, CI_SINK_QUEUE, CIVersatecOptions{});
    PrintImage(device, rows);
  }
  const Bytes job = OnlyJob();
  const Bytes trailer = {0x18, 0x02, 0x00, 0x04, 0xFF, 0xFF, 0xC2, 0x00, 0x18, 0x03, 0x00, 0x00};
  // Header, one record per row (6-byte head and 1320 bytes), trailer.
  ASSERT_EQ(kHeader300x1320.size() + 4 * (6 + 1320) + trailer.size(), job.size());
  // The pieces are cut out by position: 44 bytes of header, then the 6-byte head of the first
  // record, and the last 12 bytes as trailer. The whole job is 44 + 4 * 1326 + 12 = 5360 bytes.
  EXPECT_EQ(kHeader300x1320, Bytes(job.begin(), job.begin() + 44));
  EXPECT_EQ(Bytes({0x18, 0x02, 0x05, 0x2A, 0x05, 0x28}), Bytes(job.begin() + 44, job.begin() + 50));
  EXPECT_EQ(trailer, Bytes(job.end() - 12, job.end()));
}

// Neither ReadOptions nor Open refuses a bad length; the first Write does, with CI_ERR_WRITE.
// Callers must therefore check the result of Write even after a successful Open.
TEST_F(VersatecPrintFormat, BytesPerLineOutOfRangeFailTheFirstWriteAndSendNothing) {
  struct Case {
    int bytesPerLine;
    bool accepted;
  } cases[] = {{0, false}, {200000, false}, {-4, false}, {100000, false}, {1, true}};
  const Pixels rows = rasterformat_test::BilevelImage(40, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytesPerLine);
    rasterformat_test::CoreReset::Run();
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    MemoryStorage storage;
    // Data format 0 gives raw rows, so that the bytes sent can be counted without a header or
    // trailer.
    Store(storage, std::to_string(c.bytesPerLine), "300", "0");
    CIVersatecPrintFormat format;
    format.ReadOptions(&storage);
    {
      std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, kQueue));
      ASSERT_EQ(1, device->Open(300, 3));
      // A packed row of 40 pixels takes 5 bytes, more than the accepted line length of 2, so the
      // accepted case also covers a row that is cut short.
      Bytes bytes = rasterformat_test::LineBytes(rows[0], CI_DT_PACKED);
      CIImageData line(bytes.data(), 40, 1, CI_DT_PACKED);
      EXPECT_EQ(c.accepted ? 1 : 0, device->Write(&line));
      EXPECT_EQ(c.accepted ? CI_ERR_NONE : CI_ERR_WRITE, device->GetLastError());
      device->Close();
    }
    const std::vector<PfSpoolJob> jobs = Jobs();
    // Adds up bytes instead of counting jobs, so a refused write may leave an empty job in the
    // spool without failing the test.
    size_t sent = 0;
    for (const PfSpoolJob& job : jobs) sent += job.data.size();
    if (c.accepted)
      EXPECT_EQ(2u, sent) << "one raw row of 1 byte raised to 2";
    else
      EXPECT_EQ(0u, sent) << "nothing reaches the printer";
  }
}

}  // namespace
