// Helpers of the system, palette and geometry class tests: an owned object
// and typed method calls.
#pragma once

#include <gtest/gtest.h>

#include "vengine_core.h"

namespace vsys_test {

// An object destroyed with the test unless released.
class Owned {
 public:
  explicit Owned(OCHANDLE h = nullptr) : h_(h) {}
  ~Owned() {
    if (h_) ocDestroy(h_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  operator OCHANDLE() const { return h_; }
  OCHANDLE get() const { return h_; }
  OCHANDLE release() {
    OCHANDLE h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  OCHANDLE h_;
};

// The method of that name with signature F; fails the test when the class
// has none of that signature.
template <class F>
F* method(OCHANDLE object, const char* name) {
  OcFunction f = nullptr;
  EXPECT_EQ(ocMethodeTyped(object, name, &typeid(F), &f), 1) << name;
  return ocMethodAs<F>(object, name);
}

}  // namespace vsys_test
