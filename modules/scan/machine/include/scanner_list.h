// The control's list of the scanners the scanner set found: one entry per
// scanner interface, in the set's order, and the current entry.
#pragma once

#include <cstdint>
#include <vector>

#include "plexor_interface.h"
#include "scanner_list_entry.h"

class CScannerList {
 public:
  CScannerList() = default;
  // Removes all entries.
  virtual ~CScannerList();
  CScannerList(const CScannerList&) = delete;
  CScannerList& operator=(const CScannerList&) = delete;

  // Registers `callback` with the scanner, appends an entry for it and makes
  // that entry current; its index.
  int Add(CSScannerInterface* scanner, CSCallback* callback);
  // 1 and the entry becomes current for an index of the list; otherwise 0
  // and the current entry stays.
  int Select(int index);
  // Opens, asks and closes each scanner in turn and makes the first whose
  // host adapter and target id match current (1); 0 when none matches.
  int SelectByScsiAddress(int hostAdapter, int targetId);
  // The entry at `index` for an index of the list, otherwise the current
  // entry (-1 asks for it); null when there is none.
  CScannerEntry* Get(int index) const;
  int Count() const { return static_cast<int>(m_entries.size()); }
  int CurrentIndex() const { return m_nCurrent; }
  // Deletes the entries from the last to the first; no current entry.
  void RemoveAll();

 private:
  bool IsIndex(int index) const { return index >= 0 && index < Count(); }

  int m_nCurrent = -1;
  std::vector<CScannerEntry*> m_entries;
};

// The stored form of a scanner's SCSI address ("Current scanner ID"): the
// host adapter in the high 16 bits, the target id in the low 16 bits.
constexpr std::uint32_t PackScannerId(int hostAdapter, int targetId) {
  return static_cast<std::uint32_t>(hostAdapter) << 16 | (static_cast<std::uint32_t>(targetId) & 0xFFFFu);
}

// The current entry after a scanner search: the first scanner, or, when
// there are several and an address was stored (not 0), the scanner at that
// address if one is there. A single scanner is not opened at all. 1 when
// the list has a current entry.
int SelectStartScanner(CScannerList& list, std::uint32_t storedScannerId);
