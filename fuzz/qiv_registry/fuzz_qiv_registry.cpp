// Input: which value (first byte), its registry type (second byte), then its
// bytes. The value is stored in a registry of the run's own and read back
// through qiv's reader of it, which must take it only with the right type
// and size, give its default otherwise, and never read past the value.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "pf/registry.h"
#include "pf/stored_placement.h"
#include "pf/utf8.h"
#include "settings/qiv_registry.h"
#include "settings/qiv_stored_values.h"

namespace {

std::string g_root;

void Check(bool condition) {
  if (!condition) std::abort();
}

void RemoveRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

bool IsBinary(DWORD type) {
  return type == REG_BINARY || type == REG_RESOURCE_LIST || type == REG_FULL_RESOURCE_DESCRIPTOR;
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK; }

void Store(const char* subkey, const char* name, DWORD type, const std::string& bytes) {
  HKEY key = nullptr;
  Check(RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS);
  Check(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS);
  RegCloseKey(key);
}

// The text a text value holds: its bytes up to the first zero.
std::string TextOf(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// Checks a reader of a fixed-size binary value: it takes only a binary value
// of exactly `size` bytes, and what it takes is written back to those bytes.
template <class Value, std::size_t size>
void CheckFixedSize(const std::optional<Value>& read, void (*write)(const Value&, BYTE (&)[size]), DWORD type,
                    const std::string& bytes) {
  if (!read) return;
  Check(IsBinary(type) && bytes.size() == size);
  BYTE again[size];
  write(*read, again);
  Check(std::memcmp(again, bytes.data(), size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qiv-registry-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr);
  g_root = pattern;
  setenv("XDG_CONFIG_HOME", g_root.c_str(), 1);
  std::atexit(RemoveRoot);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int which = data[0] % 6;
  const DWORD type = data[1] % 12;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string text = IsText(type) ? TextOf(bytes) : std::string();
  switch (which) {
    case 0:
      Store(qiv::kQivKey, qiv::kMainWinStateValue, type, bytes);
      CheckFixedSize(qiv::ReadMainWindowPlacement(), &PfWriteStoredPlacement, type, bytes);
      break;
    case 1: {
      Store(qiv::kQivKey, qiv::kColorSpaceValue, type, bytes);
      const bool hsv = IsBinary(type) && bytes == std::string("\2\0\0\0", 4);
      Check(qiv::ReadColorSpace() == (hsv ? qiv::kColorSpaceHsv : qiv::kColorSpaceRgb));
      break;
    }
    case 2: {
      Store(qiv::kProductInfoKey, qiv::kProductNameValue, type, bytes);
      const std::string name = qiv::ReadProductName();
      if (!IsText(type)) {
        Check(name == qiv::kUnnamedProduct);
      } else {
        Check(name == (PfUtf8Length(text) < 4 ? std::string(qiv::kDefaultProductName) : text));
      }
      break;
    }
    case 3:
      Store(qiv::kProductInfoKey, qiv::kProductVersionValue, type, bytes);
      Check(qiv::ReadProductVersion() == (PfUtf8Length(text) < 4 ? std::string() : text));
      break;
    case 4:
      Store(qiv::kQivKey, qiv::kMainWinRcValue, type, bytes);
      CheckFixedSize(qiv::ReadMainWindowRect(), &PfWriteStoredRect, type, bytes);
      break;
    default: {
      Store("Software\\Bxl\\Qiv\\Fuzz", "", type, bytes);
      std::string read = "untouched";
      const bool taken = qiv::ReadRegDefaultString("Software\\Bxl\\Qiv\\Fuzz", &read);
      Check(taken == IsText(type));
      Check(read == (taken ? text : std::string("untouched")));
      break;
    }
  }
  return 0;
}
