/*
 * Numbered names, and an object that loads and saves its id, title and predefined flag through a
 * CXIni. Read and Write use the same three keys in the same order and return 0 at the first
 * failure, leaving the earlier steps done.
 */
#include "basekit_objects.h"

CXStringEnum::CXStringEnum() : m_name("[Nil]"), m_id(-1) {}

CXStringEnum::CXStringEnum(int id, const char* name) : m_name(name), m_id(id) {}

CXStringEnumData::CXStringEnumData() : m_data(0) {}

CXStringEnumData::CXStringEnumData(int id, const char* name, DWORD data) : CXStringEnum(id, name), m_data(data) {}

CXStringEnumData::~CXStringEnumData() = default;

CXObject::CXObject(int id, const CString& title, int predefined) : m_id(id), m_title(title), m_predefined(predefined) {}

CXObject::~CXObject() = default;

BOOL CXObject::Read(CXIni* ini) {
  if (!ini->ReadValue("Id", 0, m_id)) return 0;
  CString title;
  if (!ini->ReadValue("Title", "", title)) return 0;
  m_title = title;
  int predefined = 0;
  if (!ini->ReadValue("Predefined", 0, predefined)) return 0;
  // Any non-zero number in the file becomes 1, whereas the constructor keeps its argument
  // unchanged.
  m_predefined = predefined != 0 ? 1 : 0;
  return 1;
}

BOOL CXObject::Write(CXIni* ini) {
  if (!ini->WriteValue("Id", m_id)) return 0;
  if (!ini->WriteValue("Title", static_cast<const char*>(m_title))) return 0;
  if (!ini->WriteValue("Predefined", m_predefined)) return 0;
  return 1;
}
