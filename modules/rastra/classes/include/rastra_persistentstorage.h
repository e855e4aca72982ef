// CIPersistentStorage: the settings store of the image library, a current
// section and typed values kept as text.
//
// A concrete store supplies four operations: choosing the current section
// (SetSection, ChangeSection) and reading and writing one text value of it
// (DoReadValue, DoWriteValue). The typed ReadValue and WriteValue overloads
// here turn values into text and back:
//
//   int                 "%d"
//   unsigned, uint32_t  written as the signed "%d" (0xFFFFFFFF is "-1");
//                       read in the signed and in the unsigned form alike
//   double              written "%f", a default formatted exactly
//   CXValue             the length in inches, as double; a read gives inches
//                       (unit 0) and keeps the target's resolution
//   bool                "%d" (0 or 1); any nonzero number reads as true
//   unsigned short      "%d"; read and cut to 16 bits
//   short               "%d"; read and cut to 16 bits
//   text                unchanged
//
// Numbers are written and read in the C locale whatever the process locale
// is. A read converts as the C runtime does: leading white space, a sign,
// then digits up to the first other character ("12abc" is 12, "abc" is 0);
// numbers beyond the range of the target are clamped.
//
// Keys: every backslash of a key becomes "$" before the store sees it, so a
// key is always one value name. A typed read returns false, and leaves the
// value as it was, only when the store's text read fails.
//
// A store is not copied (it stands for one place in the settings) and is
// deleted through this base. It has no lock: one thread at a time.
#pragma once

#include <cstdint>

#include "basekit_objects.h"
#include "basekit_value.h"
#include "rastra_export.h"

class RASTRA_API CIPersistentStorage {
 public:
  CIPersistentStorage() = default;
  CIPersistentStorage(const CIPersistentStorage&) = delete;
  CIPersistentStorage& operator=(const CIPersistentStorage&) = delete;
  virtual ~CIPersistentStorage();

  // Makes `section` the current section below the store's root.
  virtual void SetSection(const CXString& section) = 0;
  // One level down into `step`, or one up for "..".
  virtual void ChangeSection(const CXString& step) = 0;

  bool ReadValue(const CXString& key, const CXString& defaultText, CXString& value);
  bool ReadValue(const CXString& key, int defaultValue, int& value);
  bool ReadValue(const CXString& key, unsigned defaultValue, unsigned& value);
  bool ReadValue(const CXString& key, double defaultValue, double& value);
  bool ReadValue(const CXString& key, const CXValue& defaultValue, CXValue& value);
  bool ReadValue(const CXString& key, bool defaultValue, bool& value);
  // The word reads of the device mode fields: their default is 0 or 1.
  bool ReadValue(const CXString& key, bool defaultValue, unsigned short& value);
  bool ReadValue(const CXString& key, bool defaultValue, uint32_t& value);
  bool ReadValue(const CXString& key, bool defaultValue, short& value);
  // `long` is 64 bits here while the stored words are 32: no such overloads.
  bool ReadValue(const CXString& key, bool defaultValue, long& value) = delete;
  bool ReadValue(const CXString& key, bool defaultValue, unsigned long& value) = delete;

  // Each returns the store's result for the text write.
  bool WriteValue(const CXString& key, const char* text);
  bool WriteValue(const CXString& key, int value);
  bool WriteValue(const CXString& key, uint32_t value);
  bool WriteValue(const CXString& key, double value);
  bool WriteValue(const CXString& key, const CXValue& value);
  bool WriteValue(const CXString& key, unsigned short value);
  bool WriteValue(const CXString& key, long value) = delete;
  bool WriteValue(const CXString& key, unsigned long value) = delete;

 protected:
  // Reads the text of `key` of the current section; `value` receives it, or
  // `defaultText` when the key is missing. False when the store cannot read
  // at all (then `value` is left alone).
  virtual bool DoReadValue(const CXString& key, const CXString& defaultText, CXString& value) = 0;
  // Writes the text of `key` of the current section.
  virtual bool DoWriteValue(const CXString& key, const CXString& text) = 0;
};
