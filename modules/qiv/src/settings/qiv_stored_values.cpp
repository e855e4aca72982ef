// qiv's stored window, colour, build and product values.
#include "settings/qiv_stored_values.h"

#include "basekit_verinfo.h"
#include "pf/stored_placement.h"
#include "pf/utf8.h"
#include "settings/qiv_registry.h"

namespace qiv {

namespace {

// Texts shorter than this are taken for unset.
constexpr std::size_t kMinimumProductText = 4;

// A value of qiv's key stored in `size` bytes: read only when the stored
// value has exactly that size and `decode` accepts it.
template <class Value, std::size_t size>
std::optional<Value> ReadFixedSize(const char* name, BOOL (*decode)(const BYTE*, std::size_t, Value*)) {
  BYTE stored[size];
  Value value{};
  // The || keeps `decode` off the uninitialised bytes when the read fails, and `value` is handed
  // out only after both steps have succeeded.
  if (!ReadRegBinary(kQivKey, name, stored, size) || !decode(stored, size, &value)) return std::nullopt;
  return value;
}

// `size` is deduced from the encoder's array parameter, so the byte count given to the registry
// cannot differ from the buffer the encoder was declared for.
template <class Value, std::size_t size>
bool WriteFixedSize(const char* name, const Value& value, void (*encode)(const Value&, BYTE (&)[size])) {
  BYTE stored[size];
  encode(value, stored);
  return WriteRegBinary(kQivKey, name, stored, size);
}

}  // namespace

std::optional<WINDOWPLACEMENT> ReadMainWindowPlacement() {
  return ReadFixedSize<WINDOWPLACEMENT, PF_STORED_PLACEMENT_SIZE>(kMainWinStateValue, &PfReadStoredPlacement);
}

bool WriteMainWindowPlacement(const WINDOWPLACEMENT& placement) {
  return WriteFixedSize(kMainWinStateValue, placement, &PfWriteStoredPlacement);
}

std::optional<RECT> ReadMainWindowRect() {
  return ReadFixedSize<RECT, PF_STORED_RECT_SIZE>(kMainWinRcValue, &PfReadStoredRect);
}

bool WriteMainWindowRect(const RECT& rect) { return WriteFixedSize(kMainWinRcValue, rect, &PfWriteStoredRect); }

ColorSpace ReadColorSpace() {
  const std::optional<DWORD> value = ReadFixedSize<DWORD, PF_STORED_VALUE_SIZE>(kColorSpaceValue, &PfReadStoredValue);
  // An empty optional compares unequal to any number, so a missing value, one of the wrong size
  // and an unknown number all end as RGB.
  return value == DWORD{kColorSpaceHsv} ? kColorSpaceHsv : kColorSpaceRgb;
}

bool WriteColorSpace(ColorSpace space) {
  BYTE stored[PF_STORED_VALUE_SIZE];
  PfWriteStoredValue(static_cast<DWORD>(space), stored);
  return WriteRegBinary(kQivKey, kColorSpaceValue, stored, sizeof stored);
}

bool WriteBuild(const CXVerInfo& version) {
  const CString& text = version.GetString(CXVerInfo::FileVersion);
  return WriteRegBinary(kQivKey, kBuildValue, static_cast<const char*>(text), static_cast<DWORD>(text.GetLength()));
}

std::string ReadProductName() {
  std::string name;
  // The two fallbacks differ: a failed read returns kUnnamedProduct at once, without the length
  // test, while a text that was read but is too short, such as "abc", becomes kDefaultProductName.
  if (!ReadRegString(kProductInfoKey, kProductNameValue, &name)) return kUnnamedProduct;
  return PfUtf8Length(name) < kMinimumProductText ? std::string(kDefaultProductName) : name;
}

std::string ReadProductVersion() {
  std::string version;
  // The length is measured only after a successful read. A missing version and a short one look
  // the same to the caller: "1.0" has 3 characters and gives an empty string, "1.00" is returned.
  if (!ReadRegString(kProductInfoKey, kProductVersionValue, &version) ||
      PfUtf8Length(version) < kMinimumProductText) {
    return {};
  }
  return version;
}

}  // namespace qiv
