// The patches of a verification with the largest colour differences, largest
// first. The list starts as entries {0, 0.0}; a new entry walks in from the
// front, displacing each entry with a smaller difference and carrying it on,
// so an equal difference stays behind the earlier one and a difference of
// 0.0 (or NaN) never enters.
#pragma once

#include <array>
#include <cstdint>

class WorstPatches {
 public:
  struct Entry {
    std::int32_t index = 0;
    double difference = 0.0;
  };
  static constexpr std::size_t kSize = 8;

  void Insert(std::int32_t index, double difference);
  const std::array<Entry, kSize>& entries() const { return entries_; }

 private:
  std::array<Entry, kSize> entries_{};
};
