// The control module before its control class: it registers through
// regcontrol, answers that it has no class to make, and may be unloaded.
#include <dlfcn.h>

#include "control_test_support.h"

namespace {

class ScanModule : public control_test::RegisteredModuleTest {
 protected:
  ScanModule() : RegisteredModuleTest(SCAN_MODULE) {}
};

}  // namespace

TEST_F(ScanModule, RegistersAndHasNoClassYet) {
  void* library = dlopen(SCAN_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);
  void* factory = nullptr;
  const GUID anyClass{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(getClassObject(anyClass, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(canUnloadNow(), S_OK);
  // Only the four entry points are exported.
  EXPECT_EQ(dlsym(library, "_ZN11CScanViewSetC1Ev"), nullptr);
  dlclose(library);
}
