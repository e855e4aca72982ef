// What the benchmark programs share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

// True when the program runs as a smoke test (SUITE_BENCH_SMOKE set and not
// "0"): it then takes a small input and few iterations, so that a test run
// checks that it works without measuring anything.
inline bool SuiteBenchSmoke() {
  const char* value = std::getenv("SUITE_BENCH_SMOKE");
  return value && *value && !(value[0] == '0' && value[1] == '\0');
}

// The median of a benchmark's samples (the upper one of an even count); 0
// when there are none.
inline double MedianOf(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// An option of the program's own, given before Google Benchmark's: a whole
// number "--name=N", or a flag "--name".
struct OwnOption {
  OwnOption(const char* optionName, int* value) : name(optionName), number(value) {}
  OwnOption(const char* optionName, bool* value) : name(optionName), flag(value) {}
  const char* name;
  int* number = nullptr;
  bool* flag = nullptr;
};

// Takes the program's own options out of argv, leaving the rest for
// Google Benchmark.
inline void TakeOwnOptions(int& argc, char** argv, std::initializer_list<OwnOption> options) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    bool own = false;
    for (const OwnOption& o : options) {
      const std::string name = std::string("--") + o.name;
      if (o.number && std::strncmp(argv[i], (name + "=").c_str(), name.size() + 1) == 0) {
        *o.number = std::atoi(argv[i] + name.size() + 1);
      } else if (o.flag && name == argv[i]) {
        *o.flag = true;
      } else {
        continue;
      }
      own = true;
      break;
    }
    if (!own) argv[kept++] = argv[i];
  }
  argc = kept;
}

// ---------------------------------------------------------------------------
// A generated drawing sheet, the input of the raster benchmarks: a frame, a
// title block (optional), a grid of thin lines every 600 pixels, hatched
// panels (optional), slanted strokes, circles and blocks of text in a 5 x 7
// dot font, all placed by a random generator of a fixed seed so that every
// run draws the same sheet.

struct SheetOptions {
  unsigned seed = 1;
  bool titleBlock = true;
  bool hatching = true;
  // How far down a stroke reaches at most: its length is drawn below this.
  int strokeReach = 1;
};

class Sheet {
 public:
  Sheet(int width, int height, const SheetOptions& options) : width_(width), height_(height), options_(options) {
    std::mt19937 rng(options.seed);
    for (int i = 0; i < 60; ++i) {
      const double y0 = rng() % unsigned(height);
      strokes_.push_back({double(rng() % unsigned(width)), y0, (double(rng() % 2001) - 1000) / 400.0,
                          int(y0) + int(rng() % unsigned(options.strokeReach)), 1 + int(rng() % 4)});
    }
    for (int i = 0; i < 40; ++i)
      circles_.push_back({double(rng() % unsigned(width)), double(rng() % unsigned(height)), 50.0 + rng() % 900});
    for (int i = 0; i < 300; ++i)
      texts_.push_back(
          {int(rng() % unsigned(width)), int(rng() % unsigned(height)), 10 + int(rng() % 60), 2 + int(rng() % 4)});
    for (auto& glyph : font_)
      for (uint8_t& row : glyph) row = uint8_t(rng() & 0x1F);
  }

  // Calls ink(x0, x1) for every black span [x0, x1) of row y, cut to the
  // sheet's width; spans may overlap.
  template <class Ink>
  void Row(int y, Ink&& ink) const {
    const int width = width_, height = height_;
    auto span = [&](int x0, int x1) {
      x0 = std::max(x0, 0);
      x1 = std::min(x1, width);
      if (x0 < x1) ink(x0, x1);
    };
    // Frame and title block.
    if (y < 40 || y >= height - 40) span(0, width);
    span(0, 40);
    span(width - 40, width);
    if (options_.titleBlock && y >= height - 1500) {
      span(width - 4000, width - 3994);
      if ((height - y) % 300 < 4) span(width - 4000, width);
    }
    // Grid.
    if (y % 600 < 2) span(0, width);
    for (int x = 600; x < width; x += 600) span(x, x + 2);
    // Hatching in a few panels.
    if (options_.hatching && (y / 2400) % 3 == 1)
      for (int x = y % 24; x < width / 5; x += 24) span(x, x + 2);
    for (const Stroke& l : strokes_)
      if (y >= l.y0 && y < l.y1) {
        const int x = int(l.x0 + (y - l.y0) * l.dx);
        span(x, x + l.thick + int(std::fabs(l.dx)));
      }
    for (const Circle& c : circles_) {
      const double dy = y - c.cy;
      if (std::fabs(dy) <= c.r) {
        const double h = std::sqrt(c.r * c.r - dy * dy), inner = c.r - 3;
        const double hi = std::fabs(dy) <= inner ? std::sqrt(inner * inner - dy * dy) : 0;
        span(int(c.cx - h), int(c.cx - hi) + 1);
        span(int(c.cx + hi), int(c.cx + h) + 1);
      }
    }
    for (const Text& t : texts_) {
      const int row = (y - t.y) / t.scale;
      if (y < t.y || row >= 7) continue;
      for (int ch = 0; ch < t.chars; ++ch) {
        const uint8_t bits = font_[(t.x / 7 + ch * 13) & 63][row];
        for (int b = 0; b < 5; ++b)
          if (bits & (0x10 >> b)) {
            const int x = t.x + (ch * 6 + b) * t.scale;
            span(x, x + t.scale);
          }
      }
    }
  }

  // Row y as one byte a pixel, 1 = white, 0 = black.
  void Pixels(int y, std::vector<uint8_t>& px) const {
    px.assign(size_t(width_), 1);
    Row(y, [&](int x0, int x1) { std::fill(px.begin() + x0, px.begin() + x1, 0); });
  }

 private:
  struct Stroke {
    double x0, y0, dx;
    int y1, thick;
  };
  struct Circle {
    double cx, cy, r;
  };
  struct Text {
    int x, y, chars, scale;
  };
  int width_, height_;
  SheetOptions options_;
  std::vector<Stroke> strokes_;
  std::vector<Circle> circles_;
  std::vector<Text> texts_;
  uint8_t font_[64][7] = {};
};

// Calls rows(first, last) for `height` rows split into one band a core,
// each on a thread of its own, and waits for them all.
template <class Rows>
void ForRowsOnAllCores(int height, Rows&& rows) {
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(rows, int(int64_t(height) * t / threads), int(int64_t(height) * (t + 1) / threads));
  for (auto& t : pool) t.join();
}

// Appends the run bytes of a row of pixels (1 = white): a byte a run of at
// most 127 pixels, bit 7 set for white; no terminator.
inline void AppendRuns(const std::vector<uint8_t>& px, int width, std::vector<uint8_t>& out) {
  for (int i = 0; i < width;) {
    int j = i;
    while (j < width && px[size_t(j)] == px[size_t(i)]) ++j;
    for (int n = j - i; n > 0; n -= 127) out.push_back(uint8_t((px[size_t(i)] ? 0x80 : 0) | std::min(n, 127)));
    i = j;
  }
}
