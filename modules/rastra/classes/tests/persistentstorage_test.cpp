/*
 * Checks how typed settings become stored text and come back, and where that text lands in the
 * registry. CIIniStorage joins the main, module and current sections into one key path and escapes
 * backslashes in names; those tests look at the registry directly. The conversion tests run on a
 * MemoryStorage, which can also be told to fail. A read ends in one of three ways: the stored text
 * converted, the default for a missing key, or false with the target untouched.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::GermanLocale;
using rastra_settings_test::KeyExists;
using rastra_settings_test::MemoryStorage;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

static_assert(std::has_virtual_destructor_v<CIPersistentStorage>, "stores are deleted through their base");
static_assert(!std::is_copy_constructible_v<CIPersistentStorage> && !std::is_copy_assignable_v<CIPersistentStorage>);
static_assert(!std::is_copy_constructible_v<CIIniStorage> && !std::is_copy_assignable_v<CIIniStorage>,
              "a store stands for one place in the settings and owns its CXIni");

// A store below HKEY_CURRENT_USER "Software\Test".
std::unique_ptr<CIIniStorage> TestStorage() {
  // The store takes over the CXIni passed as a raw pointer. The main section is set before the
  // store is handed out, so a test's first write already lands below Software\Test.
  auto storage = std::make_unique<CIIniStorage>(new CXIni(""));
  storage->SetMainSection("Software\\Test");
  return storage;
}

// --- names and levels ------------------------------------------------------

class IniStorageNames : public FreshRegistry {};

TEST_F(IniStorageNames, SectionsKeepSingleBackslashesAsLevelsAndEscapePairs) {
  struct Case {
    const char* section;
    const char* key;  // where the value must land
  };
  // Pairs are taken from the left: each double backslash becomes "$$" inside a name, and a single
  // one left over separates two levels. Three in a row therefore give "$$" and then a level.
  const Case cases[] = {
      {"A\\\\B", "Software\\Test\\A$$B"},        // A, two backslashes, B: one section
      {"A\\B", "Software\\Test\\A\\B"},          // the subsection B of A
      {"A\\\\\\B", "Software\\Test\\A$$\\B"},    // three: "$$" and one level
      {"\\\\server\\printer", "Software\\Test\\$$server\\printer"},
  };
  for (const Case& c : cases) {
    // A new store for each case, so no section carries over from the case before.
    auto storage = TestStorage();
    storage->SetSection(c.section);
    EXPECT_TRUE(storage->WriteValue("Value", 1)) << c.section;
    // Looks the value up by its literal registry path, because reading through the store would
    // apply the same escaping and hide a mistake in it.
    EXPECT_EQ(RegistryText(c.key, "Value"), "1") << "section " << c.section;
  }
}

TEST_F(IniStorageNames, ChangeSectionMakesOneLevelOfAnyText) {
  auto storage = TestStorage();
  storage->SetSection("Printers");
  // Unlike SetSection, ChangeSection turns each backslash into "$", so A\B becomes the single
  // level A$B below Printers.
  storage->ChangeSection("A\\B");
  storage->WriteValue("Value", 1);
  EXPECT_EQ(RegistryText("Software\\Test\\Printers\\A$B", "Value"), "1");

  // Leaves A$B again; without this step the printer would land below it instead of directly below
  // Printers.
  storage->ChangeSection("..");
  storage->ChangeSection("\\\\server\\printer");
  storage->WriteValue("Value", 2);
  EXPECT_EQ(RegistryText("Software\\Test\\Printers\\$$server$printer", "Value"), "2")
      << "a network printer is one subsection";

  storage->ChangeSection("..");
  storage->ChangeSection("");
  storage->WriteValue("Here", 3);
  EXPECT_EQ(RegistryText("Software\\Test\\Printers", "Here"), "3") << "'..' goes up one level, '' stays";
}

TEST_F(IniStorageNames, ChangeSectionUpAtTheTopChangesNothing) {
  auto storage = TestStorage();
  storage->SetSection("");
  // With an empty section there is no level to leave. Going up must not eat into the main section,
  // or the next write would land in Software\Below.
  storage->ChangeSection("..");
  storage->ChangeSection("Below");
  storage->WriteValue("Value", 1);
  EXPECT_EQ(RegistryText("Software\\Test\\Below", "Value"), "1");
}

TEST_F(IniStorageNames, KeysAreAlwaysOneValueName) {
  auto storage = TestStorage();
  storage->SetSection("Keys");
  // A key is a value name and has no levels, so even a single backslash is escaped to "$", where
  // SetSection would have split the text.
  storage->WriteValue("A\\B", "one");
  storage->WriteValue("A\\\\B", "two");
  EXPECT_EQ(RegistryText("Software\\Test\\Keys", "A$B"), "one");
  EXPECT_EQ(RegistryText("Software\\Test\\Keys", "A$$B"), "two");
  EXPECT_FALSE(KeyExists("Software\\Test\\Keys\\A")) << "a backslash in a key made a level";

  CXString text;
  EXPECT_TRUE(storage->ReadValue("A\\B", "default", text));
  EXPECT_STREQ(text, "one") << "reads escape the key as writes do";
}

TEST_F(IniStorageNames, MainAndModuleSections) {
  CIIniStorage storage(new CXIni(""));
  // The outer backslashes are dropped and the inner pair becomes "$$", giving Software$$Host as
  // one level.
  storage.SetMainSection("\\Software\\\\Host\\");
  storage.SetModuleSection("Module\\\\Part");
  storage.SetSection("S");
  // The path is built in the order main section, module section, current section.
  storage.WriteValue("Value", 1);
  EXPECT_EQ(RegistryText("Software$$Host\\Module$$Part\\S", "Value"), "1");

  storage.SetMainSection("");
  storage.WriteValue("Value", 2);
  EXPECT_EQ(RegistryText("Software$$Host\\Module$$Part\\S", "Value"), "2") << "an empty main section changes nothing";
  // GetMainSection on the CXIni gives the main and module parts joined, without the current
  // section S.
  EXPECT_EQ(storage.GetIni()->GetMainSection(), CString("Software$$Host\\Module$$Part"));
}

TEST_F(IniStorageNames, GlobalStorageLivesBelowTheLibrarysKey) {
  CIIniStorage* storage = rastra_GetGlobalStorage();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage, rastra_GetGlobalStorage()) << "one store per library";
  // Callers share this one store, so the section is set here rather than assumed.
  storage->SetSection("TiffOptions");
  storage->WriteValue("Probe", 7);
  EXPECT_EQ(RegistryText("Software\\bxl\\qiv\\rastra\\TiffOptions", "Probe"), "7");
}

TEST_F(IniStorageNames, DeletedThroughItsBase) {
  // The CXIni belongs to the store; deleting through the base must reach
  // the store's destructor (the leak checker sees it otherwise).
  std::unique_ptr<CIPersistentStorage> storage = std::make_unique<CIIniStorage>(new CXIni(""));
  storage->SetSection("S");
  storage.reset();
  SUCCEED();
}

// --- typed reads -----------------------------------------------------------

TEST(StorageTypedReads, StoredTextsConvertAsTheRuntimeDoesWithoutUndefinedResults) {
  struct Case {
    const char* text;
    int asInt;
    uint32_t asWord;
    short asShort;
    unsigned short asUShort;
    bool asBool;
  };
  // Conversion stops at the first character that does not fit, and bool asks whether the number is
  // non-zero. Out-of-range ints stop at INT_MAX or INT_MIN. The short forms keep the low 16 bits
  // of the 32-bit word: 70000 - 65536 = 4464, and 0x80000000 leaves 0.
  const Case cases[] = {
      {"12abc", 12, 12, 12, 12, true},
      {"abc", 0, 0, 0, 0, false},
      {"  -7", -7, 0xFFFFFFF9u, -7, 65529, true},
      {"+5", 5, 5, 5, 5, true},
      {"-1", -1, 0xFFFFFFFFu, -1, 65535, true},
      {"4294967295", INT_MAX, 0xFFFFFFFFu, -1, 65535, true},
      {"99999999999999999999", INT_MAX, 0xFFFFFFFFu, -1, 65535, true},
      {"-99999999999999999999", INT_MIN, 0x80000000u, 0, 0, true},
      {"70000", 70000, 70000, 4464, 4464, true},
      {"", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    MemoryStorage storage;
    storage.Put("K", c.text);
    // No case expects 99, so a read that reports success without storing anything is noticed.
    int i = 99;
    uint32_t w = 99;
    unsigned u = 99;
    short s = 99;
    unsigned short us = 99;
    // Starts as the opposite of the expected value, since a bool has no third value to serve as a
    // marker.
    bool b = !c.asBool;
    EXPECT_TRUE(storage.ReadValue("K", 0, i));
    EXPECT_TRUE(storage.ReadValue("K", false, w));
    // Where uint32_t is unsigned int, the default's type is the only difference between this call
    // and the one above.
    EXPECT_TRUE(storage.ReadValue("K", 0u, u));
    EXPECT_TRUE(storage.ReadValue("K", false, s));
    EXPECT_TRUE(storage.ReadValue("K", false, us));
    EXPECT_TRUE(storage.ReadValue("K", false, b));
    EXPECT_EQ(i, c.asInt) << '"' << c.text << "\" as int";
    EXPECT_EQ(w, c.asWord) << '"' << c.text << "\" as 32-bit word";
    EXPECT_EQ(u, c.asWord) << '"' << c.text << "\" as unsigned";
    EXPECT_EQ(s, c.asShort) << '"' << c.text << "\" as short";
    EXPECT_EQ(us, c.asUShort) << '"' << c.text << "\" as unsigned short";
    EXPECT_EQ(b, c.asBool) << '"' << c.text << "\" as bool";
  }
}

TEST(StorageTypedReads, Reals) {
  struct Case {
    const char* text;
    double value;
  };
  // The decimal separator is a point, so "1,5" ends at the comma and gives 1. Values beyond the
  // range of double give DBL_MAX with their sign, not infinity.
  const Case cases[] = {{"1.5", 1.5},  {"1,5", 1.0},     {"  -2.25e1x", -22.5}, {"abc", 0.0},
                        {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX}, {".5", 0.5}};
  for (const Case& c : cases) {
    MemoryStorage storage;
    storage.Put("K", c.text);
    double d = 99;
    EXPECT_TRUE(storage.ReadValue("K", 0.0, d));
    EXPECT_EQ(d, c.value) << '"' << c.text << '"';
  }
}

TEST(StorageTypedReads, ALengthReadsAsInchesAndKeepsItsResolution) {
  MemoryStorage storage;
  storage.Put("K", "1.5");
  CXValue value(100.0, CXValue::Millimetre, 300);
  // Stored lengths are plain inches, so the target's unit changes from millimetres to inches. Its
  // resolution of 300 survives, and 1.5 * 300 gives the 450 pixels below; the default's resolution
  // of 0 is not taken.
  EXPECT_TRUE(storage.ReadValue("K", CXValue(25.4, CXValue::Millimetre, 0), value));
  EXPECT_EQ(value.GetUnit(), CXValue::Inch);
  EXPECT_EQ(value.GetInch(), 1.5);
  EXPECT_EQ(value.GetResolution(), 300);
  EXPECT_EQ(value.GetPixels(0), 450);
}

TEST(StorageTypedReads, AMissingKeyGivesTheDefaultExactly) {
  MemoryStorage storage;
  int i = 0;
  EXPECT_TRUE(storage.ReadValue("Missing", -42, i));
  EXPECT_EQ(i, -42);
  unsigned u = 0;
  // The largest unsigned value must not be limited to INT_MAX on its way through the default.
  EXPECT_TRUE(storage.ReadValue("Missing", 0xFFFFFFFFu, u));
  EXPECT_EQ(u, 0xFFFFFFFFu);
  bool b = false;
  EXPECT_TRUE(storage.ReadValue("Missing", true, b));
  EXPECT_TRUE(b);
  uint32_t w = 5;
  // For a word, the default true comes back as 1.
  EXPECT_TRUE(storage.ReadValue("Missing", true, w));
  EXPECT_EQ(w, 1u);
  // A default with more digits than "%g" keeps must come back unchanged.
  double d = 0;
  EXPECT_TRUE(storage.ReadValue("Missing", 1.0 / 3.0, d));
  EXPECT_EQ(d, 1.0 / 3.0);
  CXValue v(0.0, CXValue::Inch, 600);
  // A default length is converted to inches like a stored one, and here too the target keeps its
  // own resolution, 600, rather than the default's 1.
  EXPECT_TRUE(storage.ReadValue("Missing", CXValue(841.0, CXValue::Millimetre, 1), v));
  EXPECT_EQ(v.GetUnit(), CXValue::Inch);
  EXPECT_EQ(v.GetInch(), CXValue(841.0, CXValue::Millimetre, 1).GetInch());
  EXPECT_EQ(v.GetResolution(), 600);
  CXString text;
  EXPECT_TRUE(storage.ReadValue("Missing", "fallback", text));
  EXPECT_STREQ(text, "fallback");
}

TEST(StorageTypedReads, AFailedReadLeavesTheValueAlone) {
  MemoryStorage storage;
  storage.Put("K", "5");
  // The key exists, but reading it fails. That differs from a missing key: the result is false and
  // the default is not used.
  storage.FailReads(true);
  // The numbers differ from the stored 5 and from the defaults of 0, so a target overwritten by
  // either would show.
  int i = 1;
  double d = 2;
  CXValue v(3.0, CXValue::Millimetre, 4);
  bool b = true;
  uint32_t w = 6;
  short s = 7;
  unsigned short us = 8;
  CXString text = "keep";
  EXPECT_FALSE(storage.ReadValue("K", 0, i));
  EXPECT_FALSE(storage.ReadValue("K", 0.0, d));
  EXPECT_FALSE(storage.ReadValue("K", CXValue(), v));
  EXPECT_FALSE(storage.ReadValue("K", false, b));
  EXPECT_FALSE(storage.ReadValue("K", false, w));
  EXPECT_FALSE(storage.ReadValue("K", false, s));
  EXPECT_FALSE(storage.ReadValue("K", false, us));
  EXPECT_FALSE(storage.ReadValue("K", "", text));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(v.GetUnit(), CXValue::Millimetre);
  EXPECT_EQ(v.GetMM(), 3.0);
  EXPECT_TRUE(b);
  EXPECT_EQ(w, 6u);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(us, 8);
  EXPECT_STREQ(text, "keep");
}

// --- typed writes ----------------------------------------------------------

TEST(StorageTypedWrites, TextForms) {
  MemoryStorage storage;
  storage.WriteValue("Int", -5);
  storage.WriteValue("Word", uint32_t{0xFFFFFFFFu});
  // The top bit makes the signed text negative: 0x80000000 is stored as -2147483648.
  storage.WriteValue("BigWord", uint32_t{0x80000000u});
  // An unsigned short fits an int, so unlike a 32-bit word it keeps its positive form.
  storage.WriteValue("UShort", static_cast<unsigned short>(65535));
  storage.WriteValue("Short", static_cast<short>(-3));
  storage.WriteValue("Bool", true);
  // Reals are written with a fixed six decimals.
  storage.WriteValue("Real", 0.5);
  storage.WriteValue("Length", CXValue(25.4, CXValue::Millimetre, 0));
  // 150 pixels at 100 to the inch are 1.5 inches; the stored text carries no resolution.
  storage.WriteValue("Pixels", CXValue(150.0, CXValue::Pixel, 100));
  storage.WriteValue("Text", "as is");
  // The cast picks the text overload; a null text is stored as an empty one.
  storage.WriteValue("Null", static_cast<const char*>(nullptr));
  EXPECT_EQ(storage.Text("Int"), "-5");
  EXPECT_EQ(storage.Text("Word"), "-1") << "32-bit words keep the signed text form";
  EXPECT_EQ(storage.Text("BigWord"), "-2147483648");
  EXPECT_EQ(storage.Text("UShort"), "65535");
  EXPECT_EQ(storage.Text("Short"), "-3");
  EXPECT_EQ(storage.Text("Bool"), "1");
  EXPECT_EQ(storage.Text("Real"), "0.500000");
  EXPECT_EQ(storage.Text("Length"), "1.000000") << "a length is stored in inches";
  EXPECT_EQ(storage.Text("Pixels"), "1.500000");
  EXPECT_EQ(storage.Text("Text"), "as is");
  EXPECT_EQ(storage.Text("Null"), "");
}

TEST(StorageTypedWrites, WordsReadBackWhole) {
  // The values lie on both sides of the sign bit. From 0x80000000 up the text is negative, and
  // reading has to wrap it back: 0xFFFFFFFE is stored as -2 and must return as 0xFFFFFFFE.
  for (uint32_t word : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    MemoryStorage storage;
    storage.WriteValue("W", word);
    uint32_t back = 0x12345678u;
    EXPECT_TRUE(storage.ReadValue("W", false, back));
    EXPECT_EQ(back, word) << "stored as \"" << storage.Text("W") << '"';
  }
}

TEST(StorageTypedWrites, WriteResultIsTheStoresResult) {
  MemoryStorage storage;
  EXPECT_TRUE(storage.WriteValue("K", 1));
  // The int, real and text overloads must each pass the store's failure on to the caller.
  storage.FailWrites(true);
  EXPECT_FALSE(storage.WriteValue("K", 1));
  EXPECT_FALSE(storage.WriteValue("K", 1.0));
  EXPECT_FALSE(storage.WriteValue("K", "t"));
}

// --- locale ----------------------------------------------------------------

class StorageLocale : public FreshRegistry {};

TEST_F(StorageLocale, NumbersStayInTheCLocaleBothWays) {
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale: neither installed nor buildable with localedef";
  // Proves that the C runtime now prints a decimal comma; without that, the checks below would
  // pass without testing anything.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  ASSERT_STREQ(probe, "0,5") << "the German locale did not take effect";

  auto storage = TestStorage();
  storage->SetSection("Locale");
  EXPECT_TRUE(storage->WriteValue("Length", CXValue(25.4, CXValue::Millimetre, 0)));
  EXPECT_TRUE(storage->WriteValue("Real", 0.25));
  // Put into the registry directly, so the reads are checked apart from WriteValue. Parsed by
  // German rules, "1.5" would end at the point and give 1.
  SetRegistryText("Software\\Test\\Locale", "Stored", "1.5");
  double stored = 0;
  EXPECT_TRUE(storage->ReadValue("Stored", 0.0, stored));
  CXValue length;
  EXPECT_TRUE(storage->ReadValue("Stored", CXValue(), length));
  double missing = 0;
  // A default sent through locale-dependent text could lose its fraction; 2.75 has to come back
  // exactly.
  EXPECT_TRUE(storage->ReadValue("Missing", 2.75, missing));

  EXPECT_EQ(RegistryText("Software\\Test\\Locale", "Length"), "1.000000");
  EXPECT_EQ(RegistryText("Software\\Test\\Locale", "Real"), "0.250000");
  EXPECT_EQ(stored, 1.5);
  EXPECT_EQ(length.GetInch(), 1.5);
  EXPECT_EQ(missing, 2.75);
}

}  // namespace
