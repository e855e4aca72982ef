// regcontrol as a program: its help, its usage errors, and the reason it
// gives for a module it cannot register (the loader's own words, beside the
// HRESULT). The library without the entry points is the component layer's,
// which this program has loaded already.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "control_test_support.h"
#include "temp_folder.h"

namespace {

using control_test::CommandResult;
using control_test::RunCommand;
using control_test::RunRegcontrol;

// What the loader says of `path`: the message of dlopen or, for a module it
// loads, of looking up `entry` in it.
std::string LoaderReason(const std::string& path, const char* entry) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return dlerror();
  std::string reason = dlsym(module, entry) ? "" : dlerror();
  dlclose(module);
  return reason;
}

TEST(RegcontrolProgram, HelpDescribesTheCallAndSucceeds) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const CommandResult r = RunRegcontrol(option);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("usage: regcontrol [-u] module..."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("-u"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("HKEY_CLASSES_ROOT"), std::string::npos) << r.output;
  }
}

TEST(RegcontrolProgram, AMisusedCallGivesTheUsageAndStatusTwo) {
  for (const char* args : {"", "-u", "--unknown " PF_OLECTL_TEST_MODULE}) {
    SCOPED_TRACE(args);
    const CommandResult r = RunRegcontrol(args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("usage: regcontrol [-u] module..."), std::string::npos) << r.output;
  }
}

TEST(RegcontrolProgram, AModuleThatCannotBeRegisteredGetsTheLoadersReason) {
  suite_test::TempFolder folder("regcontrol");
  const std::string notAModule = folder.File("notes.so", "not a shared object\n");
  struct Case {
    const char* what;
    std::string command;
    std::string path;  // as regcontrol reports it
    const char* entry;
    const char* code;
  };
  const Case cases[] = {
      {"a missing module named relative to the working folder",
       "cd '" + folder.path() + "' && '" PF_REGCONTROL "' missing.so", folder.path() + "/missing.so",
       "DllRegisterServer", "0x8004018A"},
      {"a file that is no shared object", std::string("'" PF_REGCONTROL "' '") + notAModule + "'", notAModule,
       "DllRegisterServer", "0x8004018A"},
      {"a library without the entry point, unregistering",
       std::string("'" PF_REGCONTROL "' -u '") + PF_COM_LIBRARY + "'", PF_COM_LIBRARY, "DllUnregisterServer",
       "0x80004001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = LoaderReason(c.path, c.entry);
    ASSERT_FALSE(reason.empty()) << "the loader finds nothing wrong with " << c.path;
    const CommandResult r = RunCommand(c.command);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.path + " " + c.code), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(reason), std::string::npos) << "expected the loader's reason \"" << reason << "\" in\n"
                                                        << r.output;
  }
}

}  // namespace
