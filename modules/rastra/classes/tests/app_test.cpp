/*
 * Tests of the application object from library load to set-up and tear-down: where the settings
 * store writes before and after rastra_Initialize, and which image formats are registered in which
 * order. Some tests use the shared object of rastra_GetApp, others a local CRastraApp, whose
 * constructor fills registries of its own. Values are written through the global store and checked
 * in the registry by their full key path, which shows the section in force at that moment.
 */
#include "rastra_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rastra_globalstorage.h"
#include "rastra_imageformatregistry.h"
#include "rastra_inistorage.h"
#include "format_table_support.h"
#include "host_setup_undone.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::KeyExists;
using rastra_settings_test::RegistryText;

// The member is destroyed before the FreshRegistry base, so the base is still there while its
// destructor runs.
class StartupTest : public FreshRegistry {
  rastra_test::HostSetUpUndone hostSetUp_;
};

// Selects the section anew on every call, so the value lands in "Probe" below whatever main and
// module sections are in force.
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
  // Written before the set-up, so that the read further down can show that both phases use the
  // same place.
  Write("Before", 1);
  rastra_Initialize("\\Software\\Bxl\\Qiv");
  Write("After", 2);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "Before"), "1");
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "After"), "2");
  // Both the variable and the default are 0, so a 1 can only come from the stored value.
  int before = 0;
  rastra_GetGlobalStorage()->SetSection("Probe");
  rastra_GetGlobalStorage()->ReadValue("Before", 0, before);
  EXPECT_EQ(before, 1);

  rastra_Initialize("Software\\Other");
  Write("Third", 3);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\Probe", "Third"), "3");
  // The second call returns before it touches the main section, so no key is made.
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
  // A separate object, so ExitInstance here leaves the registries of the shared application alone.
  CRastraApp app;
  CIImageFormatRegistry* first = app.GetImageFormatRegistry();
  ASSERT_NE(first, nullptr);
  // Taken now because ExitInstance destroys the registry that `first` points to.
  const int count = first->GetCount();
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.GetImageFormatRegistry(), nullptr);
  EXPECT_EQ(app.InitInstance(), 1);
  ASSERT_NE(app.GetImageFormatRegistry(), nullptr);
  EXPECT_EQ(app.GetImageFormatRegistry()->GetCount(), count);
}

// The formats in the order of registration; the debug format only when
// "QIV_DEBUG_FORMAT" exists as the application object is made.
TEST_F(StartupTest, RegistersTheFormatsInTheirOrder) {
  // Format number 2 stands both second and last, for the two CALS entries.
  std::vector<int> expected = {0,  2,  4,  5,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 2};
  struct Case {
    bool debug;
    std::size_t count;
  };
  for (const Case c : {Case{false, 31}, Case{true, 32}}) {
    if (c.debug) {
      setenv("QIV_DEBUG_FORMAT", "", 1);
    } else {
      unsetenv("QIV_DEBUG_FORMAT");
    }
    // The constructor reads the variable, so it must be set or unset before this line.
    CRastraApp app;
    // The registry is already filled; clearing the variable now keeps it from reaching later
    // tests, even if an assertion below ends this one.
    unsetenv("QIV_DEBUG_FORMAT");
    CIImageFormatRegistry* registry = app.GetImageFormatRegistry();
    ASSERT_EQ(registry->GetCount(), static_cast<int>(c.count)) << "debug " << c.debug;
    std::vector<int> numbers;
    for (int i = 0; i < registry->GetCount(); ++i) numbers.push_back(registry->GetAt(i)->GetFormat());
    std::vector<int> want = expected;
    // The debug format, number 35, belongs before the closing CALS entry: the list then ends 34,
    // 35, 2.
    if (c.debug) want.insert(want.end() - 1, 35);
    EXPECT_EQ(numbers, want) << "debug " << c.debug;
  }
}

// What the file dialogs and the facade see of the registered formats.
TEST_F(StartupTest, RegisteredFormatsAnswerTheDialogsAndLookups) {
  // The shared object was filled by an earlier InitInstance; with the debug format in it, the
  // expected lists would not match.
  if (std::getenv("QIV_DEBUG_FORMAT")) GTEST_SKIP() << "the library was loaded with the debug format";
  CIImageFormatRegistry* registry = rastra_GetApp()->GetImageFormatRegistry();
  char buffer[2048];
  registry->GetFilter(buffer, sizeof buffer, 3, 1, "All");
  std::vector<std::string> parts;
  // The filter is a run of null-terminated strings closed by an empty one. They come in pairs of
  // label and pattern, the "All" pair first.
  for (const char* p = buffer; *p; p += std::strlen(p) + 1) parts.emplace_back(p);
  ASSERT_GE(parts.size(), 2u);
  std::size_t cal = 0;
  for (std::size_t p = parts[1].find("*.cal"); p != std::string::npos; p = parts[1].find("*.cal", p + 1)) ++cal;
  // Both CALS entries add their pattern to the "All" pair, though the label is listed once, as the
  // count of `cals` checks.
  EXPECT_EQ(cal, 2u);
  int cals = 0, faxes = 0, tiff = 0;
  for (std::size_t i = 2; i + 1 < parts.size(); i += 2) {
    if (parts[i] == "CALS (*.cal)") ++cals;
    if (parts[i].rfind("FAX", 0) == 0) ++faxes;
    // The pair's position, with "All" at 0: a label in parts[4] gives 2. The loop starts at pair
    // 1, so 0 means not found.
    if (parts[i] == "TIFF (*.tif)") tiff = static_cast<int>(i / 2);
  }
  EXPECT_EQ(cals, 1);
  EXPECT_EQ(faxes, 0);
  ASSERT_GT(tiff, 0);
  // GetIndex counts from 1 and includes "All", hence one more than the position.
  EXPECT_EQ(registry->GetIndex(3, 1, "TIFF (*.tif)", 1), tiff + 1);
  EXPECT_EQ(registry->GetImageFormatDescription(3), nullptr);
  EXPECT_STREQ(registry->GetImageFormatDescription(1), nullptr);  // JEDMICS is not registered
  EXPECT_STREQ(registry->GetImageFormatDescription(19), "GEM(*.img)");
  EXPECT_STREQ(registry->GetImageFormatDescription(28), "GTX Runlength(*.rnl)");
  EXPECT_EQ(registry->IsDataTypeSupported(20, 2), 0);
  ASSERT_NE(registry->GetImageFormat("page.tif"), nullptr);
  EXPECT_EQ(registry->GetImageFormat("page.tif")->GetFormat(), 31);
}

// Every registered format answers with its row of the table of formats.
TEST_F(StartupTest, RegisteredFormatsMatchTheirRows) {
  if (std::getenv("QIV_DEBUG_FORMAT")) GTEST_SKIP() << "the library was loaded with the debug format";
  CIImageFormatRegistry* registry = rastra_GetApp()->GetImageFormatRegistry();
  const auto& rows = fmttest::StartupRows();
  ASSERT_EQ(registry->GetCount(), static_cast<int>(rows.size()));
  // Rows are compared by position, so a format registered out of order fails here even if its own
  // answers are right.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    CIImageFormat* f = registry->GetAt(static_cast<int>(i));
    SCOPED_TRACE(rows[i].description);
    EXPECT_EQ(f->GetFormat(), rows[i].number);
    EXPECT_STREQ(f->GetDescription(), rows[i].description);
    EXPECT_STREQ(f->GetExtension(), rows[i].extension);
    EXPECT_EQ(std::string(f->GetPattern()), std::string("*.") + rows[i].extension);
    EXPECT_EQ(f->DataType(), rows[i].dataTypes);
    EXPECT_EQ(f->HasOptionsDialog(), rows[i].options);
    EXPECT_EQ(f->CanBeLoaded(), rows[i].loadable);
  }
}

}  // namespace
