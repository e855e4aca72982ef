// Module file names, the temp folder, the version report, the locale's
// measurement system, debugger output and beeps.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "bounded_wait.h"
#include "kernel_test_support.h"

namespace {

// The tests call the layer's system queries and compare the answers with what the process, the
// environment or a test hook states. For module paths, RealPath gives the expected side, empty on
// failure, and ModuleFileName the layer's side. Hooks and environment variables belong to the
// whole process, so a test that changes them has to put them back: ScopedEnvironment does it for
// variables. Where output to stderr or a fresh locale is needed, the change is made in a child
// process through EXPECT_EXIT, which leaves the parent untouched.
std::string RealPath(const char* path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? std::string(resolved) : std::string();
}

std::string ModuleFileName(HMODULE module) {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  // The returned length leaves out the NUL, and a failed call returns 0, which gives an empty
  // string.
  return std::string(path, length);
}

TEST(ModuleFileNames, NullIsTheProgram) {
  // /proc/self/exe is a link to the running program; realpath follows it to the file.
  const std::string program = RealPath("/proc/self/exe");
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(ModuleFileName(nullptr), program);
  EXPECT_EQ(ModuleFileName(PfProgramModule()), program);
}

TEST(ModuleFileNames, ALibraryIsFoundByItsLoadAddress) {
  // libpf_base.so is linked; libpf_kernel.so is opened here for the purpose.
  const HMODULE base = PfModuleFromAddress(reinterpret_cast<const void*>(&GetLastError));
  const std::string basePath = ModuleFileName(base);
  EXPECT_EQ(basePath.substr(basePath.rfind('/') + 1), "libpf_base.so");
  EXPECT_EQ(basePath[0], '/');

  void* kernel = dlopen(SUITE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(kernel, nullptr) << dlerror();
  link_map* map = nullptr;
  ASSERT_EQ(dlinfo(kernel, RTLD_DI_LINKMAP, &map), 0);
  // l_ld points to the library's dynamic section, which is mapped inside it. The handle from
  // dlopen is not promised to be such an address.
  const HMODULE module = PfModuleFromAddress(map->l_ld);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(module, PfProgramModule());
  EXPECT_EQ(ModuleFileName(module), RealPath(SUITE_LIBRARY_FILE));
  dlclose(kernel);
}

TEST(ModuleFileNames, AShortBufferGetsTheCutPathAndTheErrorOfWindows) {
  const std::string program = ModuleFileName(nullptr);
  // One byte more than the size passed below, so that buffer[5] shows any write past the end.
  char buffer[6];
  std::memset(buffer, 'x', sizeof buffer);
  SetLastError(0);
  // A cut path returns the whole buffer size, 5, though only 4 characters and the NUL are stored:
  // /usr/bin/x would leave /usr.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(buffer), program.substr(0, 4));
  EXPECT_EQ(buffer[5], 'x');
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  int local = 0;
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&local), buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleHandles, NamesOfLoadedLibraries) {
  const HMODULE base = PfModuleFromAddress(reinterpret_cast<const void*>(&GetLastError));
  EXPECT_EQ(GetModuleHandleA(nullptr), PfProgramModule());
  EXPECT_EQ(GetModuleHandleA("pf_base.dll"), base);
  EXPECT_EQ(GetModuleHandleA("pf_base.DLL"), base);
  EXPECT_EQ(GetModuleHandleA("pf_base"), base);
  EXPECT_EQ(GetModuleHandleA("libpf_base.so"), base);
  // A full path, as GetModuleFileNameA returns it, must lead back to the same module.
  EXPECT_EQ(GetModuleHandleA(ModuleFileName(base).c_str()), base);
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleA("nosuchlibrary.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// Sets or removes environment variables for one test and puts them back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    // Only the first change of a name is recorded. A second one would otherwise save the test's
    // own value as the old one.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // The value is copied because setenv may invalidate the pointer getenv returned.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Runs also when a failed ASSERT leaves the test early, so later tests see the old environment.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  // Old values by variable name; nullopt means the variable was not set and must be removed again,
  // not set to an empty value.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(TempPath, FirstOfTmpTempAndTmpdirThenTheSystemFolder) {
  struct Case {
    const char* tmp;
    const char* temp;
    const char* tmpdir;
    const char* expected;
  };
  // A slash is added only where it is missing: /t/mp becomes /t/mp/, while /t/emp/ stays as it is.
  const Case cases[] = {
      {"/t/mp", "/t/emp", "/t/mpdir", "/t/mp/"},
      {nullptr, "/t/emp/", "/t/mpdir", "/t/emp/"},
      {"", nullptr, "/t/mpdir", "/t/mpdir/"},
      {nullptr, "", nullptr, "/tmp/"},
  };
  for (const Case& c : cases) {
    // Made anew in each round, so one case's variables are put back before the next case sets its
    // own.
    ScopedEnvironment environment;
    environment.Set("TMP", c.tmp);
    environment.Set("TEMP", c.temp);
    environment.Set("TMPDIR", c.tmpdir);
    char buffer[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, length), c.expected);
  }
}

TEST(TempPath, ABufferTooSmallGetsTheSizeNeeded) {
  ScopedEnvironment environment;
  environment.Set("TMP", "/abc");
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetTempPathA(5, buffer), 6u) << "\"/abc/\" and its NUL";
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetTempPathA(0, nullptr), 6u);
  // Success returns the length without the NUL, 5, and a short buffer the size with it, 6. A
  // caller thus knows the call failed when the result is greater than the size it passed.
  EXPECT_EQ(GetTempPathA(6, buffer), 5u);
  EXPECT_STREQ(buffer, "/abc/");
}

TEST(TempPath, IsTheTestsOwnFolderWhereMkstempWorks) {
  char folder[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
  std::string pattern = std::string(folder) + "kernel-XXXXXX";
  // mkstemp replaces the six X's in place, so it needs writable characters, and the string then
  // holds the real name for unlink.
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(unlink(pattern.c_str()), 0);
}

TEST(Version, ReportsNtUnlessTheTestHookAsksForWindows9x) {
  OSVERSIONINFOA info{};
  // The caller has to state the size of its structure before the call; the function checks it, as
  // the last part of this test shows.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_GE(info.dwMajorVersion, 5u);

  PfReportWindows9x(TRUE);
  ASSERT_TRUE(GetVersionExA(&info));
  // The answer is already in info, so the hook can go off before the fields are checked.
  PfReportWindows9x(FALSE);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  // 4.10 is the version number of Windows 98.
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwMinorVersion, 10u);

  // One byte less than the structure is enough to be refused.
  info.dwOSVersionInfoSize = sizeof info - 1;
  SetLastError(0);
  EXPECT_FALSE(GetVersionExA(&info));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(LocaleInfo, MeasurementSystemFollowsTheTestHook) {
  char value[8];
  PfSetMeasurementSystemForTesting(1);
  // The result counts the NUL: one digit and its end make 2.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, sizeof value), 2);
  EXPECT_STREQ(value, "1");
  PfSetMeasurementSystemForTesting(0);
  // LOCALE_NOUSEROVERRIDE is a flag added to the type and must not keep the type from being
  // recognised.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IMEASURE | LOCALE_NOUSEROVERRIDE, value,
                           sizeof value),
            2);
  EXPECT_STREQ(value, "0");
  // The hook's value outlasts the test, so it must not stay at 0 or 1, where it would answer for
  // the environment in later tests.
  PfSetMeasurementSystemForTesting(-1);
}

TEST(LocaleInfo, BufferRulesAndErrors) {
  // A size of 0 asks how much room is needed, so no buffer is required.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 0), 2);
  char value[2] = {'x', 'x'};
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x0E /* decimal separator */, value, 2), 0);
  // The last error is not cleared between these calls, but each expects a code different from the
  // one before, so an old code cannot satisfy the check.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_IMEASURE, value, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Builds, in the test's temp folder, a locale whose only category that
// matters is LC_MEASUREMENT, and returns its folder ("" when localedef is not
// there).
std::string MakeMeasurementLocale(const char* name, int measurement) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp) + "locales";
  // The result is ignored because the folder may exist from an earlier run; the check at the end
  // decides.
  mkdir(folder.c_str(), 0700);
  const std::string source = folder + "/" + name + ".def";
  std::ofstream(source) << "LC_MEASUREMENT\nmeasurement " << measurement
                        << "\nEND LC_MEASUREMENT\n";
  // Under the wait limit: a locale that cannot be made in time is missing.
  const std::string command = "timeout -s KILL " + std::to_string(suite_test::kWaitLimitMs / 1000) +
                              " localedef -c -i '" + source + "' '" + folder + "/" + name + "' >/dev/null 2>&1";
  // localedef reports the categories it had to leave empty with a nonzero
  // status; the locale is there all the same.
  (void)std::system(command.c_str());
  struct stat info{};
  const std::string made = folder + "/" + name + "/LC_MEASUREMENT";
  // Returns the folder above the locale, since LOCPATH names folders in which locales are looked
  // up by name.
  return stat(made.c_str(), &info) == 0 ? folder : std::string();
}

TEST(LocaleInfo, MeasurementSystemComesFromTheEnvironmentsLocale) {
  // In this style the child starts the program afresh and runs this test again up to the
  // EXPECT_EXIT, so it also builds the locale again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string folder = MakeMeasurementLocale("us_MEASURE", 2);
  if (folder.empty()) GTEST_SKIP() << "localedef cannot build a test locale here";
  struct Case {
    const char* measurementLocale;
    char expected;
  };
  // The built locale holds measurement 2, which must come back as '1'; the C locale must give '0'.
  for (const Case& c : {Case{"us_MEASURE", '1'}, Case{"C", '0'}}) {
    // LC_ALL is removed in the child because it would override LC_MEASUREMENT. The result travels
    // as the exit code, as the parent cannot see the child's variables.
    EXPECT_EXIT(
        {
          setenv("LOCPATH", folder.c_str(), 1);
          unsetenv("LC_ALL");
          setenv("LC_MEASUREMENT", c.measurementLocale, 1);
          char value[2] = {};
          const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, 2);
          // _exit: glibc's newlocale keeps the list it made of LOCPATH, which
          // the leak check at exit would report.
          _exit(length == 2 && value[0] == c.expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.measurementLocale;
  }
}

TEST(DebugOutput, GoesToEveryCaptureAliveAtTheTime) {
  PfDebugOutputCapture outer;
  OutputDebugStringA("one\n");
  {
    // While both captures live, "two" goes to each; inner misses "one" because it did not exist
    // yet. The null string adds nothing to either.
    PfDebugOutputCapture inner;
    OutputDebugStringA("two");
    OutputDebugStringA(nullptr);
    EXPECT_EQ(inner.Text(), "two");
  }
  OutputDebugStringA("three");
  EXPECT_EQ(outer.Text(), "one\ntwothree");
  outer.Clear();
  EXPECT_EQ(outer.Text(), "");
}

TEST(DebugOutput, GoesToStderrWhenTheEnvironmentAsks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The last argument is a pattern matched against what the child wrote to stderr.
  EXPECT_EXIT(
      {
        setenv("PF_KERNEL_DEBUG_STDERR", "1", 1);
        OutputDebugStringA("CXEventQueue::Get: Underflow");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "CXEventQueue::Get: Underflow");
}

TEST(Beeps, AreRecordedForTests) {
  // Taking the beeps also empties the record, so this call drops those of earlier tests and the
  // count below starts from zero.
  PfTakeBeeps();
  EXPECT_TRUE(Beep(1000, 300));
  EXPECT_TRUE(Beep(440, 50));
  const auto beeps = PfTakeBeeps();
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(beeps[0].frequency, 1000u);
  EXPECT_EQ(beeps[0].duration, 300u);
  EXPECT_EQ(beeps[1].frequency, 440u);
  EXPECT_TRUE(PfTakeBeeps().empty());
}

}  // namespace
