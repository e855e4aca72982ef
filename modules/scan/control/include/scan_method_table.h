// The scan control's method vocabulary. The host never passes command
// numbers of its own: it translates a method name into an id, enables a
// command while it is available, shows it checked while it is activated and
// runs it through the dispatch method that belongs to it. The same ids are
// the values of the StateChanged event, of the scan destination, of the unit
// and of the scanner information items.
//
// The table is filled once and never changes; a lookup takes the first entry
// whose name equals the one asked for, ASCII letters compared without regard
// to case. The two rules hold no state: each call asks the control, through
// IScanMethodConditions, for the current values.
#pragma once

#include <vector>

#include "pf/cstring.h"
#include "pf/win_types.h"
#include "plexor_vocabulary.h"
#include "scan_method_ids.h"
#include "x_state_machine.h"

// The values of the number item kScanInfoScannerIsColor.
enum ScanInfoColorValue : int { kScannerIsColorNo = 0, kScannerIsColorYes = 1 };

// One entry of the table: a name and its id. A new entry is "Unknown", 0.
class CScanMethod {
 public:
  CScanMethod();
  CScanMethod(const char* name, int id);
  virtual ~CScanMethod();

  const CString& GetName() const { return m_strName; }
  int GetId() const { return m_nId; }

 private:
  CString m_strName;
  int m_nId;
};

// What the rules read of the control at the moment of the call.
class IScanMethodConditions {
 public:
  virtual ~IScanMethodConditions() = default;
  // The scan machine's current state: its id (which gives the group) and
  // its flag word (ScanStateFlag).
  virtual CXStateWord CurrentStateWord() = 0;
  // The control's switches, as the host last set them.
  virtual bool IsBatchScanOn() = 0;
  virtual int GetScanDestination() = 0;
  // Thousandths of a degree.
  virtual int GetRotation() = 0;
  virtual bool IsFilterAlignOn() = 0;
  virtual bool IsScanWindowOn() = 0;
  virtual bool IsFilterMirrorOn() = 0;
  virtual bool IsFilterInvertOn() = 0;
  // The control scans with an open paper length (roll scanning).
  virtual bool IsRollScanning() = 0;
  // The scan panel's current ScanModeId.
  virtual int GetPanelScanMode() = 0;
  // The current scanner of the scanner list, its current scan mode and its
  // type (naType; 0 without a current scanner).
  virtual bool HasCurrentScanner() = 0;
  virtual eScanMode GetCurrentScannerScanMode() = 0;
  virtual int GetCurrentScannerType() = 0;
};

class CScanMethodTable {
 public:
  // The 50 entries, in table order.
  CScanMethodTable();

  int GetCount() const { return static_cast<int>(m_methods.size()); }
  // The entry at `index`; an "Unknown" entry outside the table.
  const CScanMethod& GetAt(int index) const;

  // The id of the first entry named `name` (ASCII case ignored); 0 when
  // none is. Value names translate too ("Info Scanner Type ESIZE" gives
  // 0), so 0 alone does not mean "unknown".
  int Translate(const char* name) const;

  // Whether the command `id` can be used now; false for every id that is
  // no command.
  static BOOL IsMethodAvailable(int id, IScanMethodConditions& now);
  // Whether the command `id` shows checked now; false for every id that is
  // no command.
  static BOOL IsMethodActivated(int id, IScanMethodConditions& now);

 private:
  std::vector<CScanMethod> m_methods;
};

// What a text item of GetScannerInfo (19 to 32) reads of the current
// scanner: the text attribute, and for the items that scanners before
// generation 4 do not have, the text given in its place.
struct ScanInfoTextItem {
  int id;
  CSStringAttribute attribute;
  // Null: every generation has it.
  const char* olderGenerationText;
};
// The first generation that has the FPGA and EPC items.
inline constexpr int kFirstGenerationWithFpga = 4;
// The item of `id`; null for an id that is no text item.
const ScanInfoTextItem* FindScanInfoTextItem(int id);
