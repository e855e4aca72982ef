/*
 * Exercises a registry of print formats: adding formats, finding them by short name, walking those
 * that match a data type mask, and listing them in a combo box. Each test fills its own registry
 * with heap-allocated formats, which the registry then owns. GetFirstFormat stores the mask and a
 * cursor inside the registry, and GetNextFormat continues from that shared state, so one registry
 * carries one walk at a time. The combo box tests also need a real parent window, which their
 * fixture creates and destroys around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "rastra_printformatregistry.h"
#include "suite_test_main.h"

namespace {

// A print format of the tests: a name, a data type mask, and a count of its
// deletions (a format with options of its own is deleted through the base).
class TestFormat : public CIStdPrintFormat {
 public:
  // `deleted` is borrowed and may be null. When given, the counter must outlive the format,
  // because the destructor writes to it.
  TestFormat(const char* name, unsigned dataTypes, int* deleted = nullptr)
      : CIStdPrintFormat(dataTypes, 0, 0, 49, 2), deleted_(deleted), options_(64, 'x') {
    SetShortName(name);
  }
  ~TestFormat() override {
    if (deleted_) ++*deleted_;
  }
  int GetDefaultResolution() override { return 300; }

 private:
  int* deleted_;
  std::string options_;  // heap held by the derived part
};

// The registry as start-up fills it: nine formats, each taking every data
// type but 4096, and the developers' format when `withDebug`.
void FillAsStartUp(CIPrinterFormatRegistry& registry, bool withDebug) {
  // The order fixes the indexes other tests rely on: CALS is 0, PCL 5, TIFF Group 4 7 and Xerox
  // Versatec 8, with BxlDF at 9 when added. A failed assertion returns from this helper only, not
  // from the calling test.
  for (const char* name : {"CALS", "CCRF", "EPS", "JDL", "LTX", "PCL", "RTL", "TIFF Group 4", "Xerox Versatec"}) {
    ASSERT_TRUE(registry.Add(new TestFormat(name, CI_PRINT_DATA_TYPES)));
  }
  if (withDebug) {
    ASSERT_TRUE(registry.Add(new TestFormat("BxlDF", CI_PRINT_DATA_TYPES)));
  }
}

// Collects the short names of one complete walk. It replaces the registry's filter with `mask`
// and, after a normal end, leaves the cursor at -1, which callers check afterwards.
std::vector<std::string> Iterate(CIPrinterFormatRegistry& registry, unsigned mask) {
  std::vector<std::string> names;
  for (CIPrintFormat* f = registry.GetFirstFormat(mask); f; f = registry.GetNextFormat()) {
    names.emplace_back(static_cast<const char*>(f->GetShortName()));
    // The registry holds ten formats at most, so a walk that ends properly never reaches this
    // limit. Without it, a faulty cursor would hang the test instead of failing the count.
    if (names.size() > 20) break;  // a cursor that never ends
  }
  return names;
}

TEST(PrinterFormatRegistry, GetFormatComparesTheShortNameExactly) {
  CIPrinterFormatRegistry registry;
  FillAsStartUp(registry, false);
  struct Case {
    const char* name;
    int index;  // -1: none
  };
  // The near misses cover different case, a trailing space and a mere prefix. BxlDF is absent
  // because the registry is filled without the developers' format.
  const Case cases[] = {{"PCL", 5},  {"pcl", -1}, {"", -1},     {"PCL ", -1},         {"TIFF Group 4", 7},
                        {"TIFF", -1}, {"CALS", 0}, {"BxlDF", -1}, {"Xerox Versatec", 8}};
  for (const Case& c : cases) {
    // GetAt(-1) is null, so a row with index -1 expects GetFormat to return null. The other rows
    // compare pointers, not just names.
    EXPECT_EQ(registry.GetFormat(c.name), registry.GetAt(c.index)) << '"' << c.name << '"';
  }
}

TEST(PrinterFormatRegistry, AFormatWithoutNameIsNeverFound) {
  CIPrinterFormatRegistry registry;
  registry.Add(new TestFormat("", CI_PRINT_DATA_TYPES));
  registry.Add(new TestFormat("RTL", CI_PRINT_DATA_TYPES));
  // A format with an empty name does sit at index 0, yet looking up the empty name must not return
  // it.
  EXPECT_EQ(registry.GetFormat(""), nullptr);
  EXPECT_EQ(registry.GetFormat("RTL"), registry.GetAt(1));
}

TEST(PrinterFormatRegistry, IteratesInRegistrationOrderOverTheFilter) {
  struct Case {
    bool withDebug;
    unsigned mask;
    size_t count;
  };
  // A format matches when it shares at least one bit with the mask. So 4096 | 1 finds all ten
  // through bit 1, while 4096 alone and 0 find none.
  for (const Case& c : {Case{false, 2, 9}, Case{true, 2, 10}, Case{true, CI_PRINT_DATA_TYPES, 10},
                        Case{true, 4096 | 1, 10}, Case{true, 4096, 0}, Case{true, 0, 0}}) {
    CIPrinterFormatRegistry registry;
    FillAsStartUp(registry, c.withDebug);
    const std::vector<std::string> names = Iterate(registry, c.mask);
    SCOPED_TRACE("mask " + std::to_string(c.mask) + (c.withDebug ? " with BxlDF" : ""));
    ASSERT_EQ(names.size(), c.count);
    for (size_t i = 0; i < names.size(); ++i) {
      // Comparing with GetAt(i) works because in each case either all formats match or none do, so
      // the position in the walk equals the registration index.
      EXPECT_EQ(names[i], static_cast<const char*>(registry.GetAt(static_cast<int>(i))->GetShortName()));
    }
    EXPECT_EQ(registry.GetCursor(), -1) << "the cursor is spent";
    EXPECT_EQ(registry.GetNextFormat(), nullptr) << "and stays spent";
    EXPECT_EQ(registry.GetFilter(), c.mask);
  }
}

TEST(PrinterFormatRegistry, NothingMatching4096LeavesTheCursorAtMinusOne) {
  CIPrinterFormatRegistry registry;
  FillAsStartUp(registry, true);
  // Moves the cursor to a valid position first, so that the -1 below proves the failed search
  // reset it.
  ASSERT_NE(registry.GetFirstFormat(2), nullptr);
  EXPECT_EQ(registry.GetCursor(), 0);
  EXPECT_EQ(registry.GetFirstFormat(4096), nullptr);
  EXPECT_EQ(registry.GetCursor(), -1);
  EXPECT_EQ(registry.GetNextFormat(), nullptr);
  EXPECT_EQ(registry.GetCursor(), -1);

  CIPrinterFormatRegistry empty;
  EXPECT_EQ(empty.GetNextFormat(), nullptr) << "before any GetFirstFormat";
  EXPECT_EQ(empty.GetFirstFormat(2), nullptr);
}

TEST(PrinterFormatRegistry, IterationSkipsFormatsOutsideTheFilter) {
  CIPrinterFormatRegistry registry;
  registry.Add(new TestFormat("grey", 2));
  registry.Add(new TestFormat("bilevel", 1));
  registry.Add(new TestFormat("both", 3));
  registry.Add(new TestFormat("colour", 32));
  EXPECT_EQ(Iterate(registry, 1), (std::vector<std::string>{"bilevel", "both"}));
  EXPECT_EQ(Iterate(registry, 2), (std::vector<std::string>{"grey", "both"}));
  // The mask 34 meets 2 in "grey", 3 in "both" and 32 in "colour", but not the 1 of "bilevel".
  EXPECT_EQ(Iterate(registry, 32 | 2), (std::vector<std::string>{"grey", "both", "colour"}));

  // GetFirstFormat sets the filter that GetNextFormat uses, the last call's.
  ASSERT_NE(registry.GetFirstFormat(1), nullptr);
  // The cursor is an index into the whole table, not a count of matches: "grey" at 0 was passed
  // over.
  EXPECT_EQ(registry.GetCursor(), 1);
  EXPECT_EQ(registry.GetNextFormat(), registry.GetAt(2));
  EXPECT_EQ(registry.GetNextFormat(), nullptr);
}

TEST(PrinterFormatRegistry, OwnsItsFormatsAndHoldsTenAtMost) {
  // Declared outside the inner block because the formats still increment it while the registry is
  // being destroyed.
  int deleted = 0;
  {
    CIPrinterFormatRegistry registry;
    for (int i = 0; i < CIPrinterFormatRegistry::kMaxFormats; ++i) {
      EXPECT_TRUE(registry.Add(new TestFormat(("F" + std::to_string(i)).c_str(), CI_PRINT_DATA_TYPES, &deleted)));
    }
    // Add takes ownership even when it refuses, so the caller must not delete or use the format
    // afterwards. The final 11 is this one plus the ten kept.
    EXPECT_FALSE(registry.Add(new TestFormat("Eleventh", CI_PRINT_DATA_TYPES, &deleted)))
        << "refused, not written past the table";
    EXPECT_EQ(deleted, 1) << "a refused format is deleted at once";
    EXPECT_EQ(registry.GetCount(), 10);
    EXPECT_EQ(registry.GetFormat("Eleventh"), nullptr);
    EXPECT_FALSE(registry.Add(nullptr));
    EXPECT_EQ(registry.GetAt(10), nullptr);
    EXPECT_EQ(registry.GetAt(-1), nullptr);
  }
  EXPECT_EQ(deleted, 11) << "every format deleted with the registry";
}

// --- the combo box --------------------------------------------------------------

class PrinterFormatCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    SuitePrepareOffscreenDisplay();
    ASSERT_TRUE(host_.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr))
        << "no host window for the combo box";
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when there may be no window to destroy.
    if (host_.m_hWnd) host_.DestroyWindow();
  }
  CWnd host_;
};

TEST_F(PrinterFormatCombo, ItemsAreTheNamesWithTheFormatPointersAsData) {
  CIPrinterFormatRegistry registry;
  for (const char* name : {"Xerox Versatec", "RTL", "4096 only", "PCL", "CALS"}) {
    ASSERT_TRUE(registry.Add(new TestFormat(name, std::string(name) == "4096 only" ? 4096 : CI_PRINT_DATA_TYPES)));
  }
  // A sorted list puts the items out of registration order: the item data,
  // not the index, identifies the format.
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS, CRect(0, 0, 200, 200), &host_, 1040));
  // InitCombo returns the number of items added, here four of the five formats.
  EXPECT_EQ(registry.InitCombo(&combo, CI_PRINT_DATA_TYPES), 4);
  EXPECT_EQ(registry.GetFilter(), CI_PRINT_DATA_TYPES);
  ASSERT_EQ(combo.GetCount(), 4) << "the 4096-only format does not match 2035";
  std::vector<std::string> seen;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    const auto* format = reinterpret_cast<CIPrintFormat*>(combo.GetItemData(i));
    ASSERT_NE(format, nullptr) << "item " << i;
    // Looking the item's text up again ties text and pointer together, which holds wherever
    // sorting has put the item.
    EXPECT_EQ(format, registry.GetFormat(text)) << "item " << i << " \"" << text << '"';
    seen.emplace_back(static_cast<const char*>(text));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"CALS", "PCL", "RTL", "Xerox Versatec"}));
}

TEST_F(PrinterFormatCombo, AllBitsOfThePointerSurviveAndOnlyMatchingFormatsAreListed) {
  CIPrinterFormatRegistry registry;
  registry.Add(new TestFormat("grey", 2));
  registry.Add(new TestFormat("bilevel", 1));
  registry.Add(new TestFormat("both", 3));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(0, 0, 200, 200), &host_, 1040));
  EXPECT_EQ(registry.InitCombo(&combo, 1), 2);
  ASSERT_EQ(combo.GetCount(), 2);
  // Without CBS_SORT the items keep registration order, but "grey" is filtered out, so item 0 is
  // the format at index 1.
  EXPECT_EQ(combo.GetItemData(0), reinterpret_cast<DWORD_PTR>(registry.GetAt(1)));
  EXPECT_EQ(combo.GetItemData(1), reinterpret_cast<DWORD_PTR>(registry.GetAt(2)));
  static_assert(sizeof(DWORD_PTR) == sizeof(void*), "item data hold a whole pointer");
  // With no combo box the result is -1, yet the filter still changes from 1 to 2.
  EXPECT_EQ(registry.InitCombo(nullptr, 2), -1);
  EXPECT_EQ(registry.GetFilter(), 2u);
}

}  // namespace
