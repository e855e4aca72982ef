// The client wrapper of panelhost's grey-tone histogram control
// ("PANELHOST.BxlGtHistogramCtrl.1", dispatch interface _DBxlGtHistogram): a
// framework window that creates the control by its class id and calls it by
// DISPID. It holds no data of its own; every operation is one call of the
// control. The control's events (gt_histogram_dispid::kWhitePosChanged and
// kBlackPosChanged of panelhost_ids.h) carry the new position as a 16-bit
// integer: a host's sink map names them with VTS_I2.
#pragma once

#include "panelwraps_export.h"
#include "pf/afxwin.h"

class PANELWRAPS_API CBxlGtHistogram : public CWnd {
  DECLARE_DYNCREATE(CBxlGtHistogram)

 public:
  // Creates the control as child `id` of `parent` (no persistent data).
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  BOOL GetClientEdge();
  void SetClientEdge(BOOL edge);
  // Shows nCount levels of pHistogram, which the control copies.
  BOOL InsertData(LONG nCount, LONG* pHistogram);
  BOOL SetPositions(LONG nWhitePos, LONG nBlackPos);
  BOOL InsertDataEx(LONG nSet, BOOL bUse, LONG nData, LONG* pData);
  BOOL SetColor(LONG nSet, LONG nRed, LONG nGreen, LONG nBlue);
  BOOL SetOneSliderMode();
  BOOL SetTwoSliderMode();
  void AboutBox();
};
