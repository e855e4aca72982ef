/*
 * Points the calls inherited from CLutViewWrapper at the histogram control, by its CLSID and its
 * DISPID table, and adds four sort commands that take no arguments and give back no result.
 */
#include "wrappers/histogram_wrapper.h"

#include "luted_ids.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CHistogram, CLutViewWrapper)

const CLSID& CHistogram::GetClsid() const { return CLSID_HistogramCtrl; }

// Picks the DISPIDs that inherited calls such as Save use.
const LutViewDispids& CHistogram::Dispids() const { return kHistogramDispids; }

void CHistogram::SortByCounts() {
  InvokeHelper(histogram_dispid::kSortByCounts, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CHistogram::SortByIndex() {
  InvokeHelper(histogram_dispid::kSortByIndex, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CHistogram::SortByHSV() {
  InvokeHelper(histogram_dispid::kSortByHSV, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CHistogram::SortByRGB() {
  InvokeHelper(histogram_dispid::kSortByRGB, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

}  // namespace qiv
