// The Xerox/Versatec printer file (format 36): how it describes itself, its
// options from "XeroxVersatecOptions" (written back), the file it writes,
// byte for byte the core Versatec writer's, and the refusal of bytes per
// line out of range.
#include "rastra_xesverformat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "printer_language_test_support.h"
#include "rastra_facade.h"

namespace {

using namespace printlang_test;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

const std::string kSection = rasterformat_test::kStore + "XeroxVersatecOptions";

using XesVerFile = rasterformat_test::Exposed<CIXesVerOutputFile>;

// Answers the image formats' setup dialogs and records them.
class SetupDialogUi : public CIDeviceUi {
 public:
  // Installs itself as the device UI for as long as the object lives: CISetDeviceUi hands back the
  // UI it replaces, and the destructor puts that one back. Objects of this class must therefore
  // end in the reverse order of their making.
  SetupDialogUi() : m_previous(CISetDeviceUi(this)) {}
  ~SetupDialogUi() override { CISetDeviceUi(m_previous); }
  int RunFormatOptionsDialog(int templateId, int dataType, int* value) override {
    // Each call appends, so comparing the whole vector with a single element also proves that the
    // dialog ran exactly once; valueGiven holds just the last call.
    templates.push_back(templateId);
    dataTypes.push_back(dataType);
    valueGiven = value != nullptr;
    return 1;
  }
  std::vector<int> templates, dataTypes;
  bool valueGiven = false;

 private:
  CIDeviceUi* m_previous;
};

class XesVerFormat : public rasterformat_test::FormatTest {};

TEST_F(XesVerFormat, IsAWriteOnlyBilevelFormatNumber36WithASetupDialog) {
  CIXesVerImageFormat format;
  EXPECT_STREQ("Xerox/Versatec Printer (*.ver)", format.GetDescription());
  EXPECT_STREQ("ver", format.GetExtension());
  EXPECT_STREQ("*.ver", format.GetPattern());
  EXPECT_EQ(3u, format.DataType());
  // This number belongs to the format classes. The core has its own codes: there the same writer
  // is CI_TYPE_VERSATEC (51), while 36 means JPEG.
  EXPECT_EQ(36, format.GetFormat());
  EXPECT_EQ(0, format.CanBeLoaded());
  EXPECT_EQ(1, format.HasOptionsDialog());

  {
    // The block limits the recorder's life; once it closes, the previous UI is back, which the
    // headless call further down relies on.
    SetupDialogUi ui;
    EXPECT_EQ(1, format.InvokeOptionsDialog(7));
    EXPECT_EQ(std::vector<int>({kXesVerSetupTemplate}), ui.templates);
    EXPECT_EQ(std::vector<int>({7}), ui.dataTypes);
    EXPECT_FALSE(ui.valueGiven) << "the dialog keeps its stored values itself";
  }
  EXPECT_EQ(1, format.InvokeOptionsDialog(0)) << "headless: nothing shown, still 1";

  const std::string path = Path("made.ver");
  std::unique_ptr<CIOutputDevice> device(format.CreateOutputDevice(CI_DT_PACKED, path.c_str()));
  // The cast gives null for a device of another class, and the unique_ptr stays the owner.
  auto* file = dynamic_cast<CIXesVerOutputFile*>(device.get());
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(CI_TYPE_VERSATEC, file->GetTypeCode());
  EXPECT_EQ(CI_SINK_FILE, file->GetSink());
}

TEST_F(XesVerFormat, TheFacadeMakesNoOutputFileNumber36) {
  std::string path = Path("facade.ver");
  EXPECT_EQ(nullptr, rastra::CreateOutputFile(path.data(), 36, CI_DT_PACKED));
}

TEST_F(XesVerFormat, AFreshStoreGivesTheDefaultsAndKeepsAllThreeKeys) {
  // Neither Open nor Write is called here, so the three keys must reach the store without any
  // output being started.
  XesVerFile file(CI_DT_PACKED, Path("fresh.ver").c_str());
  EXPECT_EQ(CI_CANCEL_SAVING, file.GetCancelDialogResource());
  EXPECT_EQ(1320, file.GetOptions().bytesPerLine);
  EXPECT_EQ(300, file.GetOptions().resolution);
  EXPECT_EQ(1, file.GetOptions().versatecData);
  EXPECT_EQ("1320", RegistryText(kSection, "BytesPerLine"));
  EXPECT_EQ("300", RegistryText(kSection, "Resolution"));
  EXPECT_EQ("1", RegistryText(kSection, "VersatecDataFormat"));
}

TEST_F(XesVerFormat, AnExistingFileIsWarnedAbout) {
  const std::string path = Path("there.ver");
  { std::ofstream(path) << "x"; }
  // The stream above is a temporary that closes at the end of its statement, so the file already
  // exists when this object is made.
  XesVerFile file(CI_DT_PACKED, path.c_str());
  EXPECT_EQ(1, file.CheckForWarning(CI_ERR_DEST_EXISTS));
}

TEST_F(XesVerFormat, TheFileIsWhatTheCoreWriterMakesOfTheStoredOptions) {
  struct Case {
    const char* bytesPerLine;
    const char* resolution;
    const char* data;
  } cases[] = {{"1320", "300", "1"}, {"48", "400", "0"}, {"101", "200", "1"}};
  const Pixels rows = rasterformat_test::BilevelImage(300, 25);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytesPerLine) + " " + c.resolution + " " + c.data);
    rasterformat_test::CoreReset::Run();
    // The options must be in the store before the file object is made, as it takes them from
    // there.
    SetRegistryText(kSection, "BytesPerLine", c.bytesPerLine);
    SetRegistryText(kSection, "Resolution", c.resolution);
    SetRegistryText(kSection, "VersatecDataFormat", c.data);
    const std::string path = Path(std::string("stored") + c.bytesPerLine + ".ver");
    {
      XesVerFile file(CI_DT_PACKED, path.c_str());
      rasterformat_test::WriteImage(file, rows, CI_DT_PACKED);
    }
    const int bytesPerLine = std::stoi(c.bytesPerLine);
    const ci_ioctl_cmd block = rasterformat_test::CoreBlock(CI_TYPE_VERSATEC);
    EXPECT_EQ(-1, block.words[0]);
    // An odd count is rounded up to the next even one: 101 + 1 = 102, while 48 and 1320 stay as
    // they are.
    EXPECT_EQ(bytesPerLine + (bytesPerLine & 1), block.words[1]);
    EXPECT_EQ(0, block.words[2]);
    EXPECT_EQ(std::stoi(c.resolution), block.words[3]);
    EXPECT_EQ(std::stoi(c.data), block.words[4]);

    // The core's option words are process-wide, so the reference run starts from a reset, not from
    // what the file under test left behind.
    rasterformat_test::CoreReset::Run();
    const Bytes reference = CoreWriterBytes(Path("reference.ver"), CI_TYPE_VERSATEC, rows, 300, [&] {
      // The reference gets the count unrounded, 101 against the 102 read back above, and both
      // files must still be equal.
      SetCoreWords(CI_TYPE_VERSATEC, {-1, bytesPerLine, 0, std::stoi(c.resolution), std::stoi(c.data)});
    });
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(reference, output_test::ReadFile(path));
  }
}

TEST_F(XesVerFormat, StoredBytesPerLineOutOfRangeFailTheFirstWriteAndLeaveTheFileEmpty) {
  for (const char* stored : {"0", "200000", "-1"}) {
    SCOPED_TRACE(stored);
    rasterformat_test::CoreReset::Run();
    SetRegistryText(kSection, "BytesPerLine", stored);
    const std::string path = Path(std::string("refused") + stored + ".ver");
    {
      XesVerFile file(CI_DT_PACKED, path.c_str());
      // Opening succeeds even with a bad stored value; the refusal comes with the first line.
      ASSERT_EQ(1, file.Open(CString(), 300, 0));
      // 64 packed pixels take 8 bytes, and zero bits are black.
      Bytes bytes(8, 0x00);
      CIImageData line(bytes.data(), 64, 1, CI_DT_PACKED);
      EXPECT_EQ(0, file.Write(&line));
      EXPECT_EQ(CI_ERR_WRITE, file.GetLastError());
      EXPECT_EQ(0, file.Write(&line)) << "and every later line";
      file.Close();
    }
    EXPECT_TRUE(output_test::ReadFile(path).empty());
    // A refused value is not replaced by the default 1320, unlike a missing key, which is filled
    // in.
    EXPECT_EQ(stored, RegistryText(kSection, "BytesPerLine")) << "the stored value stays as it was";
  }
}

}  // namespace
