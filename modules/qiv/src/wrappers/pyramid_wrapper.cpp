#include "wrappers/pyramid_wrapper.h"

#include "wrappers/pyramid_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CPyramid, CLutViewWrapper)

const CLSID& CPyramid::GetClsid() const { return CLSID_PyramidControl; }

const DispMember* CPyramid::FindMember(DISPID dispid) const { return FindDispMember(kPyramidMembers, dispid); }

const DispMember* CPyramid::FindNamedMember(const char* name) const { return FindDispMemberByName(kPyramidMembers, name); }

void CPyramid::Undo(short a1) {
  CallMember<void>(kPyramidUndo, a1);
}

void CPyramid::ApplyFunction(BOOL a1) {
  CallMember<void>(kPyramidApplyFunction, a1);
}

LONG CPyramid::BxlFree(LONG a1) {
  return CallMember<LONG>(kPyramidBxlFree, a1);
}

BOOL CPyramid::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidBxlSetLanguageFilename, a1);
}

BOOL CPyramid::BxlDumpLanguage() {
  return CallMember<BOOL>(kPyramidBxlDumpLanguage);
}

BOOL CPyramid::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidBxlSetMainRegKey, a1);
}

LONG CPyramid::IsMethodAvailable(LONG a1) {
  return CallMember<LONG>(kPyramidIsMethodAvailable, a1);
}

BOOL CPyramid::BxlShowToolTips(BOOL a1) {
  return CallMember<BOOL>(kPyramidBxlShowToolTips, a1);
}

BOOL CPyramid::BxlSetUnit(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlSetUnit, a1);
}

BOOL CPyramid::BxlPrint(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlPrint, a1);
}

CString CPyramid::GetFilename() {
  return CallMember<CString>(kPyramidGetFilename);
}

BOOL CPyramid::SetFilename(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidSetFilename, a1);
}

BOOL CPyramid::IsFilenameValid() {
  return CallMember<BOOL>(kPyramidIsFilenameValid);
}

BOOL CPyramid::SetAppShortname(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidSetAppShortname, a1);
}

BOOL CPyramid::SetAppLongname(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidSetAppLongname, a1);
}

void CPyramid::SetPickColor(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kPyramidSetPickColor, a1, a2, a3);
}

void CPyramid::ImportColor() {
  CallMember<void>(kPyramidImportColor);
}

void CPyramid::Setup() {
  CallMember<void>(kPyramidSetup);
}

BOOL CPyramid::Save(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidSave, a1);
}

BOOL CPyramid::Open(LPCSTR a1) {
  return CallMember<BOOL>(kPyramidOpen, a1);
}

void CPyramid::DoMerge() {
  CallMember<void>(kPyramidDoMerge);
}

void CPyramid::DoRemove() {
  CallMember<void>(kPyramidDoRemove);
}

void CPyramid::DoExplode() {
  CallMember<void>(kPyramidDoExplode);
}

BOOL CPyramid::BxlIsValid(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlIsValid, a1);
}

BOOL CPyramid::IsSelected(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidIsSelected, a1, a2, a3);
}

BOOL CPyramid::IsProtected(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kPyramidIsProtected, a1, a2, a3);
}

BOOL CPyramid::BxlIsLoaded(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlIsLoaded, a1);
}

BOOL CPyramid::BxlIsNew(LONG a1) {
  return CallMember<BOOL>(kPyramidBxlIsNew, a1);
}

void CPyramid::AboutBox() {
  CallMember<void>(kPyramidAboutBox);
}

}  // namespace qiv
