// Named constants and settings objects.
//
// CXStringEnum is an enumeration constant made of a name and an integer id;
// constants compare by id alone. CXStringEnumData adds a 32-bit data word.
// CXObject is a settings object (id, title, predefined flag) that reads and
// writes itself through a CXIni under the keys "Id", "Title", "Predefined".
// CXString is the text value type of the class layers' interfaces.
#pragma once

#include "basekit_export.h"
#include "basekit_ini.h"
#include "pf/cstring.h"
#include "pf/win_types.h"

// An owned, copyable, zero-terminated text; comparison with a text is exact
// and case-sensitive. The framework's string already is that value type.
using CXString = CString;

class BASEKIT_API CXStringEnum {
 public:
  // Id -1, name "[Nil]".
  CXStringEnum();
  CXStringEnum(int id, const char* name);
  CXStringEnum(const CXStringEnum&) = default;
  CXStringEnum& operator=(const CXStringEnum&) = default;
  ~CXStringEnum() = default;

  int Id() const { return m_id; }
  operator const char*() const { return m_name; }
  operator int() const { return m_id; }

  // Ids only: two constants with one id and different names are equal.
  bool operator==(const CXStringEnum& other) const { return m_id == other.m_id; }
  bool operator!=(const CXStringEnum& other) const { return m_id != other.m_id; }

 private:
  CString m_name;
  int m_id;
};

class BASEKIT_API CXStringEnumData : public CXStringEnum {
 public:
  // Id -1, name "[Nil]", data 0.
  CXStringEnumData();
  CXStringEnumData(int id, const char* name, DWORD data);
  CXStringEnumData(const CXStringEnumData&) = default;
  CXStringEnumData& operator=(const CXStringEnumData&) = default;
  virtual ~CXStringEnumData();

  DWORD GetData() const { return m_data; }

 private:
  DWORD m_data;
};

class BASEKIT_API CXObject {
 public:
  CXObject(int id, const CString& title, int predefined);
  CXObject(const CXObject&) = default;
  CXObject& operator=(const CXObject&) = default;
  virtual ~CXObject();

  // Reads "Id" (default 0), "Title" (default empty) and "Predefined"
  // (default 0) from the store's current section, in that order, and stops
  // at the first read that fails: the id then takes the read's default, and
  // the title and flag not yet read stay as they were. 1 when all three reads
  // succeeded.
  virtual BOOL Read(CXIni* ini);
  // Writes "Id", "Title" and "Predefined" (0 or 1) in that order; 0 at the
  // first write that fails.
  virtual BOOL Write(CXIni* ini);

  void SetId(int id) { m_id = id; }
  int GetId() const { return m_id; }
  void SetTitle(const CString& title) { m_title = title; }
  CString GetTitle() const { return m_title; }
  void SetPredefined(int predefined) { m_predefined = predefined; }
  int IsPredefined() const { return m_predefined; }

  // Equal when the two predefined flags are equal; id and title play no part.
  bool operator==(const CXObject& other) const { return m_predefined == other.m_predefined; }

 protected:
  int m_id;
  CString m_title;
  int m_predefined;
};
