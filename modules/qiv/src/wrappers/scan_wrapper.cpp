#include "wrappers/scan_wrapper.h"

#include "wrappers/scan_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CScan, CControlWrapper)

const CLSID& CScan::GetClsid() const { return CLSID_ScanControl; }

LONG CScan::DoScan(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanDoScan, a1);
}

LONG CScan::BxlCreate(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlCreate, a1);
}

LONG CScan::BxlActivate(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlActivate, a1);
}

LONG CScan::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlDeActivate, a1);
}

LONG CScan::BxlFree(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlFree, a1);
}

void CScan::InvokeScannerSetup() {
  CallMember<void>(kScanMembers, kScanInvokeScannerSetup);
}

BOOL CScan::IsMethodAvailable(LONG a1) {
  return CallMember<BOOL>(kScanMembers, kScanIsMethodAvailable, a1);
}

BOOL CScan::IsMethodActivated(LONG a1) {
  return CallMember<BOOL>(kScanMembers, kScanIsMethodActivated, a1);
}

LONG CScan::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kScanMembers, kScanTranslateMethod, a1);
}

LONG CScan::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlSetMainRegKey, a1);
}

LONG CScan::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlSetLanguageFilename, a1);
}

LONG CScan::BxlDumpLanguage(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlDumpLanguage, a1);
}

BOOL CScan::IsFilenameValid() {
  return CallMember<BOOL>(kScanMembers, kScanIsFilenameValid);
}

LONG CScan::BxlShowTooltips(BOOL a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlShowTooltips, a1);
}

CString CScan::GetFilename() {
  return CallMember<CString>(kScanMembers, kScanGetFilename);
}

LONG CScan::SetUnit(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanSetUnit, a1);
}

BOOL CScan::IsPhysicalScannerPresent() {
  return CallMember<BOOL>(kScanMembers, kScanIsPhysicalScannerPresent);
}

BOOL CScan::SetFilterMirror(BOOL a1) {
  return CallMember<BOOL>(kScanMembers, kScanSetFilterMirror, a1);
}

BOOL CScan::SetFilterInvert(BOOL a1) {
  return CallMember<BOOL>(kScanMembers, kScanSetFilterInvert, a1);
}

LONG CScan::RescanScsiBus(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanRescanScsiBus, a1);
}

void CScan::InvokeBlackAndWhitePointSetup() {
  CallMember<void>(kScanMembers, kScanInvokeBlackAndWhitePointSetup);
}

CString CScan::GetScannerInfo(LONG a1) {
  return CallMember<CString>(kScanMembers, kScanGetScannerInfo, a1);
}

LONG CScan::GetScannerType(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanGetScannerType, a1);
}

LONG CScan::SetScanDestination(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanSetScanDestination, a1);
}

LONG CScan::BxlSetAppShortname(LPCSTR a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlSetAppShortname, a1);
}

LONG CScan::BxlSetAppLongname(LPCSTR a1) {
  return CallMember<LONG>(kScanMembers, kScanBxlSetAppLongname, a1);
}

LONG CScan::GetRotation() {
  return CallMember<LONG>(kScanMembers, kScanGetRotation);
}

LONG CScan::SetRotation(LONG a1) {
  return CallMember<LONG>(kScanMembers, kScanSetRotation, a1);
}

BOOL CScan::SetFilterAlign(BOOL a1) {
  return CallMember<BOOL>(kScanMembers, kScanSetFilterAlign, a1);
}

void CScan::InvokePreferences() {
  CallMember<void>(kScanMembers, kScanInvokePreferences);
}

BOOL CScan::SetScanWindow(BOOL a1) {
  return CallMember<BOOL>(kScanMembers, kScanSetScanWindow, a1);
}

BOOL CScan::SetBatchScan(BOOL a1) {
  return CallMember<BOOL>(kScanMembers, kScanSetBatchScan, a1);
}

LONG CScan::GetScannerHandle() {
  return CallMember<LONG>(kScanMembers, kScanGetScannerHandle);
}

BOOL CScan::CanClose() {
  return CallMember<BOOL>(kScanMembers, kScanCanClose);
}

CString CScan::GetStatusBarText(short a1) {
  return CallMember<CString>(kScanMembers, kScanGetStatusBarText, a1);
}

void CScan::InvokeApertureCardSetup() {
  CallMember<void>(kScanMembers, kScanInvokeApertureCardSetup);
}

void CScan::AboutBox() {
  CallMember<void>(kScanMembers, kScanAboutBox);
}

}  // namespace qiv
