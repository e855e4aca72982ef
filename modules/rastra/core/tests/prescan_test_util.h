// Lines for the tests of the prescan detectors (edge and skew): packed and
// run-length bilevel lines, grey and RGB lines drawn from a function of the
// pixel position.
#pragma once

#include <functional>

#include "core_test_util.h"
#include "filters/filter_probe.h"

namespace rastra_test {

// A packed line of `width` pixels, black where black(x); the bits past the
// width white.
inline Bytes PackedLine(int width, const std::function<bool(int)>& black) {
  Bytes line(static_cast<size_t>((width + 7) / 8), 0xFF);
  for (int x = 0; x < width; ++x)
    if (black(x)) line[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  return line;
}

// The same line as runs, without its terminator (the line's length counts
// the run bytes only; the bytes end exactly there, so that nothing reads on).
inline Bytes RunsOf(const Bytes& packed) {
  ci_pixdesc target = Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
  const ci_pixdesc source = Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
  Bytes out(packed.size() * 8 + 1);
  const int n = im_convert(out.data(), static_cast<int>(out.size()), &target, packed.data(),
                           static_cast<int>(packed.size()), &source);
  EXPECT_GT(n, 0);
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

inline Bytes GreyLine(int width, const std::function<int(int)>& value) {
  Bytes line(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = static_cast<uint8_t>(value(x));
  return line;
}

// Every detector test starts and ends with no allocation set to fail.
class PrescanTest : public ::testing::Test {
 protected:
  void SetUp() override { filter_probe::FailAllocation(0); }
  void TearDown() override { filter_probe::FailAllocation(0); }
};

}  // namespace rastra_test
