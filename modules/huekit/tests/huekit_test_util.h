// Helpers of the huekit tests: an owned histogram and whole-state snapshots
// read back through the exported functions.
#pragma once

#include "huekit.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace huekit_test {

// A histogram destroyed with the test.
class Hist {
 public:
  Hist() : h_(ColorHistCreate()) {}
  ~Hist() {
    if (h_) ColorHistDestroy(h_);
  }
  Hist(const Hist&) = delete;
  Hist& operator=(const Hist&) = delete;
  operator ColorHist*() const { return h_; }
  ColorHist* get() const { return h_; }

 private:
  ColorHist* h_;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The colour an entry shows (through the merge table).
inline Rgb entryRgb(ColorHist* h, int index) {
  Rgb c{-1, -1, -1};
  ColorHistGetIndexRgb(h, &c.r, &c.g, &c.b, index);
  return c;
}

inline std::array<std::uint8_t, 4> quad(int r, int g, int b) {
  return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0};
}

inline bool isFree(ColorHist* h, int e) { return ColorHistSetRemovePalColor(h, e, -1) != 0; }
inline bool isLocked(ColorHist* h, int e) { return ColorHistLockIndex(h, e, -1) != 0; }
inline bool isSelected(ColorHist* h, int e) { return ColorHistSetSelect(h, e, -1) != 0; }

// Everything of a histogram that the exported functions can read.
struct State {
  std::vector<int> map, counts;
  std::vector<Rgb> colours;
  std::vector<int> entryBits, entryCounts, merged;
  int current = 0, bits[3] = {}, flags = 0;
  bool operator==(const State&) const = default;
};

inline State stateOf(ColorHist* h) {
  State s;
  ColorHistGetRgbBitCount(h, &s.bits[0], &s.bits[1], &s.bits[2]);
  const int cells = 1 << (s.bits[0] + s.bits[1] + s.bits[2]);
  for (int cell = 0; cell < cells; ++cell) {
    int r, g, b;
    ColorHistIndexToRgb(h, cell, &r, &g, &b);
    s.map.push_back(ColorHistGetColorMap(h, r, g, b));
    s.counts.push_back(ColorHistIndexGetCount(h, cell));
  }
  for (int e = 0; e < 256; ++e) {
    s.colours.push_back(entryRgb(h, e));
    s.entryBits.push_back((isSelected(h, e) ? 1 : 0) | (isFree(h, e) ? 2 : 0) | (isLocked(h, e) ? 4 : 0));
    s.entryCounts.push_back(ColorHistGetIndexColorCount(h, e));
    s.merged.push_back(ColorHistMergedIndex(h, e));
  }
  s.current = ColorHistGetCurSelect(h);
  s.flags = ColorHistEnableMapping(h, -1) | ColorHistEnableGrayTone(h, -1) | ColorHistSetHsvSpace(h, -1);
  return s;
}

// How long a test waits for the threads it starts.
constexpr std::chrono::seconds kThreadLimit{60};

// Runs each piece of `work` on a thread of its own and waits for all of
// them, at most kThreadLimit. A thread still running then fails the test
// with a message naming `what` it waited for, and ends the test program:
// the threads work on the test's own data, so the test cannot return.
inline void RunThreads(const char* what, const std::vector<std::function<void()>>& work) {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t finished = 0;
  std::vector<std::thread> threads;
  for (const auto& piece : work) {
    threads.emplace_back([&, piece] {
      piece();
      std::lock_guard lock(mutex);
      ++finished;
      changed.notify_all();
    });
  }
  bool allFinished;
  {
    std::unique_lock lock(mutex);
    allFinished = changed.wait_for(lock, kThreadLimit, [&] { return finished == threads.size(); });
  }
  if (!allFinished) {
    ADD_FAILURE() << "waited " << kThreadLimit.count() << " s for " << what << ": not every thread finished";
    std::fflush(nullptr);
    std::abort();
  }
  for (std::thread& thread : threads) thread.join();
}

// Counts `n` pixels of one colour.
inline void addPixels(ColorHist* h, int r, int g, int b, int n) { ColorHistIncCountByValue(h, r, g, b, n); }

// Makes entry `e` an in-use entry of the given colour.
inline void putEntry(ColorHist* h, int e, int r, int g, int b) {
  ColorHistSetRemovePalColor(h, e, 0);
  ColorHistSetIndexRgb(h, r, g, b, e);
}

// Frees every entry (black), so a test can build the palette it needs.
inline void freeAll(ColorHist* h) {
  for (int e = 0; e < 256; ++e) {
    ColorHistSetRemovePalColor(h, e, 1);
    ColorHistSetIndexRgb(h, 0, 0, 0, e);
  }
}

}  // namespace huekit_test
