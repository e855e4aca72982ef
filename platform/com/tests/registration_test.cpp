// Registration in HKEY_CLASSES_ROOT, ProgID look-up, creation from a module
// loaded by its registered path, and unloading.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "pf/com_all.h"
#include "pf/module.h"
#include "pf/registry.h"

namespace {

// {1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}
constexpr CLSID kControl = {0x1B2C3D4E, 0x5F60, 0x4718, {0x9A, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x50, 0x61}};
// {2B2C3D4E-5F60-4718-9A0B-1C2D3E4F5062}
constexpr CLSID kPage = {0x2B2C3D4E, 0x5F60, 0x4718, {0x9A, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x50, 0x62}};
// {3B2C3D4E-5F60-4718-9A0B-1C2D3E4F5063}
constexpr GUID kLib = {0x3B2C3D4E, 0x5F60, 0x4718, {0x9A, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x50, 0x63}};
// The class of the test module (tests/module).
constexpr CLSID kCounter = {0x6A1D0C52, 0x3B7E, 0x4F19, {0x9A, 0x64, 0x2E, 0x5C, 0x8B, 0x0D, 0x7F, 0x31}};

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Failures come back as marker texts, so a failed comparison tells a missing key from a missing
// value. A null name reads the key's default value.
std::string Value(const std::string& path, const char* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  // One byte is held back, so data that comes without its terminator still ends at the zero the
  // buffer was filled with.
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LSTATUS s = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (s != ERROR_SUCCESS) return "<no value>";
  return buffer;
}

void WriteDefault(const std::string& path, const char* value) {
  HKEY key = nullptr;
  // A failed ASSERT leaves this helper but not the test that called it; the test goes on with the
  // failure recorded.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key), ERROR_SUCCESS);
  // The size counts the terminating zero, as REG_SZ data should.
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(std::strlen(value) + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// One complete control registration that the tests vary. Its pointers are to string literals, so
// the returned copy stays valid.
PfClassRegistration ControlReg(DWORD misc, bool insertable) {
  PfClassRegistration reg;
  reg.clsid = kControl;
  reg.progId = "Maker.Viewer.1";
  reg.typeName = "Viewer Control";
  reg.modulePath = "/opt/suite/lib/viewer.so";
  reg.control = true;
  reg.insertable = insertable;
  reg.miscStatus = misc;
  reg.toolboxBitmapId = 1;
  reg.typeLib = kLib;
  return reg;
}

TEST(Registration, ControlClassKeys) {
  const struct {
    DWORD misc;
    const char* decimal;
    bool insertable;
  } cases[] = {{0x20191, "131473", false}, {0xA0191, "655761", true}};
  const std::string key = "CLSID\\{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}";
  // Both rows use the same class. Each ends with a full removal, so the second starts from an
  // empty place.
  for (const auto& c : cases) {
    ASSERT_EQ(PfRegisterClass(ControlReg(c.misc, c.insertable)), S_OK);
    EXPECT_EQ(Value(key), "Viewer Control");
    EXPECT_EQ(Value(key + "\\ProgID"), "Maker.Viewer.1");
    // The version-independent name is the ProgID without its last part: "Maker.Viewer.1" gives
    // "Maker.Viewer".
    EXPECT_EQ(Value(key + "\\VersionIndependentProgID"), "Maker.Viewer");
    EXPECT_EQ(Value(key + "\\InprocServer32"), "/opt/suite/lib/viewer.so");
    EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_TRUE(KeyExists(key + "\\Control"));
    // Insertable is expected in two places, under the CLSID and under the ProgID, and in neither
    // when the flag is off.
    EXPECT_EQ(KeyExists(key + "\\Insertable"), c.insertable);
    EXPECT_EQ(KeyExists("Maker.Viewer.1\\Insertable"), c.insertable);
    EXPECT_EQ(Value(key + "\\MiscStatus"), "0");
    // The MiscStatus key itself holds "0"; the control's real bits are in its subkey "1".
    EXPECT_EQ(Value(key + "\\MiscStatus\\1"), c.decimal);
    EXPECT_EQ(Value(key + "\\ToolboxBitmap32"), "/opt/suite/lib/viewer.so, 1");
    EXPECT_EQ(Value(key + "\\TypeLib"), "{3B2C3D4E-5F60-4718-9A0B-1C2D3E4F5063}");
    EXPECT_EQ(Value(key + "\\Version"), "1.0");
    EXPECT_TRUE(KeyExists(key + "\\Programmable"));
    EXPECT_EQ(Value("Maker.Viewer.1\\CLSID"), "{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}");
    EXPECT_EQ(Value("Maker.Viewer\\CurVer"), "Maker.Viewer.1");
    // No ProgID is passed, yet both ProgID keys must go as well, so the names have to be found
    // from what was registered.
    ASSERT_EQ(PfUnregisterClass(kControl, nullptr), S_OK);
    EXPECT_FALSE(KeyExists(key)) << "the CLSID key goes whole";
    EXPECT_FALSE(KeyExists("Maker.Viewer.1"));
    EXPECT_FALSE(KeyExists("Maker.Viewer"));
  }
}

TEST(Registration, RegisteringTwiceChangesNothing) {
  ASSERT_EQ(PfRegisterClass(ControlReg(0x20191, false)), S_OK);
  // The second call meets keys that already exist and must succeed and leave the same value.
  ASSERT_EQ(PfRegisterClass(ControlReg(0x20191, false)), S_OK);
  EXPECT_EQ(Value("CLSID\\{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}\\MiscStatus\\1"), "131473");
  // The registry is shared between tests, so each one removes what it registered.
  PfUnregisterClass(kControl);
}

TEST(Registration, UnregisterKeepsAProgIdTakenByAnotherClass) {
  ASSERT_EQ(PfRegisterClass(ControlReg(0, false)), S_OK);
  // Gives the version-independent name to another class, as a later installation might. Its CLSID
  // no longer matches the class being unregistered.
  WriteDefault("Maker.Viewer\\CLSID", "{2B2C3D4E-5F60-4718-9A0B-1C2D3E4F5062}");
  ASSERT_EQ(PfUnregisterClass(kControl, "Maker.Viewer.1"), S_OK);
  EXPECT_FALSE(KeyExists("Maker.Viewer.1"));
  EXPECT_TRUE(KeyExists("Maker.Viewer")) << "names another class now";
  // The page class was never registered here, but the call still succeeds and removes the name,
  // because its CLSID value is now the page's.
  ASSERT_EQ(PfUnregisterClass(kPage, "Maker.Viewer"), S_OK);
  EXPECT_FALSE(KeyExists("Maker.Viewer"));
}

TEST(Registration, FailedWriteGivesSelfregCodesAndLeavesNothing) {
  // The set fails after its key was made: what was made is removed again.
  PfRegistryFailNextSetValues(1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(PfRegisterTypeLib(kLib, 1, 0, "Viewer", "/opt/suite/lib/viewer.so"), SELFREG_E_TYPELIB);
  EXPECT_FALSE(KeyExists("TypeLib\\{3B2C3D4E-5F60-4718-9A0B-1C2D3E4F5063}"));
  // The failure was armed for a single set and is used up by the type library call, so it is armed
  // again for the class.
  PfRegistryFailNextSetValues(1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(PfRegisterClass(ControlReg(0x20191, true)), SELFREG_E_CLASS);
  EXPECT_FALSE(KeyExists("CLSID\\{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}"));
  // The ProgID keys lie outside the CLSID key, so removing the class key alone would not be enough
  // after a failure.
  EXPECT_FALSE(KeyExists("Maker.Viewer.1"));
  // The same registration is tried through the second failure hook. It must end in the same code
  // and leave no class key either.
  PfRegistryFailNextWrites(1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(PfRegisterClass(ControlReg(0x20191, true)), SELFREG_E_CLASS);
  EXPECT_FALSE(KeyExists("CLSID\\{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}"));
  // Both counts are set to zero, so that a failure not yet used cannot strike a write of the next
  // test.
  PfRegistryFailNextWrites(0, 0);
  PfRegistryFailNextSetValues(0, 0);
}

TEST(Registration, PagesAndTypeLibraries) {
  ASSERT_EQ(PfRegisterPropertyPage(kPage, "Viewer Property Page", "/opt/suite/lib/viewer.so"), S_OK);
  const std::string page = "CLSID\\{2B2C3D4E-5F60-4718-9A0B-1C2D3E4F5062}";
  EXPECT_EQ(Value(page), "Viewer Property Page");
  EXPECT_EQ(Value(page + "\\InprocServer32"), "/opt/suite/lib/viewer.so");
  // A property page gets a server path like a control but is not marked as one.
  EXPECT_FALSE(KeyExists(page + "\\Control"));
  ASSERT_EQ(PfRegisterTypeLib(kLib, 1, 0, "Viewer", "/opt/suite/lib/viewer.so"), S_OK);
  const std::string lib = "TypeLib\\{3B2C3D4E-5F60-4718-9A0B-1C2D3E4F5063}\\1.0";
  EXPECT_EQ(Value(lib), "Viewer");
  // Below the version, the path is filed under language 0 and then the platform name.
  EXPECT_EQ(Value(lib + "\\0\\linux64"), "/opt/suite/lib/viewer.so");
  ITypeLib* typeLib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(kLib, 1, 0, 0, &typeLib), S_OK);
  ASSERT_NE(typeLib, nullptr);
  typeLib->Release();
  // Major version 2 was never registered, and version 1 is not offered in its place.
  EXPECT_EQ(LoadRegTypeLib(kLib, 2, 0, 0, &typeLib), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 0, 0, SYS_WIN64), S_OK);
  // Version 1.0 was the library's sole version, so the whole key goes and not just the version
  // below it.
  EXPECT_FALSE(KeyExists("TypeLib\\{3B2C3D4E-5F60-4718-9A0B-1C2D3E4F5063}"));
  EXPECT_EQ(LoadRegTypeLib(kLib, 1, 0, 0, &typeLib), TYPE_E_LIBNOTREGISTERED);
  EXPECT_TRUE(AfxOleUnregisterClass(kPage, nullptr));
  EXPECT_FALSE(KeyExists(page));
}

TEST(Registration, ModuleTableTakesTheModulePath) {
  // The second row leaves modulePath unset, so both rows have to take the path of the module
  // handed to PfRegisterClasses.
  PfClassRegistration table[2];
  table[0] = ControlReg(0x20191, true);
  table[0].modulePath = nullptr;  // the module's own path
  table[0].toolboxBitmapId = 114;
  table[1].clsid = kPage;
  table[1].progId = "Maker.ViewerProp.1";
  table[1].typeName = "ViewerProp Class";
  table[1].programmable = true;
  ASSERT_EQ(PfRegisterClasses(PfProgramModule(), table, 2), S_OK);
  const std::string control = "CLSID\\{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}";
  const std::string page = "CLSID\\{2B2C3D4E-5F60-4718-9A0B-1C2D3E4F5062}";
  // The test cannot know its own path in advance. It checks that this one is absolute and then
  // compares the other entries with it.
  const std::string path = Value(control + "\\InprocServer32");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_EQ(Value(control + "\\ToolboxBitmap32"), path + ", 114");
  EXPECT_EQ(Value(page + "\\InprocServer32"), path);
  EXPECT_TRUE(KeyExists(page + "\\Programmable"));
  // The second row sets programmable but not control, so it gets neither the Control nor the
  // MiscStatus key.
  EXPECT_FALSE(KeyExists(page + "\\Control"));
  EXPECT_FALSE(KeyExists(page + "\\MiscStatus"));
  EXPECT_EQ(Value("Maker.ViewerProp\\CurVer"), "Maker.ViewerProp.1");
  // Removal uses the same table, and each row's ProgID and its version-independent form go with
  // it.
  ASSERT_EQ(PfUnregisterClasses(table, 2), S_OK);
  EXPECT_FALSE(KeyExists(control));
  EXPECT_FALSE(KeyExists(page));
  EXPECT_FALSE(KeyExists("Maker.ViewerProp"));
  EXPECT_FALSE(KeyExists("Maker.ViewerProp.1"));
}

TEST(Registration, FrameworkCallsUseTheModulePath) {
  // The flags and the status go in as plain arguments here. The Insertable key comes from
  // afxRegInsertable and the decimal text below from 0xA0191.
  ASSERT_TRUE(AfxOleRegisterControlClass(PfProgramModule(), kControl, "Maker.Viewer.1", "Viewer Control", 1,
                                         afxRegInsertable | afxRegApartmentThreading, 0xA0191, kLib, 1, 0));
  const std::string key = "CLSID\\{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}";
  const std::string path = Value(key + "\\InprocServer32");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/') << path;
  EXPECT_EQ(Value(key + "\\MiscStatus\\1"), "655761");
  EXPECT_TRUE(KeyExists(key + "\\Insertable"));
  ASSERT_TRUE(AfxOleRegisterTypeLib(PfProgramModule(), kLib));
  EXPECT_TRUE(KeyExists("TypeLib\\{3B2C3D4E-5F60-4718-9A0B-1C2D3E4F5063}\\1.0"));
  // The library is unregistered by its own call, separately from the class.
  EXPECT_TRUE(AfxOleUnregisterTypeLib(kLib));
  EXPECT_TRUE(AfxOleUnregisterClass(kControl, "Maker.Viewer.1"));
  EXPECT_FALSE(KeyExists(key));
}

TEST(ProgId, LookUpThroughCurVer) {
  ASSERT_EQ(PfRegisterClass(ControlReg(0, false)), S_OK);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID("Maker.Viewer.1", &clsid), S_OK);
  EXPECT_EQ(clsid, kControl);
  // Cleared so that the next look-up has to write the CLSID itself and cannot pass on the earlier
  // result.
  clsid = GUID_NULL;
  EXPECT_EQ(CLSIDFromProgID("maker.viewer", &clsid), S_OK) << "names are found without regard to case";
  EXPECT_EQ(clsid, kControl);
  // The version-independent name follows CurVer, not its own CLSID value.
  WriteDefault("Maker.Viewer.2\\CLSID", "{2B2C3D4E-5F60-4718-9A0B-1C2D3E4F5062}");
  // From here the chain is Maker.Viewer to Maker.Viewer.2 to the page's CLSID, while the old CLSID
  // value of Maker.Viewer still names the control.
  WriteDefault("Maker.Viewer\\CurVer", "Maker.Viewer.2");
  EXPECT_EQ(CLSIDFromProgID("Maker.Viewer", &clsid), S_OK);
  EXPECT_EQ(clsid, kPage);
  EXPECT_EQ(CLSIDFromProgID("Maker.Missing", &clsid), REGDB_E_CLASSNOTREG);
  // The variable held the page's CLSID, so a failed look-up must have cleared it.
  EXPECT_EQ(clsid, GUID_NULL);
  // An empty name counts as malformed, which has a different code from a well-formed name that is
  // not registered.
  EXPECT_EQ(CLSIDFromProgID("", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString("{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}", &clsid), S_OK);
  EXPECT_EQ(clsid, kControl);
  EXPECT_EQ(CLSIDFromString("{1B2C3D4E-5F60", &clsid), CO_E_CLASSSTRING);
  PfUnregisterClass(kControl);
  // Maker.Viewer.2 was written by hand for the page's CLSID, so removing the control does not
  // cover it.
  PfUnregisterClass(kPage, "Maker.Viewer.2");
}

// The two names point at each other through CurVer, so a look-up that followed the chain without a
// limit would never return. The test asks for an answer and leaves open which of the two CLSIDs it
// is.
TEST(ProgId, CurVerLoopEnds) {
  WriteDefault("Loop.A\\CLSID", "{1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5061}");
  WriteDefault("Loop.A\\CurVer", "Loop.B");
  WriteDefault("Loop.B\\CLSID", "{2B2C3D4E-5F60-4718-9A0B-1C2D3E4F5062}");
  WriteDefault("Loop.B\\CurVer", "Loop.A");
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID("Loop.A", &clsid), S_OK);
}

// ---- creation from the test module -------------------------------------------

class Creation : public ::testing::Test {
 protected:
  // Unregisters first and then drops the module if nothing uses it, so the next test starts with
  // neither the class nor a loaded module.
  void TearDown() override {
    PfUnregisterClass(kCounter, "PfComTest.Counter.1");
    CoFreeUnusedLibraries();
  }
  // Registers the module through its own DllRegisterServer, loaded for the call only.
  void RegisterModule() {
    // The path comes from the build. RTLD_LOCAL keeps the module's symbols from being used to
    // resolve those of other libraries.
    void* handle = dlopen(PF_COM_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto reg = reinterpret_cast<PfDllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    // Gives up the test's own handle. Otherwise it would keep the module mapped, whatever the
    // creation code later decides about unloading.
    dlclose(handle);
  }
  // Calls a method by name with one I4 or with none. The argument is always prepared, but without
  // withArg the count of 0 hides it. The return value has a meaning for I4 results only, since it
  // reads lVal without looking at the type.
  static LONG Call(IDispatch* d, const char* name, LONG arg, bool withArg) {
    DISPID id = 0;
    EXPECT_EQ(PfDispIdOfName(d, name, &id), S_OK) << name;
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_I4;
    a.lVal = arg;
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(PfDispInvoke(d, id, DISPATCH_METHOD, &a, withArg ? 1 : 0, &r), S_OK) << name;
    return r.lVal;
  }
};

TEST_F(Creation, ByClsidProgIdAndVersionIndependentProgId) {
  RegisterModule();
  EXPECT_EQ(Value("CLSID\\{6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F31}\\InprocServer32"), PF_COM_TEST_MODULE);
  // The empty string stands for using the CLSID directly; the two names go through the ProgID
  // look-up first.
  for (const char* name : {"", "PfComTest.Counter.1", "PfComTest.Counter"}) {
    CLSID clsid = kCounter;
    if (*name) {
      ASSERT_EQ(CLSIDFromProgID(name, &clsid), S_OK) << name;
    }
    IDispatch* d = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d)),
              S_OK)
        << name;
    EXPECT_EQ(Call(d, "Add", 5, true), 5);
    // The lower-case name reaches the same member, and the object kept its value: 5 + 2 = 7. Each
    // round creates a new object, which starts again at 0.
    EXPECT_EQ(Call(d, "add", 2, true), 7);
    d->Release();
  }
  // The last object is gone, but releasing it does not unload the module; that waits for
  // CoFreeUnusedLibraries.
  EXPECT_TRUE(PfComIsModuleLoaded(PF_COM_TEST_MODULE));
}

TEST_F(Creation, UnloadedOnlyAfterTheLastObjectAndLock) {
  RegisterModule();
  IDispatch* a = nullptr;
  IDispatch* b = nullptr;
  ASSERT_EQ(CoCreateInstance(kCounter, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(CoCreateInstance(kCounter, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&b)), S_OK);
  // Asked of one object, the count covers both, which shows they share the module's single
  // counter.
  EXPECT_EQ(Call(a, "Objects", 0, false), 2);
  EXPECT_EQ(PfComLoadedModuleCount(), 1) << "one module for both objects";
  a->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_COM_TEST_MODULE)) << "an object is left";
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(kCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  // The lock is counted in the module, so releasing the factory on the next line does not undo it.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  // No object is left after this, so the lock alone keeps the module in the next check.
  b->Release();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_COM_TEST_MODULE)) << "a lock is left";
  ASSERT_EQ(CoGetClassObject(kCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  // The unlock goes through a newly made factory. This works because the lock belongs to the
  // module and not to the factory that set it.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(PfComIsModuleLoaded(PF_COM_TEST_MODULE));
  EXPECT_EQ(PfComLoadedModuleCount(), 0);
  // And loaded again on demand.
  ASSERT_EQ(CoCreateInstance(kCounter, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&a)), S_OK);
  // Dropped without freeing the library here; TearDown does that.
  a->Release();
}

TEST_F(Creation, BstrOutlivesTheModuleThatMadeIt) {
  RegisterModule();
  IDispatch* d = nullptr;
  ASSERT_EQ(CoCreateInstance(kCounter, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  EXPECT_EQ(Call(d, "Add", 12, true), 12);
  DISPID describe = 0;
  ASSERT_EQ(PfDispIdOfName(d, "Describe", &describe), S_OK);
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(PfDispInvoke(d, describe, DISPATCH_METHOD, nullptr, 0, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  // The object has to go before the string is read, since the module stays loaded while a Counter
  // is alive.
  d->Release();
  CoFreeUnusedLibraries();
  ASSERT_FALSE(PfComIsModuleLoaded(PF_COM_TEST_MODULE));
  // The text must not live in memory that went away with the module: it is read after the unload.
  EXPECT_STREQ(r.bstrVal, "value 12");
  // The length is 8: five letters, a space and two digits.
  EXPECT_EQ(SysStringLen(r.bstrVal), 8u);
  VariantClear(&r);
}

TEST_F(Creation, MissingOrRelativeModulesAndUnknownClasses) {
  const struct {
    const char* what;
    const char* path;  // null: no InprocServer32 key
    HRESULT hr;
  } cases[] = {
      {"relative path is never searched", "pf_com_testmodule.so", REGDB_E_CLASSNOTREG},
      {"bare folder-relative path", "tests/pf_com_testmodule.so", REGDB_E_CLASSNOTREG},
      {"missing module", "/nonexistent/folder/module.so", CLASS_E_CLASSNOTAVAILABLE},
      {"module without entry points", "/bin/true", CLASS_E_CLASSNOTAVAILABLE},
      {"no InprocServer32", nullptr, REGDB_E_CLASSNOTREG},
  };
  for (const auto& c : cases) {
    PfClassRegistration reg;
    reg.clsid = kCounter;
    reg.typeName = "Counter";
    // The row without a path still registers, with an empty one, and its InprocServer32 key is
    // deleted below.
    reg.modulePath = c.path ? c.path : "";
    ASSERT_EQ(PfRegisterClass(reg), S_OK);
    if (!c.path) {
      ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{6A1D0C52-3B7E-4F19-9A64-2E5C8B0D7F31}\\InprocServer32"),
                ERROR_SUCCESS);
    }
    // A pointer that is not null and must not be used: it proves that each failed creation sets
    // the out pointer to null.
    IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(CoCreateInstance(kCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)), c.hr)
        << c.what;
    EXPECT_EQ(object, nullptr) << c.what;
    // Unregistering in each round keeps the rows apart and leaves the class unknown for the check
    // after the loop.
    PfUnregisterClass(kCounter);
  }
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG)
      << "class not registered at all";
  // A module that could not be used must not stay counted, including the one that exists but has
  // no entry points.
  EXPECT_EQ(PfComLoadedModuleCount(), 0);
}

TEST_F(Creation, UnknownClassOfALoadedModule) {
  RegisterModule();
  // Another CLSID registered to the same module: the module has no factory for it.
  PfClassRegistration reg;
  // The registry look-up and the load both succeed for this CLSID, so the refusal comes from the
  // module's own DllGetClassObject, and its code reaches the caller.
  reg.clsid = kPage;
  reg.typeName = "Other";
  reg.modulePath = PF_COM_TEST_MODULE;
  ASSERT_EQ(PfRegisterClass(reg), S_OK);
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kPage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            CLASS_E_CLASSNOTAVAILABLE);
  // TearDown unregisters just the counter class, so this one has to be removed here.
  PfUnregisterClass(kPage);
}

}  // namespace
