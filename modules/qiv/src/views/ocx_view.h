// The view of the View tab, which will host the image viewer control. It
// enters itself as the main frame's image view while it exists; until the
// viewer is hosted here every operation answers as it does without one:
// no image is open, nothing is modified, no LUT can be made.
#pragma once

#include "pf/afxframe.h"

class COcxView : public CView {
 public:
  COcxView();
  ~COcxView() override;
  DECLARE_DYNCREATE(COcxView)

  void OnDraw(CDC* dc) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void OnDestroy() override;

  BOOL Activate(int option);
  BOOL Deactivate(int option);
  BOOL IsControlActive() const { return m_bActive; }

  // Save questions: 1 when the image may go (unchanged, or the operator
  // agreed); QuerySave answers 2 for Cancel.
  int CanCloseImage(int option);
  int QueryClose();
  int QuerySave(int mode);
  int IsModified();
  BOOL WantsSavePrompt() const { return m_bAskSave; }

  BOOL CanCreateLut();
  int GetLutHandle();
  BOOL SetToolMode(int mode, BOOL propagate);
  BOOL SetLutBlinking(BOOL on);
  BOOL SetColorSpace(int colorSpace);
  BOOL TranslateViewerMethod(LPCSTR name, int* id);
  BOOL IsViewerMethodAvailable(int id);
  BOOL IsViewerMethodActivated(int id);

  // Opens an image: 1 the viewer asks for the file, 4 the dropped file, 5
  // the scan view's file; 0 when cancelled or failed.
  int OpenImage(int mode);
  // A command-line file: shows the View tab and opens it for 57601.
  int OpenArgumentFile(int command, LPCSTR path);

  // Brings the View tab forward: 0 without the leave checks, 1 with them.
  BOOL ShowOwnTab(int mode);
  BOOL EnableOwnTab(BOOL enable);
  // The main display of the image (the Feature tab's main-screen command).
  void OnLutMainView();
  // The tab window's refusal of the disabled View tab (reason 5).
  int ShowDisabledNotice(int reason);

  int m_bCreated = 0;
  int m_bActive = 0;
  int m_bAskSave = 1;
  int m_bImageOpen = 0;
  int m_bTabEnabled = 1;
  int m_nTabIndex = -1;
  int m_nControlId = 140;
  int m_nNamedView = 1;
  int m_bLutReady = 0;
  int m_nToolMode = 0;
  int m_nColorSpace = 1;
  CString m_strImagePath;
};
