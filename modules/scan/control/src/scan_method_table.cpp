// The method table's entries and the availability and check rules.
#include "scan_method_table.h"

#include <initializer_list>
#include <iterator>

#include "length_units.h"
#include "paper_format_list.h"
#include "scan_mode_id.h"
#include "scan_state_groups.h"
#include "scan_state_queries.h"
#include "scan_states.h"

namespace {

// Maps method names to ids and decides, from the control's present conditions, whether a method
// can be called and whether it counts as active. The constructor copies the static entries into
// m_methods, which Translate searches by name and GetAt reads by index. The two checks do not use
// those entries: they take an id and ask IScanMethodConditions for the state word, the scanner and
// the options at each call. FindScanInfoTextItem is a separate lookup from an info id to the
// scanner attribute that holds its text.
struct MethodEntry {
  const char* name;
  int id;
};

// Table order matters only in that a lookup takes the first match.
constexpr MethodEntry kMethodEntries[] = {
    {"DoScan Scan", kScanMethodScan},
    {"DoScan Forward", kScanMethodForward},
    {"DoScan Backward", kScanMethodBackward},
    {"DoScan Halt", kScanMethodHalt},
    {"DoScan Stop", kScanMethodStop},
    {"DoScan Eject", kScanMethodEject},
    {"Invoke BW Point Setup", kScanMethodBlackWhitePointSetup},
    {"Scanner Setup", kScanMethodScannerSetup},
    {"Aperture Card Setup", kScanMethodApertureCardSetup},
    {"Batch Scan", kScanMethodBatchScan},
    {"Scan to File", kScanMethodScanToFile},
    {"Scan to Viewer", kScanMethodScanToViewer},
    {"Scan to Printer", kScanMethodScanToPrinter},
    {"Filter Invert", kScanMethodFilterInvert},
    {"Filter Mirror", kScanMethodFilterMirror},
    {"Filter Rotate", kScanMethodFilterRotate},
    {"Filter Align", kScanMethodFilterAlign},
    {"Scan Window", kScanMethodScanWindow},
    {"Scan Group", kScanStateGroupChanged},
    {"Scan Completed", kScanCompleted},
    {"Scanning started", kScanningStarted},
    {"Scanning stopped", kScanningStopped},
    {"Unit su", kUnitScannerUnits},
    {"Unit mm", kUnitMillimetre},
    {"Unit inch", kUnitInch},
    {"Info Scanner Name", kScanInfoScannerName},
    {"Info Firmware Revision", kScanInfoFirmwareRevision},
    {"Info Firmware Release", kScanInfoFirmwareRelease},
    {"Info Firmware Date", kScanInfoFirmwareDate},
    {"Info Firmware Time", kScanInfoFirmwareTime},
    {"Info Boot Code Revision", kScanInfoBootCodeRevision},
    {"Info Boot Code Date", kScanInfoBootCodeDate},
    {"Info Boot Code Time", kScanInfoBootCodeTime},
    {"Info DSP Revision", kScanInfoDspRevision},
    {"Info Hardware Revision", kScanInfoHardwareRevision},
    {"Info FPGA Revision", kScanInfoFpgaRevision},
    {"Info FPGA Date", kScanInfoFpgaDate},
    {"Info FPGA Time", kScanInfoFpgaTime},
    {"Info EPC Revision", kScanInfoEpcRevision},
    {"Info Scanner Type", kScanInfoScannerType},
    {"Info Scanner Is Color", kScanInfoScannerIsColor},
    {"Info Scanner Generation", kScanInfoScannerGeneration},
    {"Info Scanner Type ESIZE", kWideFormatScanner},
    {"Info Scanner Type A3", kA3Scanner},
    {"Info Scanner Type ACS", kApertureCardScanner},
    {"Info Scanner Is Color No", kScannerIsColorNo},
    {"Info Scanner Is Color Yes", kScannerIsColorYes},
    {"Scan Data Destination File", kScanDestinationFile},
    {"Scan Data Destination Viewer", kScanDestinationViewer},
    {"Scan Data Destination Printer", kScanDestinationPrinter},
};

// GetAt returns a reference, so its answer for a bad index must be an object that outlives the
// call.
const CScanMethod kUnknownMethod;

// The list holds pointers because an initializer_list cannot hold references; the groups
// themselves are compared by value, not by address.
bool IsInGroups(const CXStringEnum& group, std::initializer_list<const CXStringEnum*> groups) {
  for (const CXStringEnum* candidate : groups) {
    if (group == *candidate) return true;
  }
  return false;
}

// Backward movement reloads the paper, which a colour or grey tone scan and
// an aperture-card scanner cannot do; with no scanner nothing can move.
bool CanMoveBackward(IScanMethodConditions& now) {
  if (!now.HasCurrentScanner()) return false;
  const eScanMode mode = now.GetCurrentScannerScanMode();
  // These three modes rule out backward movement even if the state word allows it. With smRGB, for
  // example, IsMethodAvailable answers false for Backward although kStateBackward is set.
  if (mode == smGraytone || mode == smRGB || mode == smRGBIndexed) return false;
  return now.GetCurrentScannerType() != kApertureCardScanner;
}

}  // namespace

CScanMethod::CScanMethod() : CScanMethod("Unknown", kScanMethodUnknown) {}

CScanMethod::CScanMethod(const char* name, int id) : m_strName(name), m_nId(id) {}

CScanMethod::~CScanMethod() = default;

// Keeps the order of kMethodEntries, so an index given to GetAt is the position in that table. A
// new entry put in the middle shifts the index of those after it, but not their ids.
CScanMethodTable::CScanMethodTable() {
  m_methods.reserve(std::size(kMethodEntries));
  for (const MethodEntry& entry : kMethodEntries) m_methods.emplace_back(entry.name, entry.id);
}

const CScanMethod& CScanMethodTable::GetAt(int index) const {
  // Valid indexes run from 0 to GetCount() - 1. The negative check must come before the cast to
  // size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= GetCount()) return kUnknownMethod;
  return m_methods[static_cast<size_t>(index)];
}

// The whole name must match, but case does not count: "doscan halt" gives kScanMethodHalt, while
// "Halt" alone gives kScanMethodUnknown. A null name gives the same answer as one that is not in
// the table.
int CScanMethodTable::Translate(const char* name) const {
  if (name == nullptr) return kScanMethodUnknown;
  for (const CScanMethod& method : m_methods) {
    if (method.GetName().CompareNoCase(name) == 0) return method.GetId();
  }
  return kScanMethodUnknown;
}

// The six DoScan methods follow flag bits of the state word, and most others depend on the state's
// group. The word is read once, so flags and group describe the same moment. An id without a case,
// such as an event or info id, is not available.
BOOL CScanMethodTable::IsMethodAvailable(int id, IScanMethodConditions& now) {
  const CXStateWord state = now.CurrentStateWord();
  const CXStringEnum& group = GetStateGroup(state);
  const bool ready = group == stGrReady;
  switch (id) {
    case kScanMethodScan: return (state.flags & kStateScan) != 0;
    case kScanMethodForward: return (state.flags & kStateForward) != 0;
    case kScanMethodBackward: return (state.flags & kStateBackward) != 0 && CanMoveBackward(now);
    case kScanMethodHalt: return (state.flags & kStateHalt) != 0;
    case kScanMethodStop: return (state.flags & kStateStop) != 0;
    case kScanMethodEject: return (state.flags & kStateEject) != 0;
    case kScanMethodBlackWhitePointSetup:
      return now.GetPanelScanMode() == kScanModeRgbColour && !now.IsBatchScanOn() && ready;
    // Setup is also open in the group before ready, where scanning to a file or setting a filter
    // is not.
    case kScanMethodScannerSetup: return ready || group == stGrBeforeReady;
    case kScanMethodApertureCardSetup: return now.GetCurrentScannerType() == kApertureCardScanner;
    case kScanMethodBatchScan:
    case kScanMethodScanToFile:
    case kScanMethodScanToViewer:
    case kScanMethodScanToPrinter:
    case kScanMethodFilterAlign:
    case kScanMethodFilterMirror:
    case kScanMethodFilterInvert: return ready;
    case kScanMethodFilterRotate: return !now.IsRollScanning() && ready;
    // The scan window needs the idle halt group, not the ready group, so it is not available at
    // the same time as the filters.
    case kScanMethodScanWindow: return !now.IsBatchScanOn() && group == stGrHaltIdle;
    default: return FALSE;
  }
}

// Tells whether a method is in effect now, which is independent of whether it can be called. The
// state word is fetched only in the cases that need it. Stop, Eject and the setup methods have no
// case here and so never count as active.
BOOL CScanMethodTable::IsMethodActivated(int id, IScanMethodConditions& now) {
  switch (id) {
    case kScanMethodScan:
      // A scan counts as active from the groups that lead up to it, not just from stGrScan, so the
      // answer is already true while the machine is getting ready.
      return IsInGroups(GetStateGroup(now.CurrentStateWord()), {&stGrScan, &stGrBeforeScan, &stGrBeforeReadyScan});
    case kScanMethodForward:
      return IsInGroups(GetStateGroup(now.CurrentStateWord()),
                     {&stGrForward, &stGrBeforePrescan, &stGrBeforeReadyPrescan, &stGrHaltButStartForwardAfterRescan});
    case kScanMethodBackward: return GetStateGroup(now.CurrentStateWord()) == stGrBackward;
    // Halt stays active in stGrHaltIdle, the same group that makes the scan window available.
    case kScanMethodHalt: return IsInGroups(GetStateGroup(now.CurrentStateWord()), {&stGrHalt, &stGrHaltIdle});
    case kScanMethodBatchScan: return now.IsBatchScanOn();
    case kScanMethodScanToFile:
      // Batch mode hides the destination: with the file destination chosen and batch scan on,
      // Batch Scan is active and Scan to File is not. At most one of these four methods is
      // therefore active at a time.
      return now.GetScanDestination() == kScanDestinationFile && !now.IsBatchScanOn();
    case kScanMethodScanToViewer:
      return now.GetScanDestination() == kScanDestinationViewer && !now.IsBatchScanOn();
    case kScanMethodScanToPrinter:
      return now.GetScanDestination() == kScanDestinationPrinter && !now.IsBatchScanOn();
    case kScanMethodFilterRotate: return now.GetRotation() != 0;
    case kScanMethodFilterAlign: return now.IsFilterAlignOn();
    case kScanMethodScanWindow: return now.IsScanWindowOn();
    case kScanMethodFilterMirror: return now.IsFilterMirrorOn();
    case kScanMethodFilterInvert: return now.IsFilterInvertOn();
    default: return FALSE;
  }
}

// Finds the attribute behind a text id, or returns null for an id without text, such as the
// numeric kScanInfoScannerType. The third field is the text for scanners older than
// kFirstGenerationWithFpga; null there means the attribute is read for every generation.
const ScanInfoTextItem* FindScanInfoTextItem(int id) {
  // Each item reads the stamp its name says: the date stamp for a Date
  // item, the time stamp for a Time item, for the boot code and the FPGA
  // as for the firmware.
  static const ScanInfoTextItem kItems[] = {
      {kScanInfoScannerName, saProductId, nullptr},
      {kScanInfoFirmwareRelease, saFirmwareRelease, nullptr},
      {kScanInfoFirmwareRevision, saFirmwareRevision, nullptr},
      {kScanInfoFirmwareDate, saFirmwareDateStamp, nullptr},
      {kScanInfoFirmwareTime, saFirmwareTimeStamp, nullptr},
      {kScanInfoBootCodeRevision, saBootCodeRevision, nullptr},
      {kScanInfoBootCodeDate, saBootCodeDateStamp, nullptr},
      {kScanInfoBootCodeTime, saBootCodeTimeStamp, nullptr},
      {kScanInfoDspRevision, saDSPRevision, nullptr},
      {kScanInfoHardwareRevision, saHardwareRevision, nullptr},
      {kScanInfoFpgaRevision, saFPGARevision, "0000"},
      {kScanInfoFpgaDate, saFPGADateStamp, "0000"},
      {kScanInfoFpgaTime, saFPGATimeStamp, "0000"},
      {kScanInfoEpcRevision, saEPCRevision, "0"},
  };
  for (const ScanInfoTextItem& item : kItems) {
    // The loop variable is a reference into the static table, so the returned pointer stays valid.
    // With a copy it would dangle.
    if (item.id == id) return &item;
  }
  return nullptr;
}
