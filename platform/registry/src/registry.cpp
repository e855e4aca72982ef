// The Reg* calls over the hive files.
//
// Each hive is cached in memory together with the identity of the file it was
// read from (device, inode, size, modification time in nanoseconds). Every call
// compares that identity with the file's and reads the file again when another
// process replaced it. A change is made under an exclusive lock on the hive's
// lock file: read the file again if needed, apply the change, write a temporary
// file in the same folder, flush it to disk and rename it over the old one.
//
// A key handle names a hive and a key path, not a node of the cached tree, so
// it stays usable when the tree is read again. One mutex guards the caches,
// the handle table and the test hook.
#include "pf/registry.h"

#include "hive.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace pf::registry {
namespace {

constexpr int kHiveCount = 2;
constexpr int kClassesRoot = 0;
constexpr int kCurrentUser = 1;
constexpr const char* kHiveNames[kHiveCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER"};

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtime_sec = 0;
  std::int64_t mtime_nsec = 0;

  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtime_sec = st.st_mtim.tv_sec;
  stamp.mtime_nsec = st.st_mtim.tv_nsec;
  return stamp;
}

struct HiveState {
  std::string folder;   // the folder the tree was read from
  bool loaded = false;  // the tree and the stamp describe the file
  FileStamp stamp;
  Hive tree;
};

struct OpenKey {
  int hive = 0;
  KeyPath path;  // as the caller spelled it
  bool deleted = false;
};

struct Registry {
  std::mutex mutex;
  HiveState hives[kHiveCount];
  std::unordered_map<std::uintptr_t, OpenKey> handles;
  std::uintptr_t next_handle = 0x10000;
  DWORD fail_count = 0;
  LONG fail_error = 0;
  bool fail_set_values_only = false;
};

// Never destroyed, so that code running at exit may still use the registry.
Registry& State() {
  static Registry* registry = new Registry;
  return *registry;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

// $XDG_CONFIG_HOME/scanner-suite/registry, or under $HOME/.config. As the XDG
// rules say, a relative XDG_CONFIG_HOME is ignored. Empty when there is no
// home folder at all.
std::string RegistryFolder() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/scanner-suite/registry";
}

std::string HivePath(const std::string& folder, int hive) {
  return folder + "/" + kHiveNames[hive] + ".txt";
}

DWORD MakeFolder(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return PfErrorFromErrno(errno);
    if (slash == std::string::npos) return ERROR_SUCCESS;
  }
}

DWORD Load(HiveState& state, const std::string& path) {
  // O_NONBLOCK: a FIFO put in the file's place must not hang the caller.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) return PfErrorFromErrno(errno);
    state.tree = Hive();
    state.stamp = FileStamp();
    state.loaded = true;
    return ERROR_SUCCESS;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ERROR_BADDB;
  }
  // One byte more than the limit lets the parser see that the file is cut.
  std::string text;
  std::size_t want = kMaxHiveFileBytes + 1;
  if (st.st_size >= 0 && static_cast<std::uint64_t>(st.st_size) < want) want = static_cast<std::size_t>(st.st_size);
  text.resize(want);
  std::size_t have = 0;
  while (have < text.size()) {
    const ssize_t n = read(fd, text.data() + have, text.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      return PfErrorFromErrno(error);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  close(fd);
  text.resize(have);
  state.tree = ParseHive(text);
  state.stamp = StampOf(st);
  state.loaded = true;
  return ERROR_SUCCESS;
}

// Brings the cached tree of a hive up to date with its file.
DWORD Refresh(int hive) {
  HiveState& state = State().hives[hive];
  const std::string folder = RegistryFolder();
  if (folder != state.folder) {
    state.folder = folder;
    state.loaded = false;
  }
  if (folder.empty()) {
    // No home folder: an empty hive that changes cannot be saved to.
    if (!state.loaded) {
      state.tree = Hive();
      state.stamp = FileStamp();
      state.loaded = true;
    }
    return ERROR_SUCCESS;
  }
  const std::string path = HivePath(folder, hive);
  FileStamp now;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    now = StampOf(st);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return PfErrorFromErrno(errno);
  }
  if (state.loaded && now == state.stamp) return ERROR_SUCCESS;
  if (!now.exists) {
    state.tree = Hive();
    state.stamp = now;
    state.loaded = true;
    return ERROR_SUCCESS;
  }
  return Load(state, path);
}

DWORD WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return PfErrorFromErrno(errno);
    done += static_cast<std::size_t>(n);
  }
  return ERROR_SUCCESS;
}

bool IsLater(const struct timespec& time, const FileStamp& than) {
  return time.tv_sec > than.mtime_sec || (time.tv_sec == than.mtime_sec && time.tv_nsec > than.mtime_nsec);
}

// Writes the cached tree of a hive over its file (the caller holds the lock).
DWORD Save(HiveState& state, int hive) {
  const std::string text = WriteHive(state.tree, kHiveNames[hive]);
  if (text.size() > kMaxHiveFileBytes) return ERROR_NOT_ENOUGH_MEMORY;
  std::string temp = state.folder + "/." + kHiveNames[hive] + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return PfErrorFromErrno(errno);
  const auto fail = [&](DWORD error) {
    close(fd);
    unlink(temp.c_str());
    return error;
  };
  if (const DWORD error = WriteAll(fd, text)) return fail(error);
  if (fsync(fd) != 0) return fail(PfErrorFromErrno(errno));
  struct stat st;
  if (fstat(fd, &st) != 0) return fail(PfErrorFromErrno(errno));
  // Other processes notice the new file by its identity. Within the file
  // system's timestamp granularity a new file may get the old one's inode,
  // size and time; keeping every version's time later than its
  // predecessor's makes each identity new.
  if (state.stamp.exists && !IsLater(st.st_mtim, state.stamp)) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(state.stamp.mtime_sec);
    times[1].tv_nsec = static_cast<long>(state.stamp.mtime_nsec) + 1;
    if (times[1].tv_nsec >= 1000000000L) {
      times[1].tv_sec += 1;
      times[1].tv_nsec = 0;
    }
    if (futimens(fd, times) != 0 || fstat(fd, &st) != 0) return fail(PfErrorFromErrno(errno));
  }
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return PfErrorFromErrno(error);
  }
  if (rename(temp.c_str(), HivePath(state.folder, hive).c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return PfErrorFromErrno(error);
  }
  // Make the rename itself durable; a failure here leaves the new file in
  // place, so it is not reported.
  const int folder = open(state.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  state.stamp = StampOf(st);
  return ERROR_SUCCESS;
}

// Applies a change to a hive under its file lock and saves it. `change`
// receives the up-to-date tree and says whether it changed anything. On any
// failure the cache is dropped, so that it is read again from the file.
template <typename Change>
DWORD Modify(int hive, Change&& change) {
  HiveState& state = State().hives[hive];
  const std::string folder = RegistryFolder();
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;
  if (const DWORD error = MakeFolder(folder)) return error;
  const std::string lock_path = folder + "/" + kHiveNames[hive] + ".lock";
  const int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (lock < 0) return PfErrorFromErrno(errno);
  while (flock(lock, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int error = errno;
      close(lock);
      return PfErrorFromErrno(error);
    }
  }
  DWORD error = Refresh(hive);
  bool changed = false;
  if (!error) error = change(state.tree, &changed);
  if (!error && changed) error = Save(state, hive);
  if (error) state.loaded = false;
  close(lock);  // releases the lock
  return error;
}

// The hive and key path a handle stands for, with a subkey path appended to
// it; the first `own_length` names are the handle's own key.
struct Target {
  int hive = 0;
  KeyPath path;
  std::size_t own_length = 0;
};

DWORD Resolve(HKEY key, Target* target) {
  target->path.clear();
  if (key == HKEY_CLASSES_ROOT) {
    target->hive = kClassesRoot;
    return ERROR_SUCCESS;
  }
  if (key == HKEY_CURRENT_USER) {
    target->hive = kCurrentUser;
    return ERROR_SUCCESS;
  }
  const auto& handles = State().handles;
  const auto it = handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == handles.end()) return ERROR_INVALID_HANDLE;
  if (it->second.deleted) return ERROR_KEY_DELETED;
  target->hive = it->second.hive;
  target->path = it->second.path;
  return ERROR_SUCCESS;
}

// Appends a backslash-separated subkey path. One trailing backslash is
// allowed; a leading one is skipped when `skip_leading_backslash`, else it is
// ERROR_BAD_PATHNAME; an empty or overlong name is ERROR_INVALID_PARAMETER.
DWORD AppendSubkey(LPCSTR subkey, bool skip_leading_backslash, KeyPath* path) {
  if (!subkey) return ERROR_SUCCESS;
  std::string_view rest(subkey);
  if (!rest.empty() && rest.front() == '\\') {
    if (!skip_leading_backslash) return ERROR_BAD_PATHNAME;
    rest.remove_prefix(1);
  }
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  if (rest.empty()) return ERROR_SUCCESS;
  for (std::size_t start = 0;;) {
    const std::size_t end = rest.find('\\', start);
    const std::string_view name =
        rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!IsValidKeyName(name) || path->size() >= kMaxDepth) return ERROR_INVALID_PARAMETER;
    path->emplace_back(name);
    if (end == std::string_view::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

// The key a handle and a subkey path below it name.
DWORD Locate(HKEY key, LPCSTR subkey, bool skip_leading_backslash, Target* target) {
  if (const DWORD error = Resolve(key, target)) return error;
  target->own_length = target->path.size();
  return AppendSubkey(subkey, skip_leading_backslash, &target->path);
}

// Whether the handle's own key is still in the tree.
bool OwnKeyExists(const Hive& tree, const Target& target) {
  const auto own_end = target.path.begin() + static_cast<std::ptrdiff_t>(target.own_length);
  return tree.Find(KeyPath(target.path.begin(), own_end)) != nullptr;
}

// The up-to-date key of an open handle, for reading.
DWORD FindOpenKey(HKEY handle, const Key** key) {
  *key = nullptr;
  Target target;
  if (const DWORD error = Resolve(handle, &target)) return error;
  if (const DWORD error = Refresh(target.hive)) return error;
  *key = State().hives[target.hive].tree.Find(target.path);
  return *key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Changes the key of an open handle under the file lock; `change` gets the
// tree and the key and returns ERROR_SUCCESS when it changed something.
template <typename Change>
DWORD ModifyOpenKey(HKEY handle, Change&& change) {
  Target target;
  if (const DWORD error = Resolve(handle, &target)) return error;
  return Modify(target.hive, [&](Hive& tree, bool* changed) -> DWORD {
    Key* key = tree.Find(target.path);
    if (!key) return ERROR_KEY_DELETED;
    const DWORD result = change(tree, *key);
    *changed = result == ERROR_SUCCESS;
    return result;
  });
}

bool SamePath(const KeyPath& a, const KeyPath& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldName(a[i]) != FoldName(b[i])) return false;
  }
  return true;
}

HKEY NewHandle(int hive, KeyPath path) {
  Registry& registry = State();
  const std::uintptr_t id = registry.next_handle;
  registry.next_handle += 0x10;
  OpenKey& open_key = registry.handles[id];
  open_key.hive = hive;
  open_key.path = std::move(path);
  return reinterpret_cast<HKEY>(id);
}

// The injected failure for the next write call, or ERROR_SUCCESS.
enum class WriteCall { kCreateKey, kSetValue };
DWORD TakeInjectedFailure(WriteCall call) {
  Registry& registry = State();
  if (registry.fail_count == 0) return ERROR_SUCCESS;
  if (registry.fail_set_values_only && call != WriteCall::kSetValue) return ERROR_SUCCESS;
  --registry.fail_count;
  return static_cast<DWORD>(registry.fail_error);
}

// The data of a value into a caller's buffer, by RegQueryValueExA's rules.
DWORD CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, value.data.data(), needed);
  const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ;
  if (text && (needed == 0 || value.data.back() != '\0') && *size > needed) data[needed] = 0;
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS Result(DWORD error) { return static_cast<LSTATUS>(error); }

}  // namespace
}  // namespace pf::registry

using namespace pf::registry;

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return Result(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::lock_guard<std::mutex> guard(State().mutex);
  Target target;
  if (const DWORD error = Locate(hKey, lpSubKey, true, &target)) return Result(error);
  if (const DWORD error = Refresh(target.hive)) return Result(error);
  const Hive& tree = State().hives[target.hive].tree;
  if (!OwnKeyExists(tree, target)) return Result(ERROR_KEY_DELETED);
  if (!tree.Find(target.path)) return Result(ERROR_FILE_NOT_FOUND);
  *phkResult = NewHandle(target.hive, std::move(target.path));
  return Result(ERROR_SUCCESS);
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPCSTR, DWORD, REGSAM, const void*, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
  if (phkResult) *phkResult = nullptr;
  std::lock_guard<std::mutex> guard(State().mutex);
  if (const DWORD error = TakeInjectedFailure(WriteCall::kCreateKey)) return Result(error);
  if (!phkResult || !lpSubKey) return Result(ERROR_INVALID_PARAMETER);
  Target target;
  if (const DWORD error = Locate(hKey, lpSubKey, false, &target)) return Result(error);

  // An existing key needs no lock and no write.
  if (const DWORD error = Refresh(target.hive)) return Result(error);
  bool created = false;
  if (!State().hives[target.hive].tree.Find(target.path)) {
    const DWORD error = Modify(target.hive, [&](Hive& tree, bool* changed) -> DWORD {
      if (!OwnKeyExists(tree, target)) return ERROR_KEY_DELETED;
      Key* key = nullptr;
      const DWORD result = tree.Create(target.path, &key, &created);
      *changed = created;
      return result;
    });
    if (error) return Result(error);
  }
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(target.hive, std::move(target.path));
  return Result(ERROR_SUCCESS);
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return Result(ERROR_INVALID_PARAMETER);
  if (!lpSubKey || !*lpSubKey) {
    std::lock_guard<std::mutex> guard(State().mutex);
    Target target;
    if (const DWORD error = Resolve(hKey, &target)) return Result(error);
    *phkResult = hKey;
    return Result(ERROR_SUCCESS);
  }
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                         nullptr);
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return Result(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(State().mutex);
  const Key* key = nullptr;
  if (const DWORD error = FindOpenKey(hKey, &key)) return Result(error);
  const Value* value = key->FindValue(lpValueName ? lpValueName : "");
  if (!value) return Result(ERROR_FILE_NOT_FOUND);
  return Result(CopyData(*value, lpType, lpData, lpcbData));
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  std::lock_guard<std::mutex> guard(State().mutex);
  if (const DWORD error = TakeInjectedFailure(WriteCall::kSetValue)) return Result(error);
  const std::string_view name = lpValueName ? lpValueName : "";
  if ((!lpData && cbData) || !IsValidValueName(name)) return Result(ERROR_INVALID_PARAMETER);
  if (cbData > kMaxHiveFileBytes) return Result(ERROR_NOT_ENOUGH_MEMORY);
  const std::string_view data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  return Result(ModifyOpenKey(hKey, [&](Hive& tree, Key& key) { return tree.SetValue(key, name, dwType, data); }));
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return Result(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(State().mutex);
  Target target;
  if (const DWORD error = Locate(hKey, lpSubKey, true, &target)) return Result(error);
  if (target.path.empty()) return Result(ERROR_ACCESS_DENIED);  // a predefined key
  const DWORD error = Modify(target.hive, [&](Hive& tree, bool* changed) -> DWORD {
    if (!OwnKeyExists(tree, target)) return ERROR_KEY_DELETED;
    const DWORD result = tree.DeleteKey(target.path);
    *changed = result == ERROR_SUCCESS;
    return result;
  });
  if (error) return Result(error);
  // Handles of the key answer ERROR_KEY_DELETED from now on, even when a key
  // of the same name is made again.
  for (auto& [id, open_key] : State().handles) {
    if (open_key.hive == target.hive && SamePath(open_key.path, target.path)) open_key.deleted = true;
  }
  return Result(ERROR_SUCCESS);
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  std::lock_guard<std::mutex> guard(State().mutex);
  const std::string_view name = lpValueName ? lpValueName : "";
  return Result(ModifyOpenKey(hKey, [&](Hive& tree, Key& key) { return tree.DeleteValue(key, name); }));
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                      LPDWORD lpcchClass, void* lpftLastWriteTime) {
  if (lpReserved || !lpName || !lpcchName || (lpClass && !lpcchClass)) return Result(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> guard(State().mutex);
  const Key* key = nullptr;
  if (const DWORD error = FindOpenKey(hKey, &key)) return Result(error);
  const auto& subkeys = key->subkeys();
  if (dwIndex >= subkeys.size()) return Result(ERROR_NO_MORE_ITEMS);
  auto it = subkeys.begin();
  std::advance(it, dwIndex);
  const std::string& name = it->second->name;
  if (name.size() >= *lpcchName || (lpClass && *lpcchClass < 1)) return Result(ERROR_MORE_DATA);
  std::memcpy(lpName, name.c_str(), name.size() + 1);
  *lpcchName = static_cast<DWORD>(name.size());
  if (lpClass) lpClass[0] = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) std::memset(lpftLastWriteTime, 0, 2 * sizeof(DWORD));
  return Result(ERROR_SUCCESS);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpReserved || !lpValueName || !lpcchValueName || (lpData && !lpcbData)) {
    return Result(ERROR_INVALID_PARAMETER);
  }
  std::lock_guard<std::mutex> guard(State().mutex);
  const Key* key = nullptr;
  if (const DWORD error = FindOpenKey(hKey, &key)) return Result(error);
  if (dwIndex >= key->values().size()) return Result(ERROR_NO_MORE_ITEMS);
  const Value& value = key->values()[dwIndex];
  if (value.name.size() >= *lpcchValueName) return Result(ERROR_MORE_DATA);
  std::memcpy(lpValueName, value.name.c_str(), value.name.size() + 1);
  *lpcchValueName = static_cast<DWORD>(value.name.size());
  return Result(CopyData(value, lpType, lpData, lpcbData));
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER) return Result(ERROR_SUCCESS);
  std::lock_guard<std::mutex> guard(State().mutex);
  const bool erased = State().handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) != 0;
  return Result(erased ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

namespace {
void ArmInjectedFailure(DWORD count, LONG error, bool setValuesOnly) {
  std::lock_guard<std::mutex> guard(State().mutex);
  State().fail_count = error == 0 ? 0 : count;
  State().fail_error = error;
  State().fail_set_values_only = setValuesOnly;
}
}  // namespace

void PfRegistryFailNextWrites(DWORD count, LONG error) { ArmInjectedFailure(count, error, false); }

void PfRegistryFailNextSetValues(DWORD count, LONG error) { ArmInjectedFailure(count, error, true); }
