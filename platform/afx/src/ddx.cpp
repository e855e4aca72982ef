// Data exchange between a dialog's controls and its members, and the
// validation of what was read. A failed read or check shows the framework's
// message, puts the focus in the field and ends the exchange: the later
// exchanges of the same run do nothing.
#include <strings.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "afx_internal.h"

using namespace pf_afx;

namespace {

std::string TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  const int got = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A whole number of the field: spaces around it, an optional sign (a minus
// only when negatives are allowed), decimal digits, nothing else.
bool ParseInteger(const std::string& text, bool allowNegative, long long* value) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    if (negative && !allowNegative) return false;
    ++i;
  }
  const std::size_t digitsStart = i;
  long long result = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    result = result * 10 + (text[i] - '0');
    if (result > 0xFFFFFFFFLL) return false;  // beyond every type exchanged
    ++i;
  }
  if (i == digitsStart) return false;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i != text.size()) return false;
  *value = negative ? -result : result;
  return true;
}

bool ParseReal(const std::string& text, double* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(start, &end);
  if (end == start || errno == ERANGE) return false;
  while (*end && IsSpace(*end)) ++end;
  if (*end) return false;
  *value = parsed;
  return true;
}

void FailWith(CDataExchange* dx, UINT messageId) {
  CString message;
  PfAfxLoadString(messageId, &message, FrameworkModule());
  AfxMessageBox(message, MB_ICONEXCLAMATION, messageId);
  dx->Fail();
}

void FailRange(CDataExchange* dx, UINT messageId, const char* minimum, const char* maximum) {
  CString message;
  AfxFormatString2(message, messageId, minimum, maximum);
  AfxMessageBox(message, MB_ICONEXCLAMATION, messageId);
  dx->Fail();
}

// Reads or writes an int field.
void TextInteger(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseInteger(TextOf(control), true, &parsed) || parsed < INT_MIN || parsed > INT_MAX) {
      FailWith(dx, AFX_IDP_PARSE_INT);
      return;
    }
    value = static_cast<int>(parsed);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    SetWindowTextA(control, text);
  }
}

// Reads or writes a double field.
void TextReal(CDataExchange* dx, int id, double& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseReal(TextOf(control), &parsed)) {
      FailWith(dx, AFX_IDP_PARSE_REAL);
      return;
    }
    value = parsed;
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", DBL_DIG, value);
    SetWindowTextA(control, text);
  }
}

bool IsClass(HWND hwnd, const char* name) {
  char actual[32] = {};
  GetClassNameA(hwnd, actual, sizeof actual);
  return strcasecmp(actual, name) == 0;
}

int CharCount(const CString& text) {
  int count = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// The exchange and UpdateData

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  m_bFailed = TRUE;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  // The controls' notifications to this window are dropped meanwhile.
  ThreadState& state = State();
  HWND previous = state.lockoutNotify;
  state.lockoutNotify = m_hWnd;
  DoDataExchange(&dx);
  state.lockoutNotify = previous;
  return dx.m_bFailed ? FALSE : TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------------------
// Exchanges

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (dx->m_bFailed) return;
  // A hosted control's handle lent in an earlier run of the dialog went
  // with that dialog (a subclassed control's object lets go by itself).
  if (control.m_hWnd && !::IsWindow(control.m_hWnd)) control.m_hWnd = nullptr;
  if (control.m_hWnd) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (!hwnd) {
    dx->Fail();
    return;
  }
  // A control hosted by class id belongs to its site: the wrapper calls it
  // through the borrowed handle, as CreateControl's caller does.
  if (GetPropA(hwnd, kPfControlSiteProperty)) {
    control.m_hWnd = hwnd;
    return;
  }
  if (!control.SubclassWindow(hwnd)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, int& value) { TextInteger(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, double& value) { TextReal(dx, id, value); }

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = CString(TextOf(control));
  } else {
    SetWindowTextA(control, value);
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
  } else {
    SendMessageA(control, BM_SETCHECK, (value >= 0 && value <= 2) ? static_cast<WPARAM>(value) : 0, 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND first = dx->PrepareCtrl(id);
  if (!first) return;
  if (dx->m_bSaveAndValidate) value = -1;
  // The buttons of the group that begins with `id`, in template order.
  int index = 0;
  for (HWND control = first; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
    if (control != first && (GetWindowLongA(control, GWL_STYLE) & WS_GROUP)) break;
    if (!(SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageA(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

// ---------------------------------------------------------------------------
// Validation

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
  if (value >= minimum && value <= maximum) return;
  char low[32], high[32];
  std::snprintf(low, sizeof low, "%d", minimum);
  std::snprintf(high, sizeof high, "%d", maximum);
  FailRange(dx, AFX_IDP_PARSE_INT_RANGE, low, high);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
  if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
  if (value >= minimum && value <= maximum) return;
  char low[64], high[64];
  std::snprintf(low, sizeof low, "%.*g", DBL_DIG, minimum);
  std::snprintf(high, sizeof high, "%.*g", DBL_DIG, maximum);
  FailRange(dx, AFX_IDP_PARSE_REAL_RANGE, low, high);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->m_bFailed) return;
  if (!dx->m_bSaveAndValidate) {
    // Loading: the field takes no more than that.
    if (HWND control = dx->m_hWndLastControl) {
      SendMessageA(control, IsClass(control, "ComboBox") ? CB_LIMITTEXT : EM_LIMITTEXT,
                   static_cast<WPARAM>(maxChars), 0);
    }
    return;
  }
  if (CharCount(value) <= maxChars) return;
  char number[32];
  std::snprintf(number, sizeof number, "%d", maxChars);
  CString message;
  AfxFormatString1(message, AFX_IDP_PARSE_STRING_SIZE, number);
  AfxMessageBox(message, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
  dx->Fail();
}
