// The tests' registration of control modules, kept once per shard: a later
// case that starts from the same registry gets the registry regcontrol left
// without running it; one that starts from another registry, or a run
// outside a shard, runs regcontrol. A case that registers leaves the
// registry as it found it, for the cases after it in the shard.
#include "registration_cache.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "olectl_test_support.h"
#include "pf/registry.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using control_test::RegisteredModuleTest;
using control_test::RegisterWithRegcontrol;
using control_test::RegistryKeeper;

const std::string kClsidKey = ClsidKey(CLSID_PfTestControl);

// What registration writes that the tests look at.
std::string RegisteredKeys() { return ClassesDump(kClsidKey) + ClassesDump("PfTest.Control") + ClassesDump("TypeLib"); }

// Empties this case's registry, as a new case finds it.
void ClearRegistry() {
  const fs::path folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / "scanner-suite" / "registry";
  std::error_code error;
  fs::remove_all(folder, error);
  ASSERT_FALSE(error) << error.message();
}

// Sets the REG_SZ value `name` of HKEY_CLASSES_ROOT\<key>.
void SetClassesText(const char* key, const char* name, const char* text) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key, &h), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

// A fixture that registers the test module, as the control tests' do.
class RegisteringCase : public RegisteredModuleTest {
 public:
  RegisteringCase() : RegisteredModuleTest(PF_OLECTL_TEST_MODULE) {}
  void TestBody() override {}
  using RegisteredModuleTest::SetUp;
  using RegisteredModuleTest::TearDown;
};

int KeptRegistrations(const fs::path& shard) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(shard / "registered", error)) count += entry.is_directory() ? 1 : 0;
  return count;
}

TEST(RegistrationCache, ALaterCaseOfTheShardGetsTheSameRegistryWithoutRunningRegcontrol) {
  RegistryKeeper keeper;
  suite_test::TempFolder shard("shard");
  suite_test::ScopedEnv shardFolder("SUITE_SHARD_FOLDER", shard.path().c_str());
  ClearRegistry();

  const CommandResult first = RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE);
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string registered = RegisteredKeys();
  ASSERT_EQ(ClassesValue(kClsidKey + "\\InprocServer32"), PF_OLECTL_TEST_MODULE);
  EXPECT_EQ(KeptRegistrations(shard.path()), 1);

  // regcontrol would fail now: a success can only come from what was kept.
  suite_test::ScopedEnv failing("PF_TESTCTL_FAIL", "class");
  ClearRegistry();
  ASSERT_EQ(ClassesDump(kClsidKey), "<missing>");
  const CommandResult second = RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE);
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(RegisteredKeys(), registered);

  // Another starting registry is another registration: regcontrol runs
  // (and fails as asked), nothing is kept for it.
  ClearRegistry();
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Before", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(key);
  const CommandResult other = RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE);
  EXPECT_NE(other.status, 0) << other.output;
  EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
  EXPECT_EQ(KeptRegistrations(shard.path()), 1);
}

TEST(RegistrationCache, OutsideAShardRegcontrolRunsEveryTime) {
  RegistryKeeper keeper;
  suite_test::ScopedEnv noShard("SUITE_SHARD_FOLDER", nullptr);
  ClearRegistry();
  ASSERT_EQ(RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE).status, 0);
  suite_test::ScopedEnv failing("PF_TESTCTL_FAIL", "typelib");
  ClearRegistry();
  EXPECT_NE(RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE).status, 0);
  EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
}

TEST(RegistrationCache, ACaseThatRegistersLeavesTheRegistryAsItFoundIt) {
  RegistryKeeper outer;
  ClearRegistry();
  SetClassesText("Kept", "Value", "before");
  {
    RegisteringCase registering;
    registering.SetUp();
    ASSERT_EQ(ClassesValue(kClsidKey + "\\InprocServer32"), PF_OLECTL_TEST_MODULE);
    SetClassesText("Kept", "Value", "during");
    SetClassesText("Added", "Value", "during");
    registering.TearDown();
  }
  EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
  EXPECT_EQ(ClassesDump("PfTest.Control"), "<missing>");
  EXPECT_EQ(ClassesValue("Kept", "Value"), "before");
  EXPECT_EQ(ClassesDump("Added"), "<missing>");
  // A hive that was not there before goes.
  SetClassesText("Kept", "Value", "again");
  {
    RegistryKeeper keeper;
    HKEY user = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Added", &user), ERROR_SUCCESS);
    RegCloseKey(user);
  }
  HKEY user = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Added", 0, KEY_READ, &user), ERROR_SUCCESS);
  EXPECT_EQ(ClassesValue("Kept", "Value"), "again");
}

}  // namespace
