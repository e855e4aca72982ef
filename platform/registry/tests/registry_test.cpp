// The Reg* calls: Windows' rules for names, sizes, deletion and enumeration,
// and the hive files shared by threads and processes.
#include "pf/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "hive.h"
#include "whole_file.h"

namespace {

using pf::registry::Hive;
using pf::registry::ParseHive;

// A status of -1 means there is no exit code: the pipe could not be made, the wait failed, or the
// peer was ended by a signal.
struct PeerResult {
  int status = -1;
  std::string output;
};

// Runs the peer program (a second process on the same registry folder); a
// peer that has not ended within the wait limit is killed (a failure).
PeerResult RunPeer(const std::vector<std::string>& args) {
  int pipe_fds[2];
  // Close-on-exec matters because tests run peers from several threads at once. A peer that
  // inherited another's write end would hold that pipe open, and its reader would see no end of
  // output until both had ended.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> all = {PF_REGISTRY_PEER};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of "all", which must not change from here on. The array is
  // built before the fork because the child of a process with several threads may not rely on
  // allocating memory.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The copy made by dup2 does not carry the close-on-exec flag, so standard output stays open
    // in the peer program.
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process, and 127 differs from the peer's own codes 0 to 2.
    _exit(127);
  }
  // The parent has to give up its write end, or read would not report the end of output after the
  // peer has closed its side.
  close(pipe_fds[1]);
  PeerResult result;
  const std::string what = "the registry peer '" + args.front() + "'";
  bool end_of_output = false;
  const ::testing::AssertionResult drained = suite_test::PumpUntil(
      "the output of " + what, [&] { return end_of_output; },
      [&] {
        // Waiting at most 10 ms before reading keeps a silent peer from blocking the step in read,
        // so the time limit can take effect.
        pollfd ready{pipe_fds[0], POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0) return;
        char buffer[256];
        const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        // Zero bytes mean that the peer closed its output. An interrupted read is tried again in
        // the next step, and any other error ends the reading too, keeping the output so far.
        if (n > 0) {
          result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          end_of_output = true;
        }
      });
  close(pipe_fds[0]);
  if (!drained) {
    ADD_FAILURE() << drained.message();
    // Without the kill, the wait below would run through another full limit for a peer that is
    // already known to hang.
    kill(pid, SIGKILL);
  }
  int status = 0;
  // This also collects the ended child, so it runs after a kill as well.
  const ::testing::AssertionResult ended = suite_test::WaitForChild(pid, &status, what + " to end");
  if (!ended) {
    ADD_FAILURE() << ended.message();
    return result;
  }
  // WEXITSTATUS has a meaning only after a normal exit, hence the check; a killed peer gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Lays the number out lowest byte first, whatever the byte order of the machine: 0x12345678
// becomes 78 56 34 12. The string always has four bytes, zeros included, so Dword(7) is 07 00 00
// 00.
std::string Dword(DWORD v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// Every test works in a registry folder of its own, empty when it starts (a
// repeated run does not see what the previous run of the test left).
class Registry : public ::testing::Test {
 protected:
  // Moves XDG_CONFIG_HOME to a folder named after the running test, which gives that test its own
  // hive files. The variable must be set beforehand, because the folder is made below its value.
  void SetUp() override {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    saved_config_ = config;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      // Names of parameterized tests contain slashes, which would otherwise split the name into
      // nested folders.
      if (c == '/') c = '_';
    }
    config_ = saved_config_ + "/" + name;
    std::filesystem::remove_all(config_);
    std::filesystem::create_directories(config_);
    // The environment passes through fork and execv, so a peer started by the test works on the
    // same folder.
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }

  void TearDown() override {
    // A test that stops early could leave failures pending, and they would then hit the first
    // writes of the next test. A count of 0 clears them.
    PfRegistryFailNextWrites(0, 0);
    // The next SetUp builds its path from this variable, so without the restore the test folders
    // would nest deeper with each test.
    setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
  }

  std::string Folder() const { return config_ + "/scanner-suite/registry"; }
  // Each predefined key has a text file of its own, named after it.
  std::string UserHiveFile() const { return Folder() + "/HKEY_CURRENT_USER.txt"; }

  // The user hive as another process would read it from the file.
  Hive UserHiveOnDisk() const { return ParseHive(suite_test::ReadWholeFile(UserHiveFile())); }

  // Opens the key if it exists and creates it with its missing parents if not. The caller has to
  // close the handle.
  static HKEY Create(const char* path, HKEY parent = HKEY_CURRENT_USER) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }

  // Passes the size exactly as given and adds no closing zero, so tests can store unterminated
  // strings and empty values.
  static LSTATUS Set(HKEY key, const char* name, DWORD type, const std::string& data) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
  }

  // Counts the closing zero in the size, as Windows programs do: "x" is stored as two bytes.
  static LSTATUS SetText(HKEY key, const char* name, const std::string& text) {
    return Set(key, name, REG_SZ, text + '\0');
  }

  // The value's type and bytes, read with a buffer of exactly its size.
  static LSTATUS Get(HKEY key, const char* name, DWORD* type, std::string* data) {
    DWORD size = 0;
    // The first call has no buffer and only asks for the size; a missing value ends here with its
    // error.
    LSTATUS error = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (error != ERROR_SUCCESS) return error;
    data->assign(size, '\0');
    // For an empty value data() is still not null, so this stays a real read into a buffer of size
    // 0 and does not turn into a second question for the size.
    error = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(data->data()), &size);
    data->resize(size);
    return error;
  }

  // Expects a terminated string and cuts off its last byte, so five stored bytes "kept\0" come
  // back as "kept". Empty data is returned as it is, since there is no byte to remove.
  static std::string GetText(HKEY key, const char* name) {
    DWORD type = 0;
    std::string data;
    EXPECT_EQ(Get(key, name, &type, &data), ERROR_SUCCESS) << name;
    EXPECT_EQ(type, REG_SZ) << name;
    return data.empty() ? data : data.substr(0, data.size() - 1);
  }

  // The names an enumeration call gives for index 0, 1, ... up to
  // ERROR_NO_MORE_ITEMS.
  template <typename Enumerate>
  static std::vector<std::string> Names(Enumerate enumerate) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      // Room for the longest key name, 255 characters, and its closing zero.
      char name[256];
      // The call replaces the size with the length of the name, so it has to be set again for each
      // index. Otherwise a short name would leave too little room for the next one.
      DWORD size = sizeof name;
      const LSTATUS error = enumerate(i, name, &size);
      if (error == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(error, ERROR_SUCCESS);
      // EXPECT_EQ does not leave the loop, and an error that repeats for every index would keep it
      // running without end.
      if (error != ERROR_SUCCESS) break;
      // On return the size leaves out the closing zero, although on entry it counts it.
      EXPECT_EQ(size, std::strlen(name));
      names.emplace_back(name);
    }
    return names;
  }

  static std::vector<std::string> SubkeyNames(HKEY key) {
    return Names([key](DWORD i, char* name, DWORD* size) {
      return RegEnumKeyExA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
  }

  static std::vector<std::string> ValueNames(HKEY key) {
    return Names([key](DWORD i, char* name, DWORD* size) {
      return RegEnumValueA(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
  }

  // The value found by SetUp, kept for TearDown to put back.
  std::string saved_config_;
  // The folder of the current test, from which Folder and the hive file path are built.
  std::string config_;
};

// --- names -------------------------------------------------------------

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY qiv = Create("Software\\Bxl\\Qiv");
  ASSERT_EQ(SetText(qiv, "ColorSpace", "first"), ERROR_SUCCESS);
  // The second write finds the value under its other spelling and replaces only the data; the name
  // stays "ColorSpace".
  ASSERT_EQ(SetText(qiv, "COLORSPACE", "second"), ERROR_SUCCESS);
  // Every part of this path except "Sub" exists already, so only that one key may be added.
  HKEY other_spelling = Create("SOFTWARE\\bxl\\QIV\\Sub");
  RegCloseKey(other_spelling);

  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\BXL\\qIV", 0, KEY_READ, &opened), ERROR_SUCCESS);
  EXPECT_EQ(GetText(opened, "colorspace"), "second");
  EXPECT_EQ(ValueNames(opened), std::vector<std::string>{"ColorSpace"});
  EXPECT_EQ(SubkeyNames(opened), std::vector<std::string>{"Sub"});

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(software), std::vector<std::string>{"Bxl"});
  // A single entry shows that the upper-case path did not create a second "SOFTWARE" beside the
  // first.
  EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::string>{"Software"});
  RegCloseKey(software);
  RegCloseKey(opened);
  RegCloseKey(qiv);
}

TEST_F(Registry, SubkeyPathRules) {
  // The rows that expect open to succeed need this key to exist beforehand.
  RegCloseKey(Create("Software\\Bxl"));
  // The results expected from RegOpenKeyExA and RegCreateKeyExA for one path; the two differ in
  // some rows.
  struct Case {
    const char* path;
    LSTATUS open;
    LSTATUS create;
  };
  const Case cases[] = {
      {"\\Software\\Bxl", ERROR_SUCCESS, ERROR_BAD_PATHNAME},  // a leading backslash: tolerated by open only
      {"Software\\Bxl\\", ERROR_SUCCESS, ERROR_SUCCESS},       // one trailing backslash
      {"Software\\\\Bxl", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {"\\\\Software", ERROR_INVALID_PARAMETER, ERROR_BAD_PATHNAME},
      {"Software\\Missing", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HKEY key = nullptr;
    // Open runs before create in each round. For "Software\\Missing" it must still fail, as the
    // create below then makes the key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &key), c.open);
    // A refused call has to leave the handle null, and only a successful one may fill it.
    EXPECT_EQ(key != nullptr, c.open == ERROR_SUCCESS);
    RegCloseKey(key);
    key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, c.path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              c.create);
    EXPECT_EQ(key != nullptr, c.create == ERROR_SUCCESS);
    RegCloseKey(key);
  }
  const std::string longest(255, 'n');
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, longest.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // One character more, 256 in all, is refused as a bad parameter.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (longest + "n").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, CreateMakesMissingKeysAndTellsWhetherItDid) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // One call creates A, A\B and A\B\C, and the disposition tells about the last of them.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A\\B\\C", 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // The other spelling leads to the same key, so nothing is created and the disposition changes to
  // opened.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "a\\b\\c", 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  // Relative to an open key, and the empty path opens the key itself.
  HKEY d = Create("D", key);
  HKEY same = nullptr;
  ASSERT_EQ(RegCreateKeyExA(d, "", 0, nullptr, 0, KEY_WRITE, nullptr, &same, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // The key is the same but the handle is new, so both have to be closed. The write through one
  // and the read through the other show that they share the data.
  EXPECT_NE(same, d);
  ASSERT_EQ(SetText(same, "v", "through the second handle"), ERROR_SUCCESS);
  EXPECT_EQ(GetText(d, "v"), "through the second handle");

  for (const char* path : {"A", "A\\B", "A\\B\\C", "A\\B\\C\\D"}) {
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened), ERROR_SUCCESS) << path;
    RegCloseKey(opened);
  }
  // The file is parsed straight after the calls, so a created key must already be on disk when the
  // call returns.
  EXPECT_NE(UserHiveOnDisk().Find({"A", "B", "C", "D"}), nullptr);

  // RegCreateKeyA: the same, and an empty path gives back the key itself.
  HKEY legacy = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\bxl\\Host\\LUT\\Histogram", &legacy), ERROR_SUCCESS);
  EXPECT_NE(UserHiveOnDisk().Find({"Software", "Bxl", "Host", "LUT", "Histogram"}), nullptr);
  HKEY itself = nullptr;
  EXPECT_EQ(RegCreateKeyA(legacy, "", &itself), ERROR_SUCCESS);
  // Unlike RegCreateKeyExA above, this returns the very handle passed in. It must therefore not be
  // closed a second time, which is why only "legacy" is closed below.
  EXPECT_EQ(itself, legacy);
  EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, nullptr, &itself), ERROR_SUCCESS);
  EXPECT_EQ(itself, HKEY_CURRENT_USER);
  RegCloseKey(legacy);
  RegCloseKey(same);
  RegCloseKey(d);
  RegCloseKey(key);
}

TEST_F(Registry, DefaultValueHasTheEmptyOrNullName) {
  HKEY key = Create("Classes\\Panelhost.BxlGraph");
  DWORD type = 0;
  std::string data;
  EXPECT_EQ(Get(key, nullptr, &type, &data), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetText(key, nullptr, "BxlGraph Class"), ERROR_SUCCESS);
  // Written under the null name and read under the empty one, then the other way round: both mean
  // the same value.
  EXPECT_EQ(GetText(key, ""), "BxlGraph Class");
  ASSERT_EQ(SetText(key, "", "replaced"), ERROR_SUCCESS);
  EXPECT_EQ(GetText(key, nullptr), "replaced");
  // Enumeration lists the default value once, with an empty name, even though it was written under
  // both forms.
  EXPECT_EQ(ValueNames(key), std::vector<std::string>{""});
  EXPECT_EQ(RegDeleteValueA(key, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, "", &type, &data), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, ClassesRootIsAHiveOfItsOwn) {
  HKEY clsid = Create("CLSID\\{0}\\InprocServer32", HKEY_CLASSES_ROOT);
  ASSERT_EQ(SetText(clsid, nullptr, "/opt/suite/libpanelhost.so"), ERROR_SUCCESS);
  ASSERT_EQ(SetText(clsid, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
  RegCloseKey(clsid);
  HKEY opened = nullptr;
  // The same path below the user key is not found, so the two predefined keys do not share a tree.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "CLSID", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "clsid\\{0}\\inprocserver32", 0, KEY_READ, &opened), ERROR_SUCCESS);
  EXPECT_EQ(GetText(opened, "threadingmodel"), "Apartment");
  RegCloseKey(opened);
  EXPECT_TRUE(std::filesystem::exists(Folder() + "/HKEY_CLASSES_ROOT.txt"));
}

// --- values and sizes ----------------------------------------------------

TEST_F(Registry, EveryValueTypeReadsBackInProcessAndFromTheFile) {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<char>(i));
  // One value with the type and exact bytes that must come back. The lengths in the table are
  // explicit where the data holds zeros.
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  const Case cases[] = {
      {"text", REG_SZ, std::string("Build 00248\0", 12)},
      {"utf8", REG_SZ, std::string("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\0", 10)},
      {"no terminator", REG_SZ, "abc"},
      {"empty text", REG_SZ, ""},
      {"dword", REG_DWORD, Dword(0x12345678)},
      {"binary", REG_BINARY, all_bytes},
      {"empty binary", REG_BINARY, ""},
      {"MainWinRc", REG_BINARY, Dword(10) + Dword(20) + Dword(810) + Dword(620)},
      {"expand", REG_EXPAND_SZ, std::string("%TEMP%\\qiv\0", 11)},
      {"multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
      {"list", REG_RESOURCE_LIST, "\x01\x02"},
  };
  HKEY key = Create("Types");
  for (const Case& c : cases) ASSERT_EQ(Set(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;

  // A fresh parse of the file, separate from whatever the registry calls hold in memory. Each
  // value is then checked on both sides, so a value that is right in only one place still fails.
  const Hive on_disk = UserHiveOnDisk();
  const auto* disk_key = on_disk.Find({"Types"});
  ASSERT_NE(disk_key, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD type = 0;
    std::string data;
    EXPECT_EQ(Get(key, c.name, &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
    const auto* value = disk_key->FindValue(c.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
  }

  // A REG_DWORD lies in the buffer in little-endian order.
  BYTE bytes[4];
  // The number 0x12345678 must give 0x78 in the first byte and 0x12 in the last.
  DWORD size = sizeof bytes;
  ASSERT_EQ(RegQueryValueExA(key, "dword", nullptr, nullptr, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(bytes[3], 0x12);
  RegCloseKey(key);
}

TEST_F(Registry, MissingValueVersusBufferTooSmall) {
  HKEY key = Create("Sizes");
  ASSERT_EQ(Set(key, "Build", REG_BINARY, "Build 00248"), ERROR_SUCCESS);

  char buffer[16];
  // The filler makes each byte that a call writes visible, including one written past the end of
  // the data.
  std::memset(buffer, '#', sizeof buffer);
  DWORD size = 5;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_FILE_NOT_FOUND);
  // Five bytes are too few for the eleven stored. The call still reports the size needed and the
  // type, so a caller can enlarge its buffer and try again.
  EXPECT_EQ(RegQueryValueExA(key, "Build", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(buffer[0], '#');  // nothing written

  // A buffer of exactly the data's size is enough.
  size = 11;
  EXPECT_EQ(RegQueryValueExA(key, "Build", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer, 11), "Build 00248");
  // The byte after the data is untouched, so no closing zero was added to binary data.
  EXPECT_EQ(buffer[11], '#');

  // A null buffer asks for type and size; no size pointer asks only whether
  // the value is there.
  size = 0;
  type = 0;
  // With no buffer the size on entry does not matter: 0 gives success and the real size, not
  // ERROR_MORE_DATA.
  EXPECT_EQ(RegQueryValueExA(key, "build", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(RegQueryValueExA(key, "build", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "gone", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

  // A buffer without a size, or a reserved pointer, is refused.
  EXPECT_EQ(RegQueryValueExA(key, "Build", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
            ERROR_INVALID_PARAMETER);
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Build", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);

  // A missing key, and a missing value of a missing key.
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Sizes\\Missing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // The failed open leaves the handle null, so there is nothing to close.
  EXPECT_EQ(missing, nullptr);
  RegCloseKey(key);
}

TEST_F(Registry, StringWithoutTerminatorIsTerminatedWhenThereIsRoom) {
  HKEY key = Create("Strings");
  ASSERT_EQ(Set(key, "bare", REG_SZ, "abc"), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "bare binary", REG_BINARY, "abc"), ERROR_SUCCESS);

  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // Eight bytes of room for three of data. The call may use the fourth for a closing zero.
  DWORD size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "bare", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  // The reported size stays at the three stored bytes; the added zero is not counted.
  EXPECT_EQ(size, 3u);
  // The buffer was filled with '#', so this comparison holds only if the call wrote the zero
  // itself.
  EXPECT_STREQ(buffer, "abc");

  std::memset(buffer, '#', sizeof buffer);
  size = 3;
  ASSERT_EQ(RegQueryValueExA(key, "bare", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer, 4), "abc#");  // no room: nothing past the buffer

  std::memset(buffer, '#', sizeof buffer);
  // There is room for a zero here too, so only the value's type can be the reason for leaving it
  // out.
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "bare binary", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer, 4), "abc#");  // binary data is never terminated
  RegCloseKey(key);
}

TEST_F(Registry, BadArgumentsAndHandles) {
  HKEY key = Create("Args");
  // A null pointer with a size above 0 is refused, while the next line shows that null with size 0
  // stores an empty value.
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(key, "empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Args", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(Create("Args"));

  // A number that did not come from any open or create call. Reading, opening, writing and closing
  // must each report it as an invalid handle.
  HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234));
  DWORD size = 0;
  HKEY out = nullptr;
  EXPECT_EQ(RegQueryValueExA(bogus, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(bogus, "x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetText(bogus, "v", "x"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // predefined: nothing to close

  HKEY args = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Args", 0, KEY_READ, &args), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(args), ERROR_SUCCESS);
  // After the first close the handle is no longer known, so a second close and a read through it
  // both fail.
  EXPECT_EQ(RegCloseKey(args), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(args, "empty", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

// --- deleting ------------------------------------------------------------

TEST_F(Registry, DeleteRules) {
  HKEY b = Create("A\\B");
  ASSERT_EQ(SetText(b, "v", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(b, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(b, "v"), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(b, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetText(b, "kept", "until the key goes"), ERROR_SUCCESS);

  // Nothing is deleted recursively: B has to go first.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A\\Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);  // the predefined key itself
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
  // "kept" is still in the key, so a key with values can be deleted; only subkeys stand in the
  // way.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "a\\b"), ERROR_SUCCESS);  // values go with their key
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A\\B"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(UserHiveOnDisk().Find({"A", "B"}), nullptr);
  // The value count in the file must drop as well, so the deleted key's value is not left behind
  // anywhere.
  EXPECT_EQ(UserHiveOnDisk().value_count(), 0u);

  // An empty subkey deletes the key the handle names.
  HKEY a = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_ALL_ACCESS, &a), ERROR_SUCCESS);
  // This works because the handle is an ordinary key without subkeys by now. The same empty path
  // on the predefined key was refused above.
  EXPECT_EQ(RegDeleteKeyA(a, ""), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::string>{});
  // Both handles name deleted keys but still have to be closed.
  RegCloseKey(a);
  RegCloseKey(b);
}

TEST_F(Registry, HandleOfADeletedKey) {
  HKEY key = Create("Gone\\Soon");
  ASSERT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
  // The open handle does not prevent the deletion.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "gone\\soon"), ERROR_SUCCESS);

  DWORD size = 0;
  HKEY child = nullptr;
  char name[32];
  DWORD name_size = sizeof name;
  // From here on each kind of call has to recognize the dead handle by itself, with
  // ERROR_KEY_DELETED and not the error for a missing value.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(SetText(key, "v", "y"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, nullptr), ERROR_KEY_DELETED);
  // An empty path would open the handle's own key, so it must fail as well.
  EXPECT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &child), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);

  // A new key of the same name is another key: the old handle stays dead.
  HKEY again = Create("Gone\\Soon");
  // The handle is bound to the key it was opened on and not to the path. Looking the path up again
  // would wrongly find the new key.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  // Closing is the one call that still succeeds on such a handle.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  RegCloseKey(again);

  // Deleted by another process: the handle's key is no longer there.
  HKEY peer_key = Create("Peer\\Doomed");
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Peer", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  const pid_t pid = fork();
  // The child leaves with _exit so that it does not go on to run the rest of the tests as a second
  // copy, and it passes its result on as the exit code.
  if (pid == 0) _exit(RegDeleteKeyA(HKEY_CURRENT_USER, "Peer\\Doomed") == ERROR_SUCCESS ? 0 : 1);
  int status = 0;
  // The wait makes sure that the deletion is finished before the parent uses its handle.
  ASSERT_TRUE(suite_test::WaitForChild(pid, &status, "the process that deletes the key"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent has to notice the changed file before it writes. Working from its older copy would
  // bring the deleted key back.
  EXPECT_EQ(SetText(peer_key, "v", "x"), ERROR_KEY_DELETED);
  EXPECT_EQ(SubkeyNames(parent), std::vector<std::string>{});
  RegCloseKey(parent);
  RegCloseKey(peer_key);
}

// --- enumeration -----------------------------------------------------------

TEST_F(Registry, EnumeratesSubkeysByNameAndValuesInCreationOrder) {
  HKEY e = Create("Enum");
  // The creation order differs from the expected order, so the result shows sorting. '_' is 0x5F,
  // after 'Z' (0x5A) but before 'a' (0x61), so folding to lower case would put "_under" first.
  for (const char* name : {"beta", "Alpha", "gamma", "_under"}) RegCloseKey(Create(name, e));
  // Names are ordered as folded to upper case, so '_' sorts after letters.
  EXPECT_EQ(SubkeyNames(e), (std::vector<std::string>{"Alpha", "beta", "gamma", "_under"}));

  char name[8];
  DWORD size = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExA(e, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = 6;
  // The class name starts out filled so that the checks below can tell that the call emptied it
  // and set its size to 0.
  char class_name[4] = "xyz";
  DWORD class_size = sizeof class_name;
  BYTE written[8];
  // The last-write time is eight bytes. The filler shows that the zeros found later were written
  // by the call.
  std::memset(written, 0xAA, sizeof written);
  ASSERT_EQ(RegEnumKeyExA(e, 0, name, &size, nullptr, class_name, &class_size, written), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Alpha");
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(class_name, "");
  EXPECT_EQ(class_size, 0u);
  EXPECT_EQ(written[0], 0);
  EXPECT_EQ(written[7], 0);
  size = sizeof name;
  // Four subkeys have the indexes 0 to 3, so 4 is the first past the end.
  EXPECT_EQ(RegEnumKeyExA(e, 4, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  ASSERT_EQ(SetText(e, "zeta", "last letter first"), ERROR_SUCCESS);
  // A value may share its name with a subkey: "Alpha" now exists as both, and each enumeration
  // lists only its own kind.
  ASSERT_EQ(Set(e, "Alpha", REG_DWORD, Dword(7)), ERROR_SUCCESS);
  ASSERT_EQ(Set(e, "", REG_BINARY, "\x01\x02\x03"), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(e), (std::vector<std::string>{"zeta", "Alpha", ""}));

  char value_name[8];
  DWORD value_name_size = sizeof value_name;
  DWORD type = 0;
  BYTE data[32];
  // Too small for the three bytes of the default value at index 2. The call reports the size
  // needed, as RegQueryValueExA does.
  DWORD data_size = 2;
  EXPECT_EQ(RegEnumValueA(e, 2, value_name, &value_name_size, nullptr, &type, data, &data_size), ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 3u);
  // Both sizes were overwritten by the previous call and have to be set again before the buffers
  // are reused.
  data_size = sizeof data;
  value_name_size = sizeof value_name;
  ASSERT_EQ(RegEnumValueA(e, 1, value_name, &value_name_size, nullptr, &type, data, &data_size), ERROR_SUCCESS);
  EXPECT_STREQ(value_name, "Alpha");
  EXPECT_EQ(value_name_size, 5u);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data_size, 4u);
  EXPECT_EQ(data[0], 7);
  // Four letters and the closing zero need five, so the name alone is enough to make the call
  // fail.
  value_name_size = 4;  // "zeta" needs 5
  EXPECT_EQ(RegEnumValueA(e, 0, value_name, &value_name_size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  value_name_size = sizeof value_name;
  data_size = 0;
  ASSERT_EQ(RegEnumValueA(e, 0, value_name, &value_name_size, nullptr, &type, nullptr, &data_size), ERROR_SUCCESS);
  // "last letter first" has 17 characters, and SetText added the closing zero.
  EXPECT_EQ(data_size, 18u);  // a null buffer asks for the size
  value_name_size = sizeof value_name;
  EXPECT_EQ(RegEnumValueA(e, 3, value_name, &value_name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(e);
}

// --- files, threads and processes ---------------------------------------

TEST_F(Registry, HiveFileIsReadableText) {
  HKEY key = Create("Software\\Bxl\\Qiv");
  ASSERT_EQ(SetText(key, "Language", "QIV.LNG"), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string text = suite_test::ReadWholeFile(UserHiveFile());
  // The value must follow directly after the line of its key. The parents Software and
  // Software\Bxl need not be checked here.
  EXPECT_NE(text.find("[Software\\Bxl\\Qiv]\n\"Language\"=sz:\"QIV.LNG\"\n"), std::string::npos) << text;
  struct stat st;
  ASSERT_EQ(stat(UserHiveFile().c_str(), &st), 0);
  // Only the owner may read or write the file; the mask removes the file type bits from the mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the hive and its lock file are left in the folder.
  std::vector<std::string> files;
  // Saving must not leave a temporary file behind.
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    files.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.txt"}));
}

TEST_F(Registry, EveryWriteGivesTheFileALaterTime) {
  // Other processes notice a new version by the file's identity, even when
  // versions of one size follow each other within one timestamp tick.
  HKEY key = Create("Ticks");
  std::int64_t last = -1;
  for (int i = 0; i < 50; ++i) {
    // i % 10 keeps the text at one digit, so every version of the file has the same size and the
    // size cannot reveal a change.
    ASSERT_EQ(SetText(key, "v", std::to_string(i % 10)), ERROR_SUCCESS);
    struct stat st;
    ASSERT_EQ(stat(UserHiveFile().c_str(), &st), 0);
    // Seconds and nanoseconds are joined into one number, about 1.7e18 at present, which fits in
    // 64 bits.
    const std::int64_t now = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Strictly later, not merely equal: two saves within one clock tick must still get different
    // times.
    EXPECT_GT(now, last);
    last = now;
  }
  RegCloseKey(key);
}

TEST_F(Registry, AnotherProcessSeesWritesBothWays) {
  HKEY key = Create("Software\\Bxl\\Qiv");
  ASSERT_EQ(SetText(key, "From parent", "written by the test"), ERROR_SUCCESS);

  PeerResult got = RunPeer({"get", "software\\bxl\\qiv", "from parent"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.output, "written by the test");

  // Values of one size, one after the other: each must be seen.
  for (int round = 0; round < 5; ++round) {
    // The round number is a single digit, so the peer replaces the value with one of equal length
    // each time.
    const std::string text = "peer round " + std::to_string(round);
    ASSERT_EQ(RunPeer({"set", "Software\\Bxl\\Qiv", "From peer", text}).status, 0);
    // The handle was opened before the peer wrote, so the read must pick up the new file and not
    // answer from an earlier copy.
    EXPECT_EQ(GetText(key, "from peer"), text);  // through the handle opened before
    const std::string reply = "test round " + std::to_string(round);
    ASSERT_EQ(SetText(key, "From parent", reply), ERROR_SUCCESS);
    // The other direction: the peer is a new process each time and sees only what SetText has
    // already put into the file.
    EXPECT_EQ(RunPeer({"get", "Software\\Bxl\\Qiv", "From parent"}).output, reply);
  }
  // The peer ends with 2 when a registry call fails, here the query for a value that does not
  // exist.
  EXPECT_EQ(RunPeer({"get", "Software\\Bxl\\Qiv", "Missing"}).status, 2);
  RegCloseKey(key);
}

TEST_F(Registry, ConcurrentWritersOfThreadsAndProcessesAllSurvive) {
  constexpr int kCount = 60;
  // Each round opens and closes the key again. "Shared" does not exist at the start, so the four
  // writers also compete to create it.
  auto write_many = [](const std::string& prefix) {
    for (int i = 0; i < kCount; ++i) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Shared", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      ASSERT_EQ(Set(key, (prefix + std::to_string(i)).c_str(), REG_DWORD, Dword(static_cast<DWORD>(i))),
                ERROR_SUCCESS);
      RegCloseKey(key);
    }
  };
  PeerResult peer_a, peer_b;
  // RunPeer returns only when its process has ended, so each peer needs a thread of its own to
  // overlap with the others. The results are read only after the joins.
  std::thread process_a([&] { peer_a = RunPeer({"setmany", "Shared", "pa", std::to_string(kCount)}); });
  std::thread process_b([&] { peer_b = RunPeer({"setmany", "shared", "pb", std::to_string(kCount)}); });
  std::thread thread_a(write_many, "ta");
  std::thread thread_b(write_many, "tb");
  process_a.join();
  process_b.join();
  thread_a.join();
  thread_b.join();
  ASSERT_EQ(peer_a.status, 0);
  ASSERT_EQ(peer_b.status, 0);

  HKEY shared = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
  // Four writers with 60 values each make 240. The prefixes differ, so no writer replaces
  // another's value, and a smaller count means that a save overwrote someone else's change.
  EXPECT_EQ(ValueNames(shared).size(), 4u * kCount);
  const Hive on_disk = UserHiveOnDisk();
  for (const char* prefix : {"pa", "pb", "ta", "tb"}) {
    for (int i = 0; i < kCount; ++i) {
      const std::string name = prefix + std::to_string(i);
      DWORD type = 0;
      std::string data;
      // Checks the content as well as the count, first through the registry and then in the file.
      EXPECT_EQ(Get(shared, name.c_str(), &type, &data), ERROR_SUCCESS) << name;
      EXPECT_EQ(data, Dword(static_cast<DWORD>(i))) << name;
      const auto* disk_key = on_disk.Find({"Shared"});
      ASSERT_NE(disk_key, nullptr);
      EXPECT_NE(disk_key->FindValue(name), nullptr) << name;
    }
  }
  RegCloseKey(shared);
}

TEST_F(Registry, TwoThreadsWritingDifferentValuesBothSurvive) {
  HKEY key = Create("Threads");
  // Both threads use the same handle here, unlike the test above, so this covers sharing one
  // handle between threads.
  auto write_many = [key](const char* prefix) {
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(Set(key, (prefix + std::to_string(i)).c_str(), REG_DWORD, Dword(static_cast<DWORD>(i))),
                ERROR_SUCCESS);
    }
  };
  std::thread a(write_many, "a");
  std::thread b(write_many, "b");
  a.join();
  b.join();
  // Two threads with 100 values each, and their prefixes keep the names apart.
  EXPECT_EQ(ValueNames(key).size(), 200u);
  const Hive on_disk = UserHiveOnDisk();
  const auto* disk_key = on_disk.Find({"Threads"});
  ASSERT_NE(disk_key, nullptr);
  EXPECT_EQ(disk_key->values().size(), 200u);
  RegCloseKey(key);
}

TEST_F(Registry, DamagedFileLinesAreSkippedAndTheRestKept) {
  // No registry call has run yet in this test, so the folder has to be made by hand.
  std::filesystem::create_directories(Folder());
  {
    // The stream lives in a block of its own, so it is flushed and closed before the registry
    // reads the file.
    std::ofstream out(UserHiveFile(), std::ios::binary);
    out << "; hand-damaged\n"
           "[Software\\Bxl\\Qiv]\n"
           "\"Good\"=sz:\"kept\"\n"
           "\"Broken\"=sz:\"no end\n"
           "\"Bad dword\"=dword:12\n"
           "garbage \xFF\xFE\n"
           "\"Also good\"=dword:00000005\n"
           "[Software\\Bxl\\\\Broken key\n"
           "\"Under broken key\"=sz:\"lost\"\n"
           "[Software\\Bxl\\Other]\n"
           "\"Third\"=binary:01 02\n";
  }
  HKEY qiv = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Bxl\\Qiv", 0, KEY_READ, &qiv), ERROR_SUCCESS);
  EXPECT_EQ(GetText(qiv, "Good"), "kept");
  // The unterminated string, the two-digit dword and the garbage line are gone, and the value
  // after them is still read into the same key.
  EXPECT_EQ(ValueNames(qiv), (std::vector<std::string>{"Good", "Also good"}));
  HKEY other = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Bxl\\Other", 0, KEY_ALL_ACCESS, &other), ERROR_SUCCESS);
  DWORD type = 0;
  std::string data;
  EXPECT_EQ(Get(other, "Third", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, "\x01\x02");
  // The value below the broken key line has not ended up in the root.
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER), std::vector<std::string>{});

  // The next write keeps everything that was read.
  ASSERT_EQ(SetText(other, "New", "value"), ERROR_SUCCESS);
  const Hive on_disk = UserHiveOnDisk();
  ASSERT_NE(on_disk.Find({"Software", "Bxl", "Qiv"}), nullptr);
  // The save wrote out the values of Qiv too, although only Other was changed. Qiv keeps its two
  // good values, and Other now has "Third" and "New".
  EXPECT_EQ(on_disk.Find({"Software", "Bxl", "Qiv"})->values().size(), 2u);
  EXPECT_EQ(on_disk.Find({"Software", "Bxl", "Other"})->values().size(), 2u);
  RegCloseKey(other);
  RegCloseKey(qiv);
}

TEST_F(Registry, UnreadableHiveIsReportedNotReplaced) {
  // A folder in the hive file's place: reads and writes fail, nothing is lost.
  std::filesystem::create_directories(UserHiveFile());
  HKEY key = nullptr;
  // The error differs from ERROR_FILE_NOT_FOUND, which would tell the caller that the key is
  // simply not there.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Any", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Any", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_BADDB);
  // The failed create must not have removed the folder or put a new file in its place.
  EXPECT_TRUE(std::filesystem::is_directory(UserHiveFile()));
}

// --- the test hook -----------------------------------------------------------

TEST_F(Registry, FailureHookFailsTheNextWrites) {
  HKEY key = Create("Hook");
  // Three failures for the three writing calls below: setting a value, RegCreateKeyExA and
  // RegCreateKeyA each use up one.
  PfRegistryFailNextWrites(3, ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetText(key, "v", "x"), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(RegCreateKeyA(key, "Legacy", &child), ERROR_ACCESS_DENIED);
  // Nothing was changed, and the calls after them work again.
  DWORD size = 0;
  // Reading is not affected by the hook and shows that the refused value was not stored.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{});
  // The three failures are used up, so the same call now succeeds.
  EXPECT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, nullptr), ERROR_SUCCESS);
  RegCloseKey(child);

  PfRegistryFailNextWrites(5, ERROR_DISK_FULL);
  EXPECT_EQ(SetText(key, "w", "x"), ERROR_DISK_FULL);
  // One of the five failures has been used; a count of 0 drops the other four, and the next write
  // goes through.
  PfRegistryFailNextWrites(0, 0);
  EXPECT_EQ(SetText(key, "w", "x"), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(Registry, FailureHookCanSpareKeyCreation) {
  HKEY key = Create("HookSet");
  // This hook counts only calls that set values. Creating the child key neither fails nor uses up
  // the one failure, which then hits the first SetText and not the second.
  PfRegistryFailNextSetValues(1, ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(SetText(child, "v", "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetText(child, "v", "x"), ERROR_SUCCESS);
  RegCloseKey(child);
  RegCloseKey(key);
}

}  // namespace
