// The client wrapper of the image viewer control (VIEWPANE.BxlViewerCtrl.1):
// the members of its dispatch interface that askbox uses, each one call by
// DISPID (viewpane_ids.h). It holds no data of its own.
//
// A wrapper made with a window (`CBxlViewer(viewer)`) calls the control that
// the host already shows in that window: it borrows the window's handle and
// neither takes the window over nor destroys it. A wrapper made empty
// creates a control of its own with Create.
//
// Object handles (Handle, GetTmpFileHandle, GetLutHandle, SetLutHandle)
// travel as 32-bit ids: vengine's ocGetHandleFromId turns the first two back
// into objects, huekit's ColorHistFromId the LUT; an id that names no live
// object gives null.
#pragma once

#include "pf/afxwin.h"

class CBxlViewer : public CWnd {
  DECLARE_DYNCREATE(CBxlViewer)

 public:
  CBxlViewer() = default;
  explicit CBxlViewer(CWnd* viewer);
  ~CBxlViewer() override;
  CBxlViewer(const CBxlViewer&) = delete;
  CBxlViewer& operator=(const CBxlViewer&) = delete;

  // Creates a viewer control of its own as child `id` of `parent`.
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  LONG GetUiMode();
  void SetUiMode(LONG mode);
  CString GetFileName();
  LONG GetHandle();  // the view engine's id
  BOOL IsMethodActivated(LONG methodId);
  LONG TranslateMethod(LPCSTR methodName);
  BOOL EnableLut(BOOL enable);
  BOOL SetLutHandle(LONG lutId, BOOL bQuantisize);
  LONG GetLutHandle();  // the LUT's id
  // Fills 256 counts, one per grey level.
  BOOL GetHistogram(LONG* counts);
  BOOL SetStretch(LONG nBlackPos, LONG nWhitePos);
  BOOL GetStretch(LONG* nBlackPos, LONG* nWhitePos);
  BOOL EnableStretch(BOOL enable);
  BOOL Scale(double factor, BOOL bAbsolute);
  LONG GetTmpFileHandle();  // the temporary image object's id
  BOOL ApplySpots(BOOL apply);
  BOOL SendFilterProgress(LONG nCur, LONG nEnd);

 private:
  // True when the handle is the host's, borrowed for the calls.
  bool m_borrowed = false;
};
