// An environment variable set (or unset, for a null value) for one scope,
// the former value restored when the scope ends.
//
//   suite_test::ScopedEnv folder("SUITE_SCREENSHOT_DIR", "/tmp/shots");
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace suite_test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace suite_test
