// The texts of the calibration wizard's lines by message code: a string of
// tuner's string table, or when it is missing a built-in English text
// chosen by the kind of line and the code.
#pragma once

#include <functional>
#include <string>

#include "pf/cstring.h"

class CCalibMsg {
 public:
  // Reads string `id` into *text; false when there is none.
  using Lookup = std::function<bool(int id, std::string* text)>;

  // Over tuner's own string table.
  CCalibMsg();
  explicit CCalibMsg(Lookup lookup);

  // Each getter fills *text and reports success: the string when it
  // exists; for a missing string of one of the getter's listed codes its
  // fallback and failure, for any other code the getter's general fallback
  // and success. No text to fill: failure.
  BOOL GetTitleMsg(int code, CString* text) const;
  BOOL GetInfoMsg(int code, CString* text) const;
  BOOL GetStatusMsg(int code, CString* text) const;
  BOOL GetActionMsg(int code, CString* text) const;

  // The plain string, without fallback.
  bool GetString(int id, std::string* text) const { return m_lookup(id, text); }

  // tuner's string table through the module's resources.
  static bool ModuleString(int id, std::string* text);

 private:
  struct Fallback {
    int code;
    const char* text;
  };
  BOOL Get(int code, CString* text, const Fallback* listed, size_t count, const char* general) const;

  Lookup m_lookup;
};
