#include "profile_file.h"

#include "pf/path.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace pf::ini {

namespace {

// A file whose modification time lies less than this before the moment it
// was read may still change without its times changing (timestamps are
// coarse: a clock tick on most file systems, two seconds on FAT).
constexpr std::int64_t kSettleNanoseconds = 2'000'000'000;

// More files than this in the cache empties it (a process uses a handful).
constexpr std::size_t kMaxCachedFiles = 64;

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Identity {
  dev_t device;
  ino_t inode;
  off_t size;
  std::int64_t modified;
  std::int64_t changed;

  explicit Identity(const struct stat& st)
      : device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(Nanoseconds(st.st_mtim)),
        changed(Nanoseconds(st.st_ctim)) {}
  bool operator==(const Identity&) const = default;
};

struct CacheEntry {
  Identity identity;
  std::shared_ptr<const Document> document;
};

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, CacheEntry> files;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // never destroyed: used until the very end
  return *cache;
}

std::atomic<std::uint64_t> g_parses{0};
std::atomic<std::uint64_t> g_temp_counter{0};

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/tmp";
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string WindowsFolder() {
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    config = HomeFolder() + "/.config";
  }
  return config + "/scanner-suite/windows";
}

std::string ResolveFileName(const char* fileName, bool* bare) {
  *bare = false;
  if (!fileName || !*fileName) return {};
  std::string name = PfPathToPosix(fileName);
  if (name.empty()) return {};
  if (name.find('/') == std::string::npos) {
    *bare = true;
    name = WindowsFolder() + "/" + name;
  }
  // File names compare without regard to case on the systems these files
  // come from: an existing file whose name differs only in case is the one
  // meant ("QIV.LNG" for "qiv.lng"). A new file keeps the name as given.
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) {
    const std::string found = PfFindFileNoCase("", name.c_str());
    if (!found.empty()) return found;
  }
  return name;
}

Loaded LoadFile(const std::string& path) {
  Cache& cache = TheCache();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    ForgetFile(path);
    return {nullptr, error};
  }
  {
    std::lock_guard lock(cache.mutex);
    const auto it = cache.files.find(path);
    if (it != cache.files.end() && it->second.identity == Identity(st)) return {it->second.document, 0};
  }

  // O_NONBLOCK: a FIFO in place of the file must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {nullptr, errno};
  struct stat opened;
  if (::fstat(fd, &opened) != 0) {
    const int error = errno;
    ::close(fd);
    return {nullptr, error};
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    return {nullptr, S_ISDIR(opened.st_mode) ? EISDIR : EINVAL};
  }
  if (static_cast<std::uint64_t>(opened.st_size) > kMaxFileBytes) {
    ::close(fd);
    return {nullptr, EFBIG};
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);

  std::shared_ptr<const Document> document;
  try {
    std::string content;
    content.resize(static_cast<std::size_t>(opened.st_size));
    std::size_t got = 0;
    // The file may grow while it is read: read to its end, within the limit.
    for (;;) {
      if (got == content.size()) content.resize(content.size() + 4096);
      const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        return {nullptr, error};
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      if (got > kMaxFileBytes) {
        ::close(fd);
        return {nullptr, EFBIG};
      }
    }
    content.resize(got);
    document = std::make_shared<const Document>(std::move(content));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return {nullptr, ENOMEM};
  }
  ::close(fd);
  g_parses.fetch_add(1, std::memory_order_relaxed);

  // Only a file that has settled may be answered from the cache later.
  if (Nanoseconds(now) - Nanoseconds(opened.st_mtim) > kSettleNanoseconds) {
    std::lock_guard lock(cache.mutex);
    if (cache.files.size() >= kMaxCachedFiles && !cache.files.count(path)) cache.files.clear();
    cache.files.insert_or_assign(path, CacheEntry{Identity(opened), document});
  } else {
    ForgetFile(path);
  }
  return {document, 0};
}

void ForgetFile(const std::string& path) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.files.erase(path);
}

void ForgetAllFiles() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.files.clear();
}

int StoreFile(const std::string& path, const std::string& content) {
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;

  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > 200) base.resize(200);  // room for the suffix within NAME_MAX

  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = folder + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(g_temp_counter.fetch_add(1, std::memory_order_relaxed));
    // A new file gets the usual permissions (0666 less the umask); an
    // existing one keeps its own.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;

  int error = 0;
  if (!WriteAll(fd, content)) error = errno;
  if (!error && exists) {
    if (::fchmod(fd, st.st_mode & 07777) != 0) error = errno;
    if (!error && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
      (void)!::fchown(fd, st.st_uid, st.st_gid);  // best effort, as a non-owner may not
    }
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    return error;
  }
  // Make the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  ForgetFile(path);
  if (target != path) ForgetFile(target);
  return 0;
}

std::mutex& WriterMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::uint64_t ParseCount() { return g_parses.load(std::memory_order_relaxed); }

}  // namespace pf::ini
