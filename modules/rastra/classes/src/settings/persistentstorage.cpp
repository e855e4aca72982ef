/*
 * Typed settings go in and out as text: each typed overload converts its value, and the two text
 * overloads alone call DoReadValue and DoWriteValue, after turning every backslash of the key into
 * "$". A typed read formats its default as text and parses whatever comes back, so a default
 * passes through the same conversion as a stored value. When the underlying read fails, the typed
 * reads return false and leave the caller's variable as it was.
 */
#include "rastra_persistentstorage.h"

#include <string>

#include "settings/settings_text.h"

using namespace rastra_settings;

CIPersistentStorage::~CIPersistentStorage() = default;

bool CIPersistentStorage::ReadValue(const CXString& key, const CXString& defaultText, CXString& value) {
  return DoReadValue(EscapeBackslashes(key), defaultText, value);
}

bool CIPersistentStorage::ReadValue(const CXString& key, int defaultValue, int& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatInt(defaultValue)), text)) return false;
  value = ParseInt(text);
  return true;
}

bool CIPersistentStorage::ReadValue(const CXString& key, unsigned defaultValue, unsigned& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatUnsigned(defaultValue)), text)) return false;
  value = ParseWord(text);
  return true;
}

// The default travels in its shortest exact form and so survives the round trip, while WriteValue
// keeps six decimals: 0.1234567 is stored as "0.123457".
bool CIPersistentStorage::ReadValue(const CXString& key, double defaultValue, double& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatShortest(defaultValue)), text)) return false;
  value = ParseReal(text);
  return true;
}

// The text holds inches. The resolution is taken from the `value` passed in, so the caller must
// set it before the read.
bool CIPersistentStorage::ReadValue(const CXString& key, const CXValue& defaultValue, CXValue& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatShortest(defaultValue.GetInch())), text)) return false;
  value = CXValue(ParseReal(text), CXValue::Inch, value.GetResolution());
  return true;
}

bool CIPersistentStorage::ReadValue(const CXString& key, bool defaultValue, bool& value) {
  int number = 0;
  if (!ReadValue(key, defaultValue ? 1 : 0, number)) return false;
  // Any number but 0 is true; text without digits parses to 0 and so gives false.
  value = number != 0;
  return true;
}

bool CIPersistentStorage::ReadValue(const CXString& key, bool defaultValue, unsigned short& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatInt(defaultValue ? 1 : 0)), text)) return false;
  // Only the low 16 bits are kept, without clamping: "-1" gives 65535 and "65536" gives 0.
  value = static_cast<unsigned short>(ParseLongLong(text));
  return true;
}

bool CIPersistentStorage::ReadValue(const CXString& key, bool defaultValue, uint32_t& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatInt(defaultValue ? 1 : 0)), text)) return false;
  // ParseWord accepts the signed form that WriteValue stores, so "-1" comes back as 0xFFFFFFFF.
  value = ParseWord(text);
  return true;
}

bool CIPersistentStorage::ReadValue(const CXString& key, bool defaultValue, short& value) {
  CXString text;
  if (!ReadValue(key, CXString(FormatInt(defaultValue ? 1 : 0)), text)) return false;
  // ParseInt clamps to the int range first, then the low 16 bits are read as signed: "40000" gives
  // -25536.
  value = static_cast<short>(static_cast<unsigned short>(ParseInt(text)));
  return true;
}

bool CIPersistentStorage::WriteValue(const CXString& key, const char* text) {
  return DoWriteValue(EscapeBackslashes(key), CXString(text));
}

bool CIPersistentStorage::WriteValue(const CXString& key, int value) {
  return WriteValue(key, FormatInt(value).c_str());
}

bool CIPersistentStorage::WriteValue(const CXString& key, uint32_t value) {
  // The signed form, so that a reader of a 32-bit signed number gets the
  // same bits back.
  return WriteValue(key, FormatInt(static_cast<int>(value)).c_str());
}

bool CIPersistentStorage::WriteValue(const CXString& key, double value) {
  return WriteValue(key, FormatFixed(value).c_str());
}

bool CIPersistentStorage::WriteValue(const CXString& key, const CXValue& value) {
  return WriteValue(key, FormatFixed(value.GetInch()).c_str());
}

bool CIPersistentStorage::WriteValue(const CXString& key, unsigned short value) {
  return WriteValue(key, FormatInt(value).c_str());
}
