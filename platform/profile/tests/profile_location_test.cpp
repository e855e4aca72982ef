// Where a named profile file lies, and how a reader sees other writers.
#include "bounded_wait.h"
#include "pf/profile.h"
#include "profile_file.h"
#include "profile_test_support.h"
#include "scoped_env.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using suite_test::ScopedEnv;

// Changes the current folder for one scope.
class ScopedCwd {
 public:
  // old_ is initialized before the body runs, so it holds the folder that was current before the
  // change.
  explicit ScopedCwd(const std::filesystem::path& to) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
  }
  // The current folder belongs to the whole process. Going back here also covers an ASSERT that
  // leaves the test early, and it happens before TearDown removes the folder that was entered.
  ~ScopedCwd() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// The default "(missing)" makes an absent key or file visible in a comparison, where an empty
// default would look like an empty value. Values longer than 63 characters come back cut.
std::string ReadValue(const char* section, const char* key, const std::string& file) {
  char buffer[64];
  GetPrivateProfileStringA(section, key, "(missing)", buffer, sizeof buffer, file.c_str());
  return buffer;
}

class ProfileLocation : public ProfileFolder {};

TEST_F(ProfileLocation, BareNamesLieInTheWindowsFolderUnderXdgConfigHome) {
  const std::string config = (folder_ / "config").string();
  // The variable points into the test's own folder. Nothing has created "config" yet, so the write
  // below also has to make the folders down to "windows".
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "BARE.INI"));
  const auto file = folder_ / "config" / "scanner-suite" / "windows" / "BARE.INI";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Get("config/scanner-suite/windows/BARE.INI"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(ReadValue("S", "k", "BARE.INI"), "v");
  // The same file by its full path, which shows that the bare name and the path lead to one file.
  EXPECT_EQ(ReadValue("S", "k", file.string()), "v");
}

TEST_F(ProfileLocation, WithoutXdgConfigHomeTheWindowsFolderIsUnderHome) {
  const std::string home = (folder_ / "home").string();
  ScopedEnv homeEnv("HOME", home.c_str());
  // Unset, empty and relative all count as "not set", so each must give the folder under HOME.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    SCOPED_TRACE(xdg ? xdg : "(unset)");
    ScopedEnv xdgEnv("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(pf::ini::WindowsFolder(), home + "/.config/scanner-suite/windows");
  }
  // The loop's settings ended with its scopes, so the variable is unset once more for the write.
  ScopedEnv xdgEnv("XDG_CONFIG_HOME", nullptr);
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "home", "HOMED.INI"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "home" / ".config" / "scanner-suite" / "windows" / "HOMED.INI"));
}

TEST_F(ProfileLocation, BackslashesSeparateFoldersAndDotIsTheCurrentFolder) {
  std::filesystem::create_directories(folder_ / "sub");
  // Only the tail uses backslashes, so one path mixes both separators. Taken literally it would
  // name a single file with backslashes in its name, and Get("sub/WIN.INI") would not find it.
  std::string windowsStyle = folder_.string() + "\\sub\\WIN.INI";
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "back", windowsStyle.c_str()));
  EXPECT_EQ(Get("sub/WIN.INI"), "[S]\r\nk=back\r\n");
  EXPECT_EQ(ReadValue("S", "k", folder_.string() + "/sub/WIN.INI"), "back");

  ScopedCwd cwd(folder_ / "sub");
  // The leading dot matters: a bare "REL.INI" would go to the Windows folder instead of the
  // current one.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "here", ".\\REL.INI"));
  EXPECT_EQ(Get("sub/REL.INI"), "[S]\r\nk=here\r\n");
  EXPECT_EQ(ReadValue("S", "k", "./REL.INI"), "here");
  EXPECT_EQ(ReadValue("S", "k", "..\\sub\\REL.INI"), "here");
}

TEST_F(ProfileLocation, AnExistingFileIsFoundWithoutRegardToCase) {
  std::filesystem::create_directories(folder_ / "Lang");
  Put("Lang/QIV.LNG", "[Scan]\r\nOK=Ja\r\n");
  // The folder part differs in case as well as the file name, so each component of the path has to
  // be matched, not just the last.
  EXPECT_EQ(ReadValue("scan", "ok", Path("lang/qiv.lng")), "Ja");
  EXPECT_EQ(ReadValue("Scan", "OK", folder_.string() + "\\LANG\\Qiv.Lng"), "Ja");

  // A write goes to the file that is there, not to a second one.
  ASSERT_TRUE(WritePrivateProfileStringA("Scan", "Cancel", "Nein", Path("lang/qiv.lng").c_str()));
  EXPECT_EQ(Get("Lang/QIV.LNG"), "[Scan]\r\nOK=Ja\r\nCancel=Nein\r\n");
  // This tells something only where the file system itself distinguishes case; there a second
  // folder "lang" would show that the write had not found the existing file.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "lang"));
}

// Adds Age to the folder fixture, because a file written a moment ago is not answered from the
// cache and a test has to backdate it first.
class ProfileCache : public ProfileFolder {
 protected:
  // Dates the file an hour back, so that its parse may be kept.
  void Age(const std::string& name) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
  }
};

TEST_F(ProfileCache, AnUnchangedFileIsParsedOnce) {
  Put("cached.ini", "[S]\nk=1\n");
  Age("cached.ini");
  const std::string file = Path("cached.ini");
  // The counter runs for the whole process, so only its growth during this test is compared.
  const std::uint64_t before = pf::ini::ParseCount();
  // Fifty reads must cost one parse. Without the call of Age the file would count as recently
  // changed and be parsed again.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ReadValue("S", "k", file), "1");
  EXPECT_EQ(pf::ini::ParseCount() - before, 1u);
}

TEST_F(ProfileCache, ChangesByOtherWritersAreSeen) {
  Put("shared.ini", "[S]\nk=1\n");
  Age("shared.ini");
  const std::string file = Path("shared.ini");
  // This read fills the cache with the parse of the backdated file; without it the next steps
  // would have no stale answer to guard against.
  EXPECT_EQ(ReadValue("S", "k", file), "1");

  // Rewritten in place with the same size: the modification time tells.
  Put("shared.ini", "[S]\nk=2\n");
  EXPECT_EQ(ReadValue("S", "k", file), "2");

  // Rewritten in place again within the same moment: a file that changed
  // this recently is never answered from the cache.
  Put("shared.ini", "[S]\nk=3\n");
  EXPECT_EQ(ReadValue("S", "k", file), "3");

  // Another process replaces the file.
  Age("shared.ini");
  // Backdating and reading again puts "3" into the cache, so the child's write has to displace a
  // kept parse.
  EXPECT_EQ(ReadValue("S", "k", file), "3");
  // The child has its own memory, so its write cannot clear this process's cache; the change can
  // only be noticed from the file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the test program's exit handlers or flushing buffers
  // copied from the parent. The exit status carries the result of the write: 0 for success.
  if (child == 0) _exit(WritePrivateProfileStringA("S", "k", "from child", file.c_str()) ? 0 : 1);
  int status = 0;
  ASSERT_TRUE(suite_test::WaitForChild(child, &status, "the process that writes the file"));
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadValue("S", "k", file), "from child");

  // The file is removed.
  std::filesystem::remove(file);
  EXPECT_EQ(ReadValue("S", "k", file), "(missing)");
}

}  // namespace
