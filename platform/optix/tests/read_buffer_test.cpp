// The read buffer's allocation: sizes above 0 replace it, others are refused.
#include <gtest/gtest.h>

#include "pf/optix.h"

namespace read_buffer_test {

TEST(ReadBuffer, AllocationReplacesAndRefuses) {
  struct Case {
    std::int32_t size, result, held;
  };
  const Case cases[] = {
      {4096, OX_BUFFER_OK, 4096},
      {1272, OX_BUFFER_OK, 1272},
      {0, OX_BUFFER_REFUSED, 1272},
      {-5, OX_BUFFER_REFUSED, 1272},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oxReadProc_BufferAlloc(c.size), c.result) << c.size;
    EXPECT_EQ(oxReadProc_BufferSize(), c.held) << c.size;
  }
}

}  // namespace read_buffer_test
