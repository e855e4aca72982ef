// The one MDI child window: no caption or border, it fills the main frame's
// client area and holds the tab window with one view per tab.
#pragma once

#include "pf/afxframe.h"
#include "startup/developer_options.h"

class COcxScan;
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

  // Which tabs to make: the standard Scan, View and Feature tabs unless
  // the developer file marks itself used; then its switches, where a
  // created scan control's colour answer decides the Feature tab.
  static qiv::TabChoice ChooseTabs(qiv::CDeveloperOptions& options, COcxScan* scanView);

 private:
  CTabWnd* m_pTabs = nullptr;
};
