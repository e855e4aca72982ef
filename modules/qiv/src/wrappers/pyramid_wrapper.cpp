#include "wrappers/pyramid_wrapper.h"

#include "wrappers/pyramid_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CPyramid, CControlWrapper)

const CLSID& CPyramid::GetClsid() const { return CLSID_PyramidControl; }

void CPyramid::PickColor(BOOL a1) {
  CallMember<void>(kPyramidMembers, kPyramidPickColor, a1);
}

void CPyramid::ProtectColor(BOOL a1) {
  CallMember<void>(kPyramidMembers, kPyramidProtectColor, a1);
}

BOOL CPyramid::MergeColor(BOOL a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidMergeColor, a1);
}

BOOL CPyramid::MergeSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidMergeSimilarColors, a1);
}

BOOL CPyramid::RemoveSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidRemoveSimilarColors, a1);
}

void CPyramid::RemoveMinorColors(BOOL a1) {
  CallMember<void>(kPyramidMembers, kPyramidRemoveMinorColors, a1);
}

BOOL CPyramid::ExplodeColor(BOOL a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidExplodeColor, a1);
}

void CPyramid::InsertColor(BOOL a1) {
  CallMember<void>(kPyramidMembers, kPyramidInsertColor, a1);
}

void CPyramid::Undo(short a1) {
  CallMember<void>(kPyramidMembers, kPyramidUndo, a1);
}

void CPyramid::ColorToInsert(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kPyramidMembers, kPyramidColorToInsert, a1, a2, a3);
}

void CPyramid::RemoveColor(BOOL a1) {
  CallMember<void>(kPyramidMembers, kPyramidRemoveColor, a1);
}

void CPyramid::ApplyFunction(BOOL a1) {
  CallMember<void>(kPyramidMembers, kPyramidApplyFunction, a1);
}

LONG CPyramid::BxlCreate(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidBxlCreate, a1);
}

LONG CPyramid::BxlActivate(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidBxlActivate, a1);
}

LONG CPyramid::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidBxlDeActivate, a1);
}

LONG CPyramid::BxlFree(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidBxlFree, a1);
}

BOOL CPyramid::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlSetLanguageFilename, a1);
}

BOOL CPyramid::BxlDumpLanguage() {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlDumpLanguage);
}

BOOL CPyramid::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlSetMainRegKey, a1);
}

LONG CPyramid::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidTranslateMethod, a1);
}

LONG CPyramid::IsMethodAvailable(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidIsMethodAvailable, a1);
}

LONG CPyramid::IsMethodActivated(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidIsMethodActivated, a1);
}

BOOL CPyramid::BxlShowToolTips(BOOL a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlShowToolTips, a1);
}

BOOL CPyramid::BxlSetUnit(LONG a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlSetUnit, a1);
}

BOOL CPyramid::BxlPrint(LONG a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlPrint, a1);
}

CString CPyramid::GetFilename() {
  return CallMember<CString>(kPyramidMembers, kPyramidGetFilename);
}

BOOL CPyramid::SetFilename(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidSetFilename, a1);
}

BOOL CPyramid::IsFilenameValid() {
  return CallMember<BOOL>(kPyramidMembers, kPyramidIsFilenameValid);
}

BOOL CPyramid::SetAppShortname(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidSetAppShortname, a1);
}

BOOL CPyramid::SetAppLongname(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidSetAppLongname, a1);
}

void CPyramid::SetPickColor(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kPyramidMembers, kPyramidSetPickColor, a1, a2, a3);
}

void CPyramid::ImportColor() {
  CallMember<void>(kPyramidMembers, kPyramidImportColor);
}

LONG CPyramid::GetLutHandle() {
  return CallMember<LONG>(kPyramidMembers, kPyramidGetLutHandle);
}

LONG CPyramid::Create(LONG a1) {
  return CallMember<LONG>(kPyramidMembers, kPyramidCreate, a1);
}

BOOL CPyramid::BxlIsModified(LONG a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlIsModified, a1);
}

void CPyramid::Setup() {
  CallMember<void>(kPyramidMembers, kPyramidSetup);
}

BOOL CPyramid::Save(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidSave, a1);
}

void CPyramid::SetLutHandle(LONG a1, BOOL a2) {
  CallMember<void>(kPyramidMembers, kPyramidSetLutHandle, a1, a2);
}

BOOL CPyramid::Open(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidOpen, a1);
}

BOOL CPyramid::DoSelect(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidDoSelect, a1, a2, a3);
}

void CPyramid::DoMerge() {
  CallMember<void>(kPyramidMembers, kPyramidDoMerge);
}

void CPyramid::DoRemove() {
  CallMember<void>(kPyramidMembers, kPyramidDoRemove);
}

void CPyramid::DoExplode() {
  CallMember<void>(kPyramidMembers, kPyramidDoExplode);
}

void CPyramid::DoProtect(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kPyramidMembers, kPyramidDoProtect, a1, a2, a3);
}

BOOL CPyramid::BxlIsValid(LONG a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlIsValid, a1);
}

BOOL CPyramid::IsSelected(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidIsSelected, a1, a2, a3);
}

BOOL CPyramid::IsProtected(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidIsProtected, a1, a2, a3);
}

void CPyramid::SetRgbSpace() {
  CallMember<void>(kPyramidMembers, kPyramidSetRgbSpace);
}

void CPyramid::SetHsvSpace() {
  CallMember<void>(kPyramidMembers, kPyramidSetHsvSpace);
}

BOOL CPyramid::BxlIsLoaded(LONG a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlIsLoaded, a1);
}

BOOL CPyramid::BxlIsNew(LONG a1) {
  return CallMember<BOOL>(kPyramidMembers, kPyramidBxlIsNew, a1);
}

BOOL CPyramid::Close() {
  return CallMember<BOOL>(kPyramidMembers, kPyramidClose);
}

void CPyramid::AboutBox() {
  CallMember<void>(kPyramidMembers, kPyramidAboutBox);
}

}  // namespace qiv
