// The one MDI child window: no caption or border, it fills the main frame's
// client area and holds the tab window with one view per tab.
#pragma once

#include "pf/afxframe.h"

class CTabWnd;

class CChildFrame : public CMDIChildWnd {
 public:
  CChildFrame();
  ~CChildFrame() override;
  DECLARE_DYNCREATE(CChildFrame)

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  // Creates the tab window and the tabs; FALSE when no tab could be made.
  BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  // Which tabs to make; the standard set unless the developer file chose.
  struct TabChoice {
    BOOL scan = TRUE;
    BOOL view = TRUE;
    BOOL feature = TRUE;
    BOOL calibration = FALSE;
  };

 private:
  TabChoice ChooseTabs() const;
  CTabWnd* m_pTabs = nullptr;
};
