// Setting option words in the writer tests: the common print scale, and a
// type's option block.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "rastra_ci.h"

namespace rastra_test {

// Sets word 1 of the common print words (the scale); the other words keep
// their values.
inline void SetScale(int32_t scale) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_PRINT_COMMON;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &block));
  block.words[0] = scale;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
}

// Sets the option block of `type` to `words` from word 1 on; the words after
// them are 0.
inline void SetOptionWords(int type, std::initializer_list<int32_t> words) {
  ci_ioctl_cmd block{};
  block.type = type;
  int i = 0;
  for (int32_t w : words) block.words[i++] = w;
  ASSERT_EQ(0, ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &block));
}

}  // namespace rastra_test
