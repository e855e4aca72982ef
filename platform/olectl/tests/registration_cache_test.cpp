// The tests' registration of control modules, kept once per shard: a later
// case that starts from the same registry gets the registry regcontrol left
// without running it; one that starts from another registry, or a run
// outside a shard, runs regcontrol.
#include <cstdlib>
#include <filesystem>

#include "olectl_test_support.h"
#include "pf/registry.h"
#include "registration_cache.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using control_test::RegisterWithRegcontrol;

const std::string kClsidKey = ClsidKey(CLSID_PfTestControl);

// What registration writes that the tests look at.
std::string RegisteredKeys() {
  return ClassesDump(kClsidKey) + ClassesDump("PfTest.Control") + ClassesDump("TypeLib");
}

// Empties this case's registry, as a new case finds it.
void ClearRegistry() {
  const fs::path folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / "scanner-suite" / "registry";
  std::error_code error;
  fs::remove_all(folder, error);
  ASSERT_FALSE(error) << error.message();
}

int KeptRegistrations(const fs::path& shard) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(shard / "registered", error)) count += entry.is_directory() ? 1 : 0;
  return count;
}

TEST(RegistrationCache, ALaterCaseOfTheShardGetsTheSameRegistryWithoutRunningRegcontrol) {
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
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Before", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const CommandResult other = RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE);
  EXPECT_NE(other.status, 0) << other.output;
  EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
  EXPECT_EQ(KeptRegistrations(shard.path()), 1);
}

TEST(RegistrationCache, OutsideAShardRegcontrolRunsEveryTime) {
  suite_test::ScopedEnv noShard("SUITE_SHARD_FOLDER", nullptr);
  ClearRegistry();
  ASSERT_EQ(RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE).status, 0);
  suite_test::ScopedEnv failing("PF_TESTCTL_FAIL", "typelib");
  ClearRegistry();
  EXPECT_NE(RegisterWithRegcontrol(PF_OLECTL_TEST_MODULE).status, 0);
  EXPECT_EQ(ClassesDump(kClsidKey), "<missing>");
}

}  // namespace
