// The application's document parts: its templates, the command line, the
// profile store.
#include <algorithm>
#include <cstring>
#include <string>

#include "afx_internal.h"
#include "pf/afxframe.h"
#include "pf/profile.h"
#include "pf/registry.h"

namespace {

// Keeps an application's document templates, turns its command line into a shell command and
// stores its profile values. Templates are walked with positions that are really 1-based indexes,
// so null can mean the end. The profile calls use the registry once m_pszRegistryKey is set and an
// INI file until then, so SetRegistryKey has to run before the first value is read or written.
// Binary values in an INI file and the recent file list are built on the string calls.
POSITION ToPosition(size_t next) { return reinterpret_cast<POSITION>(next); }
// Null comes back as 0, which GetNextDocTemplate treats as no position at all.
size_t FromPosition(POSITION position) { return reinterpret_cast<size_t>(position); }

// An open key of the profile section, created when `create`.
class SectionKey {
 public:
  // A failed open or create leaves m_key null, so callers test get() instead of an error code.
  // Without `create` the key is opened for reading only, and looking up a value never adds an
  // empty section.
  SectionKey(const std::string& root, LPCSTR section, bool create) {
    const std::string path = root + "\\" + (section ? section : "");
    if (create) {
      if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                          nullptr) != ERROR_SUCCESS) {
        m_key = nullptr;
      }
    } else if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &m_key) != ERROR_SUCCESS) {
      m_key = nullptr;
    }
  }
  ~SectionKey() {
    if (m_key) RegCloseKey(m_key);
  }
  // A copy would close the same key a second time in its destructor.
  SectionKey(const SectionKey&) = delete;
  SectionKey& operator=(const SectionKey&) = delete;
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// The INI file of an application without a registry key: its name's.
std::string IniName(const CWinApp* app) {
  // The profile name wins over the application name, and "app" serves when both are null. The
  // extension is added only to a name without a dot: "viewer" gives "viewer.ini", while
  // "viewer.cfg" stays as it is.
  std::string name = app->m_pszProfileName ? app->m_pszProfileName : (app->m_pszAppName ? app->m_pszAppName : "app");
  if (name.find('.') == std::string::npos) name += ".ini";
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Templates and documents

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // Order matters: the template added first is the one that OnFileNew, OpenDocumentFile and
  // ProcessShellCommand use. Null and repeated templates are ignored, so each is visited once when
  // saving or closing.
  if (docTemplate && std::find(m_templates.begin(), m_templates.end(), docTemplate) == m_templates.end()) {
    m_templates.push_back(docTemplate);
  }
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templates.empty() ? nullptr : ToPosition(1); }

// Returns the template at `position` and moves on. With two templates, position 1 gives the first
// and becomes 2; position 2 gives the second and becomes null, which ends the caller's loop. A
// position outside the list gives null and is reset.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const {
  const size_t index = FromPosition(position);
  if (index == 0 || index > m_templates.size()) {
    position = nullptr;
    return nullptr;
  }
  position = index < m_templates.size() ? ToPosition(index + 1) : nullptr;
  return m_templates[index - 1];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
  if (m_templates.empty()) return nullptr;
  return m_templates.front()->OpenDocumentFile(path, TRUE);
}

// Stops at the first template that refuses, so the ones after it are not asked. With no templates
// the answer is TRUE.
BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* docTemplate : m_templates) {
    if (!docTemplate->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* docTemplate : m_templates) docTemplate->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr, TRUE);
}

void CWinApp::OnFileOpen() {}

void CWinApp::OnAppExit() {
  // Sent, not posted, so the main window has dealt with the close before this returns.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---------------------------------------------------------------------------
// The command line

CCommandLineInfo::CCommandLineInfo() = default;
CCommandLineInfo::~CCommandLineInfo() = default;

// Called by ParseCommandLine once per argument, with the flag's leading '-' or '/' already
// removed. Flags are matched without regard to case and unknown ones are ignored. Only the first
// argument that isn't a flag names the document.
void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL) {
  if (flag) {
    if (strcasecmp(param, "Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(param, "Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(param, "p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (strcasecmp(param, "RegServer") == 0 || strcasecmp(param, "Register") == 0) {
      m_nShellCommand = AppRegister;
    } else if (strcasecmp(param, "UnregServer") == 0 || strcasecmp(param, "Unregister") == 0) {
      m_nShellCommand = AppUnregister;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) m_strFileName = param;
  // Only FileNew turns into FileOpen, so "/p a.tif" stays FilePrint. With "a.tif /p" the flag
  // comes second and overwrites FileOpen, giving the same result.
  if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  // Arguments separated by blanks, double quotes keeping blanks in one;
  // '-' marks a flag, and so does '/' before a word without another '/'
  // ("/p", "/Embedding"; "/tmp/a.tif" is a file).
  std::vector<std::string> args;
  const char* line = m_lpCmdLine ? m_lpCmdLine : "";
  std::string current;
  // `inArg` is kept apart from `current` because a pair of quotes with nothing between them is
  // still an argument, though an empty one. The quotes themselves are dropped: "a b.tif" -p yields
  // a b.tif and -p.
  bool inArg = false, quoted = false;
  for (const char* p = line; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current += *p;
      inArg = true;
    }
  }
  if (inArg) args.push_back(current);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone '-' or '/' is too short to be a flag and is passed on as a file name.
    const bool flag =
        arg.size() > 1 && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Having no templates counts as success, since there is no document to create.
      if (m_templates.empty()) return TRUE;
      return m_templates.front()->OpenDocumentFile(nullptr, TRUE) != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      return FALSE;  // nothing runs after registration
    default:
      return TRUE;
  }
}

// ---------------------------------------------------------------------------
// The profile

void CWinApp::SetRegistryKey(LPCSTR key) {
  if (!key) return;
  // The key is copied first and m_pszRegistryKey then points into the copy, so the caller's string
  // may go away. The pointer is taken after the assignment because assigning can move the buffer.
  m_registryKey = key;
  m_pszRegistryKey = m_registryKey.c_str();
  // The profile is named after the application's title.
  CString title;
  if (PfAfxLoadString(AFX_IDS_APP_TITLE, &title, m_hInstance) && !title.IsEmpty()) {
    m_profileName = static_cast<LPCSTR>(title);
  } else {
    m_profileName = m_pszAppName ? m_pszAppName : "";
  }
  // Replaces any profile name set earlier, so an application that wants another one has to set it
  // after this call.
  m_pszProfileName = m_profileName.c_str();
}

void CWinApp::SetRegistryKey(UINT keyId) {
  CString key;
  if (PfAfxLoadString(keyId, &key, m_hInstance)) SetRegistryKey(static_cast<LPCSTR>(key));
}

namespace {
// The caller must have checked that m_pszRegistryKey isn't null, since it is appended unguarded.
// Key "Vendor" and profile "Viewer" give "Software\Vendor\Viewer", to which SectionKey adds the
// section.
std::string ProfileRoot(const CWinApp* app) {
  return std::string("Software\\") + app->m_pszRegistryKey + "\\" + (app->m_pszProfileName ? app->m_pszProfileName : "");
}
}  // namespace

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  if (!m_pszRegistryKey) {
    return GetPrivateProfileIntA(section, entry, defaultValue, IniName(this).c_str());
  }
  SectionKey key(ProfileRoot(this), section, false);
  if (!key.get()) return static_cast<UINT>(defaultValue);
  DWORD type = 0, value = 0, size = sizeof(value);
  // `size` goes in as the room available and comes back as the value's length. A value of another
  // type or length gives the default instead of being converted.
  if (RegQueryValueExA(key.get(), entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value)) {
    return static_cast<UINT>(defaultValue);
  }
  return value;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  if (!m_pszRegistryKey) {
    const std::string text = std::to_string(value);
    return WritePrivateProfileStringA(section, entry, text.c_str(), IniName(this).c_str());
  }
  SectionKey key(ProfileRoot(this), section, true);
  if (!key.get()) return FALSE;
  // The bits are kept as they are: -1 is stored as 0xFFFFFFFF, and GetProfileInt returns those
  // bits as a UINT that casts back to -1.
  const DWORD stored = static_cast<DWORD>(value);
  return RegSetValueExA(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored)) ==
         ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
  if (!m_pszRegistryKey) {
    char buffer[4096];
    GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", buffer, sizeof(buffer),
                             IniName(this).c_str());
    return CString(buffer);
  }
  SectionKey key(ProfileRoot(this), section, false);
  const CString fallback(defaultValue ? defaultValue : "");
  if (!key.get()) return fallback;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and length; the second fetches the
  // text.
  if (RegQueryValueExA(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return fallback;
  }
  std::string text(size, '\0');
  if (size && RegQueryValueExA(key.get(), entry, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) !=
                  ERROR_SUCCESS) {
    return fallback;
  }
  // The stored length normally counts the terminator, but registry text may lack one. Cutting at
  // the first null within the buffer handles both: "abc" stored as 4 bytes ends up 3 long.
  text.resize(strnlen(text.c_str(), text.size()));
  return CString(text.c_str());
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  if (!m_pszRegistryKey) return WritePrivateProfileStringA(section, entry, value, IniName(this).c_str());
  SectionKey key(ProfileRoot(this), section, true);
  if (!key.get()) return FALSE;
  if (!entry) return TRUE;
  // A null value removes the entry, matching what WritePrivateProfileStringA does for the INI
  // file.
  if (!value) return RegDeleteValueA(key.get(), entry) == ERROR_SUCCESS;
  return RegSetValueExA(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

// On success the caller owns the buffer and must free it with delete[]. The outputs are cleared
// before anything is looked up, so a failed lookup leaves null and 0.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes) {
  if (!data || !bytes) return FALSE;
  *data = nullptr;
  *bytes = 0;
  if (!m_pszRegistryKey) {
    // In an INI file a binary value is its bytes in hexadecimal.
    const CString text = GetProfileString(section, entry, "");
    const int length = text.GetLength();
    // Every byte takes two digits, so an odd length can't be valid. GetProfileString holds at most
    // 4095 characters here, so a value of more than 2047 bytes is cut to an odd length and
    // refused, not returned short.
    if (length == 0 || length % 2) return FALSE;
    auto* out = new BYTE[static_cast<size_t>(length / 2)];
    for (int i = 0; i < length / 2; ++i) {
      auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
      };
      const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        delete[] out;
        return FALSE;
      }
      // The high digit comes first: "1F" gives 1 * 16 + 15 = 31.
      out[i] = static_cast<BYTE>(hi * 16 + lo);
    }
    *data = out;
    *bytes = static_cast<UINT>(length / 2);
    return TRUE;
  }
  SectionKey key(ProfileRoot(this), section, false);
  if (!key.get()) return FALSE;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) {
    return FALSE;
  }
  // At least one byte is allocated, so an empty registry value still succeeds with a pointer to
  // free and a count of 0.
  auto* out = new BYTE[size ? size : 1];
  if (RegQueryValueExA(key.get(), entry, nullptr, &type, out, &size) != ERROR_SUCCESS) {
    delete[] out;
    return FALSE;
  }
  *data = out;
  *bytes = size;
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes) {
  if (!m_pszRegistryKey) {
    // Writes the form GetProfileBinary reads back, high digit first: byte 31 becomes "1F".
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (UINT i = 0; i < bytes; ++i) {
      text += digits[data[i] >> 4];
      text += digits[data[i] & 15];
    }
    return WriteProfileString(section, entry, text.c_str());
  }
  SectionKey key(ProfileRoot(this), section, true);
  if (!key.get()) return FALSE;
  return RegSetValueExA(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT count) {
  m_nMaxRecent = std::min<UINT>(count, 16);
  m_recentFiles.clear();
  for (UINT i = 0; i < m_nMaxRecent; ++i) {
    const std::string entry = "File" + std::to_string(i + 1);
    CString path = GetProfileString("Recent File List", entry.c_str(), "");
    // Empty entries are skipped, so the list has no gaps even when File2 is missing between File1
    // and File3.
    if (!path.IsEmpty()) m_recentFiles.push_back(path);
  }
}

void CWinApp::AddToRecentFileList(LPCSTR path) {
  if (!path || !*path || m_nMaxRecent == 0) return;
  // Removing the path before putting it in front moves a known file instead of listing it twice:
  // adding c to a, b, c gives c, a, b.
  m_recentFiles.erase(std::remove_if(m_recentFiles.begin(), m_recentFiles.end(),
                                     [&](const CString& p) { return p == path; }),
                      m_recentFiles.end());
  m_recentFiles.insert(m_recentFiles.begin(), CString(path));
  if (m_recentFiles.size() > m_nMaxRecent) m_recentFiles.resize(m_nMaxRecent);
  // An insertion at the front shifts the others, so all the entries are rewritten, not just File1.
  for (size_t i = 0; i < m_recentFiles.size(); ++i) {
    const std::string entry = "File" + std::to_string(i + 1);
    WriteProfileString("Recent File List", entry.c_str(), m_recentFiles[i]);
  }
}
