// Slices of a range on threads: every item once, in consecutive slices of at
// least the asked size, the first on the calling thread, all done on return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "pf/parallel_slices.h"

namespace {

// The callback given to PfRunInSlices counts its items and records its slice and thread. Slices
// finish in any order, so the test sorts them by first item before it checks that they join up,
// are large enough and cover the range. The results are read without the lock, which relies on all
// slices being done when the call returns.
struct Slice {
  std::size_t first, end;
  std::thread::id thread;
};

TEST(ParallelSlices, EveryItemOnceInConsecutiveSlicesOfAtLeastTheLeastSize) {
  // 10 items with a least size of 100 make one short slice, 25 by 10 make at most two, and 19 by 2
  // would make nine but for the limit of 8.
  const struct {
    std::size_t count, minimum;
  } cases[] = {{0, 1}, {1, 0}, {10, 100}, {19, 2}, {25, 10}, {1000, 10}, {1000, 1000}, {100003, 7}};
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const std::size_t cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items, slices of at least " << c.minimum);
    std::mutex lock;
    std::vector<Slice> slices;
    // int and not bool: vector<bool> packs items into shared words, and slices writing
    // neighbouring items would race.
    std::vector<int> seen(c.count, 0);
    PfRunInSlices(c.count, c.minimum, [&](std::size_t first, std::size_t end) {
      for (std::size_t i = first; i < end; ++i) ++seen[i];  // each slice its own items
      std::lock_guard<std::mutex> guard(lock);
      slices.push_back({first, end, std::this_thread::get_id()});
    });
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << "every item once";
    if (c.count == 0) {
      EXPECT_TRUE(slices.empty());
      continue;
    }
    std::sort(slices.begin(), slices.end(), [](const Slice& a, const Slice& b) { return a.first < b.first; });
    ASSERT_FALSE(slices.empty());
    EXPECT_EQ(slices.front().first, 0u);
    EXPECT_EQ(slices.front().thread, std::this_thread::get_id()) << "the first slice on the calling thread";
    std::set<std::thread::id> threads;
    for (std::size_t k = 0; k < slices.size(); ++k) {
      EXPECT_GE(slices[k].end - slices[k].first, std::min(c.minimum, c.count)) << "slice " << k;
      if (k > 0) {
        EXPECT_EQ(slices[k].first, slices[k - 1].end) << "slice " << k;
      }
      threads.insert(slices[k].thread);
    }
    EXPECT_EQ(slices.back().end, c.count);
    // The inner max avoids a division by zero for the case {1, 0}; the clamp raises 10 / 100 = 0
    // to one slice.
    const std::size_t expected = std::clamp<std::size_t>(c.count / std::max<std::size_t>(c.minimum, 1), 1, cores);
    EXPECT_EQ(slices.size(), expected);
    EXPECT_EQ(threads.size(), slices.size()) << "a thread for each slice";
  }
}

}  // namespace
