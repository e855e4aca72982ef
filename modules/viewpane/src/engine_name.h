// An engine string object holding a name for the length of one call to the
// view engine (named views take their names as such objects); destroyed
// with the wrapper.
#pragma once

#include "vengine_sys.h"

class EngineName {
 public:
  explicit EngineName(const char* text) : m_object(ocCreateString(text ? text : "")) {}
  ~EngineName() { ocDestroy(m_object); }
  EngineName(const EngineName&) = delete;
  EngineName& operator=(const EngineName&) = delete;
  OCHANDLE Object() const { return m_object; }

 private:
  OCHANDLE m_object;
};
