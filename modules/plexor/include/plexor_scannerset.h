// The scanners a client works with: up to four found on the SCSI buses, or
// the simulated scanner "Demo" when none is found. The set owns its
// scanner interfaces and closes the SCSI transport again when it opened it.
#pragma once

#include "plexor_export.h"
#include "plexor_interface.h"

// scsilink's scanOpenLib and scanCloseLib: 0 success.
PLEXOR_API int OpenScsilinkLib();
PLEXOR_API int CloseScsilinkLib();

class PLEXOR_API CSScannerSet {
 public:
  static constexpr int kMaxScanners = 4;

  // rescan not 0: the SCSI buses are rescanned first.
  explicit CSScannerSet(int rescan = 0);
  // Closes, unregisters and deletes every scanner, then closes the
  // transport when the set opened it.
  ~CSScannerSet();
  CSScannerSet(const CSScannerSet&) = delete;
  CSScannerSet& operator=(const CSScannerSet&) = delete;

  int Length() const { return m_length; }
  // The scanner in slot `index`; null for an index outside the scanners held.
  CSScannerInterface* GetScannerInterface(int index) const;
  CSScannerInterface* operator[](int index) const { return GetScannerInterface(index); }
  // 1 when the walk found a scanner, 0 when the set holds the simulated one.
  int HasRealScanner() const { return m_hasRealScanner; }

 private:
  void InitSet();
  void AddScanner(int handle);
  void Add(CSScannerInterface* scanner);

  int m_length = 0;
  int m_hasRealScanner = 0;
  int m_libraryOpened = 0;
  CSScannerInterface* m_scanners[kMaxScanners + 1] = {};
};
