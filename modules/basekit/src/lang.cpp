// CXLang over the private profile calls, with Shift-JIS files read through a
// UTF-8 copy in memory.
#include "basekit_lang.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "lang_encoding.h"
#include "pf/profile.h"

namespace {

// Files larger than this are left to the profile calls as they are (which
// do not read them either).
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// A file changed less than this before it was looked at may change again
// without its times changing (coarse file system clocks); its encoding is
// then checked again on the next read.
constexpr std::int64_t kSettleNanoseconds = 2'000'000'000;

// A value never holds a line break, so this default marks a missing entry.
constexpr const char* kMissing = "\n";

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool ReadAll(int fd, std::string& content, std::size_t size) {
  content.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, content.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  content.resize(done);
  return true;
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct FileContent {
  struct stat st;
  std::string bytes;
};

// The contents of a regular file, or nothing when it is missing, not a
// regular file or too large.
std::optional<FileContent> ReadFile(const std::string& path) {
  // O_NONBLOCK: a FIFO in place of the file must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  FileContent file;
  bool ok = ::fstat(fd, &file.st) == 0 && S_ISREG(file.st.st_mode) && file.st.st_size <= kMaxFileBytes;
  if (ok) ok = ReadAll(fd, file.bytes, static_cast<std::size_t>(file.st.st_size));
  ::close(fd);
  if (!ok) return std::nullopt;
  return file;
}

// Replaces the file at `path` by `content`: a new file beside it, written
// and synced, renamed over the old one, whose permissions it takes.
bool ReplaceFile(const std::string& path, const std::string& content, mode_t mode) {
  char resolved[PATH_MAX];
  const std::string target = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode & 07777) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

// What is known of the language file: its identity when it was looked at
// and, for a Shift-JIS file, a memory file holding its UTF-8 form, which the
// profile calls read through its /proc path.
struct CXLang::Source {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool settled = false;
  int utf8Copy = -1;  // memory file, -1 when the file is UTF-8

  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (utf8Copy >= 0) ::close(utf8Copy);
  }

  bool Describes(const std::string& p, const struct stat& st) const {
    return settled && p == path && st.st_dev == device && st.st_ino == inode && st.st_size == size &&
           Nanoseconds(st.st_mtim) == modified && Nanoseconds(st.st_ctim) == changed;
  }
};

CXLang::CXLang(const char* file) : m_file(file ? file : "") {}

CXLang::CXLang(const CXLang& other) : m_file(other.m_file), m_section(other.m_section) {}

CXLang& CXLang::operator=(const CXLang& other) {
  if (this != &other) {
    m_file = other.m_file;
    m_section = other.m_section;
    m_source.reset();
  }
  return *this;
}

CXLang::~CXLang() = default;

BOOL CXLang::SetLanguageFile(const char* file) {
  m_file = file ? file : "";
  m_source.reset();
  return 1;
}

BOOL CXLang::SetSection(const char* section) {
  m_section = section ? section : "";
  return 1;
}

BOOL CXLang::GetSection(CString* section) const {
  if (section) *section = m_section;
  return 1;
}

CString CXLang::ReadableFile() {
  const std::string path = PfProfileFilePath(m_file);
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    m_source.reset();
    return m_file;
  }
  if (!m_source || !m_source->Describes(path, st)) {
    m_source.reset();
    const std::optional<FileContent> file = ReadFile(path);
    if (!file) return m_file;
    auto source = std::make_unique<Source>();
    source->path = path;
    source->device = file->st.st_dev;
    source->inode = file->st.st_ino;
    source->size = file->st.st_size;
    source->modified = Nanoseconds(file->st.st_mtim);
    source->changed = Nanoseconds(file->st.st_ctim);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    source->settled = Nanoseconds(now) - std::max(source->modified, source->changed) >= kSettleNanoseconds;
    if (!basekit::IsValidUtf8(file->bytes)) {
      const int fd = memfd_create("language-file", MFD_CLOEXEC);
      if (fd < 0) return m_file;
      source->utf8Copy = fd;
      if (!WriteAll(fd, basekit::Cp932ToUtf8(file->bytes))) return m_file;
    }
    m_source = std::move(source);
  }
  if (m_source->utf8Copy < 0) return m_file;
  return CString("/proc/self/fd/" + std::to_string(m_source->utf8Copy));
}

BOOL CXLang::TranslateString(CString* out, const char* text) {
  if (!out) return 0;
  const std::string key = text ? text : "";
  const CString file = ReadableFile();
  std::vector<char> buffer(1024);
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileStringA(m_section, key.c_str(), kMissing, buffer.data(), static_cast<DWORD>(buffer.size()),
                                 file);
    if (n + 1 < buffer.size() || buffer.size() >= static_cast<std::size_t>(kMaxFileBytes)) break;
    buffer.resize(buffer.size() * 2);
  }
  const std::string_view value(buffer.data(), n);
  if (value == kMissing) {
    *out = CString(key);
  } else {
    *out = CString(std::string(basekit::FirstCharacters(value, kMaxTranslation)));
  }
  return 1;
}

BOOL CXLang::MakeFileUtf8() {
  const std::string path = PfProfileFilePath(m_file);
  if (path.empty()) return 0;
  const std::optional<FileContent> file = ReadFile(path);
  if (!file || basekit::IsValidUtf8(file->bytes)) return 1;
  m_source.reset();
  return ReplaceFile(path, basekit::Cp932ToUtf8(file->bytes), file->st.st_mode) ? 1 : 0;
}

BOOL CXLang::WriteEntry(const char* text) {
  if (!MakeFileUtf8()) return 0;
  return WritePrivateProfileStringA(m_section, text, text, m_file);
}

BOOL CXLang::WriteSection(const char* title) {
  SetSection(title);
  return WriteEntry(m_section);
}

BOOL CXLang::WriteString(const char* text) {
  if (!text || !*text) return 1;
  return WriteEntry(text);
}
