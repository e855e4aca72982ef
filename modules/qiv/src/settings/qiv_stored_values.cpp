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

}  // namespace

std::optional<WINDOWPLACEMENT> ReadMainWindowPlacement() {
  BYTE stored[PF_STORED_PLACEMENT_SIZE];
  WINDOWPLACEMENT placement{};
  if (!ReadRegBinary(kQivKey, kMainWinStateValue, stored, sizeof stored) ||
      !PfReadStoredPlacement(stored, sizeof stored, &placement)) {
    return std::nullopt;
  }
  return placement;
}

bool WriteMainWindowPlacement(const WINDOWPLACEMENT& placement) {
  BYTE stored[PF_STORED_PLACEMENT_SIZE];
  PfWriteStoredPlacement(placement, stored);
  return WriteRegBinary(kQivKey, kMainWinStateValue, stored, sizeof stored);
}

std::optional<RECT> ReadMainWindowRect() {
  BYTE stored[PF_STORED_RECT_SIZE];
  RECT rect{};
  if (!ReadRegBinary(kQivKey, kMainWinRcValue, stored, sizeof stored) ||
      !PfReadStoredRect(stored, sizeof stored, &rect)) {
    return std::nullopt;
  }
  return rect;
}

bool WriteMainWindowRect(const RECT& rect) {
  BYTE stored[PF_STORED_RECT_SIZE];
  PfWriteStoredRect(rect, stored);
  return WriteRegBinary(kQivKey, kMainWinRcValue, stored, sizeof stored);
}

ColorSpace ReadColorSpace() {
  BYTE stored[PF_STORED_VALUE_SIZE];
  DWORD value = 0;
  if (ReadRegBinary(kQivKey, kColorSpaceValue, stored, sizeof stored)) {
    PfReadStoredValue(stored, sizeof stored, &value);
  }
  return value == kColorSpaceHsv ? kColorSpaceHsv : kColorSpaceRgb;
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
  if (!ReadRegString(kProductInfoKey, kProductNameValue, &name)) return kUnnamedProduct;
  return PfUtf8Length(name) < kMinimumProductText ? std::string(kDefaultProductName) : name;
}

std::string ReadProductVersion() {
  std::string version;
  if (!ReadRegString(kProductInfoKey, kProductVersionValue, &version) ||
      PfUtf8Length(version) < kMinimumProductText) {
    return {};
  }
  return version;
}

}  // namespace qiv
