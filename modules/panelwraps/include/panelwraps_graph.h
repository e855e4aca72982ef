// The client wrapper of panelhost's graph control ("Panelhost.BxlGraph.1",
// interface IBxlGraph): a framework window that creates the control by its
// class id and calls it by DISPID. It holds no data of its own; every
// operation is one call of the control.
#pragma once

#include <cstdint>

#include "panelwraps_export.h"
#include "pf/afxwin.h"

class PANELWRAPS_API CBxlGraph : public CWnd {
  DECLARE_DYNCREATE(CBxlGraph)

 public:
  // Creates the control as child `id` of `parent` (no persistent data).
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  // The control's window. The control hands it out as an id of the
  // process-wide table (a window handle does not fit its 32-bit result);
  // null when the control answers no live window id.
  HWND GetWindow();
  void AddGuides(LONG nAtPos, LONG bVertically);
  void ClearGuides();
  // Appends a data set of nData samples, which the control copies.
  void AddData(LONG nData, LONG* pData);
  // The same for the 64-bit counts of a detector: each count beyond the
  // 32-bit range is passed as the range's end it passes.
  void AddData(LONG nData, const std::int64_t* pData);
  void SetDataColor(LONG nIndex, LONG nRed, LONG nGreen, LONG nBlue);
  void SetRange(LONG nMin, LONG nMax);
  // Replaces the samples of set nIndex; pData holds as many as the set.
  void ReplaceData(LONG nIndex, LONG* pData);
  // The same for the set's nData 64-bit counts, limited as AddData does.
  void ReplaceData(LONG nIndex, LONG nData, const std::int64_t* pData);
  void ShowData(LONG nIndex, LONG bShow);
};
