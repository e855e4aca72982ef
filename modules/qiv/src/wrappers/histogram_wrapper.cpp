#include "wrappers/histogram_wrapper.h"

#include "wrappers/histogram_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CHistogram, CControlWrapper)

const CLSID& CHistogram::GetClsid() const { return CLSID_HistogramControl; }

void CHistogram::PickColor(BOOL a1) {
  CallMember<void>(kHistogramMembers, kHistogramPickColor, a1);
}

void CHistogram::ProtectColor(BOOL a1) {
  CallMember<void>(kHistogramMembers, kHistogramProtectColor, a1);
}

BOOL CHistogram::MergeColor(BOOL a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramMergeColor, a1);
}

BOOL CHistogram::MergeSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramMergeSimilarColors, a1);
}

BOOL CHistogram::RemoveSimilarColors(BOOL a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramRemoveSimilarColors, a1);
}

void CHistogram::RemoveMinorColors(BOOL a1) {
  CallMember<void>(kHistogramMembers, kHistogramRemoveMinorColors, a1);
}

BOOL CHistogram::ExplodeColor(BOOL a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramExplodeColor, a1);
}

void CHistogram::InsertColor(BOOL a1) {
  CallMember<void>(kHistogramMembers, kHistogramInsertColor, a1);
}

void CHistogram::Undo(short a1) {
  CallMember<void>(kHistogramMembers, kHistogramUndo, a1);
}

void CHistogram::ColorToInsert(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kHistogramMembers, kHistogramColorToInsert, a1, a2, a3);
}

void CHistogram::RemoveColor(BOOL a1) {
  CallMember<void>(kHistogramMembers, kHistogramRemoveColor, a1);
}

void CHistogram::ApplyFunction(BOOL a1) {
  CallMember<void>(kHistogramMembers, kHistogramApplyFunction, a1);
}

LONG CHistogram::BxlCreate(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramBxlCreate, a1);
}

LONG CHistogram::BxlActivate(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramBxlActivate, a1);
}

LONG CHistogram::BxlDeActivate(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramBxlDeActivate, a1);
}

LONG CHistogram::BxlFree(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramBxlFree, a1);
}

BOOL CHistogram::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramBxlSetLanguageFilename, a1);
}

BOOL CHistogram::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramBxlSetMainRegKey, a1);
}

LONG CHistogram::TranslateMethod(LPCSTR a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramTranslateMethod, a1);
}

LONG CHistogram::IsMethodAvailable(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramIsMethodAvailable, a1);
}

LONG CHistogram::IsMethodActivated(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramIsMethodActivated, a1);
}

CString CHistogram::GetFilename() {
  return CallMember<CString>(kHistogramMembers, kHistogramGetFilename);
}

BOOL CHistogram::IsFilenameValid() {
  return CallMember<BOOL>(kHistogramMembers, kHistogramIsFilenameValid);
}

BOOL CHistogram::SetAppShortname(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramSetAppShortname, a1);
}

BOOL CHistogram::SetAppLongname(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramSetAppLongname, a1);
}

void CHistogram::SortByCounts() {
  CallMember<void>(kHistogramMembers, kHistogramSortByCounts);
}

void CHistogram::SortByIndex() {
  CallMember<void>(kHistogramMembers, kHistogramSortByIndex);
}

void CHistogram::SortByHSV() {
  CallMember<void>(kHistogramMembers, kHistogramSortByHSV);
}

void CHistogram::SortByRGB() {
  CallMember<void>(kHistogramMembers, kHistogramSortByRGB);
}

void CHistogram::SetPickColor(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kHistogramMembers, kHistogramSetPickColor, a1, a2, a3);
}

void CHistogram::ImportColor() {
  CallMember<void>(kHistogramMembers, kHistogramImportColor);
}

LONG CHistogram::GetLutHandle() {
  return CallMember<LONG>(kHistogramMembers, kHistogramGetLutHandle);
}

LONG CHistogram::Create(LONG a1) {
  return CallMember<LONG>(kHistogramMembers, kHistogramCreate, a1);
}

BOOL CHistogram::BxlIsModified(LONG a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramBxlIsModified, a1);
}

BOOL CHistogram::Save(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramSave, a1);
}

void CHistogram::SetLutHandle(LONG a1, BOOL a2) {
  CallMember<void>(kHistogramMembers, kHistogramSetLutHandle, a1, a2);
}

BOOL CHistogram::Open(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramOpen, a1);
}

BOOL CHistogram::DoSelect(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramDoSelect, a1, a2, a3);
}

void CHistogram::DoMerge() {
  CallMember<void>(kHistogramMembers, kHistogramDoMerge);
}

void CHistogram::DoRemove() {
  CallMember<void>(kHistogramMembers, kHistogramDoRemove);
}

void CHistogram::DoExplode() {
  CallMember<void>(kHistogramMembers, kHistogramDoExplode);
}

void CHistogram::DoProtect(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kHistogramMembers, kHistogramDoProtect, a1, a2, a3);
}

BOOL CHistogram::BxlIsValid(LONG a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramBxlIsValid, a1);
}

void CHistogram::SetRgbSpace() {
  CallMember<void>(kHistogramMembers, kHistogramSetRgbSpace);
}

void CHistogram::SetHsvSpace() {
  CallMember<void>(kHistogramMembers, kHistogramSetHsvSpace);
}

BOOL CHistogram::BxlIsNew(LONG a1) {
  return CallMember<BOOL>(kHistogramMembers, kHistogramBxlIsNew, a1);
}

BOOL CHistogram::Close() {
  return CallMember<BOOL>(kHistogramMembers, kHistogramClose);
}

}  // namespace qiv
