// The built library: the core's names are exported under vengine's own
// version node, and the library's calls reach its own core even with
// another core of the same names in the process (this test program's).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "vengine_core.h"

namespace {

// The library stays loaded: its core keeps what it made reachable.
void* Lib() {
  static void* lib = dlopen(SUITE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  return lib;
}

TEST(Exports, CoreNamesCarryVenginesVersionNode) {
  void* lib = Lib();
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"ocCreate", "ocDestroy", "ocMethode", "ocMethodeTyped", "ocRegisterClass", "ocGetData",
                           "ocLinkAsChild", "ocCopyHandle", "ocCreateNotifier", "ocGetHandleId", "NameHash",
                           "NullMethod"})
    EXPECT_NE(dlvsym(lib, name, "VENGINE_1"), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "_ZN12vengine_core6IsLiveEPK12ObjectHeader"), nullptr) << "internals stay hidden";
}

TEST(Exports, LibraryCallsReachTheLibrarysOwnCore) {
  void* lib = Lib();
  ASSERT_NE(lib, nullptr) << dlerror();
  auto reg = reinterpret_cast<OCHANDLE (*)(const char*, const ClassDescriptor*)>(dlsym(lib, "ocRegisterClass"));
  auto isObject = reinterpret_cast<std::int32_t (*)(OCHANDLE)>(dlsym(lib, "ocIsObject"));
  auto create = reinterpret_cast<OCHANDLE (*)(OCHANDLE, std::size_t, const void*)>(dlsym(lib, "ocCreate"));
  auto destroy = reinterpret_cast<std::int32_t (*)(OCHANDLE)>(dlsym(lib, "ocDestroy"));
  auto notifier = reinterpret_cast<OCHANDLE (*)(OCHANDLE, OcNotifierProc, OCPARAM)>(dlsym(lib, "ocCreateNotifier"));
  ASSERT_TRUE(reg && isObject && create && destroy && notifier);
  static const MethodDef none[] = {ocMethodEnd()};
  ClassDescriptor d{};
  d.methods = none;
  OCHANDLE cls = reg("exportsPlainClass", &d);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(isObject(cls), 1);
  EXPECT_EQ(ocIsObject(cls), 0) << "the program's core does not know the library's class";
  OCHANDLE o = create(cls, 16, nullptr);
  ASSERT_NE(o, nullptr);
  // ocCreateNotifier looks its class's "mCreate" up and links through the library's own calls.
  OCHANDLE n = notifier(o, nullptr, 0);
  EXPECT_NE(n, nullptr);
  EXPECT_EQ(isObject(n), 1);
  EXPECT_EQ(destroy(o), 1);
  EXPECT_EQ(isObject(n), 0);
}

}  // namespace
