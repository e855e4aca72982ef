// The core on several threads: registration, class lookup, method lookups
// with their reordering and the ids of objects made at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "vengine_test_util.h"

namespace {

// Runs the core's calls on four threads at once and checks that the results agree. RunTogether
// holds the workers at a common start and joins them before it returns, so the tests can read what
// the workers wrote without locks. Ret7 and Ret8 differ only in their answer, which tells a caller
// whether a lookup found the right method.
std::int32_t Ret7(OCHANDLE) { return 7; }
std::int32_t Ret8(OCHANDLE) { return 8; }

constexpr int kThreads = 4;

// Starts all workers together so that their calls overlap.
template <class F>
void RunTogether(F body) {
  // The workers use this counter and the body by reference, which holds because all of them are
  // joined before the function returns.
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each worker reports in and then yields until all four have done so.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      body(t);
    });
  for (std::thread& th : threads) th.join();
}

TEST(Threads, OneNameRegisteredTogetherGivesOneClass) {
  static const MethodDef methods[] = {ocMethodRow("mA", &Ret7), ocMethodEnd()};
  for (int round = 0; round < 20; ++round) {
    // A new name each round, so that every round races for a first registration.
    const std::string name = vt::UniqueName("together");
    OCHANDLE got[kThreads] = {};
    RunTogether([&](int t) {
      ClassDescriptor d{};
      // Each thread offers a different type, yet all must receive the same class handle.
      d.type = 0x7e570300u + static_cast<std::uint32_t>(t);
      d.methods = methods;
      // Each thread writes only its own slot.
      got[t] = ocRegisterClass(name.c_str(), &d);
    });
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(got[t], got[0]) << "round " << round;
    EXPECT_EQ(ocGetClassHandle(name.c_str()), got[0]);
  }
}

TEST(Threads, LookupsAndAddedMethodsStayConsistent) {
  static const MethodDef methods[] = {ocMethodRow("mA", &Ret7), ocMethodRow("mB", &Ret8), ocMethodRow("mC", &Ret7),
                                      ocMethodRow("mD", &Ret8), ocMethodEnd()};
  OCHANDLE cls = vt::MakeClass("lookups", methods);
  vt::Owned own;
  OCHANDLE o = own.Add(ocCreate(cls, 8, nullptr));
  std::atomic<int> wrong{0};
  RunTogether([&](int t) {
    const char* names[] = {"mA", "mB", "mC", "mD"};
    for (int i = 0; i < 2000; ++i) {
      // Threads start at different names. With t = 1 and i = 2 the index is 3, "mD", and the odd
      // sum expects 8.
      const char* name = names[(i + t) % 4];
      const std::int32_t expect = ((i + t) % 2 == 0) ? 7 : 8;
      // Workers only count mistakes; the check follows once they are joined.
      if (ocMethodAs<OcVerifyFn>(o, name)(o) != expect) wrong.fetch_add(1);
      // Every 100th round, 20 times in all, thread 0 adds a method and thread 1 calls
      // cmRemoveMethode while the others keep looking methods up.
      if (t == 0 && i % 100 == 0) ocAddMethod(cls, "mLate", &Ret7);
      if (t == 1 && i % 100 == 0) ocCall<std::int32_t>(o, "cmRemoveMethode");
    }
  });
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Threads, IdsOfObjectsMadeTogetherAreUnique) {
  static const MethodDef none[] = {ocMethodEnd()};
  OCHANDLE cls = vt::MakeClass("ids", none);
  constexpr int kEach = 500;
  // The outer vector has its full size before the threads start, so each one grows only its own
  // list.
  std::vector<std::vector<OCHANDLE>> made(kThreads);
  RunTogether([&](int t) {
    for (int i = 0; i < kEach; ++i) made[t].push_back(ocCreate(cls, 8, nullptr));
  });
  std::set<std::uint32_t> ids;
  for (const auto& list : made)
    for (OCHANDLE o : list) {
      ASSERT_NE(o, nullptr);
      const std::uint32_t id = ocGetHandleId(o);
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
      EXPECT_EQ(ocGetHandleFromId(id), o);
    }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kThreads * kEach));
  RunTogether([&](int t) {
    for (OCHANDLE o : made[t]) ocDestroy(o);
  });
  // Once the objects are destroyed, their ids must no longer lead to a handle.
  for (std::uint32_t id : ids) EXPECT_EQ(ocGetHandleFromId(id), nullptr);
}

}  // namespace
