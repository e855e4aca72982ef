/*
 * Keeps the scanners that were found and which of them is current. Adding a scanner makes it
 * current, and the start choice falls back to the first entry when the stored one is not found.
 * The list owns its entries and deletes them.
 */
#include "scanner_list.h"

CScannerList::~CScannerList() { RemoveAll(); }

int CScannerList::Add(CSScannerInterface* scanner, CSCallback* callback) {
  scanner->SetCallback(callback);
  m_entries.push_back(new CScannerEntry(scanner));
  m_nCurrent = Count() - 1;
  return m_nCurrent;
}

int CScannerList::Select(int index) {
  if (!IsIndex(index)) return 0;
  m_nCurrent = index;
  return 1;
}

int CScannerList::SelectByScsiAddress(int hostAdapter, int targetId) {
  for (int index = 0; index < Count(); ++index) {
    CSScannerInterface* scanner = m_entries[index]->GetScanner();
    int adapter = -1;
    int target = -1;
    scanner->OpenScanner();
    const int result = scanner->GetScsiInfo(&adapter, &target);
    scanner->CloseScanner();
    if (result == 0 && adapter == hostAdapter && target == targetId) {
      m_nCurrent = index;
      return 1;
    }
  }
  return 0;
}

// An index outside the list, such as -1, means the current entry; null comes back only if there is
// none.
CScannerEntry* CScannerList::Get(int index) const {
  if (IsIndex(index)) return m_entries[index];
  return IsIndex(m_nCurrent) ? m_entries[m_nCurrent] : nullptr;
}

void CScannerList::RemoveAll() {
  while (!m_entries.empty()) {
    delete m_entries.back();
    m_entries.pop_back();
  }
  m_nCurrent = -1;
}

// The stored id holds the adapter in its upper 16 bits and the target in the lower: 0x00010003
// means adapter 1, target 3.
int SelectStartScanner(CScannerList& list, std::uint32_t storedScannerId) {
  list.Select(0);
  if (list.Count() > 1 && storedScannerId != 0)
    list.SelectByScsiAddress(static_cast<int>(storedScannerId >> 16), static_cast<int>(storedScannerId & 0xFFFFu));
  return list.Get(-1) != nullptr;
}
