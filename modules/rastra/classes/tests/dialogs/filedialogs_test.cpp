// The library's file dialogs, run offscreen and driven by scripts that act
// once the common dialog has laid out its controls.
#include "rastra_filedialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "bounded_wait.h"
#include "rastra_dialogutils.h"
#include "rastra_globalstorage.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"

namespace {

// A format that recognises files by their extension.
class FakeFormat : public CIImageFormat {
 public:
  // The extension is kept here without its dot, for CanRead to build the tail it compares.
  FakeFormat(const char* description, const char* extension, unsigned dataTypes, int hasOptions)
      : CIImageFormat(description, extension, dataTypes, 0, hasOptions), m_extension(extension) {}
  // No device is needed, because these tests go no further than choosing files and formats.
  CIOutputDevice* CreateOutputDevice(int, CXString) override { return nullptr; }
  CIInputDevice* CreateInputDevice(char*) override { return nullptr; }
  // Compares the end of the path, with case. For "a.tif" the tail ".tif" is compared from position
  // 1; a bare ".tif" is not longer than the tail and is refused. The length test also keeps the
  // subtraction from wrapping around. The file is not opened, so the fixture's files can hold
  // anything.
  int CanRead(const char* path) override {
    const std::string text = path;
    const std::string tail = "." + m_extension;
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }

 private:
  std::string m_extension;
};

// Runs the script once the common dialog has laid out its controls; the
// frame is the common dialog's window.
template <typename Dialog>
class ScriptedFile : public Dialog {
 public:
  using Dialog::Dialog;
  std::function<void(ScriptedFile*, HWND frame)> script;
  void OnInitDone() override {
    Dialog::OnInitDone();
    // The member window is the child holding the library's own controls. The file name field and
    // the type list belong to its parent, so a script needs both: the frame for those and Child()
    // for the rest.
    if (script) script(this, ::GetParent(this->m_hWnd));
  }
  HWND Child() const { return this->m_hWnd; }
  const OPENFILENAMEA& Ofn() const { return this->m_ofn; }
};

void ChooseType(HWND frame, int index) {
  // Setting the selection by message raises no CBN_SELCHANGE, so the notification is sent by hand;
  // without it the dialog would not learn of the new type. Both calls are sent, not posted, so the
  // effects can be read as soon as this returns.
  HWND combo = ::GetDlgItem(frame, cmb1);
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Posted, so that the script and the initialisation around it finish before the dialog starts to
// close.
void Confirm(HWND frame) { ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
void CancelFile(HWND frame) { ::PostMessageA(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

std::string FieldText(HWND window, int id) {
  char text[1024] = {};
  ::GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

// The section is a state of the shared storage, so each of these helpers selects its own before
// touching a key. The default "?" tells a missing key from one stored as an empty text, which some
// tests expect.
std::string ReadText(const char* section, const char* key) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(section);
  CXString value;
  storage->ReadValue(key, CXString("?"), value);
  return static_cast<const char*>(value);
}
void WriteText(const char* section, const char* key, const char* value) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(section);
  storage->WriteValue(key, value);
}
int ReadInt(const char* section, const char* key) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(section);
  // The same unlikely number is the start value and the default, so a key that cannot be read
  // shows up as -99 and not as a plausible setting.
  int value = -99;
  storage->ReadValue(key, -99, value);
  return value;
}
void WriteInt(const char* section, const char* key, int value) {
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection(section);
  storage->WriteValue(key, value);
}

// TIFF and PCX for every line type (TIFF with options), BMP for type 1
// only, a write-only-looking "Fax" for type 2 only; a folder with a.tif,
// b.pcx and c.bmp.
class FileDialogsTest : public ::testing::Test {
 protected:
  // The order of adding is the index used throughout: GetAt(0) is TIFF, 1 PCX, 2 BMP and 3 Fax. It
  // also sets the order in the type lists.
  void SetUp() override {
    registry.Add(new FakeFormat("TIFF (*.tif)", "tif", CI_ALL_LINE_DATA_TYPES, 1));
    registry.Add(new FakeFormat("PCX (*.pcx)", "pcx", CI_ALL_LINE_DATA_TYPES, 0));
    registry.Add(new FakeFormat("BMP (*.bmp)", "bmp", 1, 1));
    registry.Add(new FakeFormat("Fax (*.fax)", "fax", 2, 0));
    const char* tmp = std::getenv("TMP");
    folder = std::string(tmp ? tmp : "/tmp") + "/filedialogs";
    // Starts from an empty folder each time, so files of an earlier run cannot change a result.
    // The folder must exist before realpath is called, which fails for a missing path and so also
    // catches a failed creation.
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "/out'").c_str());
    char resolved[4096];
    ASSERT_NE(realpath(folder.c_str(), resolved), nullptr);
    // The dialogs' results are compared as text with this path, so symbolic links in the temporary
    // directory are resolved first.
    folder = resolved;
    for (const char* name : {"a.tif", "b.pcx", "c.bmp"}) std::ofstream(folder + "/" + name) << "x";
    // The storage outlives a test and the dialogs write to it, so the keys are seeded again for
    // every test.
    WriteText("OpenDialog", "Directory", folder.c_str());
    WriteText("OpenDialog", "Format", "");
    WriteText("OpenDialog", "TargetFormat", "");
    WriteText("OpenDialog", "TargetDirectory", (folder + "/out").c_str());
    WriteInt("OpenDialog", "OverWrite", 1);
    WriteText("SaveAsDialog", "Directory", folder.c_str());
    WriteText("SaveAsDialog", "Format", "TIFF (*.tif)");
  }
  CIImageFormatRegistry registry;
  std::string folder;
};

TEST_F(FileDialogsTest, OpenDialogFilterIndexFollowsTheStoredFormat) {
  struct Case {
    const char* stored;
    DWORD index;
  };
  // The head entry "All Image Files" is 1; no match is 0 (the first entry).
  const Case cases[] = {{"TIFF (*.tif)", 2}, {"PCX (*.pcx)", 3}, {"BMP (*.bmp)", 4}, {"", 0}, {"Gone (*.gon)", 0}};
  for (const Case& c : cases) {
    // The format has to be stored before the dialogs are constructed, because the filter index is
    // already set by their constructors.
    WriteText("OpenDialog", "Format", c.stored);
    CIOpenDialog open(&registry);
    EXPECT_EQ(open.m_ofn.nFilterIndex, c.index) << c.stored;
    CIMultipleOpenDialog multiple(&registry);
    EXPECT_EQ(multiple.m_ofn.nFilterIndex, c.index) << c.stored;
  }
}

TEST_F(FileDialogsTest, OpenDialogStoresDirectoryAndFormatOnlyOnConfirmation) {
  suite_test::QuitWatchdog watchdog("the open dialogs' runs to end");
  WriteText("OpenDialog", "Format", "PCX (*.pcx)");
  {
    ScriptedFile<CIOpenDialog> dialog(&registry);
    dialog.script = [](auto*, HWND frame) { CancelFile(frame); };
    std::string path = "unchanged";
    // Starts as a real format to show that Cancel resets it to null, whereas the path is left as
    // the caller had it.
    CIImageFormat* format = registry.GetAt(0);
    EXPECT_EQ(dialog.GetOpenFileNameA(nullptr, CI_PATH_CAPACITY, &path, &format), 0);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(ReadText("OpenDialog", "Directory"), folder);
    EXPECT_EQ(ReadText("OpenDialog", "Format"), "PCX (*.pcx)");
  }
  // A different directory is planted, since the folder was stored already and finding it again
  // would prove nothing.
  WriteText("OpenDialog", "Directory", "/");
  {
    // The head entry in use stores an empty format.
    ScriptedFile<CIOpenDialog> dialog(&registry);
    const std::string file = folder + "/b.pcx";
    dialog.script = [&](auto*, HWND frame) {
      // The head entry names no format, so the one returned has to come from the chosen file:
      // b.pcx gives the PCX format.
      ChooseType(frame, 0);
      ::SetDlgItemTextA(frame, edt1, file.c_str());
      Confirm(frame);
    };
    std::string path;
    CIImageFormat* format = nullptr;
    ASSERT_EQ(dialog.GetOpenFileNameA(nullptr, CI_PATH_CAPACITY, &path, &format), 1);
    EXPECT_EQ(path, file);
    EXPECT_EQ(format, registry.GetAt(1));
    EXPECT_EQ(ReadText("OpenDialog", "Directory"), folder);
    EXPECT_EQ(ReadText("OpenDialog", "Format"), "");
  }
}

TEST_F(FileDialogsTest, MultipleOpenDialogGivesOnePathForOneFile) {
  suite_test::QuitWatchdog watchdog("the multiple open dialog's run to end");
  ScriptedFile<CIMultipleOpenDialog> dialog(&registry);
  dialog.script = [](auto*, HWND frame) {
    ChooseType(frame, 2);
    ::SetDlgItemTextA(frame, edt1, "a.tif");
    Confirm(frame);
  };
  // Paths and formats run in parallel, one of each per file. For one selected file the common
  // dialog returns a complete path, while for several it returns the folder followed by bare
  // names; the caller gets full paths in both cases.
  CISelectedFiles files;
  ASSERT_EQ(dialog.GetMultipleOpenFileNames(nullptr, CI_BATCH_FILE_CAPACITY, &files), 1);
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.paths[0], folder + "/a.tif");
  EXPECT_EQ(files.formats[0], registry.GetAt(0));
  EXPECT_EQ(ReadText("OpenDialog", "Format"), "TIFF (*.tif)");
  EXPECT_EQ(ReadText("OpenDialog", "Directory"), folder);
}

TEST_F(FileDialogsTest, SaveAsTypeChangeRenamesTheFieldAndFollowsOptions) {
  suite_test::QuitWatchdog watchdog("the save-as dialog's run to end");
  // Data type 1 leaves TIFF, PCX and BMP in the list. There is no head entry here, so item 0 is
  // TIFF, 1 is PCX and 2 is BMP.
  ScriptedFile<CISaveAsDialog> dialog(&registry, 1);
  std::vector<std::string> fields;
  std::vector<bool> options;
  dialog.script = [&](auto* self, HWND frame) {
    HWND child = self->Child();
    // Read before any type change, so this is the state for the stored TIFF format, which has
    // options.
    options.push_back(::IsWindowEnabled(::GetDlgItem(child, CI_IDC_SAVE_OPTIONS)) != FALSE);
    ::SetDlgItemTextA(frame, edt1, "a.tif");
    ChooseType(frame, 1);  // PCX: no options
    // The change of type replaces the extension, "a.tif" becoming "a.pcx". An empty field stays
    // empty in the next step, so no name is made out of an extension alone.
    fields.push_back(FieldText(frame, edt1));
    options.push_back(::IsWindowEnabled(::GetDlgItem(child, CI_IDC_SAVE_OPTIONS)) != FALSE);
    ::SetDlgItemTextA(frame, edt1, "");
    ChooseType(frame, 2);  // BMP: options
    fields.push_back(FieldText(frame, edt1));
    options.push_back(::IsWindowEnabled(::GetDlgItem(child, CI_IDC_SAVE_OPTIONS)) != FALSE);
    // Goes back to PCX so that the typed name, the returned format and the stored format agree.
    ChooseType(frame, 1);
    ::SetDlgItemTextA(frame, edt1, "new.pcx");
    Confirm(frame);
  };
  std::string path;
  CIImageFormat* format = nullptr;
  ASSERT_EQ(dialog.GetSaveFileNameA(nullptr, CI_PATH_CAPACITY, &path, &format), 1);
  EXPECT_EQ(fields, (std::vector<std::string>{"a.pcx", ""}));
  EXPECT_EQ(options, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(path, folder + "/new.pcx");
  EXPECT_EQ(format, registry.GetAt(1));
  EXPECT_EQ(ReadText("SaveAsDialog", "Format"), "PCX (*.pcx)");
}

TEST_F(FileDialogsTest, SaveAsStartsInTheInitialNamesFolderAndOnTiffForADisallowedFormat) {
  suite_test::QuitWatchdog watchdog("the save-as dialog's run to end");
  WriteText("SaveAsDialog", "Format", "Fax (*.fax)");  // not for type 1
  ScriptedFile<CISaveAsDialog> dialog(&registry, 1);
  // Fax is meant for type 2, so it is missing from this list and the index falls back to 1, the
  // TIFF entry.
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 1u);
  std::string startFolder, name;
  dialog.script = [&](auto* self, HWND frame) {
    // Read during the run, which is when the folder of the initial name is in place. It takes
    // precedence over the stored directory, and Cancel leaves the stored one unchanged.
    startFolder = self->Ofn().lpstrInitialDir ? self->Ofn().lpstrInitialDir : "";
    name = FieldText(frame, edt1);
    CancelFile(frame);
  };
  // The separators are mixed on purpose: the name has to be split at the backslash, into the
  // folder ending in "/out" and "picture.tif".
  const std::string initial = folder + "/out\\picture.tif";
  std::string path;
  CIImageFormat* format = registry.GetAt(0);
  EXPECT_EQ(dialog.GetSaveFileNameA(nullptr, CI_PATH_CAPACITY, &path, &format, initial.c_str()), 0);
  EXPECT_EQ(format, nullptr);
  EXPECT_EQ(startFolder, folder + "/out");
  EXPECT_EQ(name, "picture.tif");
  EXPECT_EQ(ReadText("SaveAsDialog", "Directory"), folder);
}

TEST_F(FileDialogsTest, SaveAsWithoutAFormatForTheDataTypeShowsNothing) {
  // None of the four formats is offered for type 4, so the call returns 0 without opening a window
  // and still resets the format to null. The script cancels, so that a window opened after all
  // would not wait for input.
  ScriptedFile<CISaveAsDialog> dialog(&registry, 4);
  bool shown = false;
  dialog.script = [&](auto*, HWND frame) {
    shown = true;
    CancelFile(frame);
  };
  std::string path;
  CIImageFormat* format = registry.GetAt(0);
  EXPECT_EQ(dialog.GetSaveFileNameA(nullptr, CI_PATH_CAPACITY, &path, &format), 0);
  EXPECT_FALSE(shown);
  EXPECT_EQ(format, nullptr);
}

TEST_F(FileDialogsTest, BatchConvertOptionsTargetFormatAndOverwrite) {
  suite_test::QuitWatchdog watchdog("the batch convert dialog's run to end");
  // An incomplete name is stored; PCX is selected for it, and confirming writes the full
  // description back.
  WriteText("OpenDialog", "TargetFormat", "pc");
  ScriptedFile<CIBatchConvertDialog> dialog(&registry);
  int overwriteAtStart = -1;
  std::string targetShown;
  bool targetOptions = true;
  int optionsRuns = 0;
  // Called when the options dialog is up, which is during the click on its button in the outer
  // script. That click returns after the nested dialog has ended.
  dialog.ConvertOptionsDialog().shown = [&](CIConvertOptionsDialog* options) {
    HWND window = options->m_hWnd;
    ++optionsRuns;
    if (optionsRuns == 1) {
      // Out of range: the dialog stays open with the earlier values.
      ::SetDlgItemTextA(window, CI_IDC_ROTATION, "360");
      ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // The refused OK was sent, so its outcome can be checked at once: the window still exists
      // and the rotation is still 0. The scale of 5 is refused in the same way and leaves 100.
      EXPECT_NE(options->m_hWnd, nullptr);
      EXPECT_EQ(options->m_rotation, 0);
      ::SetDlgItemTextA(window, CI_IDC_ROTATION, "90");
      ::SetDlgItemTextA(window, CI_IDC_SCALE, "5");
      ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      EXPECT_EQ(options->m_scale, 100);
      ::SetDlgItemTextA(window, CI_IDC_SCALE, "250");
      ::CheckDlgButton(window, CI_IDC_INVERT, BST_CHECKED);
    }
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  dialog.script = [&](auto* self, HWND frame) {
    HWND child = self->Child();
    overwriteAtStart = ReadInt("OpenDialog", "OverWrite");
    // The 7 is neither state of the check box, so the 0 found at the end must have been written by
    // the dialog. The box starts checked from the stored 1, and one click clears it.
    WriteInt("OpenDialog", "OverWrite", 7);
    targetShown = FieldText(child, CI_IDC_TARGET_FOLDER);
    targetOptions = ::IsWindowEnabled(::GetDlgItem(child, CI_IDC_TARGET_OPTIONS)) != FALSE;
    ::SendMessageA(::GetDlgItem(child, CI_IDC_CONVERT_OPTIONS), BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(child, CI_IDC_OVERWRITE), BM_CLICK, 0, 0);
    ::SetDlgItemTextA(frame, edt1, "\"a.tif\" \"b.pcx\"");
    Confirm(frame);
  };
  CISelectedFiles files;
  CIImageFormat* target = nullptr;
  std::string targetFolder;
  // Three things come back besides the result: the files, the target format and the target folder.
  // The conversion options are fetched separately afterwards, as the dialog object keeps them.
  ASSERT_EQ(dialog.GetBatchConvertFileNames(nullptr, CI_BATCH_FILE_CAPACITY, &files, &target, &targetFolder), 1);
  EXPECT_EQ(overwriteAtStart, 1);
  EXPECT_EQ(targetShown, folder + "/out");
  EXPECT_EQ(targetFolder, folder + "/out");
  EXPECT_EQ(target, registry.GetAt(1));
  EXPECT_FALSE(targetOptions);
  EXPECT_EQ(ReadText("OpenDialog", "TargetFormat"), "PCX (*.pcx)");
  EXPECT_EQ(ReadInt("OpenDialog", "OverWrite"), 0);
  CIConvertOptions options;
  dialog.GetBatchConvertOptions(&options);
  // The angle is typed in degrees and handed over in thousandths, so 90 becomes 90000; the scale
  // is passed on as typed.
  EXPECT_EQ(options.rotation, 90000);
  EXPECT_EQ(options.scale, 250);
  EXPECT_EQ(options.invert, 1);
  EXPECT_EQ(options.overwrite, 0);
  // The refused OKs kept the same window open, so the callback ran once and not once per attempt.
  EXPECT_EQ(optionsRuns, 1);
  ASSERT_EQ(files.Count(), 2u);
  EXPECT_EQ(files.paths[1], folder + "/b.pcx");
}

TEST_F(FileDialogsTest, ConvertOptionsNegativeRotationStaysNegative) {
  suite_test::QuitWatchdog watchdog("the conversion options dialog's run to end");
  CIBatchConvertDialog dialog(&registry);
  dialog.ConvertOptionsDialog().shown = [](CIConvertOptionsDialog* options) {
    ::SetDlgItemTextA(options->m_hWnd, CI_IDC_ROTATION, "-45");
    ::PostMessageA(options->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  // The options dialog is run by itself, without the file dialog around it; its values still reach
  // GetBatchConvertOptions.
  EXPECT_EQ(dialog.ConvertOptionsDialog().DoModal(), IDOK);
  CIConvertOptions options;
  dialog.GetBatchConvertOptions(&options);
  // The sign is kept through the conversion to thousandths; the angle is not turned into its
  // positive equivalent of 315 degrees.
  EXPECT_EQ(options.rotation, -45000);
}

}  // namespace
