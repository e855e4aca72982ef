#include "wrappers/histogram_wrapper.h"

#include "wrappers/histogram_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CHistogram, CLutViewWrapper)

const CLSID& CHistogram::GetClsid() const { return CLSID_HistogramControl; }

const DispMember* CHistogram::FindMember(DISPID dispid) const { return FindDispMember(kHistogramMembers, dispid); }

const DispMember* CHistogram::FindNamedMember(const char* name) const { return FindDispMemberByName(kHistogramMembers, name); }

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

}  // namespace qiv
