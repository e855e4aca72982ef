#include "rastra_inistorage.h"

#include "settings/settings_text.h"

using rastra_settings::EscapeBackslashes;
using rastra_settings::EscapeBackslashPairs;

CIIniStorage::CIIniStorage(CXIni* ini) : m_ini(ini ? ini : new CXIni("")) {}

CIIniStorage::~CIIniStorage() { delete m_ini; }

void CIIniStorage::SetMainSection(const CXString& mainSection) {
  m_ini->SetMainSection(EscapeBackslashPairs(mainSection));
}

void CIIniStorage::SetModuleSection(const CXString& section) {
  m_ini->AddToMainSection(EscapeBackslashPairs(section));
}

void CIIniStorage::SetSection(const CXString& section) { m_ini->SetSection(EscapeBackslashPairs(section)); }

void CIIniStorage::ChangeSection(const CXString& step) {
  // ".." holds no backslash, so it passes unchanged.
  m_ini->SectionCD(EscapeBackslashes(step));
}

bool CIIniStorage::DoReadValue(const CXString& key, const CXString& defaultText, CXString& value) {
  CString text;
  if (!m_ini->ReadValue(EscapeBackslashPairs(key), defaultText, text)) return false;
  value = text;
  return true;
}

bool CIIniStorage::DoWriteValue(const CXString& key, const CXString& text) {
  return m_ini->WriteValue(EscapeBackslashPairs(key), text) != 0;
}
