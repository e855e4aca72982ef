// The private profile calls over INI files.
#include "pf/profile.h"

#include "ini_document.h"
#include "pf/win_errors.h"
#include "profile_file.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace pf::ini;

namespace {

// ENOENT, EISDIR and EFBIG are settled here, before the general conversion, because LoadFile
// reports them on purpose: for a missing file, a folder in its place and a file above
// kMaxFileBytes.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    default: return PfErrorFromErrno(error);
  }
}

// The parsed file for a read, or null with the last error set.
std::shared_ptr<const Document> LoadForRead(LPCSTR fileName) {
  bool bare = false;
  const std::string path = ResolveFileName(fileName, &bare);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Loaded loaded = LoadFile(path);
  if (!loaded.document) SetLastError(ErrorFromErrno(loaded.error));
  // A member of a local is not moved implicitly on return, so the move is spelled out; it saves a
  // reference count round trip.
  return std::move(loaded.document);
}

// Runs one edit of a file under the writers' lock: `edit` gets the parsed
// file (empty when there is none) and returns the new text, or nullopt for
// no change.
template <typename Edit>
BOOL EditFile(LPCSTR fileName, Edit edit) {
  bool bare = false;
  const std::string path = ResolveFileName(fileName, &bare);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Taken before the load, not just before the store: otherwise two threads could edit the same
  // old text and the later store would undo the earlier one.
  std::lock_guard lock(WriterMutex());
  Loaded loaded = LoadFile(path);
  if (!loaded.document && loaded.error != ENOENT) {
    // Never replace a file that could not be read.
    SetLastError(ErrorFromErrno(loaded.error));
    return FALSE;
  }
  static const Document kEmpty{std::string()};
  // Refers into `loaded` or the static empty document, so `loaded` has to stay in scope until the
  // comparison below is done.
  const Document& document = loaded.document ? *loaded.document : kEmpty;
  const std::optional<std::string> content = edit(document);
  // An edit without effect succeeds without touching the disk. Deleting a key from a missing file
  // thus returns TRUE and creates no file.
  if (!content || *content == document.Content()) return TRUE;
  if (content->size() > kMaxFileBytes) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return FALSE;
  }
  // Only the Windows folder is created on demand; a folder the caller named must exist already. A
  // failure here is ignored because StoreFile then fails and supplies the error.
  if (bare) {
    std::error_code ignored;
    std::filesystem::create_directories(WindowsFolder(), ignored);
  }
  if (const int error = StoreFile(path, *content)) {
    // The target file need not exist for a store, so ENOENT here points to a missing folder and
    // gets a different code than on reads.
    SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

// The views point into `strings`, which must outlive the result and stay unmodified.
std::vector<std::string_view> Views(const std::vector<std::string>& strings) {
  return std::vector<std::string_view>(strings.begin(), strings.end());
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultText, LPSTR returned, DWORD size,
                               LPCSTR fileName) {
  if (!returned || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Holding the shared pointer keeps the document's bytes alive while views into them are used,
  // even if another thread drops the file from the cache meanwhile.
  const std::shared_ptr<const Document> document = LoadForRead(fileName);

  // A failed load still yields an empty list in the buffer; the last error set by LoadForRead is
  // what tells it from a file without sections.
  if (!appName) {
    return CopyList(document ? document->SectionNames() : std::vector<std::string_view>(), returned, size);
  }
  if (!keyName) {
    std::vector<std::string_view> keys;
    if (document) {
      const std::size_t section = document->FindSection(appName);
      if (section == kNotFound) {
        SetLastError(ERROR_FILE_NOT_FOUND);
      } else {
        keys = document->KeyNames(section);
      }
    }
    return CopyList(keys, returned, size);
  }

  if (document) {
    if (const auto value = document->Lookup(appName, keyName)) return CopyValue(Unquote(*value), returned, size);
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  // The default loses trailing spaces and tabs only: "  ab \t" becomes "  ab". Unlike a value from
  // the file, it keeps its leading blanks and its quotes.
  std::string_view fallback = defaultText ? defaultText : "";
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
  return CopyValue(fallback, returned, size);
}

UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
  if (!appName || !keyName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<UINT>(defaultValue);
  }
  const std::shared_ptr<const Document> document = LoadForRead(fileName);
  if (!document) return static_cast<UINT>(defaultValue);
  const auto value = document->Lookup(appName, keyName);
  if (!value) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return static_cast<UINT>(defaultValue);
  }
  // Trimmed again after unquoting, since quotes can shield blanks: `" 42 "` has to read as 42. The
  // empty check that follows also makes text[0] valid below.
  const std::string_view text = Trim(Unquote(*value));
  if (text.empty()) return static_cast<UINT>(defaultValue);

  // Decimal: optional sign, then digits up to the first other character;
  // the value wraps at 32 bits as the unsigned result does.
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  UINT result = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Unsigned arithmetic makes overflow well defined: "4294967297" gives 1. "12ab" gives 12, and
    // text without leading digits, such as "abc" or "-", gives 0 and not the default.
    result = result * 10u + static_cast<UINT>(text[i] - '0');
  }
  // "-5" returns 4294967291, which a caller reads back as -5 after a cast to INT.
  return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR returned, DWORD size, LPCSTR fileName) {
  if (!returned || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!appName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // The buffer gets an empty list even on this error, so a caller that ignores the result does
    // not read stale bytes.
    return CopyList({}, returned, size);
  }
  std::vector<std::string> entries;
  if (const std::shared_ptr<const Document> document = LoadForRead(fileName)) {
    const std::size_t section = document->FindSection(appName);
    if (section == kNotFound) {
      SetLastError(ERROR_FILE_NOT_FOUND);
    } else {
      entries = document->SectionEntries(section);
    }
  }
  return CopyList(Views(entries), returned, size);
}

BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
  if (!appName) {
    // All three null: drop what is kept of the files; the result is always FALSE.
    if (!keyName && !value) {
      ForgetAllFiles();
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
    return FALSE;
  }
  const std::string_view section = Trim(appName);
  // The value is checked only when there is a key; without one the whole section goes and the
  // value is ignored.
  if (!ValidSectionName(section) || (keyName && !ValidKeyName(keyName)) || (keyName && value && !ValidValue(value))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Capturing by reference is fine because EditFile runs the edit before it returns, while the
  // caller's strings are still there.
  return EditFile(fileName, [&](const Document& document) -> std::optional<std::string> {
    if (!keyName) return document.WithoutSection(section);
    if (!value) return document.WithoutKey(section, keyName);
    return document.WithValue(section, keyName, value);
  });
}

BOOL WritePrivateProfileSectionA(LPCSTR appName, LPCSTR entries, LPCSTR fileName) {
  if (!appName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string_view section = Trim(appName);
  if (!ValidSectionName(section)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Null removes the section, header included, whereas an empty list goes on to WithSectionEntries
  // with no lines and clears just the entries.
  if (!entries) {
    return EditFile(fileName, [&](const Document& document) { return document.WithoutSection(section); });
  }
  // "key=value" strings up to the empty one. A string that would read back as
  // a section header is refused; comments pass.
  std::vector<std::string> lines;
  for (const char* p = entries; *p;) {
    const std::string_view raw(p);
    // Steps by the raw length, before trimming, plus the zero: in "a=1\0b=2\0\0" p moves from 0 to
    // 4 to 8, where the empty string ends the loop. A block without that final zero would be read
    // past its end.
    p += raw.size() + 1;
    const std::string_view line = Trim(raw);
    // A string of blanks is skipped and does not end the list.
    if (line.empty()) continue;
    if (!ValidValue(line) || line.front() == '[') {
      // All strings are checked before EditFile is called, so one bad string leaves the file as it
      // was.
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    lines.emplace_back(line);
  }
  return EditFile(fileName, [&](const Document& document) -> std::optional<std::string> {
    return document.WithSectionEntries(section, lines);
  });
}

// Gives the path the other calls would use, including the match that ignores case; it neither
// creates the folder nor requires the file to exist.
std::string PfProfileFilePath(LPCSTR fileName) {
  bool bare = false;
  return pf::ini::ResolveFileName(fileName, &bare);
}
