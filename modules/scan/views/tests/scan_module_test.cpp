// The control module as a loadable library: it registers through
// regcontrol, makes factories for the scan control and its property page
// only, exports nothing but its entry points, and may be unloaded once no
// object of it lives.
#include <dlfcn.h>

#include "control_test_support.h"
#include "scan_ctrl_ids.h"

namespace {

class ScanModule : public control_test::RegisteredModuleTest {
 protected:
  ScanModule() : RegisteredModuleTest(SCAN_MODULE) {}
};

}  // namespace

TEST_F(ScanModule, MakesFactoriesOfItsOwnClassesOnly) {
  void* library = dlopen(SCAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);
  for (const CLSID& own : {CLSID_Scan, CLSID_ScanPropPage}) {
    void* factory = nullptr;
    EXPECT_EQ(getClassObject(own, IID_IClassFactory, &factory), S_OK);
    ASSERT_NE(factory, nullptr);
    static_cast<IClassFactory*>(factory)->Release();
  }
  void* factory = nullptr;
  const GUID anyClass{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(getClassObject(anyClass, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(canUnloadNow(), S_OK) << "no object of the module lives";
  // Only the four entry points are exported.
  EXPECT_EQ(dlsym(library, "_ZN11CScanViewSetC1Ev"), nullptr);
  dlclose(library);
}
