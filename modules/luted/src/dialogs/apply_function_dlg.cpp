#include "dialogs/apply_function_dlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dialogs/luted_dialog_resource.h"
#include "pf/controls.h"

namespace {

// Template and start values of each kind.
struct KindSetup {
  UINT templateId;
  double value;
  int minimum;
  int maximum;
  int scale;
};
constexpr KindSetup kSetups[] = {
    {IDD_APPLY_SIMILAR, 20, 0, 100, 1},
    {IDD_APPLY_EXPLODE, 10, 1, 63, 1},
    {IDD_APPLY_MINOR, 0.75, 0, 1, 1000},
};

// The longest text the edit's value is read from when it loses the focus.
constexpr int kMaxValueText = 31;

}  // namespace

CApplyFunctionDlg::CApplyFunctionDlg(IApplyFunctionOwner* owner) : m_owner(owner) {}

CApplyFunctionDlg::~CApplyFunctionDlg() = default;

UINT CApplyFunctionDlg::TemplateOf(ApplyFunctionKind kind) { return kSetups[kind].templateId; }

void CApplyFunctionDlg::SetUp(ApplyFunctionKind kind) {
  const KindSetup& setup = kSetups[kind];
  m_template = setup.templateId;
  m_value = m_lastValue = setup.value;
  m_minimum = setup.minimum;
  m_maximum = setup.maximum;
  m_scale = setup.scale;
}

BOOL CApplyFunctionDlg::CreateFor(ApplyFunctionKind kind) {
  SetUp(kind);
  return Create(m_template, nullptr);
}

void CApplyFunctionDlg::FormatValue(double value, int scale, char* text, std::size_t size) {
  if (scale == 1) {
    std::snprintf(text, size, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, size, "%.3f", value);
  }
}

bool CApplyFunctionDlg::InSliderRange(double value) const {
  const double scaled = value * m_scale;
  return scaled >= static_cast<double>(m_minimum) * m_scale && scaled <= static_cast<double>(m_maximum) * m_scale;
}

void CApplyFunctionDlg::MoveSlider(double value) {
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_APPLY_SLIDER), TBM_SETPOS, TRUE, static_cast<LPARAM>(value * m_scale));
}

void CApplyFunctionDlg::ShowValue(double value) {
  char text[64];
  FormatValue(value, m_scale, text, sizeof text);
  SetDlgItemText(IDC_APPLY_EDIT, text);
}

BOOL CApplyFunctionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND slider = ::GetDlgItem(m_hWnd, IDC_APPLY_SLIDER);
  ::SendMessageA(slider, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(m_minimum) * m_scale);
  ::SendMessageA(slider, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(m_maximum) * m_scale);
  MoveSlider(m_value);
  ShowValue(m_value);
  return TRUE;
}

void CApplyFunctionDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The edit shows the dialog's own format; only its text is read back.
  if (!dx->m_bSaveAndValidate) return;
  DDX_Text(dx, IDC_APPLY_EDIT, m_value);
  DDV_MinMaxDouble(dx, m_value, m_minimum, m_maximum);
}

void CApplyFunctionDlg::OnEditChanged() {
  CString text;
  GetDlgItemText(IDC_APPLY_EDIT, text);
  const double value = std::atof(text);
  if (!InSliderRange(value) || value == m_lastValue) return;
  MoveSlider(value);
  m_lastValue = value;
  if (m_owner) m_owner->SetParameter(value);
}

void CApplyFunctionDlg::OnEditLeft() {
  CString text;
  GetDlgItemText(IDC_APPLY_EDIT, text);
  if (text.GetLength() > kMaxValueText) text = CString(static_cast<const char*>(text), kMaxValueText);
  const double value = m_scale == 1 ? std::atoi(text) : std::atof(text);
  MoveSlider(value);
}

BOOL CApplyFunctionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam && LOWORD(wParam) == IDC_APPLY_EDIT) {
    if (HIWORD(wParam) == EN_CHANGE) {
      OnEditChanged();
      return TRUE;
    }
    if (HIWORD(wParam) == EN_KILLFOCUS) {
      OnEditLeft();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CApplyFunctionDlg::OnHScroll(UINT code, UINT position, CWnd* scrollBar) {
  HWND slider = ::GetDlgItem(m_hWnd, IDC_APPLY_SLIDER);
  if (!scrollBar || scrollBar->m_hWnd != slider) {
    CDialog::OnHScroll(code, position, scrollBar);
    return;
  }
  const double value = static_cast<double>(::SendMessageA(slider, TBM_GETPOS, 0, 0)) / m_scale;
  if (value == m_lastValue) return;
  ShowValue(value);
  // The edit's change previews the value; without a change notification of
  // the edit it is previewed here (the last value keeps it to once).
  OnEditChanged();
}

void CApplyFunctionDlg::OnOK() {
  if (m_finished) return;
  // The text is checked before anything is applied: a text that is no
  // number or out of range keeps the dialog open with the framework's
  // message, and the previewed function stays as it is.
  if (!UpdateData(TRUE)) return;
  m_finished = true;
  if (m_owner) m_owner->ApplyEdit();
  EndDialog(IDOK);
}

void CApplyFunctionDlg::OnCancel() {
  if (m_finished) return;
  m_finished = true;
  if (m_owner) {
    m_owner->SetEditMode(0);
    m_owner->OnLutChanged(kLutChangeWhole);
  }
  EndDialog(IDCANCEL);
}

void CApplyFunctionDlg::RequestClose() {
  if (m_closeRequested || !m_hWnd) return;
  m_closeRequested = true;
  PostMessage(kCloseRequest);
}

BOOL CApplyFunctionDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == kCloseRequest) {
    DestroyWindow();
    if (result) *result = 0;
    return TRUE;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}

void CApplyFunctionDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  if (m_owner) m_owner->OnApplyDialogGone(this);
  delete this;
}
