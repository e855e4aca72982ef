// Slices of a range run on threads at once.
#include "pf/parallel_slices.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMostThreads = 8;

}  // namespace

// Slice k of n covers [k * count / n, (k + 1) * count / n): the sizes differ
// by one at most, so none is below count / n, which is at least `minimum`.
void PfRunInSlices(std::size_t count, std::size_t minimum,
                   const std::function<void(std::size_t first, std::size_t end)>& work) {
  if (count == 0) return;
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
  const std::size_t slices = std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1, cores);
  // k * count / slices, without the product.
  auto bound = [count, slices](std::size_t k) { return k * (count / slices) + k * (count % slices) / slices; };
  std::vector<std::thread> helpers;
  std::size_t next = 1;
  for (; next < slices; ++next) {
    try {
      helpers.emplace_back(work, bound(next), bound(next + 1));
    } catch (const std::exception&) {  // no thread, or no room to keep it
      break;
    }
  }
  work(0, bound(1));
  for (std::thread& t : helpers) t.join();
  // The slices no thread took.
  if (next < slices) work(bound(next), count);
}
