#include "rastra_app.h"

#include <gtest/gtest.h>

#include "rastra_globalstorage.h"
#include "rastra_imageformatregistry.h"
#include "rastra_inistorage.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::KeyExists;
using rastra_settings_test::RegistryText;

class StartupTest : public FreshRegistry {};

void Write(const char* key, int value) {
  CIIniStorage* storage = rastra_GetGlobalStorage();
  storage->SetSection("Probe");
  storage->WriteValue(key, value);
}

TEST_F(StartupTest, AppHasTheStoreAndARegistryAtLoad) {
  CRastraApp* app = rastra_GetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->GetStorage(), rastra_GetGlobalStorage());
  ASSERT_NE(app->GetImageFormatRegistry(), nullptr);
  Write("Loaded", 1);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "Loaded"), "1");
}

// The scan control's key names the place the store had before, in other
// case and with a leading backslash; a later call with another key changes
// nothing.
TEST_F(StartupTest, InitializeWithTheHostKeyKeepsThePlaceAndRunsOnce) {
  Write("Before", 1);
  rastra_Initialize("\\Software\\Bxl\\Qiv");
  Write("After", 2);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "Before"), "1");
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "After"), "2");
  int before = 0;
  rastra_GetGlobalStorage()->SetSection("Probe");
  rastra_GetGlobalStorage()->ReadValue("Before", 0, before);
  EXPECT_EQ(before, 1);

  rastra_Initialize("Software\\Other");
  Write("Third", 3);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "Third"), "3");
  EXPECT_FALSE(KeyExists("Software\\Other"));
}

// An empty main section keeps the main section, module section included,
// and appends the module section a second time.
TEST_F(StartupTest, InitializeWithAnEmptyKeyGoesOneLevelDeeper) {
  rastra_Initialize("");
  Write("Deeper", 4);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\rastra\\Probe", "Deeper"), "4");
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "Deeper"), "<missing>");
}

TEST_F(StartupTest, InitInstanceMakesANewRegistryAndExitInstanceFreesIt) {
  CRastraApp app;
  CIImageFormatRegistry* first = app.GetImageFormatRegistry();
  ASSERT_NE(first, nullptr);
  const int count = first->GetCount();
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.GetImageFormatRegistry(), nullptr);
  EXPECT_EQ(app.InitInstance(), 1);
  ASSERT_NE(app.GetImageFormatRegistry(), nullptr);
  EXPECT_EQ(app.GetImageFormatRegistry()->GetCount(), count);
}

}  // namespace
