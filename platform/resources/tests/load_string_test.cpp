// The module resource registry and LoadStringA over it, with tables
// registered by hand under stand-in module handles.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "pf/module_resources.h"
#include "pf/resources.h"
#include "pf/win_errors.h"

namespace {

// Distinct addresses that stand for modules.
char g_moduleA;
char g_moduleB;
HMODULE ModuleA() { return reinterpret_cast<HMODULE>(&g_moduleA); }
HMODULE ModuleB() { return reinterpret_cast<HMODULE>(&g_moduleB); }

// The ids rise strictly, as registration requires. Id 8 has an empty text, 40 has three characters
// of three bytes each, and 65535 is the largest 16-bit id.
const PfStringResource kStringsA[] = {
    {1, "one"}, {7, "seven of A"}, {8, ""}, {40, "あいう"}, {65535, "last"},
};
// The 5 is the number of entries above, written by hand, so it must change along with them.
const PfResourceTable kTablesA[] = {{PF_RT_STRING, kStringsA, sizeof kStringsA[0], 5}};

// Shares id 7 with the other module but has a different text, so a lookup in the wrong table
// shows.
const PfStringResource kStringsB[] = {{7, "seven of B"}};
const PfResourceTable kTablesB[] = {{PF_RT_STRING, kStringsB, sizeof kStringsB[0], 1}};

// Registers a module's tables for the length of a test.
class Registered {
 public:
  Registered(HMODULE module, const PfResourceTable* tables, std::size_t count)
      : module_(module), tables_(tables) {
    ok_ = PfRegisterModuleResources(module, tables, count);
  }
  // Unregisters only what this object registered: after a refusal there is nothing of its own to
  // take back. The tables must outlive it.
  ~Registered() {
    if (ok_) PfUnregisterModuleResources(module_, tables_);
  }
  bool ok() const { return ok_; }

 private:
  HMODULE module_;
  const PfResourceTable* tables_;
  BOOL ok_;
};

TEST(ModuleResources, EachModuleFindsItsOwnTexts) {
  Registered a(ModuleA(), kTablesA, 1);
  Registered b(ModuleB(), kTablesB, 1);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_STREQ(PfFindResourceString(ModuleA(), 7), "seven of A");
  EXPECT_STREQ(PfFindResourceString(ModuleB(), 7), "seven of B");
  EXPECT_STREQ(PfFindResourceString(ModuleA(), 1), "one");
  EXPECT_STREQ(PfFindResourceString(ModuleA(), 65535), "last");
  EXPECT_EQ(PfFindResourceString(ModuleB(), 1), nullptr);
  EXPECT_EQ(PfFindResourceString(ModuleA(), 2), nullptr);
  // The low 16 bits of 0x10007 are 7, an id that exists; finding nothing shows that ids are not
  // cut to 16 bits.
  EXPECT_EQ(PfFindResourceString(ModuleA(), 0x10007), nullptr);
}

TEST(ModuleResources, UnregisteredTablesAreGone) {
  {
    // The inner scope ends the registration before the last lookup.
    Registered a(ModuleA(), kTablesA, 1);
    ASSERT_STREQ(PfFindResourceString(ModuleA(), 1), "one");
  }
  EXPECT_EQ(PfFindResourceString(ModuleA(), 1), nullptr);
}

TEST(ModuleResources, NullModuleIsTheProgram) {
  // Registered under the program's own handle and then looked up with null, which must lead to the
  // same table.
  Registered program(PfProgramModule(), kTablesB, 1);
  EXPECT_STREQ(PfFindResourceString(nullptr, 7), "seven of B");
}

TEST(ModuleResources, MalformedTablesAreRefused) {
  const PfStringResource unsorted[] = {{5, "b"}, {3, "a"}};
  const PfStringResource repeated[] = {{3, "a"}, {3, "b"}};
  // In order: falling ids, a repeated id, no entries behind a count of 2, and an entry size too
  // small for an entry.
  const PfResourceTable cases[][1] = {
      {{PF_RT_STRING, unsorted, sizeof unsorted[0], 2}},
      {{PF_RT_STRING, repeated, sizeof repeated[0], 2}},
      {{PF_RT_STRING, nullptr, sizeof unsorted[0], 2}},
      {{PF_RT_STRING, unsorted, 2, 2}},
  };
  for (const auto& table : cases) {
    SetLastError(0);
    EXPECT_FALSE(PfRegisterModuleResources(ModuleA(), table, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    // Id 3 occurs in the first two tables, so this shows that a refused table leaves nothing
    // behind.
    EXPECT_EQ(PfFindResourceString(ModuleA(), 3), nullptr);
  }
  // Null stands for the program in lookups but is refused when registering.
  EXPECT_FALSE(PfRegisterModuleResources(nullptr, kTablesA, 1));
}

TEST(ModuleResources, KindsAreKeptApart) {
  struct Dialog {
    UINT id;
    int width;
  };
  constexpr UINT kDialogType = 5;
  // Id 7 is used for a dialog and for a string in the same module, so only the kind can tell them
  // apart.
  const Dialog dialogs[] = {{7, 120}};
  const PfResourceTable tables[] = {
      {kDialogType, dialogs, sizeof dialogs[0], 1},
      {PF_RT_STRING, kStringsB, sizeof kStringsB[0], 1},
  };
  Registered a(ModuleA(), tables, 2);
  ASSERT_TRUE(a.ok());
  const auto* dialog = static_cast<const Dialog*>(PfFindResource(ModuleA(), kDialogType, 7));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->width, 120);
  EXPECT_STREQ(PfFindResourceString(ModuleA(), 7), "seven of B");
  EXPECT_EQ(PfFindResource(ModuleA(), kDialogType, 8), nullptr);
}

TEST(ModuleResources, LookupsWhileOtherModulesComeAndGo) {
  Registered a(ModuleA(), kTablesA, 1);
  // Set by the other thread and read by this one, hence atomic.
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (int i = 0; i < 2000; ++i) {
      PfRegisterModuleResources(ModuleB(), kTablesB, 1);
      PfUnregisterModuleResources(ModuleB(), kTablesB);
    }
    stop = true;
  });
  int lookups = 0;
  bool wrong = false;
  const ::testing::AssertionResult churned = suite_test::PumpUntil(
      "the thread that registers and unregisters another module to finish",
      [&] { return wrong || (stop && lookups > 0); },
      [&] {
        const char* found = PfFindResourceString(ModuleA(), 7);
        // The null test comes first because strcmp must not be given a null pointer.
        wrong = !found || std::strcmp(found, "seven of A") != 0;
        EXPECT_STREQ(found, "seven of A");
        ++lookups;
      });
  // A failed ASSERT_TRUE returns from the test, and destroying a std::thread that is still
  // joinable ends the program, so the thread is let go first.
  if (!churned) churn.detach();  // it hangs; the failure says where
  ASSERT_TRUE(churned);
  churn.join();
  // Each round ends by unregistering, so after the join the other module must have no texts.
  EXPECT_EQ(PfFindResourceString(ModuleB(), 7), nullptr);
}

// `result` counts bytes without the terminating NUL, so it equals the length of `text`.
struct LoadCase {
  const char* name;
  UINT id;
  int bufferMax;
  int result;
  const char* text;  // buffer afterwards
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadString : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadString, CopiesWithWindowsRules) {
  const LoadCase& c = GetParam();
  Registered a(ModuleA(), kTablesA, 1);
  // `bufferMax` must stay below 32, because the byte just past the given size is read back.
  char buffer[32];
  // With no NUL in the buffer beforehand, the terminator found later must come from LoadStringA.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(LoadStringA(ModuleA(), c.id, buffer, c.bufferMax), c.result);
  EXPECT_STREQ(buffer, c.text);
  // Nothing written past the end of the buffer given.
  EXPECT_EQ(buffer[c.bufferMax], 'x');
}

// With size 6 the nine-byte text is first cut to 5 bytes. Bytes 5 and 4 are continuation bytes, so
// the cut moves back to 3 and one character remains. With size 3 it moves from 2 to 0, which
// leaves the empty text.
const LoadCase kLoadCases[] = {
    {"WholeText", 7, 16, 10, "seven of A"},
    {"ExactFit", 7, 11, 10, "seven of A"},
    {"TruncatedToSizeMinusOne", 7, 6, 5, "seven"},
    {"SizeOneGivesEmpty", 7, 1, 0, ""},
    {"EmptyString", 8, 16, 0, ""},
    {"MissingStringEmptiesTheBuffer", 2, 16, 0, ""},
    {"MultibyteWhole", 40, 10, 9, "あいう"},
    {"CutBeforeACharacterNotInside", 40, 6, 3, "あ"},
    {"CutInsideTheFirstCharacter", 40, 3, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadString, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadStringErrors, MissingStringSetsTheLastError) {
  Registered a(ModuleA(), kTablesA, 1);
  char buffer[8] = "x";
  // An empty text also gives 0, so the last error is what tells a missing one apart. LoadStringA
  // does not clear it on success, and a caller has to reset it first.
  SetLastError(0);
  EXPECT_EQ(LoadStringA(ModuleA(), 2, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  SetLastError(0);
  // This module has no tables at all, which is reported just like a missing id.
  EXPECT_EQ(LoadStringA(ModuleB(), 7, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(LoadStringErrors, NoBufferWritesNothing) {
  Registered a(ModuleA(), kTablesA, 1);
  char buffer[4] = "abc";
  // With no room even for a terminator, the buffer must keep its old text.
  for (int size : {0, -1}) {
    SetLastError(0);
    EXPECT_EQ(LoadStringA(ModuleA(), 7, buffer, size), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_STREQ(buffer, "abc");
  }
  EXPECT_EQ(LoadStringA(ModuleA(), 7, nullptr, 10), 0);
}

}  // namespace
