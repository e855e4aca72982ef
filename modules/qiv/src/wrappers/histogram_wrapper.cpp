#include "wrappers/histogram_wrapper.h"

#include "wrappers/histogram_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CHistogram, CLutViewWrapper)

const CLSID& CHistogram::GetClsid() const { return CLSID_HistogramControl; }

const DispMember* CHistogram::FindMember(DISPID dispid) const { return FindDispMember(kHistogramMembers, dispid); }

const DispMember* CHistogram::FindNamedMember(const char* name) const { return FindDispMemberByName(kHistogramMembers, name); }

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

BOOL CHistogram::Save(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramSave, a1);
}

BOOL CHistogram::Open(LPCSTR a1) {
  return CallMember<BOOL>(kHistogramOpen, a1);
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

BOOL CHistogram::BxlIsValid(LONG a1) {
  return CallMember<BOOL>(kHistogramBxlIsValid, a1);
}

BOOL CHistogram::BxlIsNew(LONG a1) {
  return CallMember<BOOL>(kHistogramBxlIsNew, a1);
}

}  // namespace qiv
