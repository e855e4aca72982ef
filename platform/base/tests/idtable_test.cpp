// The process-wide id table.
#include "pf/idtable.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// 0 stands for "no id": adding null or using PF_ID_ANY as a kind gives 0, and looking up 0 finds
// nothing.
TEST(IdTable, NullAndZero) {
  int object = 0;
  EXPECT_EQ(PfIdAdd(PF_ID_OBJECT, nullptr), 0u);
  EXPECT_EQ(PfIdAdd(PF_ID_ANY, &object), 0u) << "PF_ID_ANY is no kind of its own";
  EXPECT_EQ(PfIdGet(PF_ID_ANY, 0), nullptr);
  EXPECT_EQ(PfIdRelease(PF_ID_ANY, 0), nullptr);
  EXPECT_EQ(PfIdFind(PF_ID_OBJECT, nullptr), 0u);
}

// An id answers only to the kind it was added under or to PF_ID_ANY.
TEST(IdTable, KindTaggedLookUp) {
  int object = 0;
  const DWORD id = PfIdAdd(PF_ID_LUT, &object);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(PfIdGet(PF_ID_LUT, id), &object);
  EXPECT_EQ(PfIdGet(PF_ID_ANY, id), &object);
  EXPECT_EQ(PfIdGet(PF_ID_WINDOW, id), nullptr) << "an id looked up as another kind is null";
  EXPECT_EQ(PfIdKindOf(id), PF_ID_LUT);
  EXPECT_EQ(PfIdFind(PF_ID_LUT, &object), id);
  EXPECT_EQ(PfIdFind(PF_ID_WINDOW, &object), 0u);
  EXPECT_EQ(PfIdRelease(PF_ID_WINDOW, id), nullptr) << "release under a wrong kind releases nothing";
  // The id must still resolve after the refused release.
  EXPECT_EQ(PfIdGet(PF_ID_LUT, id), &object);
  EXPECT_EQ(PfIdRelease(PF_ID_LUT, id), &object);
}

TEST(IdTable, ReleasedIdIsNullAndNeverReused) {
  int a = 0;
  const DWORD first = PfIdAdd(PF_ID_OBJECT, &a);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(PfIdRelease(PF_ID_OBJECT, first), &a);
  EXPECT_EQ(PfIdGet(PF_ID_OBJECT, first), nullptr);
  // An id that is not in the table reports PF_ID_ANY as its kind.
  EXPECT_EQ(PfIdKindOf(first), PF_ID_ANY);
  EXPECT_EQ(PfIdRelease(PF_ID_OBJECT, first), nullptr) << "a second release finds nothing";
  // Adding the same pointer again must not revive the old id, or a stale copy of it would resolve
  // once more.
  const DWORD second = PfIdAdd(PF_ID_OBJECT, &a);
  EXPECT_NE(second, first) << "the same pointer again gets a new id";
  EXPECT_EQ(PfIdGet(PF_ID_OBJECT, first), nullptr);
  EXPECT_EQ(PfIdGet(PF_ID_OBJECT, second), &a);
  PfIdRelease(PF_ID_OBJECT, second);
}

TEST(IdTable, PointerAbove32BitsComesBackEqual) {
  // A pointer value that does not fit 32 bits goes through a 32-bit slot as its id.
  void* high = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7FFF12345678ull));
  // The made-up address is only stored and compared here, never dereferenced.
  const DWORD id = PfIdAdd(PF_ID_WINDOW, high);
  // Going to signed and back keeps all 32 bits, so an id with the top bit set would survive too.
  const LONG slot = static_cast<LONG>(id);  // as a dispatched I4 would carry it
  EXPECT_EQ(PfIdGet(PF_ID_WINDOW, static_cast<DWORD>(slot)), high);
  PfIdRelease(PF_ID_WINDOW, id);
}

TEST(IdTable, ThreadsGetDistinctIds) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::vector<DWORD>> ids(kThreads);
  // Static storage lets the lambda use the array without capturing it.
  static int objects[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &ids] {
      for (int i = 0; i < kPerThread; ++i) {
        // Each thread adds under a kind of its own, so the look-ups at the end also show that no
        // entry landed under another thread's kind.
        const DWORD id = PfIdAdd(PF_ID_USER + static_cast<PfIdKind>(t), &objects[t]);
        ids[t].push_back(id);
        // Releasing every odd id at once, while other threads are adding, gives the table the
        // chance to hand one out again; the set below would then report a duplicate.
        if (i % 2) PfIdRelease(PF_ID_ANY, id);
      }
    });
  for (auto& th : threads) th.join();
  std::set<DWORD> all;
  for (int t = 0; t < kThreads; ++t)
    for (DWORD id : ids[t]) {
      EXPECT_NE(id, 0u);
      EXPECT_TRUE(all.insert(id).second) << "id " << id << " handed out twice";
    }
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i) {
      void* expected = (i % 2) ? nullptr : &objects[t];
      EXPECT_EQ(PfIdGet(PF_ID_USER + static_cast<PfIdKind>(t), ids[t][i]), expected);
      // For odd entries this is a second release, which finds nothing; the even ones are taken out
      // so that later tests start without them.
      PfIdRelease(PF_ID_ANY, ids[t][i]);
    }
}

}  // namespace
