// The window-free rules of the file dialogs, and the selector handles made
// by the facade.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "rastra_cfoutputdevice.h"
#include "rastra_facade.h"
#include "rastra_filedialoghelpers.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"
#include "rastra_selectors.h"
#include "settings_test_support.h"

namespace {

namespace fs = std::filesystem;

// The limit is 35 characters. A longer text keeps its first 35 and gains three dots, so 36
// characters turn into 38.
TEST(ShortenStatusText, CountsCharactersNotBytes) {
  EXPECT_EQ(CIShortenStatusText(std::string(35, 'a').c_str()), std::string(35, 'a'));
  EXPECT_EQ(CIShortenStatusText(std::string(36, 'a').c_str()), std::string(35, 'a') + "...");
  std::string japanese;
  // The 36 characters take 108 bytes; a cut by bytes would fall after the eleventh character,
  // inside the twelfth.
  for (int i = 0; i < 36; ++i) japanese += "出";  // three bytes each
  std::string expected;
  for (int i = 0; i < 35; ++i) expected += "出";
  EXPECT_EQ(CIShortenStatusText(japanese.c_str()), expected + "...");
  // Dropping three bytes removes one whole character and leaves 35 characters in 105 bytes.
  japanese.resize(japanese.size() - 3);
  EXPECT_EQ(CIShortenStatusText(japanese.c_str()), japanese);  // exactly 35 stays whole
  EXPECT_EQ(CIShortenStatusText(nullptr), "");
}

TEST(ResolveTargetFolder, AbsoluteWithoutChangingTheCurrentFolder) {
  const fs::path before = fs::current_path();
  const char* tmp = std::getenv("TMP");
  // The process number in the name keeps test runs going on at the same time out of each other's
  // folder.
  const fs::path root = fs::path(tmp ? tmp : "/tmp") / ("target_" + std::to_string(getpid()));
  fs::create_directories(root / "out.d");
  fs::current_path(root);
  // The expected path is made canonical because the temporary folder may itself be reached through
  // a symbolic link.
  EXPECT_EQ(CIResolveTargetFolder("out.d"), fs::canonical(root / "out.d").string());
  // A backslash counts as a separator too, so the Windows spelling finds the same folder.
  EXPECT_EQ(CIResolveTargetFolder(".\\out.d"), fs::canonical(root / "out.d").string());
  // A folder that does not exist, like an empty name, falls back to the current folder instead of
  // failing.
  EXPECT_EQ(CIResolveTargetFolder("missing"), fs::canonical(root).string());
  EXPECT_EQ(CIResolveTargetFolder(""), fs::canonical(root).string());
  EXPECT_EQ(fs::current_path(), root);
  // The old current folder is restored before the tree is removed, or the process would be left
  // standing in a deleted folder.
  fs::current_path(before);
  fs::remove_all(root);
}

// A format reduced to its description and data-type mask, the two things the search looks at; its
// devices are null and it reads no file.
class NamedFormat : public CIImageFormat {
 public:
  NamedFormat(const char* description, unsigned types) : CIImageFormat(description, "x", types, 0, 0) {}
  CIInputDevice* CreateInputDevice(char*) override { return nullptr; }
  CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  int CanRead(const char*) override { return 0; }
};

TEST(FindFormatByPrefix, FirstMatchInRegistrationOrderAmongTheMask) {
  CIImageFormatRegistry registry;
  registry.Add(new NamedFormat("PCX (*.pcx)", 2));
  registry.Add(new NamedFormat("TIFF G4 (*.tif)", 1));  // outside the mask below
  registry.Add(new NamedFormat("TIFF (*.tif)", 2));
  registry.Add(new NamedFormat("TIFF LZW (*.tif)", 2));
  struct Case {
    const char* prefix;
    int expected;
  } cases[] = {{"TIFF", 1}, {"tiff lzw", 2}, {"PCX (*.pcx)", 0}, {"", 0}, {"JPEG", 0}};
  // The result counts just the formats the mask lets through: "TIFF (*.tif)" is third in the
  // registry but gives 1, since the G4 entry is skipped. Case does not matter, as "tiff lzw"
  // shows. "JPEG" matches nothing and gives 0, the same as a match on the first entry, so a caller
  // cannot tell the two apart.
  for (const Case& c : cases) EXPECT_EQ(CIFindFormatByPrefix(&registry, 2, c.prefix), c.expected) << c.prefix;
  // With mask 1 the G4 entry is the sole candidate and so has index 0.
  EXPECT_EQ(CIFindFormatByPrefix(&registry, 1, "TIFF"), 0);
}

TEST(ChangeExtension, GivesTheNameTheNewTypesExtension) {
  struct Case {
    const char* field;
    const char* expected;
  } cases[] = {
      {"a.tif", "a.pcx"},
      {"a", "a.pcx"},
      {"", ""},
      {"/data.d/a.b.tif", "/data.d/a.b.pcx"},
      {"C:\\scans\\a.tif", "C:\\scans\\a.pcx"},
      {"/data/", "/data/"},
  };
  // Just the last extension is replaced, so "a.b.tif" keeps its "a.b", and the dot in the folder
  // "data.d" is left alone. A name without an extension gains one; an empty field or a path ending
  // in a separator has no file name and stays as it is.
  for (const Case& c : cases) EXPECT_EQ(CIChangeExtension(c.field, "pcx"), c.expected) << c.field;
}

class FacadeSelectorTest : public rastra_settings_test::FreshRegistry {};

TEST_F(FacadeSelectorTest, HandlesForwardToNewSelectorsAndWrapTheirDevices) {
  // Headless dialogs confirm nothing.
  std::unique_ptr<CFInputSelector> input(rastra::CreateInputFileSelector());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->tclSelect(), 0);
  // The caller owns the returned handle, so it goes into a unique_ptr even though nothing was
  // selected.
  std::unique_ptr<CFInputDevice> none(input->GetSelection());
  EXPECT_NE(none, nullptr);  // a handle over nothing
  EXPECT_STREQ(input->GetSelectionTitle(), "");

  char name[] = "scan.tif";
  std::unique_ptr<CFOutputSelector> output(rastra::CreateOutputFileSelector(2, name));
  EXPECT_EQ(output->Select(nullptr), 0);
  EXPECT_EQ(output->GetFormat(), 0);
  EXPECT_EQ(output->WriteSelectionOnly(), 0);

  std::unique_ptr<CFOutputSelector> printer(rastra::CreatePrinterSelector(2, false));
  // Enabling the choice does not make it: after a dialog that was not confirmed the answer below
  // is still 0.
  printer->EnableWriteSelectionOnly(1);
  EXPECT_EQ(printer->tclSelect(), 0);
  EXPECT_EQ(printer->WriteSelectionOnly(), 0);
  EXPECT_EQ(std::unique_ptr<CFOutputDevice>(printer->GetSelection()), nullptr) << "a handle over nothing";

  std::unique_ptr<CFBatchConvertSelector> convert(rastra::CreateBatchConvertSelector());
  EXPECT_EQ(convert->tclSelect(), 0);
  EXPECT_EQ(convert->GetInputSelection(), nullptr);
  EXPECT_EQ(convert->GetOutputSelection(), nullptr);
  EXPECT_EQ(convert->NextSelection(), 0);
  // The options can be read without a confirmed dialog and then hold their defaults, a scale of
  // 100 % and a speckle size of 1.
  EXPECT_EQ(convert->GetScaleOption(), 100.0);
  EXPECT_EQ(convert->GetSpeckleSizeOption(), 1);

  std::unique_ptr<CFBatchPrintSelector> print(rastra::CreateBatchPrintSelector());
  EXPECT_EQ(print->tclSelect(), 0);
  EXPECT_EQ(print->GetInputSelection(), nullptr);
  EXPECT_EQ(print->GetLastError(), 0);
}

}  // namespace
