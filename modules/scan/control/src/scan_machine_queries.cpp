// The host's queries about the current scanner: text and numeric attributes
// and its SCSI address.
#include <iterator>

#include "scan_machine.h"
#include "scanner_list.h"

namespace {

struct TextQuery {
  int id;
  const CSStringAttribute* attribute;
  // Scanners before generation 4 have no FPGA or EPC: this text instead.
  const char* beforeGeneration4;
};

// Date queries give the date stamp, time queries the time stamp.
const TextQuery kTextQueries[] = {
    {kInfoScannerName, &saProductId, nullptr},
    {kInfoFirmwareRelease, &saFirmwareRelease, nullptr},
    {kInfoFirmwareRevision, &saFirmwareRevision, nullptr},
    {kInfoFirmwareDate, &saFirmwareDateStamp, nullptr},
    {kInfoFirmwareTime, &saFirmwareTimeStamp, nullptr},
    {kInfoBootCodeRevision, &saBootCodeRevision, nullptr},
    {kInfoBootCodeDate, &saBootCodeDateStamp, nullptr},
    {kInfoBootCodeTime, &saBootCodeTimeStamp, nullptr},
    {kInfoDspRevision, &saDSPRevision, nullptr},
    {kInfoHardwareRevision, &saHardwareRevision, nullptr},
    {kInfoFpgaRevision, &saFPGARevision, "0000"},
    {kInfoFpgaDate, &saFPGADateStamp, "0000"},
    {kInfoFpgaTime, &saFPGATimeStamp, "0000"},
    {kInfoEpcRevision, &saEPCRevision, "0"},
};

}  // namespace

CString CScanMachine::GetScannerInfoText(int id) const {
  const CSScannerInterface* scanner = CurrentInterface();
  if (!scanner) return CString();
  for (const TextQuery& query : kTextQueries) {
    if (query.id != id) continue;
    if (query.beforeGeneration4 && scanner->GetAttribute(naGeneration) < 4) return CString(query.beforeGeneration4);
    const char* text = scanner->GetAttribute(*query.attribute);
    return CString(text ? text : "");
  }
  return CString();
}

int CScanMachine::GetScannerNumber(int id) const {
  const CSScannerInterface* scanner = CurrentInterface();
  if (!scanner) return 0;
  switch (id) {
    case kInfoScannerType: return scanner->GetAttribute(naType);
    case kInfoScannerIsColor: return scanner->GetAttribute(naColorSupport);
    case kInfoScannerGeneration: return scanner->GetAttribute(naGeneration);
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
  if (!wasOpen) scanner->CloseScanner();
  return static_cast<int>(PackScannerId(adapter, target));
}
