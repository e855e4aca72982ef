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

}  // namespace qiv
