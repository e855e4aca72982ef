#include "wrappers/histogram_wrapper.h"

#include "wrappers/histogram_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CHistogram, CLutViewWrapper)

const CLSID& CHistogram::GetClsid() const { return CLSID_HistogramControl; }

const DispMember* CHistogram::FindMember(DISPID dispid) const { return FindDispMember(kHistogramMembers, dispid); }

void CHistogram::Undo(short a1) {
  CallMember<void>(kHistogramUndo, a1);
}

void CHistogram::ApplyFunction(BOOL a1) {
  CallMember<void>(kHistogramApplyFunction, a1);
}

LONG CHistogram::BxlFree(LONG a1) {
  return CallMember<LONG>(kHistogramBxlFree, a1);
}

BOOL CHistogram::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramBxlSetLanguageFilename, a1);
}

BOOL CHistogram::BxlSetMainRegKey(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramBxlSetMainRegKey, a1);
}

LONG CHistogram::IsMethodAvailable(LONG a1) {
  return CallMember<LONG>(kHistogramIsMethodAvailable, a1);
}

CString CHistogram::GetFilename() {
  return CallMember<CString>(kHistogramGetFilename);
}

BOOL CHistogram::IsFilenameValid() {
  return CallMember<BOOL>(kHistogramIsFilenameValid);
}

BOOL CHistogram::SetAppShortname(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramSetAppShortname, a1);
}

BOOL CHistogram::SetAppLongname(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramSetAppLongname, a1);
}

void CHistogram::SortByCounts() {
  CallMember<void>(kHistogramSortByCounts);
}

void CHistogram::SortByIndex() {
  CallMember<void>(kHistogramSortByIndex);
}

void CHistogram::SortByHSV() {
  CallMember<void>(kHistogramSortByHSV);
}

void CHistogram::SortByRGB() {
  CallMember<void>(kHistogramSortByRGB);
}

void CHistogram::SetPickColor(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kHistogramSetPickColor, a1, a2, a3);
}

void CHistogram::ImportColor() {
  CallMember<void>(kHistogramImportColor);
}

LONG CHistogram::GetLutHandle() {
  return CallMember<LONG>(kHistogramGetLutHandle);
}

LONG CHistogram::Create(LONG a1) {
  return CallMember<LONG>(kHistogramCreate, a1);
}

BOOL CHistogram::BxlIsModified(LONG a1) {
  return CallMember<BOOL>(kHistogramBxlIsModified, a1);
}

BOOL CHistogram::Save(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramSave, a1);
}

void CHistogram::SetLutHandle(LONG a1, BOOL a2) {
  CallMember<void>(kHistogramSetLutHandle, a1, a2);
}

BOOL CHistogram::Open(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramOpen, a1);
}

BOOL CHistogram::DoSelect(LONG a1, LONG a2, LONG a3) {
  return CallMember<BOOL>(kHistogramDoSelect, a1, a2, a3);
}

void CHistogram::DoMerge() {
  CallMember<void>(kHistogramDoMerge);
}

void CHistogram::DoRemove() {
  CallMember<void>(kHistogramDoRemove);
}

void CHistogram::DoExplode() {
  CallMember<void>(kHistogramDoExplode);
}

void CHistogram::DoProtect(LONG a1, LONG a2, LONG a3) {
  CallMember<void>(kHistogramDoProtect, a1, a2, a3);
}

BOOL CHistogram::BxlIsValid(LONG a1) {
  return CallMember<BOOL>(kHistogramBxlIsValid, a1);
}

void CHistogram::SetRgbSpace() {
  CallMember<void>(kHistogramSetRgbSpace);
}

void CHistogram::SetHsvSpace() {
  CallMember<void>(kHistogramSetHsvSpace);
}

BOOL CHistogram::BxlIsNew(LONG a1) {
  return CallMember<BOOL>(kHistogramBxlIsNew, a1);
}

BOOL CHistogram::Close() {
  return CallMember<BOOL>(kHistogramClose);
}

}  // namespace qiv
