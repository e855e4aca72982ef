// The host's queries about the current scanner: text and numeric attributes
// and its SCSI address.
#include "scan_machine.h"
#include "scan_method_table.h"
#include "scanner_list.h"

// Answers queries by reading attributes of the current scanner, with empty text or 0 where there
// is no answer. Text ids go through the table behind FindScanInfoTextItem, while numeric ids are
// mapped in a switch. GetScannerHandle alone may have to open the scanner, and it packs adapter
// and target into one number.
CString CScanMachine::GetScannerInfoText(int id) const {
  const CSScannerInterface* scanner = CurrentInterface();
  const ScanInfoTextItem* item = FindScanInfoTextItem(id);
  if (!scanner || !item) return CString();
  // The generation is checked first, so an older scanner gets the item's fixed text and its
  // attribute is not read.
  if (item->olderGenerationText && scanner->GetAttribute(naGeneration) < kFirstGenerationWithFpga) {
    return CString(item->olderGenerationText);
  }
  const char* text = scanner->GetAttribute(item->attribute);
  return CString(text ? text : "");
}

int CScanMachine::GetScannerNumber(int id) const {
  const CSScannerInterface* scanner = CurrentInterface();
  if (!scanner) return 0;
  switch (id) {
    case kScanInfoScannerType: return scanner->GetAttribute(naType);
    case kScanInfoScannerIsColor: return scanner->GetAttribute(naColorSupport);
    case kScanInfoScannerGeneration: return scanner->GetAttribute(naGeneration);
    default: return 0;
  }
}

int CScanMachine::GetScannerHandle() {
  CSScannerInterface* scanner = CurrentInterface();
  if (!HasRealScanner() || !scanner) return 0;
  int adapter = 0;
  int target = 0;
  // A scanner that a scan holds open stays open.
  const int wasOpen = scanner->IsScannerOpened();
  if (!wasOpen) scanner->OpenScanner();
  scanner->GetScsiInfo(&adapter, &target);
  // Closes only what this call opened; otherwise a query during a scan would close the scanner
  // under it.
  if (!wasOpen) scanner->CloseScanner();
  return static_cast<int>(PackScannerId(adapter, target));
}
