// The selectors driven with scripted dialogs over formats and devices of the
// test's own, which record what is made of which file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"
#include "rastra_inputdevice.h"
#include "rastra_outputdevice.h"
#include "rastra_printer.h"
#include "rastra_selectors.h"
#include "settings_test_support.h"

namespace {

namespace fs = std::filesystem;

// An input that delivers no lines: the selectors need it only to be made, opened and named. A
// device told not to open fails with CI_ERR_READ, the code a selector then passes on as its second
// warning.
class TestInput : public CIInputDevice {
 public:
  TestInput(std::string path, int dataType, bool opens) : m_path(std::move(path)), m_opens(opens) {
    SetDataType(dataType);
  }
  std::string m_path;

 protected:
  int DevOpen(int) override {
    if (!m_opens) SetLastError(CI_ERR_READ);
    return m_opens ? 1 : 0;
  }
  int DevClose() override { return 1; }
  int DevRead(unsigned char*, unsigned, CIImageData*) override { return 0; }
  int DevSeek(LONG, int) override { return 0; }
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return 0; }
  CIDeviceOptions* DevGetDeviceOptions() override { return nullptr; }
  CXString DevGetTitle() override { return CXString(m_path.c_str()); }

 private:
  bool m_opens;
};

// Marks an existing destination with warning 13, as the output files do.
class TestOutput : public CIOutputDevice {
 public:
  // Looks for the file at construction, so the warning is there before any Open and the selector
  // can decide on skipping at once. The overload with an error code reports a failed check without
  // throwing.
  explicit TestOutput(std::string path) : m_path(std::move(path)) {
    std::error_code error;
    if (fs::exists(m_path, error)) SetWarning(CI_ERR_DEST_EXISTS);
  }
  std::string m_path;

 protected:
  using CIOutputDevice::DevWrite;
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  int DevWrite(CIImageData*) override { return 1; }
  int DevSetDeviceName(char* name) override {
    m_path = name;
    return 1;
  }
  CXString DevGetDeviceName() override { return CXString(m_path.c_str()); }
};

// Reads and writes files with its extension; files whose name holds
// "broken" cannot be opened.
class TestFormat : public CIImageFormat {
 public:
  TestFormat(const char* description, const char* extension, unsigned dataTypes, int number)
      : CIImageFormat(description, extension, dataTypes, 0, 0), m_number(number) {}
  CIInputDevice* CreateInputDevice(char* path) override {
    ++inputsMade;
    const std::string p(path);
    // A "broken" file still gets its device; only opening it fails. That separates it from a file
    // no format knows, which gets no device at all.
    return new TestInput(p, inputType, p.find("broken") == std::string::npos);
  }
  CIOutputDevice* CreateOutputDevice(int, CXString path) override {
    outputPaths.emplace_back(static_cast<const char*>(path));
    return new TestOutput(outputPaths.back());
  }
  // Goes by the ending of the text alone, so files need not exist. The path must be longer than
  // the suffix: ".tif" by itself is refused.
  int CanRead(const char* path) override {
    const std::string p(path), suffix = std::string(".") + GetExtension();
    return p.size() > suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  int GetFormat() override { return m_number; }

  int inputType = 2;
  // Counts the devices made for skipped files too, which the tests cannot see through the
  // selector.
  int inputsMade = 0;
  std::vector<std::string> outputPaths;

 private:
  int m_number;
};

// Answers each dialog with the next scripted reply; a dialog without one is
// cancelled. Installed for its life.
class ScriptedDialogs : public CISelectorDialogs {
 public:
  struct Batch {
    std::vector<std::string> paths;
    CIImageFormat* target = nullptr;
    std::string folder;
    CIConvertOptions options;
  };

  // Selectors reach their dialogs through one global hook. The former one is kept and put back, so
  // this object must live as long as a selector may still open a dialog.
  ScriptedDialogs() { m_previous = CISetSelectorDialogs(this); }
  ~ScriptedDialogs() override { CISetSelectorDialogs(m_previous); }

  int RunMultipleOpenDialog(HWND, unsigned, CISelectedFiles* files) override {
    // An empty queue stands for Cancel: 0 is returned before the file list is touched.
    if (batches.empty()) return 0;
    for (const std::string& path : batches.front().paths) files->Add(path, registry);
    batches.erase(batches.begin());
    return 1;
  }
  int RunBatchConvertDialog(HWND, unsigned, CISelectedFiles* files, CIImageFormat** target, std::string* folder,
                            CIConvertOptions* options) override {
    if (batches.empty()) return 0;
    // Copied before the erase, since a reference to the front element would dangle after it.
    const Batch batch = batches.front();
    batches.erase(batches.begin());
    for (const std::string& path : batch.paths) files->Add(path, registry);
    *target = batch.target;
    *folder = batch.folder;
    *options = batch.options;
    return 1;
  }
  int RunBatchPrintDialog(HWND, unsigned, CISelectedFiles* files, CXString* printer) override {
    if (batches.empty()) return 0;
    for (const std::string& path : batches.front().paths) files->Add(path, registry);
    batches.erase(batches.begin());
    *printer = printerName.c_str();
    return 1;
  }
  int RunSaveAsDialog(HWND, int dataType, const char* initialName, unsigned, std::string* path,
                      CIImageFormat** format) override {
    // Logged before the cancel check, so tests can see what a cancelled dialog was offered.
    saveAsDataTypes.push_back(dataType);
    initialNames.emplace_back(initialName ? initialName : "<none>");
    if (saveAsPath.empty()) return 0;
    *path = saveAsPath;
    *format = saveAsFormat;
    return 1;
  }
  CIPrinter* RunPrintDialog(HWND, int, bool, BYTE*, bool) override {
    ++printDialogs;
    // There are two ways to cancel: an empty queue, or the entry "<cancel>" when further replies
    // follow. An empty name is no cancel; it makes a printer without a device name. The new
    // printer belongs to the caller.
    if (printers.empty()) return nullptr;
    std::string name = printers.front();
    printers.erase(printers.begin());
    return name == "<cancel>" ? nullptr : new CIPrinter(CXString(name.c_str()));
  }

  CIImageFormatRegistry* registry = nullptr;
  std::vector<Batch> batches;
  std::string printerName;
  std::string saveAsPath;
  CIImageFormat* saveAsFormat = nullptr;
  std::vector<int> saveAsDataTypes;
  std::vector<std::string> initialNames;
  std::vector<std::string> printers;
  int printDialogs = 0;

 private:
  CISelectorDialogs* m_previous = nullptr;
};

// Lists the codes in the order the selector gives them: 1 asks for the first warning, 0 for the
// next, and code 0 marks the end.
std::vector<int> Warnings(CISelector& selector) {
  std::vector<int> codes;
  for (int code = selector.GetWarning(1); code != 0; code = selector.GetWarning(0)) codes.push_back(code);
  return codes;
}

// The temporary stream closes at the end of the statement, so the file is on disk for the next
// check. The parent folder must exist; otherwise nothing is created and no error shows.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

class SelectorTest : public rastra_settings_test::FreshRegistry {
 protected:
  void SetUp() override {
    FreshRegistry::SetUp();
    const char* tmp = std::getenv("TMP");
    m_root = fs::path(tmp ? tmp : "/tmp") / ("selectors_" + std::to_string(getpid()));
    // An output file left by an earlier run would make a convert test skip its input.
    fs::remove_all(m_root);
    fs::create_directories(m_root / "in");
    fs::create_directories(m_root / "out");
    m_tiff = new TestFormat("TIFF (*.tif)", "tif", 2035, 31);
    m_pcx = new TestFormat("PCX (*.pcx)", "pcx", 2, 21);
    m_registry.Add(m_tiff);
    m_registry.Add(m_pcx);
    dialogs.registry = &m_registry;
  }
  void TearDown() override {
    fs::remove_all(m_root);
    FreshRegistry::TearDown();
  }
  std::string In(const std::string& name) const { return (m_root / "in" / name).string(); }
  std::string Out(const std::string& name = "") const { return (m_root / "out" / name).string(); }

  // Creates the inputs but no outputs, so a test that wants an existing destination touches it
  // itself. The target is PCX, hence in/a.tif becomes out/a.pcx.
  ScriptedDialogs::Batch ConvertBatch(std::vector<std::string> names, bool overwrite) {
    ScriptedDialogs::Batch batch;
    for (const std::string& name : names) {
      Touch(In(name));
      batch.paths.push_back(In(name));
    }
    batch.target = m_pcx;
    batch.folder = (m_root / "out").string();
    batch.options.overwrite = overwrite ? 1 : 0;
    return batch;
  }

  fs::path m_root;
  CIImageFormatRegistry m_registry;
  TestFormat* m_tiff = nullptr;
  TestFormat* m_pcx = nullptr;
  ScriptedDialogs dialogs;
};

// Takes and deletes the devices a batch selector hands out, as its callers do.
template <class Selector>
void Release(Selector& selector) {
  // Has to run once per selection, before the next step replaces the pointers. Deleting null does
  // nothing, which covers files without a device or without an output.
  delete selector.GetSelection();
  delete selector.GetOutputSelection();
}

// ---- helpers ----------------------------------------------------------------

TEST(BatchOutputPath, KeepsTheFolderWholeAndReplacesOnlyTheNamesExtension) {
  struct Case {
    const char* input;
    const char* folder;
    const char* expected;
  } cases[] = {
      {"/data/scan.tif", "/out", "/out/scan.pcx"},
      {"/data/scan", "/out.d", "/out.d/scan.pcx"},            // no extension, dotted folder
      {"/data.v2/scan", "/out", "/out/scan.pcx"},             // dot in the input's folder only
      {"C:\\data\\scan.tif", "/out", "/out/scan.pcx"},        // backslashes
      {"/data\\sub/scan.a.tif", "/out/", "/out/scan.a.pcx"},  // both separators, two dots
      {"scan.tif", "/out", "/out/scan.pcx"},                  // no folder at all
  };
  // The name starts after the last separator of either kind and loses only what follows its last
  // dot: scan.a.tif gives scan.a and then scan.a.pcx. A separator at the end of the folder is not
  // doubled.
  for (const Case& c : cases) EXPECT_EQ(CIBatchOutputPath(c.input, c.folder, "pcx"), c.expected) << c.input;
}

TEST(ParseMultipleSelection, OnePathOrAFolderWithNames) {
  // Each text is closed by a zero and the list by one more. The written zero and the literal's own
  // terminator supply the two, and sizeof counts both. A single text is a whole path.
  const char one[] = "/data/a.tif\0";
  CISelectedFiles files = CIParseMultipleSelection(one, sizeof one, nullptr);
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.paths[0], "/data/a.tif");

  // With several texts the first is the folder and the rest are names in it, so three texts give
  // two files.
  const char several[] = "/data\0a.tif\0b c.pcx\0";
  files = CIParseMultipleSelection(several, sizeof several, nullptr);
  ASSERT_EQ(files.Count(), 2u);
  EXPECT_EQ(files.paths[0], "/data/a.tif");
  EXPECT_EQ(files.paths[1], "/data/b c.pcx");
  // The two lists stay the same length even without a registry, so an index into paths fits
  // formats.
  EXPECT_EQ(files.formats.size(), 2u);

  // A buffer cut inside a name keeps only the complete texts.
  const char cut[] = {'/', 'd', '\0', 'a', '\0', 'b', 'b'};
  // The final "bb" has no closing zero and is dropped, leaving the folder /d and the name a.
  files = CIParseMultipleSelection(cut, sizeof cut, nullptr);
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.paths[0], "/d/a");
  EXPECT_EQ(CIParseMultipleSelection("", 1, nullptr).Count(), 0u);
}

TEST_F(SelectorTest, SameFileSeesOtherSpellingsAndLinks) {
  Touch(In("a.tif"));
  fs::create_symlink(In("a.tif"), In("link.tif"));
  const std::string dotted = (m_root / "in" / "." / "a.tif").string();
  const std::string backslashed = (m_root / "in").string() + "\\a.tif";
  EXPECT_TRUE(CISameFile(In("a.tif").c_str(), In("a.tif").c_str()));
  EXPECT_TRUE(CISameFile(In("a.tif").c_str(), dotted.c_str()));
  EXPECT_TRUE(CISameFile(In("a.tif").c_str(), backslashed.c_str()));
  EXPECT_TRUE(CISameFile(In("link.tif").c_str(), In("a.tif").c_str()));
  // b.tif does not exist yet, and a missing file equals no other. After the Touch below both files
  // hold the same "x" and still differ, so content does not count.
  EXPECT_FALSE(CISameFile(In("a.tif").c_str(), In("b.tif").c_str()));
  Touch(In("b.tif"));
  EXPECT_FALSE(CISameFile(In("a.tif").c_str(), In("b.tif").c_str()));
  // A relative spelling from the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(m_root / "in");
  EXPECT_TRUE(CISameFile("./a.tif", In("a.tif").c_str()));
  EXPECT_TRUE(CISameFile("a.tif", "./a.tif"));
  // Leaves the folder before TearDown removes it; later tests would otherwise run from a folder
  // that is gone.
  fs::current_path(before);
}

// ---- batch convert ----------------------------------------------------------

TEST_F(SelectorTest, BatchConvertPreparesEachFileWithTheOptions) {
  ScriptedDialogs::Batch batch = ConvertBatch({"a.tif", "b.tif"}, true);
  batch.options.rotation = 90000;
  batch.options.scale = 250;
  dialogs.batches.push_back(batch);
  CIBatchConvertSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  EXPECT_STREQ(selector.GetSelectionTitle(), In("a.tif").c_str());
  ASSERT_NE(selector.GetSelection(), nullptr);
  ASSERT_NE(selector.GetOutputSelection(), nullptr);
  EXPECT_EQ(static_cast<TestOutput*>(selector.GetOutputSelection())->m_path, Out("a.pcx"));
  EXPECT_EQ(selector.GetRotationOption(), 90000);
  EXPECT_EQ(selector.GetScaleOption(), 250);
  EXPECT_EQ(Warnings(selector), std::vector<int>{});
  Release(selector);
  ASSERT_EQ(selector.NextSelection(), 1);
  EXPECT_STREQ(selector.GetSelectionTitle(), In("b.tif").c_str());
  Release(selector);
  EXPECT_EQ(selector.NextSelection(), 0);
}

TEST_F(SelectorTest, BatchConvertSkipsExistingOutputsOnlyWithoutOverwrite) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    dialogs.batches.push_back(ConvertBatch({"a.tif", "b.tif"}, overwrite));
    // Without overwrite a.tif is passed over and b.tif becomes the first selection. With it a.tif
    // is selected and carries the warning its output device raised on construction.
    Touch(Out("a.pcx"));
    CIBatchConvertSelector selector;
    ASSERT_EQ(selector.Select(nullptr), 1);
    EXPECT_STREQ(selector.GetSelectionTitle(), In(overwrite ? "a.tif" : "b.tif").c_str());
    if (overwrite) EXPECT_EQ(Warnings(selector), std::vector<int>{CI_ERR_DEST_EXISTS});
    else EXPECT_EQ(Warnings(selector), std::vector<int>{});  // the skip leaves no trace
    Release(selector);
    fs::remove(Out("a.pcx"));
  }
}

TEST_F(SelectorTest, BatchConvertOfOnlySkippedFilesSelectsNothing) {
  dialogs.batches.push_back(ConvertBatch({"a.tif"}, false));
  Touch(Out("a.pcx"));
  CIBatchConvertSelector selector;
  // Running out of files while skipping answers 0, and the getters must not keep the devices of
  // the skipped file, where a caller could use or delete them.
  EXPECT_EQ(selector.Select(nullptr), 0);
  EXPECT_EQ(selector.GetSelection(), nullptr);
  EXPECT_EQ(selector.GetOutputSelection(), nullptr);
}

TEST_F(SelectorTest, BatchConvertSkipsThousandsOfFilesInARow) {
  // The paths need not exist: the test format makes devices of any name.
  ScriptedDialogs::Batch batch;
  batch.target = m_pcx;
  batch.folder = Out();
  batch.options.overwrite = 0;
  // The skips all happen within one Select. A selector that called itself for each skipped file
  // would go 5000 calls deep here.
  constexpr int kSkipped = 5000;
  for (int i = 0; i < kSkipped; ++i) batch.paths.push_back(In("f" + std::to_string(i) + ".tif"));
  for (int i = 0; i < kSkipped; ++i) Touch(Out("f" + std::to_string(i) + ".pcx"));
  batch.paths.push_back(In("last.tif"));
  dialogs.batches.push_back(batch);
  CIBatchConvertSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  EXPECT_STREQ(selector.GetSelectionTitle(), In("last.tif").c_str());
  // One input device for each file, skipped ones included: 5000 + 1. Making a second device for a
  // file would raise the count.
  EXPECT_EQ(m_tiff->inputsMade, kSkipped + 1);
  Release(selector);
  EXPECT_EQ(selector.NextSelection(), 0);
}

TEST_F(SelectorTest, BatchConvertWarnsOfAForeignDataTypeAndOfItsOwnInput) {
  ScriptedDialogs::Batch batch = ConvertBatch({"a.tif"}, true);
  m_tiff->inputType = 16;  // PCX takes only type 2
  dialogs.batches.push_back(batch);
  CIBatchConvertSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  EXPECT_EQ(Warnings(selector), std::vector<int>{CI_ERR_DATA_TYPE});
  Release(selector);

  // Converting into the input's own folder and format: warning 14, by path
  // spellings the text comparison misses too.
  m_tiff->inputType = 2;
  for (const std::string& folder :
       {(m_root / "in").string(), (m_root / "in" / ".").string(), (m_root / "in").string() + "//",
        (m_root / "inlink").string()}) {
    SCOPED_TRACE(folder);
    if (folder.find("inlink") != std::string::npos && !fs::exists(m_root / "inlink"))
      fs::create_directory_symlink(m_root / "in", m_root / "inlink");
    ScriptedDialogs::Batch same = ConvertBatch({"a.tif"}, true);
    // TIFF to TIFF keeps the extension, so the output path is the input file itself. Overwrite has
    // to be on, or the existing file would be skipped before the warning could be seen.
    same.target = m_tiff;
    same.folder = folder;
    dialogs.batches.push_back(same);
    CIBatchConvertSelector again;
    ASSERT_EQ(again.Select(nullptr), 1);
    // Asks for the one code instead of comparing the whole list, as the destination exists and
    // raises 13 as well.
    EXPECT_EQ(again.CheckForWarning(CI_ERR_SAME_SOURCE_DEST), 1);
    EXPECT_NE(again.GetOutputSelection(), nullptr);  // still made: the caller decides
    Release(again);
  }
}

TEST_F(SelectorTest, BatchConvertOffersAnUnknownFileWithWarning4AndGoesOn) {
  ScriptedDialogs::Batch batch = ConvertBatch({"a.tif", "notes.txt", "broken.tif", "c.tif"}, true);
  dialogs.batches.push_back(batch);
  CIBatchConvertSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  Release(selector);

  ASSERT_EQ(selector.NextSelection(), 1);
  EXPECT_STREQ(selector.GetSelectionTitle(), In("notes.txt").c_str());
  // No format knows the name, so neither device is made. The file is still offered with its title,
  // which lets the caller report it.
  EXPECT_EQ(selector.GetSelection(), nullptr);
  EXPECT_EQ(selector.GetOutputSelection(), nullptr);
  EXPECT_EQ(Warnings(selector), std::vector<int>{CI_ERR_OPEN_READ});

  ASSERT_EQ(selector.NextSelection(), 1);  // a file that cannot be opened
  EXPECT_STREQ(selector.GetSelectionTitle(), In("broken.tif").c_str());
  EXPECT_EQ(selector.GetOutputSelection(), nullptr);
  // The selector's own code comes first, then the one the device set when opening failed. The
  // input device has to be released here, though there is no output.
  EXPECT_EQ(Warnings(selector), (std::vector<int>{CI_ERR_OPEN_READ, CI_ERR_READ}));
  Release(selector);

  ASSERT_EQ(selector.NextSelection(), 1);
  EXPECT_STREQ(selector.GetSelectionTitle(), In("c.tif").c_str());
  Release(selector);
  EXPECT_EQ(selector.NextSelection(), 0);
}

TEST_F(SelectorTest, BatchSelectorsFailWithError4OnlyWhenNoFileIsKnown) {
  // Select refuses only a list without a single known file, with 0 and error 4. As soon as one is
  // known, an unknown file becomes a warning on its own turn, even at the front of the list.
  dialogs.batches.push_back(ConvertBatch({"a.txt", "b.txt"}, true));
  CIBatchConvertSelector convert;
  EXPECT_EQ(convert.Select(nullptr), 0);
  EXPECT_EQ(convert.GetLastError(), CI_ERR_OPEN_READ);

  // An unknown first file beside a known one is offered, not refused.
  dialogs.batches.push_back(ConvertBatch({"a.txt", "b.tif"}, true));
  CIBatchConvertSelector mixed;
  ASSERT_EQ(mixed.Select(nullptr), 1);
  EXPECT_EQ(mixed.GetLastError(), CI_ERR_NONE);
  EXPECT_EQ(Warnings(mixed), std::vector<int>{CI_ERR_OPEN_READ});
  ASSERT_EQ(mixed.NextSelection(), 1);
  EXPECT_STREQ(mixed.GetSelectionTitle(), In("b.tif").c_str());
  Release(mixed);

  dialogs.batches.push_back(ConvertBatch({"a.txt"}, true));
  CIInputFileMultiSelector multi;
  EXPECT_EQ(multi.Select(nullptr), 0);
  EXPECT_EQ(multi.GetLastError(), CI_ERR_OPEN_READ);

  dialogs.batches.push_back(ConvertBatch({"a.txt"}, true));
  CIBatchPrintSelector print;
  EXPECT_EQ(print.Select(nullptr), 0);
  EXPECT_EQ(print.GetLastError(), CI_ERR_OPEN_READ);
}

TEST_F(SelectorTest, CancelledDialogLeavesTheEarlierSelection) {
  dialogs.batches.push_back(ConvertBatch({"a.tif"}, true));
  CIBatchConvertSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  CIInputDevice* input = selector.GetSelection();
  // The queue is empty, so this is a cancel. Had it cleared or replaced the devices, the caller
  // would lose the pointers it still has to delete.
  EXPECT_EQ(selector.Select(nullptr), 0);
  EXPECT_EQ(selector.GetSelection(), input);
  Release(selector);
}

// ---- multi-file selector ------------------------------------------------------

TEST_F(SelectorTest, MultiSelectorStepsThroughTheFilesWithUnknownOnesOffered) {
  ScriptedDialogs::Batch batch;
  // None of these files is created, which is enough because the formats judge by name. b.doc
  // matches neither extension and gives a title without a device.
  batch.paths = {In("a.tif"), In("b.doc"), In("c.pcx")};
  dialogs.batches.push_back(batch);
  CIInputFileMultiSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  std::vector<std::string> titles{selector.GetSelectionTitle()};
  std::vector<bool> devices{selector.GetSelection() != nullptr};
  delete selector.GetSelection();
  while (selector.NextSelection()) {
    titles.emplace_back(selector.GetSelectionTitle());
    devices.push_back(selector.GetSelection() != nullptr);
    delete selector.GetSelection();
  }
  EXPECT_EQ(titles, (std::vector<std::string>{In("a.tif"), In("b.doc"), In("c.pcx")}));
  EXPECT_EQ(devices, (std::vector<bool>{true, false, true}));
}

// ---- batch print --------------------------------------------------------------

TEST_F(SelectorTest, BatchPrintConfirmationKeepsTheFileDialogUntilAPrinterIsChosen) {
  setenv("PF_SPOOL_RECORD", std::getenv("TMP") ? std::getenv("TMP") : "/tmp", 1);
  dialogs.printers = {"<cancel>", "<cancel>", "Plotter 1"};
  CXString name;
  // The answer is the reverse of Select's: nonzero keeps the file dialog open and 0 lets it close.
  // Each call shows the print dialog once, so three replies give a count of 3, and the name is
  // filled only by the third.
  EXPECT_NE(CIConfirmBatchPrint(nullptr, &name), 0);
  EXPECT_NE(CIConfirmBatchPrint(nullptr, &name), 0);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(CIConfirmBatchPrint(nullptr, &name), 0);
  EXPECT_STREQ(name, "Plotter 1");
  EXPECT_EQ(dialogs.printDialogs, 3);
}

TEST_F(SelectorTest, BatchPrintConfirmationKeepsTheDialogForAPrinterWithoutOutputDevice) {
  dialogs.printers = {""};  // a printer without a device name makes no output device
  CXString name("before");
  // Refused just like a cancel, although the dialog did return a printer; the caller's name keeps
  // its old text.
  EXPECT_NE(CIConfirmBatchPrint(nullptr, &name), 0);
  EXPECT_STREQ(name, "before");
}

TEST_F(SelectorTest, BatchPrintRebuildsThePrinterForEveryFile) {
  setenv("PF_SPOOL_RECORD", std::getenv("TMP") ? std::getenv("TMP") : "/tmp", 1);
  ScriptedDialogs::Batch batch = ConvertBatch({"a.tif", "broken.tif", "c.tif"}, true);
  dialogs.batches.push_back(batch);
  dialogs.printerName = "Plotter 1";
  CIBatchPrintSelector selector;
  ASSERT_EQ(selector.Select(nullptr), 1);
  EXPECT_STREQ(selector.GetPrinterName(), "Plotter 1");
  ASSERT_NE(selector.GetOutputSelection(), nullptr);
  EXPECT_STREQ(selector.GetOutputSelection()->GetDeviceName(), "Plotter 1");
  Release(selector);
  ASSERT_EQ(selector.NextSelection(), 1);
  // A file that cannot be opened gets no output device. The one from a.tif is already deleted, so
  // it must not be offered again; c.tif gets a new one.
  EXPECT_EQ(selector.GetOutputSelection(), nullptr);
  EXPECT_EQ(selector.CheckForWarning(CI_ERR_OPEN_READ), 1);
  Release(selector);
  ASSERT_EQ(selector.NextSelection(), 1);
  ASSERT_NE(selector.GetOutputSelection(), nullptr);
  Release(selector);
  EXPECT_EQ(selector.NextSelection(), 0);
}

// ---- output file and printer selectors -----------------------------------------

TEST_F(SelectorTest, OutputFileSelectorHandsOutTheWholePathAndTheFormat) {
  // Three parts of 120 characters push the path past 360, longer than the 260 of Windows'
  // MAX_PATH, so a buffer of that size would cut it. The folders need not exist, as the test
  // device only stores the name.
  const std::string longName = Out(std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(120, 'c') + ".pcx");
  dialogs.saveAsPath = longName;
  dialogs.saveAsFormat = m_pcx;
  CIOutputFileSelector selector(16, "proposal.tif");
  ASSERT_EQ(selector.Select(nullptr), 1);
  EXPECT_EQ(dialogs.initialNames.back(), "proposal.tif");
  EXPECT_EQ(dialogs.saveAsDataTypes.back(), 16);
  EXPECT_EQ(std::string(selector.GetSelectionTitle()), longName);  // nothing cut
  // The number given to m_pcx in SetUp. Data type 16 is not one that PCX takes, hence the warning
  // below, but the device is still made.
  EXPECT_EQ(selector.GetFormat(), 21);
  EXPECT_EQ(Warnings(selector), std::vector<int>{CI_ERR_DATA_TYPE});
  ASSERT_NE(selector.GetSelection(), nullptr);
  EXPECT_EQ(static_cast<TestOutput*>(selector.GetSelection())->m_path, longName);
  delete selector.GetSelection();
  EXPECT_EQ(selector.WriteSelectionOnly(), 0);

  CIOutputFileSelector unnamed(2, nullptr);
  // An empty path makes the dialog cancel. The null proposal has to arrive as null and not as an
  // empty text.
  dialogs.saveAsPath.clear();
  EXPECT_EQ(unnamed.Select(nullptr), 0);
  EXPECT_EQ(dialogs.initialNames.back(), "<none>");
  EXPECT_EQ(unnamed.GetSelection(), nullptr);
}

TEST_F(SelectorTest, PrinterSelectorTakesThePrintersTitleAndFormatZero) {
  setenv("PF_SPOOL_RECORD", std::getenv("TMP") ? std::getenv("TMP") : "/tmp", 1);
  dialogs.printers = {"Plotter 1"};
  CIPrinterSelector selector(2, false);
  ASSERT_EQ(selector.Select(nullptr), 1);
  EXPECT_STREQ(selector.GetSelectionTitle(), "Plotter 1");
  EXPECT_EQ(selector.GetFormat(), 0);
  ASSERT_NE(selector.GetSelection(), nullptr);
  delete selector.GetSelection();
  EXPECT_EQ(selector.Select(nullptr), 0);  // cancelled
}

}  // namespace
