/*
 * Builds the set of scanners, connects them to one shared input device and keeps one of them as
 * current. BuildScannerSet releases the old set before it makes the new one, then registers each
 * scanner and selects the one to start with. The scan mode questions go to the current scanner and
 * answer 0 when there is none. The remaining answers, at the end, are fixed values.
 */
#include "scan_machine.h"

#include "preferences.h"
#include "scan_input_device.h"
#include "scan_states.h"

CScanMachine::CScanMachine() = default;

CScanMachine::~CScanMachine() { ReleaseScanners(); }

// The set first: deleting it ends the scanner threads, so no notification
// reaches the callback and no scanner calls the device once they are gone.
void CScanMachine::ReleaseScanners() {
  // The holder and the member point into the list, so both are cleared before its entries are
  // deleted.
  GetHolder().SetCurrentItem(nullptr);
  m_pCurrentItem = nullptr;
  m_pScannerSet.reset();
  m_pScannerList.reset();
  m_pCallback.reset();
  m_pInputDevice.reset();
}

int CScanMachine::BuildScannerSet(CWnd* control, int rescan) {
  ReleaseScanners();
  m_pScannerSet = std::make_unique<CSScannerSet>(rescan);
  m_pScannerList = std::make_unique<CScannerList>();
  // Without a window there is nobody to post to: no callback is registered.
  if (control) m_pCallback = std::make_unique<CScanCallback>(control);
  // The device has to exist before the loop, which hands its plain pointer to the scanners. This
  // object keeps the ownership.
  m_pInputDevice = std::make_unique<CScanInputDevice>();
  for (int i = 0; i < m_pScannerSet->Length(); ++i) {
    CSScannerInterface* scanner = m_pScannerSet->GetScannerInterface(i);
    if (!scanner) continue;
    scanner->SetScanInputDevice(m_pInputDevice.get());
    m_pScannerList->Add(scanner, m_pCallback.get());
  }
  const CSOPreferences* preferences = GetPreferences();
  const std::uint32_t storedId = preferences ? static_cast<std::uint32_t>(preferences->m_nCurrentScannerId) : 0;
  SelectStartScanner(*m_pScannerList, storedId);
  if (CScannerEntry* item = m_pScannerList->Get(-1)) SelectScanner(item);
  return m_pScannerList->Count();
}

void CScanMachine::SelectScanner(CScannerEntry* item) {
  if (!item || item == m_pCurrentItem) return;
  // The old scanner is closed before the member changes, because CurrentInterface follows that
  // member.
  if (CSScannerInterface* old = CurrentInterface()) old->CloseScanner();
  m_pCurrentItem = item;
  GetHolder().SetCurrentItem(item);
  SetCurrentState(stWarmingUp);
  CSScannerInterface* scanner = item->GetScanner();
  // The scanner is open only while the entry prepares itself, so selecting it does not leave it
  // open.
  scanner->OpenScanner();
  item->Prepare();
  scanner->CloseScanner();
}

CSScannerInterface* CScanMachine::CurrentInterface() const {
  return m_pCurrentItem ? m_pCurrentItem->GetScanner() : nullptr;
}

int CScanMachine::HasRealScanner() const { return m_pScannerSet ? m_pScannerSet->HasRealScanner() : 0; }

CSIScanInputDevice* CScanMachine::GetScanInputDevice() { return m_pInputDevice.get(); }

int CScanMachine::IsColorScanMode() {
  CSScannerInterface* scanner = CurrentInterface();
  if (!scanner) return 0;
  const eScanMode mode = scanner->GetCurrentScanMode();
  return mode == smRGB || mode == smRGBIndexed;
}

int CScanMachine::IsGraytoneScanMode() {
  CSScannerInterface* scanner = CurrentInterface();
  return scanner && scanner->GetCurrentScanMode() == smGraytone;
}

int CScanMachine::IsBlackWhiteMode() {
  CSScannerInterface* scanner = CurrentInterface();
  if (!scanner) return 0;
  const eScanMode mode = scanner->GetCurrentScanMode();
  // This range test relies on the order of the enum: the black-and-white modes must stay together
  // between these two values.
  return mode >= smBWThreshold && mode <= smBWAdaptivePhoto;
}

int CScanMachine::ConfirmBatchSettings() { return 1; }
int CScanMachine::GetPanelScanMode() { return 0; }
int CScanMachine::IsLengthUnknown() { return 1; }
int CScanMachine::SelectDestination() { return 0; }
int CScanMachine::GetUnit() { return 0; }
CSOPreferences* CScanMachine::GetPreferences() { return nullptr; }
