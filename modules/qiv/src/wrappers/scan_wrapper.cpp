#include "wrappers/scan_wrapper.h"

#include "wrappers/scan_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CScan, CControlWrapper)

const CLSID& CScan::GetClsid() const { return CLSID_ScanControl; }

const DispMember* CScan::FindMember(DISPID dispid) const { return FindDispMember(kScanMembers, dispid); }

LONG CScan::DoScan(LONG a1) {
  return CallMember<LONG>(kScanDoScan, a1);
}

LONG CScan::BxlCreate(LONG a1) {
  return CallMember<LONG>(kScanBxlCreate, a1);
}

LONG CScan::BxlActivate(LONG a1) {
  return CallMember<LONG>(kScanBxlActivate, a1);
}

LONG CScan::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kScanBxlDeActivate, a1);
}

LONG CScan::BxlFree(LONG a1) {
  return CallMember<LONG>(kScanBxlFree, a1);
}

void CScan::InvokeScannerSetup() {
  CallMember<void>(kScanInvokeScannerSetup);
}

BOOL CScan::IsMethodAvailable(LONG a1) {
  return CallMember<BOOL>(kScanIsMethodAvailable, a1);
}

BOOL CScan::IsMethodActivated(LONG a1) {
  return CallMember<BOOL>(kScanIsMethodActivated, a1);
}

LONG CScan::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kScanTranslateMethod, a1);
}

LONG CScan::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<LONG>(kScanBxlSetMainRegKey, a1);
}

LONG CScan::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<LONG>(kScanBxlSetLanguageFilename, a1);
}

LONG CScan::BxlDumpLanguage(LONG a1) {
  return CallMember<LONG>(kScanBxlDumpLanguage, a1);
}

BOOL CScan::IsFilenameValid() {
  return CallMember<BOOL>(kScanIsFilenameValid);
}

LONG CScan::BxlShowTooltips(BOOL a1) {
  return CallMember<LONG>(kScanBxlShowTooltips, a1);
}

CString CScan::GetFilename() {
  return CallMember<CString>(kScanGetFilename);
}

LONG CScan::SetUnit(LONG a1) {
  return CallMember<LONG>(kScanSetUnit, a1);
}

BOOL CScan::IsPhysicalScannerPresent() {
  return CallMember<BOOL>(kScanIsPhysicalScannerPresent);
}

BOOL CScan::SetFilterMirror(BOOL a1) {
  return CallMember<BOOL>(kScanSetFilterMirror, a1);
}

BOOL CScan::SetFilterInvert(BOOL a1) {
  return CallMember<BOOL>(kScanSetFilterInvert, a1);
}

LONG CScan::RescanScsiBus(LONG a1) {
  return CallMember<LONG>(kScanRescanScsiBus, a1);
}

void CScan::InvokeBlackAndWhitePointSetup() {
  CallMember<void>(kScanInvokeBlackAndWhitePointSetup);
}

CString CScan::GetScannerInfo(LONG a1) {
  return CallMember<CString>(kScanGetScannerInfo, a1);
}

LONG CScan::GetScannerType(LONG a1) {
  return CallMember<LONG>(kScanGetScannerType, a1);
}

LONG CScan::SetScanDestination(LONG a1) {
  return CallMember<LONG>(kScanSetScanDestination, a1);
}

LONG CScan::BxlSetAppShortname(LPCSTR a1) {
  return CallMember<LONG>(kScanBxlSetAppShortname, a1);
}

LONG CScan::BxlSetAppLongname(LPCSTR a1) {
  return CallMember<LONG>(kScanBxlSetAppLongname, a1);
}

LONG CScan::GetRotation() {
  return CallMember<LONG>(kScanGetRotation);
}

LONG CScan::SetRotation(LONG a1) {
  return CallMember<LONG>(kScanSetRotation, a1);
}

BOOL CScan::SetFilterAlign(BOOL a1) {
  return CallMember<BOOL>(kScanSetFilterAlign, a1);
}

void CScan::InvokePreferences() {
  CallMember<void>(kScanInvokePreferences);
}

BOOL CScan::SetScanWindow(BOOL a1) {
  return CallMember<BOOL>(kScanSetScanWindow, a1);
}

BOOL CScan::SetBatchScan(BOOL a1) {
  return CallMember<BOOL>(kScanSetBatchScan, a1);
}

LONG CScan::GetScannerHandle() {
  return CallMember<LONG>(kScanGetScannerHandle);
}

BOOL CScan::CanClose() {
  return CallMember<BOOL>(kScanCanClose);
}

CString CScan::GetStatusBarText(short a1) {
  return CallMember<CString>(kScanGetStatusBarText, a1);
}

void CScan::InvokeApertureCardSetup() {
  CallMember<void>(kScanInvokeApertureCardSetup);
}

void CScan::AboutBox() {
  CallMember<void>(kScanAboutBox);
}

}  // namespace qiv
