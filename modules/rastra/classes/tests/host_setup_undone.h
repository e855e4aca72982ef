// The cases of a test shard share one process, where the host's set-up of
// the library (rastra_Initialize) takes effect once: a fixture whose cases
// set the library up as a host holds a HostSetUpUndone, which undoes the
// set-up when the case ends, so that the next case finds the library as a
// process of its own would.
#pragma once

#include "startup/app_initialization.h"

namespace rastra_test {

struct HostSetUpUndone {
  HostSetUpUndone() = default;
  HostSetUpUndone(const HostSetUpUndone&) = delete;
  HostSetUpUndone& operator=(const HostSetUpUndone&) = delete;
  ~HostSetUpUndone() { rastra_startup::Uninitialize(); }
};

}  // namespace rastra_test
