#include "wrappers/lut_view_wrapper.h"

namespace qiv {

IMPLEMENT_DYNAMIC(CLutViewWrapper, CControlWrapper)

void CLutViewWrapper::PickColor(BOOL a1) {
  CallMember<void>(kLutViewPickColor, a1);
}

void CLutViewWrapper::ProtectColor(BOOL a1) {
  CallMember<void>(kLutViewProtectColor, a1);
}

BOOL CLutViewWrapper::MergeColor(BOOL a1) {
  return CallMember<BOOL>(kLutViewMergeColor, a1);
}

BOOL CLutViewWrapper::MergeSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kLutViewMergeSimilarColors, a1);
}

BOOL CLutViewWrapper::RemoveSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kLutViewRemoveSimilarColors, a1);
}

void CLutViewWrapper::RemoveMinorColors(BOOL a1) {
  CallMember<void>(kLutViewRemoveMinorColors, a1);
}

BOOL CLutViewWrapper::ExplodeColor(BOOL a1) {
  return CallMember<BOOL>(kLutViewExplodeColor, a1);
}

void CLutViewWrapper::InsertColor(BOOL a1) {
  CallMember<void>(kLutViewInsertColor, a1);
}

void CLutViewWrapper::ColorToInsert(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kLutViewColorToInsert, a1, a2, a3);
}

void CLutViewWrapper::RemoveColor(BOOL a1) {
  CallMember<void>(kLutViewRemoveColor, a1);
}

LONG CLutViewWrapper::BxlCreate(LONG a1) {
  return CallMember<LONG>(kLutViewBxlCreate, a1);
}

LONG CLutViewWrapper::BxlActivate(LONG a1) {
  return CallMember<LONG>(kLutViewBxlActivate, a1);
}

LONG CLutViewWrapper::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kLutViewBxlDeActivate, a1);
}

LONG CLutViewWrapper::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kLutViewTranslateMethod, a1);
}

LONG CLutViewWrapper::IsMethodActivated(LONG a1) {
  return CallMember<LONG>(kLutViewIsMethodActivated, a1);
}

DISPID CLutViewWrapper::Named(const char* name) const {
  const DispMember* member = FindNamedMember(name);
  return member != nullptr ? member->dispid : 0;
}

LONG CLutViewWrapper::GetLutHandle() {
  return CallMember<LONG>(Named("GetLutHandle"));
}

LONG CLutViewWrapper::Create(LONG a1) {
  return CallMember<LONG>(Named("Create"), a1);
}

BOOL CLutViewWrapper::BxlIsModified(LONG a1) {
  return CallMember<BOOL>(Named("BxlIsModified"), a1);
}

void CLutViewWrapper::SetLutHandle(LONG a1, BOOL a2) {
  CallMember<void>(Named("SetLutHandle"), a1, a2);
}

BOOL CLutViewWrapper::DoSelect(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(Named("DoSelect"), a1, a2, a3);
}

void CLutViewWrapper::DoProtect(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(Named("DoProtect"), a1, a2, a3);
}

void CLutViewWrapper::SetRgbSpace() {
  CallMember<void>(Named("SetRgbSpace"));
}

void CLutViewWrapper::SetHsvSpace() {
  CallMember<void>(Named("SetHsvSpace"));
}

BOOL CLutViewWrapper::Close() {
  return CallMember<BOOL>(Named("Close"));
}

void CLutViewWrapper::Undo(short a1) {
  CallMember<void>(Named("Undo"), a1);
}

void CLutViewWrapper::ApplyFunction(BOOL a1) {
  CallMember<void>(Named("ApplyFunction"), a1);
}

LONG CLutViewWrapper::BxlFree(LONG a1) {
  return CallMember<LONG>(Named("BxlFree"), a1);
}

BOOL CLutViewWrapper::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(Named("BxlSetLanguageFilename"), a1);
}

BOOL CLutViewWrapper::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<BOOL>(Named("BxlSetMainRegKey"), a1);
}

LONG CLutViewWrapper::IsMethodAvailable(LONG a1) {
  return CallMember<LONG>(Named("IsMethodAvailable"), a1);
}

CString CLutViewWrapper::GetFilename() {
  return CallMember<CString>(Named("GetFilename"));
}

BOOL CLutViewWrapper::IsFilenameValid() {
  return CallMember<BOOL>(Named("IsFilenameValid"));
}

BOOL CLutViewWrapper::SetAppShortname(LPCSTR a1) {
  return CallMember<BOOL>(Named("SetAppShortname"), a1);
}

BOOL CLutViewWrapper::SetAppLongname(LPCSTR a1) {
  return CallMember<BOOL>(Named("SetAppLongname"), a1);
}

void CLutViewWrapper::SetPickColor(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(Named("SetPickColor"), a1, a2, a3);
}

void CLutViewWrapper::ImportColor() {
  CallMember<void>(Named("ImportColor"));
}

BOOL CLutViewWrapper::Save(LPCSTR a1) {
  return CallMember<BOOL>(Named("Save"), a1);
}

BOOL CLutViewWrapper::Open(LPCSTR a1) {
  return CallMember<BOOL>(Named("Open"), a1);
}

void CLutViewWrapper::DoMerge() {
  CallMember<void>(Named("DoMerge"));
}

void CLutViewWrapper::DoRemove() {
  CallMember<void>(Named("DoRemove"));
}

void CLutViewWrapper::DoExplode() {
  CallMember<void>(Named("DoExplode"));
}

BOOL CLutViewWrapper::BxlIsValid(LONG a1) {
  return CallMember<BOOL>(Named("BxlIsValid"), a1);
}

BOOL CLutViewWrapper::BxlIsNew(LONG a1) {
  return CallMember<BOOL>(Named("BxlIsNew"), a1);
}

}  // namespace qiv
