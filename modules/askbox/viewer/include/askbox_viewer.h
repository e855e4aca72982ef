// The client wrapper of the image viewer control (VIEWPANE.BxlViewerCtrl.1):
// the members of its dispatch interface that askbox and qiv use, each one
// call by the DISPID of viewpane_ids.h. It holds no data of its own. Without
// its control every member answers 0, FALSE or an empty text.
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

#include "askbox_export.h"
#include "pf/afxwin.h"

class ASKBOX_API CBxlViewer : public CWnd {
  DECLARE_DYNCREATE(CBxlViewer)

 public:
  CBxlViewer() = default;
  explicit CBxlViewer(CWnd* viewer);
  // Destroys the control it made; a borrowed window stays its owner's.
  ~CBxlViewer() override;
  CBxlViewer(const CBxlViewer&) = delete;
  CBxlViewer& operator=(const CBxlViewer&) = delete;

  // Creates a viewer control of its own as child `id` of `parent`.
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  // The same in the form a view calls; persistence and storage go to the
  // container.
  BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, CFile* persist = nullptr,
              BOOL storage = FALSE);

  LONG GetUiMode();
  void SetUiMode(LONG mode);
  CString GetFileName();
  LONG GetHandle();  // the view engine's id
  BOOL FlipImage(BOOL bFlipX, BOOL bFlipY);
  BOOL ScaleExtents();
  BOOL ScaleClear();
  BOOL ScalePlus();
  BOOL ScaleMinus();
  BOOL Close();
  LONG BxlCreate(LONG nOption);
  LONG BxlActivate(LONG nOption);
  LONG BxlDeActivate(LONG nOption);
  LONG BxlFree(LONG nOption);
  BOOL IsMethodAvailable(LONG nMethodId);
  BOOL IsMethodActivated(LONG nMethodId);
  LONG TranslateMethod(LPCSTR lpszMethodName);
  BOOL OpenFile(LPCSTR lpszFilename);
  BOOL SetFlag(LONG nFlagId, BOOL bValue);
  LONG BxlSetMainRegKey(LPCSTR lpszRegKey);
  LONG BxlSetLanguageFilename(LPCSTR lpszFilename);
  BOOL SaveFile(LPCSTR lpszFilename);
  BOOL RotateLeft();
  BOOL RotateRight();
  BOOL Rotate180();
  BOOL BxlDlgCountColor();
  BOOL BxlDlgBrightnessContrast();
  BOOL BxlDlgHueSaturationValue();
  BOOL BxlDlgRedGreenBlue();
  BOOL SaveAs();
  BOOL BxlPrint();
  BOOL GetFlag(LONG nFlagId);
  BOOL BxlCrop();
  BOOL EnableGraytone(BOOL bEnable);
  BOOL BxlDlgThreshold();
  BOOL EnableLut(BOOL enable);
  BOOL SetLutHandle(LONG nLutId, BOOL bQuantisize);
  LONG GetLutHandle();  // the LUT's id
  BOOL EnableInvertColor(BOOL bEnable);
  BOOL GetNamedView(LPCSTR lpszName);
  BOOL CreateNamedView(LPCSTR lpszName);
  BOOL SetNamedView(LPCSTR lpszName);
  BOOL IsNamedView(LPCSTR lpszName);
  // Fills 256 counts, one per grey level.
  BOOL GetHistogram(LONG* counts);
  BOOL SetStretch(LONG nBlackPos, LONG nWhitePos);
  BOOL GetStretch(LONG* nBlackPos, LONG* nWhitePos);
  BOOL EnableStretch(BOOL enable);
  BOOL Scale(double dScale, BOOL bAbsolute);
  BOOL Outlook();
  BOOL IsModified();
  BOOL Align();
  LONG GetTmpFileHandle();  // the temporary image object's id
  BOOL AddSpot();
  BOOL ApplySpots(BOOL bApply);
  BOOL SendFilterProgress(LONG nCur, LONG nEnd);
  BOOL EnableLutEx(BOOL bEnable, BOOL bSkipModify);

 private:
  // True when the handle is the host's, borrowed for the calls.
  bool m_borrowed = false;
};
