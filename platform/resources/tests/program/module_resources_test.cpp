// Resources compiled into real modules: two libraries with the same string ids
// and this program, which has resources of its own.
#include "pf/module_resources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bounded_wait.h"
#include "fixture_ids.h"
#include "pf/resources.h"
#include "pf/win_errors.h"
#include "resfixa.h"
#include "whole_file.h"

namespace {

// LoadStringA returns the number of characters it copied, without the terminator, and 0 for an id
// the module lacks. A missing string and an empty one therefore both come back as "".
std::string Load(HINSTANCE module, UINT id) {
  char buffer[256];
  const int count = LoadStringA(module, id, buffer, sizeof buffer);
  return std::string(buffer, static_cast<std::size_t>(count));
}

// resfixb, opened with dlopen for the life of the object.
class LibraryB {
 public:
  // RTLD_LOCAL keeps the library's symbols out of the lookup of other modules, so they are reached
  // through dlsym alone. If the open fails, both function pointers keep their null defaults and
  // ok() turns false.
  LibraryB() : handle_(dlopen(RESFIXB_FILE, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) return;
    load_ = reinterpret_cast<LoadFn>(dlsym(handle_, "ResFixBLoadString"));
    module_ = reinterpret_cast<ModuleFn>(dlsym(handle_, "ResFixBModule"));
  }
  // Gives back the reference taken by dlopen. A handle obtained from module() must not be expected
  // to work afterwards, which StringsOfAnUnloadedLibraryAreGone relies on.
  ~LibraryB() {
    if (handle_) dlclose(handle_);
  }
  // A copy would close the same handle a second time.
  LibraryB(const LibraryB&) = delete;
  LibraryB& operator=(const LibraryB&) = delete;

  // Must hold before LoadOwn or module is called, since both call through the pointers without
  // checking them.
  bool ok() const { return load_ && module_; }
  // No module is passed: the library itself chooses whose strings to search, unlike Load, where
  // the caller names the module.
  std::string LoadOwn(UINT id) const {
    char buffer[256];
    const int count = load_(id, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(count));
  }
  HMODULE module() const { return module_(); }

 private:
  using LoadFn = int (*)(UINT, char*, int);
  using ModuleFn = HMODULE (*)();
  void* handle_;
  LoadFn load_ = nullptr;
  ModuleFn module_ = nullptr;
};

// The counterpart of LibraryB::LoadOwn for library A, whose function is called by name and not
// looked up with dlsym.
std::string LoadA(UINT id) {
  char buffer[256];
  const int count = ResFixALoadString(id, buffer, sizeof buffer);
  return std::string(buffer, static_cast<std::size_t>(count));
}

// The same id stands for a different text in each of the three modules, so a table shared between
// them, or one overwritten by a later load, would show up as the wrong text.
TEST(ModuleStrings, EachModuleFindsItsOwnText) {
  LibraryB b;
  ASSERT_TRUE(b.ok()) << dlerror();
  EXPECT_EQ(LoadA(IDS_SHARED), "text of library A");
  EXPECT_EQ(b.LoadOwn(IDS_SHARED), "text of library B");
  EXPECT_EQ(Load(PfThisModule(), IDS_SHARED), "text of the program");
  // A null module means the program, so this must agree with PfThisModule() called from the
  // program's own code.
  EXPECT_EQ(Load(nullptr, IDS_SHARED), "text of the program");
}

TEST(ModuleStrings, AnotherModulesHandleGivesThatModulesText) {
  LibraryB b;
  ASSERT_TRUE(b.ok()) << dlerror();
  // The handles have to differ first; with equal handles the lookups below could not tell the
  // modules apart.
  ASSERT_NE(ResFixAModule(), b.module());
  ASSERT_NE(ResFixAModule(), PfThisModule());
  EXPECT_EQ(Load(ResFixAModule(), IDS_SHARED), "text of library A");
  EXPECT_EQ(Load(b.module(), IDS_SHARED), "text of library B");
  // A string only one module has is found in that module alone.
  EXPECT_EQ(LoadA(IDS_ONLY_A), "only in A");
  // A lookup stays within the module it was asked about: it falls back neither to library A nor to
  // the program.
  EXPECT_EQ(Load(b.module(), IDS_ONLY_A), "");
  EXPECT_EQ(Load(nullptr, IDS_ONLY_A), "");
  EXPECT_EQ(b.LoadOwn(IDS_ONLY_A), "");
}

TEST(ModuleStrings, StringsOfAnUnloadedLibraryAreGone) {
  // Declared outside the block so that the handle's value outlives the library it came from.
  HMODULE module = nullptr;
  {
    LibraryB b;
    ASSERT_TRUE(b.ok()) << dlerror();
    module = b.module();
    // Shows that the handle works while the library is loaded, so that the null result further
    // down can be put down to the unloading.
    ASSERT_STREQ(PfFindResourceString(module, IDS_SHARED), "text of library B");
  }
  // RTLD_NOLOAD loads nothing: it yields a handle only if the library is still in memory. Such a
  // handle counts as a further reference, so it is closed before the check. Without this check, a
  // library kept alive by something else would make the later lookups fail for an unrelated
  // reason.
  void* still = dlopen(RESFIXB_FILE, RTLD_NOW | RTLD_NOLOAD);
  if (still) dlclose(still);
  ASSERT_EQ(still, nullptr) << "resfixb stayed loaded";
  // The handle is stale now, and the lookup has to answer null for it instead of finding the
  // former strings.
  EXPECT_EQ(PfFindResourceString(module, IDS_SHARED), nullptr);
  char buffer[8];
  EXPECT_EQ(LoadStringA(module, IDS_SHARED, buffer, sizeof buffer), 0);

  // A second load has to make the strings available again. They are read through the library's own
  // function, because the old handle need not be valid for the new load.
  LibraryB again;
  ASSERT_TRUE(again.ok()) << dlerror();
  EXPECT_EQ(again.LoadOwn(IDS_SHARED), "text of library B");
}

// The texts mix half-width katakana with full-width characters and are compared byte for byte, so
// a change of encoding or a folding to full width would fail.
TEST(ModuleStrings, JapaneseTextsSurvive) {
  LibraryB b;
  ASSERT_TRUE(b.ok()) << dlerror();
  EXPECT_EQ(LoadA(IDS_JAPANESE), "ｷｬﾝｾﾙ: 回転角度を入力してください。");
  EXPECT_EQ(b.LoadOwn(IDS_JAPANESE), "ﾌﾟﾛｯﾀ ﾌﾟﾛﾌｧｲﾙを削除します。");
}

TEST(ModuleStrings, EscapesAndJoinedStrings) {
  // The second question mark is escaped so that the compiler cannot read the sequence as a
  // trigraph in this expected text.
  EXPECT_EQ(LoadA(IDS_ESCAPES), "tab\tquote\" backslash\\ trigraph?\?= octalA hexB\njoined");
}

// The version information of `file`, as GetFileVersionInfoA reads it.
std::vector<BYTE> ReadVersion(const char* file) {
  // Starts at 1 so that the check for 0 below proves that the call writes to it.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSizeA(file, &handle);
  EXPECT_EQ(handle, 0u);
  // An empty vector tells the caller that there is no version information; the tests assert on
  // that before they query.
  if (size == 0) return {};
  std::vector<BYTE> data(size);
  EXPECT_TRUE(GetFileVersionInfoA(file, handle, size, data.data()));
  return data;
}

// Returns "<missing>" when the query fails, which keeps an absent entry apart from one that exists
// with empty text. `length` is written only when the query succeeds.
std::string QueryText(const std::vector<BYTE>& data, const char* path, UINT* length = nullptr) {
  LPVOID value = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(data.data(), path, &value, &size)) return "<missing>";
  if (length) *length = size;
  return static_cast<const char*>(value);
}

// The result points into `data`, so the vector must outlive it and stay unchanged. A root block of
// an unexpected size is treated like a missing one.
const VS_FIXEDFILEINFO* Fixed(const std::vector<BYTE>& data) {
  LPVOID value = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(data.data(), "\\", &value, &size) || size != sizeof(VS_FIXEDFILEINFO)) {
    return nullptr;
  }
  return static_cast<const VS_FIXEDFILEINFO*>(value);
}

std::vector<WORD> Translations(const std::vector<BYTE>& data) {
  LPVOID value = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &size)) return {};
  const auto* words = static_cast<const WORD*>(value);
  // The size is in bytes and a WORD takes two, so a single language and code page pair of 4 bytes
  // gives 2 words.
  return std::vector<WORD>(words, words + size / 2);
}

TEST(ModuleVersion, OfALibraryFile) {
  const std::vector<BYTE> data = ReadVersion(RESFIXA_FILE);
  ASSERT_FALSE(data.empty());
  const VS_FIXEDFILEINFO* fixed = Fixed(data);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each DWORD packs two parts of the version, the higher one in the upper 16 bits: 0x00010002 and
  // 0x00030004 together are 1.2.3.4.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 1u);
  EXPECT_EQ(fixed->dwFileOS, 0x40004u);
  EXPECT_EQ(fixed->dwFileType, 2u);

  // The block name is the language and the code page in hexadecimal: 0409 and 04B0, which is 1200,
  // the same pair that Translations returns below.
  const std::string prefix = "\\StringFileInfo\\040904B0\\";
  EXPECT_EQ(QueryText(data, (prefix + "CompanyName").c_str()), "Fixture Maker");
  EXPECT_EQ(QueryText(data, (prefix + "FileDescription").c_str()), "リソース試験 A");
  EXPECT_EQ(QueryText(data, (prefix + "FileVersion").c_str()), "Build 00248");
  UINT length = 0;
  EXPECT_EQ(QueryText(data, (prefix + "Comments").c_str(), &length), "");
  // The length counts the terminator, so an entry with empty text has length 1.
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(QueryText(data, (prefix + "SpecialBuild").c_str()), "<missing>");
  EXPECT_EQ(Translations(data), (std::vector<WORD>{0x409, 1200}));
}

TEST(ModuleVersion, OfTheProgramFile) {
  // On Linux this link leads to the running executable, wherever the test was started from.
  const std::vector<BYTE> data = ReadVersion("/proc/self/exe");
  ASSERT_FALSE(data.empty());
  const VS_FIXEDFILEINFO* fixed = Fixed(data);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00090008u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00070006u);
  // 04e4 is 1252 in hexadecimal, matching the code page in the translation pair.
  EXPECT_EQ(QueryText(data, "\\StringFileInfo\\040904e4\\FileVersion"), "Build 00300");
  EXPECT_EQ(Translations(data), (std::vector<WORD>{0x409, 1252}));
}

TEST(ModuleVersion, FilesWithoutVersionInformation) {
  struct Case {
    const char* file;
    DWORD error;
  };
  // Library B is a real module without version information, whereas the script is no module at
  // all; the two must be told apart by their error codes.
  for (const Case& c : {Case{RESFIXB_FILE, ERROR_RESOURCE_DATA_NOT_FOUND},
                        Case{FIXTURE_SCRIPT, ERROR_BAD_FORMAT}}) {
    SCOPED_TRACE(c.file);
    // Clears the code left by an earlier call, which could otherwise satisfy the check below.
    SetLastError(0);
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeA(c.file, &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST(ModuleVersion, ShortBufferGivesAPartThatQueriesRefuse) {
  const std::vector<BYTE> whole = ReadVersion(RESFIXA_FILE);
  ASSERT_GT(whole.size(), 10u);
  // The length is stored low byte first at offsets 8 and 9, which is why the size is checked to be
  // above 10 before they are read.
  const std::size_t treeLength = whole[8] | (whole[9] << 8);  // the root node's length
  // The cuts fall just before the root node, inside its length field, halfway through the tree and
  // one byte before its end. With a tree of 400 bytes the sizes would be 8, 9, 208 and 407.
  for (std::size_t size : {std::size_t{8}, std::size_t{9}, 8 + treeLength / 2, 8 + treeLength - 1}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> part(size);
    // The call succeeds although the data is cut off, so it is left to the queries to notice that
    // the tree runs past the end.
    ASSERT_TRUE(GetFileVersionInfoA(RESFIXA_FILE, 0, static_cast<DWORD>(size), part.data()));
    EXPECT_EQ(QueryText(part, "\\StringFileInfo\\040904b0\\CompanyName"), "<missing>");
    EXPECT_EQ(Fixed(part), nullptr);
  }
  // One byte less than the smallest size accepted above, and here the call itself has to fail.
  BYTE tiny[7];
  SetLastError(0);
  EXPECT_FALSE(GetFileVersionInfoA(RESFIXA_FILE, 0, sizeof tiny, tiny));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Runs pfrc in the test's temporary folder under the wait limit; returns its
// exit status and what it wrote to stderr (-1 and a failure when it had to be
// stopped).
int RunCompiler(const std::string& arguments, std::string* errors) {
  const std::string folder = std::getenv("TMPDIR");
  const std::string limit = std::to_string(suite_test::kWaitLimitMs / 1000);
  // Changing the folder first lets the scripts and outputs be given by relative names, which then
  // also appear that way in the messages and the depfile.
  const std::string command = "cd '" + folder + "' && timeout -s KILL " + limit + " '" PFRC_FILE "' " + arguments +
                              " 2> errors.txt";
  const int status = std::system(command.c_str());
  *errors = suite_test::ReadWholeFile(folder + "/errors.txt");
  // With the KILL signal, timeout ends with 128 + 9 = 137. The failure is recorded here because a
  // test that merely expects a nonzero status would accept the -1.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL) {
    ADD_FAILURE() << "gave up after " << limit << " s waiting for pfrc " << arguments;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteText(const std::string& name, const std::string& text) {
  // The stream is a temporary, so the file is written out and closed by the end of this statement,
  // before the compiler is run.
  std::ofstream(std::string(std::getenv("TMPDIR")) + "/" + name) << text;
}

std::string ReadText(const std::string& name) {
  return suite_test::ReadWholeFile(std::string(std::getenv("TMPDIR")) + "/" + name);
}

std::string FileBytes(const std::string& name) {
  return suite_test::ReadWholeFile(std::string(PROGRAM_RES_DIR) + "/" + name);
}

TEST(ModuleTables, DialogTemplateOfTheProgram) {
  // PfFindResource returns an untyped pointer, and the type constant passed to it decides which
  // structure the cast must name.
  const auto* dialog =
      static_cast<const PfDialogResource*>(PfFindResource(nullptr, PF_RT_DIALOG, 130));
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->caption, "Tiff 設定");
  EXPECT_EQ(dialog->cx, 245);
  EXPECT_EQ(dialog->cy, 159);
  EXPECT_EQ(dialog->pointSize, 8);
  EXPECT_STREQ(dialog->faceName, "MS Sans Serif");
  EXPECT_FALSE(dialog->extended);
  ASSERT_EQ(dialog->itemCount, 3u);
  EXPECT_EQ(dialog->items[0].id, 1);
  EXPECT_STREQ(dialog->items[0].className, "BUTTON");
  EXPECT_STREQ(dialog->items[1].text, "圧縮(&C):");
  EXPECT_EQ(dialog->items[1].id, 0xFFFF);
  EXPECT_EQ(dialog->items[2].textId, 10u);
  EXPECT_EQ(dialog->items[2].x, 200);

  const auto* empty =
      static_cast<const PfDialogResource*>(PfFindResource(nullptr, PF_RT_DIALOG, 131));
  // A dialog without controls is still found; only the item count is zero.
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->extended);
  EXPECT_EQ(empty->itemCount, 0u);
  // The module is found from the address of one of its functions. Library A has no dialog 130, and
  // the program's must not be returned in its place.
  EXPECT_EQ(PfFindResource(PfModuleFromAddress(reinterpret_cast<const void*>(&ResFixALoadString)),
                           PF_RT_DIALOG, 130),
            nullptr);
}

TEST(ModuleTables, MenuAcceleratorsAndToolbar) {
  const auto* menu = static_cast<const PfMenuResource*>(PfFindResource(nullptr, PF_RT_MENU, 128));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemCount, 1u);
  EXPECT_EQ(menu->items[0].flags, PF_MENU_POPUP);
  ASSERT_EQ(menu->items[0].childCount, 1u);
  EXPECT_STREQ(menu->items[0].children[0].text, "E&xit");
  EXPECT_EQ(menu->items[0].children[0].id, 0xE141u);

  const auto* accelerators =
      static_cast<const PfAcceleratorResource*>(PfFindResource(nullptr, PF_RT_ACCELERATOR, 128));
  ASSERT_NE(accelerators, nullptr);
  ASSERT_EQ(accelerators->count, 2u);
  EXPECT_EQ(accelerators->entries[0].key, 3);
  EXPECT_EQ(accelerators->entries[1].flags, PF_ACCEL_VIRTKEY | PF_ACCEL_SHIFT);
  EXPECT_EQ(accelerators->entries[1].command, 1002);

  const auto* toolbar =
      static_cast<const PfToolbarResource*>(PfFindResource(nullptr, PF_RT_TOOLBAR, 128));
  ASSERT_NE(toolbar, nullptr);
  // The 0 between the two commands stands for a separator.
  EXPECT_EQ(std::vector<WORD>(toolbar->items, toolbar->items + toolbar->itemCount),
            (std::vector<WORD>{0xE100, 0, 0xE141}));
}

TEST(ModuleTables, ImagesCarryTheFilesBytes) {
  const struct {
    UINT type;
    UINT id;
    const char* file;
  } cases[] = {{PF_RT_ICON, 10, "fixture.ico"},
               {PF_RT_CURSOR, 11, "fixture.cur"},
               {PF_RT_BITMAP, 128, "fixture.bmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto* image = static_cast<const PfImageResource*>(PfFindResource(nullptr, c.type, c.id));
    ASSERT_NE(image, nullptr);
    const std::string expected = FileBytes(c.file);
    // An empty expected text would let an image without data pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->data), image->size), expected);
  }
}

TEST(ResourceCompiler, ErrorsNameFileAndLineAndFailTheBuild) {
  WriteText("bad.rc", "STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n");
  std::string errors;
  EXPECT_NE(RunCompiler("-o out/bad.cpp bad.rc", &errors), 0);
  // The second definition stands on the fourth line of the script, and that is the one to be
  // reported, not the first.
  EXPECT_NE(errors.find("bad.rc:4: error: string id 1 is defined twice"), std::string::npos)
      << errors;
  // After an error there must be no generated source that a build could pick up.
  EXPECT_EQ(ReadText("out/bad.cpp"), "");
}

TEST(ResourceCompiler, DepfileNamesTheIncludedHeaders) {
  WriteText("ids.h", "#define IDS_A 1\n");
  WriteText("good.rc", "#include \"ids.h\"\nSTRINGTABLE BEGIN IDS_A \"a\" END\n");
  std::string errors;
  ASSERT_EQ(RunCompiler("-o out/good.cpp --depfile out/good.d good.rc", &errors), 0) << errors;
  const std::string depfile = ReadText("out/good.d");
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // depfile begins with the target.
  EXPECT_EQ(depfile.rfind("out/good.cpp:", 0), 0u) << depfile;
  EXPECT_NE(depfile.find("good.rc"), std::string::npos) << depfile;
  EXPECT_NE(depfile.find("ids.h"), std::string::npos) << depfile;
  // The name from the included header has been replaced by its value, 1.
  EXPECT_NE(ReadText("out/good.cpp").find("{1u, \"a\"}"), std::string::npos);
}

}  // namespace
