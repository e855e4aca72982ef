// The registry of print formats.
#include "rastra_printformatregistry.h"

#include "pf/afxwin.h"

CIPrinterFormatRegistry::~CIPrinterFormatRegistry() {
  // Each format is deleted through its base, whose destructor is virtual,
  // so a format with options of its own frees them too.
  for (int i = 0; i < m_count; ++i) delete m_formats[i];
}

// The table is fixed in size: a format beyond it is refused rather than
// written past the end.
bool CIPrinterFormatRegistry::Add(CIPrintFormat* format) {
  if (!format) return false;
  if (m_count >= kMaxFormats) {
    delete format;
    return false;
  }
  m_formats[m_count++] = format;
  return true;
}

CIPrintFormat* CIPrinterFormatRegistry::GetFormat(const CXString& shortName) const {
  if (shortName.IsEmpty()) return nullptr;
  for (int i = 0; i < m_count; ++i) {
    const CXString name = m_formats[i]->GetShortName();
    if (!name.IsEmpty() && name == shortName) return m_formats[i];
  }
  return nullptr;
}

CIPrintFormat* CIPrinterFormatRegistry::GetFirstFormat(unsigned mask) {
  m_filter = mask;
  for (int i = 0; i < m_count; ++i) {
    if (m_formats[i]->Match(mask)) {
      m_cursor = i;
      return m_formats[i];
    }
  }
  m_cursor = -1;
  return nullptr;
}

CIPrintFormat* CIPrinterFormatRegistry::GetNextFormat() {
  if (m_cursor < 0) return nullptr;
  for (int i = m_cursor + 1; i < m_count; ++i) {
    if (m_formats[i]->Match(m_filter)) {
      m_cursor = i;
      return m_formats[i];
    }
  }
  m_cursor = -1;
  return nullptr;
}

int CIPrinterFormatRegistry::InitCombo(CComboBox* combo, unsigned mask) {
  m_filter = mask;
  if (!combo) return -1;
  int added = 0;
  for (int i = 0; i < m_count; ++i) {
    CIPrintFormat* format = m_formats[i];
    if (!format->Match(mask)) continue;
    const CXString name = format->GetShortName();
    const int item = combo->AddString(name);
    if (item < 0) continue;
    combo->SetItemData(item, reinterpret_cast<DWORD_PTR>(format));
    ++added;
  }
  return added;
}

CIPrintFormat* CIPrinterFormatRegistry::GetAt(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  return m_formats[index];
}
