/*
 * Forwards typed C++ calls to the mini scroll control by DISPID through InvokeHelper, once Create
 * has made the control. Bars and thumbs are addressed by index in each call, and no index is
 * checked here. Results start at 0, so a 0 can also mean that the call stored nothing.
 */
#include "panelhost_ids.h"
#include "panelwraps_mini_scroll.h"
#include "pf/afxdisp.h"

IMPLEMENT_DYNCREATE(CBxlMiniScroll, CWnd)

BOOL CBxlMiniScroll::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                            void*) {
  return CreateControl(CLSID_BxlMiniScroll, windowName, style, rect, parent, id);
}

void CBxlMiniScroll::AddThump(LONG nBar, LONG nPos) {
  InvokeHelper(mini_scroll_dispid::kAddThump, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nBar, nPos);
}

LONG CBxlMiniScroll::GetNScrollBars() {
  LONG count = 0;
  InvokeHelper(mini_scroll_dispid::kNScrollBars, DISPATCH_PROPERTYGET, VT_I4, &count, VTS_NONE);
  return count;
}

void CBxlMiniScroll::SetNScrollBars(LONG count) {
  // Shares its DISPID with GetNScrollBars; only the flag tells the write from the read.
  InvokeHelper(mini_scroll_dispid::kNScrollBars, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, count);
}

LONG CBxlMiniScroll::GetThumpPos(LONG nBar, LONG nThump) {
  LONG pos = 0;
  InvokeHelper(mini_scroll_dispid::kGetThumpPos, DISPATCH_METHOD, VT_I4, &pos, VTS_I4 VTS_I4, nBar, nThump);
  return pos;
}

LONG CBxlMiniScroll::GetRange(LONG nBar, LONG* pnMin, LONG* pnMax) {
  LONG answer = 0;
  // Two kinds of output: the control writes the range through the two VTS_PI4 pointers, while its
  // own answer comes back in `answer`. After SetRange(1, -50, 150), a call for bar 1 leaves -50 in
  // *pnMin and 150 in *pnMax.
  InvokeHelper(mini_scroll_dispid::kGetRange, DISPATCH_METHOD, VT_I4, &answer, VTS_I4 VTS_PI4 VTS_PI4, nBar, pnMin,
               pnMax);
  return answer;
}

LONG CBxlMiniScroll::SetThumpRange(LONG nBar, LONG nThump, LONG nMin, LONG nMax) {
  LONG answer = 0;
  // All four arguments are VTS_I4, so only their order tells bar, thumb, minimum and maximum
  // apart.
  InvokeHelper(mini_scroll_dispid::kSetThumpRange, DISPATCH_METHOD, VT_I4, &answer, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nBar,
               nThump, nMin, nMax);
  return answer;
}

LONG CBxlMiniScroll::CountThumps(LONG nBar) {
  LONG count = 0;
  InvokeHelper(mini_scroll_dispid::kCountThumps, DISPATCH_METHOD, VT_I4, &count, VTS_I4, nBar);
  return count;
}

LONG CBxlMiniScroll::SetBarColor(LONG nBar, LONG r, LONG g, LONG b) {
  LONG answer = 0;
  InvokeHelper(mini_scroll_dispid::kSetBarColor, DISPATCH_METHOD, VT_I4, &answer, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nBar, r,
               g, b);
  return answer;
}

void CBxlMiniScroll::SetRange(LONG nBar, LONG nMin, LONG nMax) {
  // Returns nothing, unlike SetThumpRange, so a caller that needs to know the outcome has to read
  // it back with GetRange.
  InvokeHelper(mini_scroll_dispid::kSetRange, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nBar, nMin,
               nMax);
}

void CBxlMiniScroll::SetThumpPos(LONG nBar, LONG nThump, LONG nPos) {
  InvokeHelper(mini_scroll_dispid::kSetThumpPos, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nBar,
               nThump, nPos);
}
