// The control module: what registration writes for the four controls and
// the four pages, what it answers when the type library or a class cannot
// be written, and the module's version.
#include <dlfcn.h>

#include <iterator>
#include <string>
#include <utility>

#include "control_test_support.h"
#include "luted_ids.h"
#include "luted_type_library.h"
#include "pf/registry.h"
#include "pf/resources.h"

using namespace control_test;

namespace {

// Hands the module's path to the shared fixture. The two tests that read just the description
// table or the version block do without it and are plain TESTs.
class ControlModule : public RegisteredModuleTest {
 protected:
  ControlModule() : RegisteredModuleTest(LUTED_MODULE) {}
};

// The module's DllRegisterServer, called in this process.
struct RegisterEntry {
  // RTLD_NOW resolves the symbols while loading, so an unresolved function shows up here as a null
  // handle and not later in the middle of a registration. RTLD_LOCAL keeps the module's symbols
  // from being used to resolve those of other libraries.
  void* library = dlopen(LUTED_MODULE, RTLD_NOW | RTLD_LOCAL);
  // Must stay declared after library, since members are initialised in the order of their
  // declaration and this one reads the handle. It is null both when the load failed and when the
  // export is missing, so a test has one pointer to check.
  HRESULT (*call)() = library ? reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllRegisterServer")) : nullptr;
  ~RegisterEntry() {
    // A null handle must not reach dlclose. After this, call may point into unmapped code, so it
    // must not be kept longer than the entry.
    if (library) dlclose(library);
  }
};

}  // namespace

TEST_F(ControlModule, RegistersFourControlsAndFourPages) {
  // The ProgIDs carry no version, so there is no version-independent one.
  const char* const kUnversioned = "<missing>";
  // The registry values are compared with this exact text, so the module has to be registered
  // under the same spelling of the path.
  const std::string path = LUTED_MODULE;
  const ControlClassKeys controls[] = {
      {CLSID_LutCtrl, kProgIdLutCtrl, kUnversioned, "131473", false, ", 1"},
      {CLSID_HistogramCtrl, kProgIdHistogramCtrl, kUnversioned, "131473", false, ", 2"},
      {CLSID_CubeCtrl, kProgIdCubeCtrl, kUnversioned, "131473", false, ", 3"},
      {CLSID_PyramidCtrl, kProgIdPyramidCtrl, kUnversioned, "131473", false, ", 4"},
  };
  for (const ControlClassKeys& c : controls) {
    SCOPED_TRACE(c.progId);
    ExpectControlClassKeys(c, path, LIBID_LUTEDLib);
  }
  struct Named {
    CLSID clsid;
    const char* typeName;
  };
  // These strings are compared byte for byte, half-width katakana included, so this source must
  // keep the encoding the module writes its names in.
  for (const Named& n : {Named{CLSID_HistogramCtrl, "BXL ｶﾗｰ ﾋｽﾄｸﾞﾗﾑ 表示ｺﾝﾄﾛｰﾙ"},
                         Named{CLSID_LutPropPage, "BXL Lut ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"},
                         Named{CLSID_HistogramPropPage, "BXL ｶﾗｰ ﾋｽﾄｸﾞﾗﾑ 表示ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"},
                         Named{CLSID_CubePropPage, "BXL ｶﾗｰｷｭｰﾌﾞ 表示ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"},
                         Named{CLSID_PyramidPropPage, "BXL HSV ﾋﾟﾗﾐｯﾄﾞ表示ｺﾝﾄﾛｰﾙﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"}}) {
    SCOPED_TRACE(n.typeName);
    EXPECT_EQ(ClassesValue(ClsidKey(n.clsid)), n.typeName);
    // COM creates a property page by its CLSID just like a control, so each page needs a server
    // path of its own.
    EXPECT_EQ(ClassesValue(ClsidKey(n.clsid) + "\\InprocServer32"), path);
  }
  // The type library under its own name, with the folder of its help file,
  // and the dispatch and event interface of each coclass by name.
  const std::string library = "TypeLib\\" + PfGuidToString(LIBID_LUTEDLib) + "\\1.0";
  EXPECT_EQ(ClassesValue(library), "LUTEDLib");
  // The 0 is the language level of the key, meaning neutral, and the platform level below it holds
  // the module itself as the file with the library.
  EXPECT_EQ(ClassesValue(library + "\\0\\linux64"), path);
  // Cuts the path at its last slash: "/a/b/x.ocx" gives "/a/b", with no slash at the end.
  EXPECT_EQ(ClassesValue(library + "\\HELPDIR"), path.substr(0, path.rfind('/')));
  // Kept in one table because it is walked twice, first for the values and then, after
  // unregistration, for the absence of the same keys.
  const std::pair<IID, const char*> interfaces[] = {
      {DIID__Dlut, "_Dlut"},           {DIID__DlutEvents, "_DlutEvents"},
      {DIID__DHistogram, "_DHistogram"}, {DIID__DHistogramEvents, "_DHistogramEvents"},
      {DIID__DCube, "_DCube"},         {DIID__DCubeEvents, "_DCubeEvents"},
      {DIID__DPyramid, "_DPyramid"},   {DIID__DPyramidEvents, "_DPyramidEvents"},
  };
  for (const auto& [iid, name] : interfaces) {
    const std::string key = "Interface\\" + PfGuidToString(iid);
    EXPECT_EQ(ClassesValue(key), name);
    EXPECT_EQ(ClassesValue(key + "\\TypeLib"), PfGuidToString(LIBID_LUTEDLib)) << name;
    EXPECT_EQ(ClassesValue(key + "\\TypeLib", "Version"), "1.0") << name;
  }

  // Has to follow all the value checks above, because the keys they read are expected to be gone
  // from here on.
  ExpectUnregistered(path,
                     {CLSID_LutCtrl, CLSID_HistogramCtrl, CLSID_CubeCtrl, CLSID_PyramidCtrl, CLSID_LutPropPage,
                      CLSID_HistogramPropPage, CLSID_CubePropPage, CLSID_PyramidPropPage},
                     {kProgIdLutCtrl, kProgIdHistogramCtrl, kProgIdCubeCtrl, kProgIdPyramidCtrl}, LIBID_LUTEDLib);
  // The call above is given class ids, ProgIDs and the library id but no interface ids, so the
  // interface keys are looked up separately.
  for (const auto& [iid, name] : interfaces) {
    EXPECT_FALSE(ClassesKeyExists("Interface\\" + PfGuidToString(iid))) << name << " stays after unregistration";
  }
}

// What the library holds: its name, version and help file, and per
// coclass its name and the help strings of the coclass and its interfaces.
TEST(ControlModuleTypeLibrary, HoldsTheNamesAndHelpStringsOfItsCoclasses) {
  // Read straight from the description table, so this test needs neither a registered module nor
  // the registry.
  const LutedTypeLibraryDescription& library = LutedTypeLibrary();
  EXPECT_EQ(*library.libid, LIBID_LUTEDLib);
  EXPECT_STREQ(library.name, "LUTEDLib");
  EXPECT_EQ(library.versionMajor, 1);
  EXPECT_EQ(library.versionMinor, 0);
  EXPECT_STREQ(library.helpFile, "luted.hlp");
  // The rows stand in the order of the library's coclasses, as they are matched by index. The
  // Pyramid says "HSV" in its own help string but "Hsv" in those of its interfaces; the comparison
  // is case-sensitive, so both spellings count.
  const struct {
    CLSID clsid;
    const char *name, *help, *dispatchHelp, *eventsHelp;
  } expected[] = {
      {CLSID_LutCtrl, "lut", "BXL Lut Control", "Dispatch interface for lut Control", "Event interface for lut Control"},
      {CLSID_HistogramCtrl, "Histogram", "BXL Color Histogram View Control",
       "Dispatch interface for Color Histogram View Control", "Event interface for Color Histogram View Control"},
      {CLSID_CubeCtrl, "Cube", "BXL Color Cube View Control", "Dispatch interface for Color Cube View Control",
       "Event interface for Color Cube View Control"},
      {CLSID_PyramidCtrl, "Pyramid", "BXL HSV Pyramid View Control", "Dispatch interface for Hsv Pyramid View Control",
       "Event interface for Hsv Pyramid View Control"},
  };
  // An assertion that ends the test, because the loop runs to the library's count and would read
  // past the end of expected if the library held more.
  ASSERT_EQ(library.coclassCount, std::size(expected));
  for (std::size_t i = 0; i < library.coclassCount; ++i) {
    const LutedCoclass& c = library.coclasses[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(*c.coclass.guid, expected[i].clsid);
    EXPECT_STREQ(c.coclass.name, expected[i].name);
    EXPECT_STREQ(c.coclass.helpString, expected[i].help);
    // The interface names are derived from the coclass name: "Cube" gives "_DCube" here and
    // "_DCubeEvents" below.
    EXPECT_EQ(std::string(c.dispatch.name), std::string("_D") + expected[i].name);
    EXPECT_STREQ(c.dispatch.helpString, expected[i].dispatchHelp);
    EXPECT_EQ(std::string(c.events.name), std::string("_D") + expected[i].name + "Events");
    EXPECT_STREQ(c.events.helpString, expected[i].eventsHelp);
  }
}

TEST_F(ControlModule, AnUnwritableTypeLibraryRegistersNoClass) {
  // Starts from an unregistered module. Keys left by an earlier registration would make the checks
  // for absent keys fail whatever the failing call did.
  ASSERT_EQ(RunRegcontrol(std::string("-u ") + LUTED_MODULE).status, 0);
  RegisterEntry entry;
  ASSERT_NE(entry.call, nullptr) << dlerror();
  // Runs the same check for two ways to fail, a refused write and a refused value. Each is armed
  // for a single failure, so the first one met has to be enough to stop the registration.
  for (auto fail : {&PfRegistryFailNextWrites, &PfRegistryFailNextSetValues}) {
    fail(1, ERROR_ACCESS_DENIED);
    // The literal does not fit a signed 32-bit number and is unsigned, so it is cast to compare as
    // an HRESULT.
    EXPECT_EQ(entry.call(), static_cast<HRESULT>(0x80040200));
    // Disarms the failure, so that one that was not used up cannot hit the next round or the
    // successful call at the end.
    fail(0, ERROR_SUCCESS);
    EXPECT_FALSE(ClassesKeyExists(ClsidKey(CLSID_LutCtrl)));
    EXPECT_FALSE(ClassesKeyExists(kProgIdLutCtrl));
  }
  // Without a failure the same call registers everything.
  EXPECT_EQ(entry.call(), S_OK);
  EXPECT_TRUE(ClassesKeyExists(ClsidKey(CLSID_PyramidPropPage)));
}

namespace {

// The module's version block.
std::vector<char> VersionBlock() {
  DWORD ignored = 0;
  // The size is 0 when the module has no version data, which gives an empty vector. A failed read
  // below empties it too, so callers have one condition to check.
  std::vector<char> block(GetFileVersionInfoSizeA(LUTED_MODULE, &ignored));
  if (block.empty() || !GetFileVersionInfoA(LUTED_MODULE, 0, static_cast<DWORD>(block.size()), block.data()))
    block.clear();
  return block;
}

// A text of its English string table; "<none>" when it has none.
std::string VersionText(std::vector<char>& block, const std::string& name) {
  // Receives a pointer into block, not a copy. The text is copied into the returned string, so the
  // result may outlive the block.
  void* text = nullptr;
  UINT chars = 0;
  const std::string path = "\\StringFileInfo\\040904b0\\" + name;
  // The placeholder equals none of the expected texts, so a missing entry fails the comparison and
  // is named in its message.
  if (!VerQueryValueA(block.data(), path.c_str(), &text, &chars)) return "<none>";
  return static_cast<const char*>(text);
}

}  // namespace

TEST(ControlModuleFile, CarriesItsVersion) {
  std::vector<char> block = VersionBlock();
  // The queries below need a filled block, so the test ends here without one.
  ASSERT_FALSE(block.empty());
  void* fixed = nullptr;
  UINT size = 0;
  // The path "\\" asks for the fixed part of the block, which holds the numbers and not the texts.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &fixed, &size));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // Each of these fields packs two 16-bit numbers with the higher one first, so 0x00010000 reads
  // as 1.0.
  EXPECT_EQ(info->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(info->dwFileVersionLS, 0x00000001u);
  const std::pair<const char*, const char*> texts[] = {{"FileVersion", "Build 00248"},
                                                       {"FileDescription", "Luted ActiveX Control Module"},
                                                       {"InternalName", "LUTED"},
                                                       {"OriginalFilename", "LUTED.OCX"}};
  for (const auto& [name, expected] : texts) EXPECT_EQ(VersionText(block, name), expected) << name;
}
