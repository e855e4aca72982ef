// Registration of control modules for the tests, made once per shard.
//
// Most tests of a control module start by registering it with regcontrol,
// which loads the module and its libraries under the sanitizers: most of a
// short case's time. What regcontrol writes is a function of its arguments
// and of the registry it finds (the modules do not change during a run), so
// the first case of a shard (case_runner.h) that registers with the same
// arguments over the same registry keeps the registry regcontrol left, and
// every later one puts that registry in place instead of running regcontrol
// again. Outside a shard, and when regcontrol fails, it simply runs.
//
// The cases of a shard share one registry, so a case that registers a module
// leaves the registry as it found it (RegistryKeeper, control_test_support.h):
// a later case sees what it would see alone, and starts from the same
// registry as the case before, whose registration it then reuses.
#pragma once

#include <string>

#include "control_test_support.h"

namespace control_test {

// As RunRegcontrol(args) (no environment added), reusing the result of an
// earlier case of the shard that started from the same registry.
CommandResult RegisterWithRegcontrol(const std::string& args);

}  // namespace control_test
