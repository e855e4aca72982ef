// The strip of tabs along the bottom of the one MDI child window. Each tab
// owns one view, which the tab window creates from its run-time class;
// exactly one view is visible and fills the child window above the strip.
// The tab window paints the tabs, lays out the strip and the views (deferred
// through a posted message, so that it runs after the frame's own layout)
// and runs the operator's tab change with its save questions.
#pragma once

#include <memory>
#include <vector>

#include "frame/tab_style.h"
#include "pf/afxframe.h"

// One tab: its view, state, icons, title and where it was last painted.
struct CTabItem {
  int enabled = 0;
  CWnd* view = nullptr;
  int tabId = 0;
  int hasIcon = 0;
  HICON icon = nullptr;
  int hasDisabledIcon = 0;
  HICON disabledIcon = nullptr;
  char title[32] = {};  // at most 31 bytes, cut at a character boundary
  CRect rect;
};

class CTabWnd : public CWnd {
 public:
  CTabWnd();
  ~CTabWnd() override;

  // Creates the strip window along the bottom of `parent` and posts its
  // first layout. The style is not used.
  using CWnd::Create;
  virtual BOOL Create(DWORD style, CWnd* parent, UINT id);
  // Creates a view of `viewClass` as a child of `parent` and appends a tab
  // that owns it.
  BOOL AddTab(LPCSTR title, CWnd* parent, CCreateContext* context, CRuntimeClass* viewClass);
  // The tab's icon (also its id) and disabled icon.
  BOOL SetTabIcon(int index, UINT iconId);
  BOOL SetTabDisabledIcon(int index, UINT iconId);
  BOOL SetTabEnabled(int index, BOOL enabled);
  BOOL IsTabEnabled(int index) const;
  BOOL GetTabView(int index, CWnd** view) const;
  BOOL GetSelectedTabId(int* id) const;
  // Shows a tab's view without the leave checks; the strip keeps showing
  // the tab selected last.
  BOOL SelectTab(int index);
  // The operator's tab change. FALSE for the selected tab, a disabled tab
  // (with its view's notice) and a cancelled save question; an index that
  // names no tab changes nothing and gives TRUE.
  BOOL SwitchTab(int index);
  BOOL Redraw();

  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  int GetSelectedIndex() const { return m_selected; }
  // Where tab `index` was last painted (empty before the first paint).
  CRect GetTabRect(int index) const;
  // The tab's title as it is drawn; empty for an index that names no tab.
  LPCSTR GetTabTitle(int index) const;

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 protected:
  LRESULT OnLayoutTabs(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

 private:
  CTabItem* Item(int index) const;
  // Paints one tab with its left edge at x; the width to advance by.
  int PaintTab(HDC dc, CTabItem& item, int x, bool selected);
  // Puts the previously selected tab back after a cancelled change.
  void Restore(int previous);
  BOOL RefuseDisabled(int index);
  // The leave checks of the tab change; FALSE when the operator cancelled.
  // The image save question when the View tab is left; FALSE for Cancel.
  BOOL LeaveImage(class COcxView* image, int previous);
  BOOL LeaveForScan(int previous);
  BOOL LeaveForView(int previous);
  BOOL LeaveForFeature(int previous);
  void ShowAndActivate(CWnd* view);

  BOOL m_inLayout = FALSE;
  std::vector<std::unique_ptr<CTabItem>> m_tabs;
  UINT m_id = 0;
  CTabStyle m_style;
  int m_selected = 0;
};
