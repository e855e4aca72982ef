// Flag sets: sizes, range checks, saved states and their order in a copy.
#include <cstdint>

#include "vengine_sys.h"
#include "vsys_test_util.h"

using vsys_test::method;
using vsys_test::Owned;

namespace {

// Exercises flag sets, whose bits lie packed in the data block and whose saved states are child
// objects. A push adds a child with the current bits; a pop's mode decides whether the bits come
// back and whether the child goes. The tests therefore check both the bits and the number of
// children left.
int get(OCHANDLE f, int bit) { return method<OcFlagsGetFn>(f, "mGet")(f, bit); }
int set(OCHANDLE f, int bit, int on) { return method<OcFlagsSetFn>(f, "mSet")(f, bit, on); }
int push(OCHANDLE f) { return method<OcFlagsPushFn>(f, "mPush")(f); }
int pop(OCHANDLE f, std::uint32_t mode) { return method<OcFlagsPopFn>(f, "mPop")(f, mode); }

// A child counts as a saved state when its ID is OC_TYPE_FLAGS. Filter 15 also lets through
// children that narrower filters would skip.
int savedStates(OCHANDLE f) {
  int n = 0;
  for (OCHANDLE c = ocFind(f, OCF_FIRST_CHILD, 15); c; c = ocFind(c, OCF_NEXT, 15))
    if (ocGetID(c) == OC_TYPE_FLAGS) ++n;
  return n;
}

TEST(SysFlags, SizeAndRange) {
  EXPECT_EQ(ocCreateFlags(0), nullptr);
  EXPECT_EQ(ocCreateFlags(-5), nullptr);
  Owned f(ocCreateFlags(144));
  ASSERT_NE(f.get(), nullptr);
  EXPECT_EQ(ocGetType(f), OC_TYPE_FLAGS);
  const auto* words = static_cast<const std::int32_t*>(ocGetData(f));
  EXPECT_EQ(words[0], 144);
  // 144 bits fill 18 bytes; the count expected here is one more.
  EXPECT_EQ(words[1], 19) << "bytes in use";
  // Valid bits run from 0 to 143. Reading outside them answers 0, the same as a clear bit.
  EXPECT_EQ(set(f, 144, 1), 0);
  EXPECT_EQ(get(f, 144), 0);
  EXPECT_EQ(set(f, -1, 1), 0);
  EXPECT_EQ(set(f, 143, 1), 1);
  EXPECT_EQ(get(f, 143), 1);
  // Bits 136 to 143 share a byte, so this shows that setting 143 left its neighbour alone.
  EXPECT_EQ(get(f, 142), 0);
  EXPECT_EQ(method<OcFlagsSetAllFn>(f, "mSetAll")(f, 1), 1);
  EXPECT_EQ(get(f, 0), 1);
  EXPECT_EQ(get(f, 143), 1);
  EXPECT_EQ(method<OcFlagsSetAllFn>(f, "mSetAll")(f, 0), 1);
  EXPECT_EQ(get(f, 143), 0);
}

// The modes separate two effects: pop brings the bits back and removes the state, drop only
// removes, restore only brings back, and test does neither.
struct PopCase {
  const char* name;
  std::uint32_t mode;
  int answer;
  int bitAfter;     // bit 7 after the pop (it was saved clear, then set)
  int statesAfter;  // saved states left
};

TEST(SysFlags, PopModes) {
  const PopCase cases[] = {
      {"pop", OCP_POP, 1, 0, 0},         {"drop", OCP_DROP, 1, 1, 0},
      {"test", OCP_TEST, 1, 1, 1},       {"restore", OCP_RESTORE, 1, 0, 1},
      {"unknown mode", 0x1234u, 0, 1, 1},
  };
  for (const PopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned f(ocCreateFlags(16));
    EXPECT_EQ(pop(f, OCP_POP), 0) << "no saved state";
    ASSERT_EQ(push(f), 1);
    ASSERT_EQ(set(f, 7, 1), 1);
    EXPECT_EQ(pop(f, c.mode), c.answer);
    EXPECT_EQ(get(f, 7), c.bitAfter);
    EXPECT_EQ(savedStates(f), c.statesAfter);
  }
}

TEST(SysFlags, PopsWalkBackThroughPushes) {
  Owned f(ocCreateFlags(8));
  for (int bit = 0; bit < 3; ++bit) {
    ASSERT_EQ(set(f, bit, 1), 1);
    ASSERT_EQ(push(f), 1);  // saved states: {0}, {0,1}, {0,1,2}
  }
  // With all bits cleared, a bit seen below can only come from a saved state.
  ASSERT_EQ(method<OcFlagsSetAllFn>(f, "mSetAll")(f, 0), 1);
  EXPECT_EQ(pop(f, OCP_POP), 1);
  EXPECT_EQ(get(f, 2), 1);
  EXPECT_EQ(pop(f, OCP_POP), 1);
  // The second pop brings back {0,1}, so bit 2 is clear and bit 1 is set.
  EXPECT_EQ(get(f, 2), 0);
  EXPECT_EQ(get(f, 1), 1);
}

// A copy receives its children in reverse order; popping the copy must still
// give the newest saved state first.
TEST(SysFlags, CopyKeepsSavedStatesNewestFirst) {
  Owned f(ocCreateFlags(8));
  ASSERT_EQ(set(f, 0, 1), 1);
  ASSERT_EQ(push(f), 1);  // older: {0}
  ASSERT_EQ(set(f, 1, 1), 1);
  ASSERT_EQ(push(f), 1);  // newer: {0, 1}
  Owned copy(ocCopyHandle(f, nullptr));
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(savedStates(copy), 2);
  ASSERT_EQ(method<OcFlagsSetAllFn>(copy, "mSetAll")(copy, 0), 1);
  EXPECT_EQ(pop(copy, OCP_POP), 1);
  EXPECT_EQ(get(copy, 1), 1) << "the newest state comes back first";
  EXPECT_EQ(pop(copy, OCP_POP), 1);
  EXPECT_EQ(get(copy, 0), 1);
  // Bit 1 tells the states apart: it is set in the newer {0, 1} and clear in the older {0}.
  EXPECT_EQ(get(copy, 1), 0);
  EXPECT_EQ(savedStates(f), 2) << "the source keeps its states";
}

}  // namespace
