/*
 * Builds the sheet around two fixed pages and a third that depends on the selected scanner, and
 * adds the row with the scanner list. OnInitDialog makes room for the row, fills the list, then
 * calls SetupControls and GiveScannerToPages; a new choice in the list runs the same pair through
 * OnSelchangeScanner. Both rely on m_nCurrent, an index into m_scanners and into the list alike.
 * SetupControls has to run first, so that the old third page writes to its own scanner and the new
 * one is there to receive the selected scanner.
 */
#include <new>

#include "paper_loading_page.h"
#include "paper_offset_page.h"
#include "pf/afxframe.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "setupkit.h"
#include "setupkit_resource.h"
#include "thick_document_handling_page.h"
#include "thick_document_stitching_page.h"
#include "third_page_rule.h"

namespace {

// The room the scanner row takes above the tabs, in pixels.
constexpr int kScannerRowRoom = 34;
// The scanner row, in pixels of the sheet's client area.
constexpr RECT kLabelRect{8, 12, 100, 24};
constexpr int kListLeft = 105;
constexpr int kListTop = 10;
constexpr int kListRightMargin = 10;
// The height given to a drop-down list box includes its opened list: 84 - 10 gives 74 pixels, of
// which the closed box takes only a part.
constexpr int kListBottom = 84;

// Moves a child of `parent` down by `dy` pixels.
void MoveDown(CWnd* parent, CWnd* child, int dy) {
  if (!child || !child->m_hWnd) return;
  CRect rect;
  child->GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  rect.OffsetRect(0, dy);
  child->MoveWindow(&rect);
}

}  // namespace

IMPLEMENT_DYNAMIC(CScannerSetupDlg, CPropertySheet)

CScannerSetupDlg::CScannerSetupDlg(int unit, CWnd* parent, UINT selectPage)
    : CPropertySheet(IDS_SCANNER_SETTINGS, parent, selectPage),
      m_nUnit(unit),
      m_page0(std::make_unique<CScannerSetupPage0>()),
      m_page1(std::make_unique<CScannerSetupPage1>()) {
  // No Apply button: the pages write on OK or when another scanner is chosen.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_page1->SetUnit(unit);
  AddPage(m_page0.get());
  AddPage(m_page1.get());
}

CScannerSetupDlg::~CScannerSetupDlg() {
  // The window goes first, while its pages still exist. The pages are then taken out of the sheet
  // before their owners free them, since the base class holds plain pointers to them and is
  // destroyed after the members.
  if (m_hWnd) DestroyWindow();
  if (m_thirdPage) RemovePage(m_thirdPage.get());
  m_thirdPage.reset();
  RemovePage(m_page1.get());
  RemovePage(m_page0.get());
}

void CScannerSetupDlg::AddScanner(CSScannerInterface* scanner) { m_scanners.push_back(scanner); }

void CScannerSetupDlg::SetCurrentScanner(int index) {
  if (index >= 0 && index < GetScannerCount()) m_nCurrent = index;
}

CSScannerInterface* CScannerSetupDlg::SelectedScanner() const {
  return m_nCurrent >= 0 && m_nCurrent < GetScannerCount() ? m_scanners[static_cast<std::size_t>(m_nCurrent)]
                                                           : nullptr;
}

CPropertyPage* CScannerSetupDlg::GetThirdPage() const { return m_thirdPage.get(); }

INT_PTR CScannerSetupDlg::DoModalFromDll() {
  if (m_scanners.empty()) return -1;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The host's frame is not this sheet's: no routing frame while it runs.
  CPushRoutingFrame noRoutingFrame(nullptr);
  return DoModal();
}

BOOL CScannerSetupDlg::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();

  // Room for the scanner row above the tabs.
  CRect frame;
  GetWindowRect(&frame);
  SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height() + kScannerRowRoom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MoveDown(this, GetTabControl(), kScannerRowRoom);
  // The page is a window of its own beside the tab control, so moving the tabs does not move it.
  MoveDown(this, GetActivePage(), kScannerRowRoom);
  MoveDown(this, GetDlgItem(IDOK), kScannerRowRoom);
  MoveDown(this, GetDlgItem(IDCANCEL), kScannerRowRoom);

  CString label;
  label.LoadString(IDS_SCANNER_SELECTION);
  CRect client;
  GetClientRect(&client);
  m_label.Create(label, WS_CHILD | WS_VISIBLE, kLabelRect, this, IDC_SCANNER_LABEL);
  const RECT listRect{kListLeft, kListTop, client.right - kListRightMargin, kListBottom};
  // Without CBS_SORT the strings stay in the order added, so a list index is also an index into
  // m_scanners.
  m_scannerList.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, listRect, this,
                       IDC_SCANNER_LIST);
  m_label.SetFont(GetFont());
  m_scannerList.SetFont(GetFont());
  m_scannerList.SendMessage(CB_SETEXTENDEDUI, TRUE);
  for (CSScannerInterface* scanner : m_scanners) m_scannerList.AddString(scanner->GetAttribute(saProductId));
  m_scannerList.SetCurSel(m_nCurrent);

  SetupControls();
  GiveScannerToPages();
  return result;
}

void CScannerSetupDlg::GiveScannerToPages() {
  CSScannerInterface* scanner = SelectedScanner();
  m_page0->SetScanner(scanner);
  m_page1->SetScanner(scanner);
  if (m_thirdPage) m_thirdPage->SetScanner(scanner);
}

void CScannerSetupDlg::SetupControls() {
  CSScannerInterface* scanner = SelectedScanner();
  const ThirdPage wanted = scanner ? ThirdPageFor(*scanner) : ThirdPage::kNone;
  if (m_thirdPage) {
    // The page still holds the scanner it was given before, even though m_nCurrent may already
    // name the new one.
    m_thirdPage->WriteToScanner();
    RemovePage(m_thirdPage.get());
    m_thirdPage.reset();
  }
  if (wanted == ThirdPage::kNone) return;
  if (wanted == ThirdPage::kThickB) {
    m_thirdPage = std::make_unique<CScannerSetupPage2B>();
  } else {
    m_thirdPage = std::make_unique<CScannerSetupPage2A>();
  }
  AddPage(m_thirdPage.get());
}

void CScannerSetupDlg::OnSelchangeScanner() {
  const int chosen = m_scannerList.GetCurSel();
  // CB_ERR (-1) is turned away here, and choosing the same scanner again neither writes nor reads.
  if (chosen == m_nCurrent || chosen < 0 || chosen >= GetScannerCount()) return;
  CWaitCursor wait;
  m_nCurrent = chosen;
  SetupControls();
  GiveScannerToPages();
}

BOOL CScannerSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SCANNER_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
    OnSelchangeScanner();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

void CreateScannerSetupDlg(int unit, CScannerSetupDlg** sheet, CWnd* parent) {
  if (!sheet) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  *sheet = new (std::nothrow) CScannerSetupDlg(unit, parent);
}
