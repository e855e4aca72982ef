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

}  // namespace qiv
