// The client wrapper of panelhost's mini scroll control
// ("Panelhost.BxlMiniScroll.1", interface IBxlMiniScroll): a framework
// window that creates the control by its class id and calls it by DISPID.
// It holds no data of its own; every operation is one call of the control.
#pragma once

#include "panelwraps_export.h"
#include "pf/afxwin.h"

class PANELWRAPS_API CBxlMiniScroll : public CWnd {
  DECLARE_DYNCREATE(CBxlMiniScroll)

 public:
  // Creates the control as child `id` of `parent` (no persistent data).
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  void AddThump(LONG nBar, LONG nPos);
  LONG GetNScrollBars();
  void SetNScrollBars(LONG count);
  LONG GetThumpPos(LONG nBar, LONG nThump);
  // Writes the bar's range into *pnMin and *pnMax.
  LONG GetRange(LONG nBar, LONG* pnMin, LONG* pnMax);
  LONG SetThumpRange(LONG nBar, LONG nThump, LONG nMin, LONG nMax);
  LONG CountThumps(LONG nBar);
  LONG SetBarColor(LONG nBar, LONG r, LONG g, LONG b);
  void SetRange(LONG nBar, LONG nMin, LONG nMax);
  void SetThumpPos(LONG nBar, LONG nThump, LONG nPos);
};
