// vengine is loaded into the global scope first; a client module linked
// against pixtool is loaded after it. The client's calls of the shared C
// names reach pixtool, and each library's own calls stay inside it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>

namespace two_cores_loading_test {

class LoadedAfterVengine : public ::testing::Test {
 protected:
  void SetUp() override {
    vengine_ = dlopen(VENGINE_FILE, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(vengine_, nullptr) << dlerror();
    client_ = dlopen(CLIENT_FILE, RTLD_NOW);
    ASSERT_NE(client_, nullptr) << dlerror();
    pixtool_ = dlopen(PIXTOOL_FILE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(pixtool_, nullptr) << "the client did not bring in pixtool: " << dlerror();
  }
  // The libraries stay loaded to the end of the process: their cores keep
  // their classes in statics, which an unload would orphan.
  template <typename F>
  F Symbol(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    EXPECT_NE(symbol, nullptr) << name << ": " << dlerror();
    return reinterpret_cast<F>(symbol);
  }
  void* vengine_ = nullptr;
  void* client_ = nullptr;
  void* pixtool_ = nullptr;
};

TEST_F(LoadedAfterVengine, TheClientsCallsReachPixtool) {
  auto resolution = Symbol<std::int32_t (*)()>(client_, "TwoCoresClientResolution");
  auto type = Symbol<std::uint32_t (*)()>(client_, "TwoCoresClientType");
  ASSERT_TRUE(resolution && type);
  EXPECT_EQ(resolution(), 100);
  EXPECT_EQ(type(), 0x321d721fu) << "the scanner settings' type id, as pixtool's ocGetType reads it";
}

TEST_F(LoadedAfterVengine, EachLibrarysOwnCallsStayInside) {
  // vengine's notifier class is registered by vengine's own ocRegisterClass;
  // pixtool's settings class by pixtool's, although vengine's names came first.
  auto vengineInit = Symbol<void* (*)()>(vengine_, "ocInitSysNotifierClass");
  auto vengineType = Symbol<std::uint32_t (*)(void*)>(vengine_, "ocGetType");
  auto pixtoolInit = Symbol<void* (*)()>(pixtool_, "InitializeScannerSetting");
  auto pixtoolType = Symbol<std::uint32_t (*)(void*)>(pixtool_, "ocGetType");
  ASSERT_TRUE(vengineInit && vengineType && pixtoolInit && pixtoolType);
  void* vengineClass = vengineInit();
  void* pixtoolClass = pixtoolInit();
  ASSERT_NE(vengineClass, nullptr);
  ASSERT_NE(pixtoolClass, nullptr);
  EXPECT_EQ(vengineType(vengineClass), 0x31824417u);
  EXPECT_EQ(pixtoolType(pixtoolClass), 0x31824417u);
  EXPECT_EQ(vengineType(pixtoolClass), 0u) << "not an object of vengine's core";
  EXPECT_EQ(pixtoolType(vengineClass), 0u) << "not an object of pixtool's core";
}

TEST_F(LoadedAfterVengine, TheGlobalNameIsVenginesAndPixtoolsIsByVersion) {
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "ocCreate"), dlvsym(RTLD_DEFAULT, "ocCreate", "VENGINE_1"));
  EXPECT_EQ(dlsym(pixtool_, "ocCreate"), dlvsym(pixtool_, "ocCreate", "PIXTOOL_1"));
  EXPECT_NE(dlsym(pixtool_, "ocCreate"), dlsym(RTLD_DEFAULT, "ocCreate"));
}

}  // namespace two_cores_loading_test
