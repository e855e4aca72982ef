// Samples per second of the data manager's "mGetLine" for each store type:
// a window row sampled 1:1, reduced 4:1 and along a diagonal, over an image
// of 4000 x 1000 (400 x 100 in a smoke run). No outside peer does this.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "vengine_store.h"

namespace {

struct Image {
  explicit Image(std::int32_t type) {
    width = SuiteBenchSmoke() ? 400 : 4000;
    height = SuiteBenchSmoke() ? 100 : 1000;
    OCHANDLE cls = InitDataManagerClass();
    manager = ocMethodAs<OcDataManagerCreateExFn>(cls, "mCreateEx")(cls, type, width, height, 0, 0);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<std::uint8_t>(i * 7);
    auto insert = ocMethodAs<OcStoreInsertFn>(manager, "mInsert");
    for (std::int32_t y = 0; y < height; ++y) insert(manager, y, width, 1, line.data(), line.data(), line.data());
  }
  ~Image() { ocDestroy(manager); }
  OCHANDLE manager;
  std::int32_t width, height;
};

// Arguments: store type, reduction (1 or 4), diagonal (0 or 1).
void GetLine(benchmark::State& state) {
  Image image(static_cast<std::int32_t>(state.range(0)));
  const std::int32_t reduce = static_cast<std::int32_t>(state.range(1));
  const bool diagonal = state.range(2) != 0;
  const std::int32_t n = image.width / reduce;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(n) * 3);
  auto getLine = ocMethodAs<OcDataManagerGetLineFn>(image.manager, "mGetLine");
  std::int32_t row = 0;
  std::int64_t samples = 0;
  for (auto _ : state) {
    std::int32_t first = 0, count = 0;
    const double y0 = row % image.height + 0.5;
    const double y1 = diagonal ? image.height - 0.5 - row % image.height : y0;
    getLine(image.manager, out.data(), n, &first, &count, 0.0, y0, image.width, y1);
    benchmark::DoNotOptimize(out.data());
    samples += count;
    ++row;
  }
  state.counters["samples/s"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(GetLine)
    ->ArgNames({"type", "reduce", "diagonal"})
    ->Args({2, 1, 0})
    ->Args({2, 4, 0})
    ->Args({2, 1, 1})
    ->Args({4, 1, 0})
    ->Args({4, 4, 0})
    ->Args({4, 1, 1})
    ->Args({6, 1, 0})
    ->Args({6, 4, 0})
    ->Args({6, 1, 1});

BENCHMARK_MAIN();
