// The scan machine with its scanners: the scan state machine (its base
// fills the engine with the scan table and the actions) plus what it needs
// of the scanners. It owns the scanner set of the scanner library, the
// scanner list with the current scanner, the notification callback that
// posts to the control's window, and the scan input device given to every
// scanner. It runs the operator's scan commands as events, opens scanners
// with their error box, runs the scanner setup sheet, answers the host's
// attribute queries and keeps the filter and mode flags that the read pipe
// and the actions read. The scan control derives from it and overrides its
// hooks.
//
// Everything runs on the control's window thread; the callback is called on
// the scanner library's thread and only posts.
#pragma once

#include <memory>

#include "pf/afxwin.h"
#include "pf/cstring.h"
#include "plexor_scannerset.h"
#include "scan_callback.h"
#include "scan_machine_base.h"
#include "scan_method_ids.h"
#include "scanner_list.h"

class CScanInputDevice;
class CSOPreferences;

class CScanMachine : public CScanMachineBase {
 public:
  // The destination a new machine scans to: a file.
  static constexpr int kFirstDestination = kScanDestinationFile;

  // No scanners yet; the flags 0, destination kFirstDestination.
  CScanMachine();
  // Deletes the scanner set, the scanner list, the callback and the scan
  // input device, in this order.
  ~CScanMachine() override;

  // ---- Flags (plain get and set).
  // Thousandths of a degree.
  int GetRotation() const { return m_rotation; }
  void SetRotation(int rotation) { m_rotation = rotation; }
  int GetAlignmentAngle() const { return m_alignmentAngle; }
  void SetAlignmentAngle(int angle) { m_alignmentAngle = angle; }
  int IsAlignmentOn() const { return m_alignmentOn; }
  void SetAlignmentOn(int on) { m_alignmentOn = on; }
  int IsAlignmentMeasured() const { return m_alignmentMeasured; }
  void SetAlignmentMeasured(int measured) { m_alignmentMeasured = measured; }
  int GetInvert() const { return m_invert; }
  void SetInvert(int invert) { m_invert = invert; }
  int GetMirror() const { return m_mirror; }
  void SetMirror(int mirror) { m_mirror = mirror; }
  int IsBlackWhitePointMode() const { return m_blackWhitePointMode; }
  int SetBlackWhitePointMode(int on) { return m_blackWhitePointMode = on; }
  int GetScanWindow() const { return m_scanWindow; }
  int SetScanWindow(int on) { return m_scanWindow = on; }
  int GetBatchScan() const { return m_batchScan; }
  void SetBatchScan(int on) { m_batchScan = on; }
  // 36 file, 37 viewer, 38 printer; stored unchecked.
  int GetDestination() const { return m_destination; }
  void SetDestination(int destination) { m_destination = destination; }

  // ---- Scanners.
  // Builds the scanner set (rescan not 0: the SCSI buses are rescanned
  // first) and the list; the callback posts to `control` (none is
  // registered without a window). Makes the first
  // scanner current, or, with several, the one at the stored "Current
  // scanner ID" when one is there. The number of scanners.
  int BuildScannerSet(CWnd* control, int rescan);
  // Makes `item` current unless it is: closes the old scanner, tells the
  // holder, goes to stWarmingUp, opens the scanner, lets the item read its
  // information and closes it again.
  void SelectScanner(CScannerEntry* item);
  CScannerEntry* GetCurrentScanner() const { return m_pCurrentItem; }
  CScannerList* GetScannerList() const { return m_pScannerList.get(); }
  CSScannerSet* GetScannerSet() const { return m_pScannerSet.get(); }
  CScanInputDevice* GetInputDevice() const { return m_pInputDevice.get(); }
  // The scanner set holds a scanner of the buses; 0 without a set.
  int HasRealScanner() const;

  // ---- Commands.
  // The machine's side of DoScan (ScanMethodId 1 to 6). Without a real scanner 0
  // and nothing is done; otherwise 0, or -1 for an unknown command.
  int RunScanCommand(int command);
  // The scanner setup sheet over the scanner list; 1 when the operator
  // chose another scanner (it is current then).
  int RunScannerSetup();
  // The batch settings dialog before a batch scan; 1 when confirmed. The
  // machine has nothing to confirm; the control shows its dialog.
  virtual int ConfirmBatchSettings();

  // ---- The host's queries about the current scanner.
  // The text attribute of an information item (ScanMethodId 19 to 35); empty without a current
  // scanner and for other ids.
  CString GetScannerInfoText(int id) const;
  // The numeric attribute of an information item (ScanMethodId 19 to 35); 0 without a current
  // scanner and for other ids.
  int GetScannerNumber(int id) const;
  // Host adapter << 16 | target of the current scanner; 0 without a real
  // scanner.
  int GetScannerHandle();
  // The current scanner's scan mode is bilevel (1 to 5).
  int IsBlackWhiteMode();

  // ---- Hooks answered by the machine.
  int IsScanWindowOn() override { return m_scanWindow; }
  int IsBatchScanOn() override { return m_batchScan; }
  CSIScanInputDevice* GetScanInputDevice() override;
  // The current scanner's scan mode is colour (7, 8) or grey (6).
  int IsColorScanMode() override;
  int IsGraytoneScanMode() override;

  // ---- Hooks the control adds.
  // The scan panel's current scan mode id; 0.
  virtual int GetPanelScanMode();
  // The paper length is unknown; 1.
  virtual int IsLengthUnknown();
  // Prepares the output of the destination; 1 when the scan may start. 0
  // here: the machine has no output of its own.
  virtual int SelectDestination();
  // The unit of lengths (2000, 2001, 2002); 0.
  virtual int GetUnit();
  // The preferences; none.
  virtual CSOPreferences* GetPreferences();

 protected:
  // Tells the operator that the scanner cannot be opened (OK button).
  virtual void ShowOpenFailure();

 private:
  // Opens the current scanner for a scan; on failure tells the operator.
  // 1 when it is open.
  int OpenForScan();
  // The current scanner interface, or null.
  CSScannerInterface* CurrentInterface() const;
  // Deletes what BuildScannerSet made, in the destructor's order.
  void ReleaseScanners();

  std::unique_ptr<CSScannerSet> m_pScannerSet;
  std::unique_ptr<CScannerList> m_pScannerList;
  std::unique_ptr<CScanCallback> m_pCallback;
  std::unique_ptr<CScanInputDevice> m_pInputDevice;
  CScannerEntry* m_pCurrentItem = nullptr;
  int m_rotation = 0;
  int m_alignmentAngle = 0;
  int m_alignmentOn = 0;
  int m_alignmentMeasured = 0;
  int m_invert = 0;
  int m_mirror = 0;
  int m_blackWhitePointMode = 0;
  int m_scanWindow = 0;
  int m_batchScan = 0;
  int m_destination = kFirstDestination;
};
