// Property sheets and their pages.
//
// A sheet is a dialog window with a tab control, one page showing at a time
// and, when it runs modally or as a modeless window of its own, the buttons
// OK, Cancel, Apply (unless PSH_NOAPPLYNOW) and Help (with PSH_HASHELP). A
// page's window is created from its template the first time the page is
// shown. Changing pages asks the page being left (OnKillActive, which by
// default reads and validates its controls) and tells the new one
// (OnSetActive, which by default loads its controls again from its
// members). OK asks the current page, then applies every page that has a
// window (OnApply); Cancel resets them (OnReset). Pages can be added and
// removed while the sheet runs. A sheet created with WS_CHILD is a child
// window of another (no buttons).
#pragma once

#include <vector>

#include "pf/afxcmn.h"
#include "pf/afxwin.h"

constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_WIZARD = 0x0020;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_HASHELP = 0x0200;
constexpr DWORD PSH_MODELESS = 0x0400;

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;

// Control ids of a sheet's own children.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

struct PROPSHEETHEADERA {
  DWORD dwSize = sizeof(PROPSHEETHEADERA);
  DWORD dwFlags = PSH_DEFAULT;
  HWND hwndParent = nullptr;
  HINSTANCE hInstance = nullptr;
  LPCSTR pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
};

struct PROPSHEETPAGEA {
  DWORD dwSize = sizeof(PROPSHEETPAGEA);
  DWORD dwFlags = PSP_DEFAULT;
  HINSTANCE hInstance = nullptr;
  LPCSTR pszTemplate = nullptr;
  LPCSTR pszTitle = nullptr;
  LPARAM lParam = 0;
};

class CPropertySheet;

class PF_AFX_API CPropertyPage : public CDialog {
 public:
  // Inline, so that the module that builds the page is where its template
  // and caption string are looked up when the module state names none.
  explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0) {
    ConstructPage(nullptr, templateId, captionId, PfThisModule());
  }
  explicit CPropertyPage(LPCSTR templateName, UINT captionId = 0) {
    ConstructPage(templateName, 0, captionId, PfThisModule());
  }
  ~CPropertyPage() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // The page is shown; FALSE keeps the sheet on the page it was on.
  virtual BOOL OnSetActive();
  // The page is about to be left (or the sheet closed with OK); FALSE keeps
  // it.
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  virtual BOOL OnQueryCancel();
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();

  CPropertySheet* GetSheet() const { return m_pSheet; }

  PROPSHEETPAGEA m_psp;

 protected:
  friend class CPropertySheet;
  // Makes the page's window inside the sheet (a child dialog).
  BOOL CreatePage(CPropertySheet* sheet);
  CString m_strCaption;
  BOOL m_bFirstSetActive = TRUE;
  CPropertySheet* m_pSheet = nullptr;

 private:
  void ConstructPage(LPCSTR templateName, UINT templateId, UINT captionId, HINSTANCE constructedIn);
};

class PF_AFX_API CPropertySheet : public CWnd {
 public:
  CPropertySheet() { ConstructSheet(nullptr, 0, nullptr, 0, PfThisModule()); }
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0) {
    ConstructSheet(nullptr, captionId, parent, selectPage, PfThisModule());
  }
  explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0) {
    ConstructSheet(caption, 0, parent, selectPage, PfThisModule());
  }
  ~CPropertySheet() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // Modal: returns IDOK or IDCANCEL (-1 when the window cannot be made).
  virtual INT_PTR DoModal();
  // Modeless; with WS_CHILD in `style` a child window of `parent`.
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  void EndDialog(int result);

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const;
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int index);
  CTabCtrl* GetTabControl() const;

  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnClose() override;

  PROPSHEETHEADERA m_psh;

 protected:
  friend class CPropertyPage;
  friend INT_PTR CALLBACK PfSheetDlgProc(HWND, UINT, WPARAM, LPARAM);
  // The size of the largest page, in pixels.
  SIZE PageSize() const;
  // Lays the tab control, the page area and the buttons out.
  void Layout();
  BOOL ShowPage(int index);
  BOOL CreateSheetWindow(HWND parent, DWORD style, DWORD exStyle);
  BOOL Apply(BOOL close);

  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  HINSTANCE m_hConstructedIn = nullptr;
  BOOL m_bModeless = FALSE;
  BOOL m_bChild = FALSE;
  CTabCtrl m_tab;
  PfDialogResource m_template{};

 private:
  void ConstructSheet(LPCSTR caption, UINT captionId, CWnd* parent, UINT selectPage, HINSTANCE constructedIn);
};
