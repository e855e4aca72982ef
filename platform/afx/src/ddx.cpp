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

// Reads or writes an integer field of the range [low, high].
template <typename T>
void TextInteger(CDataExchange* dx, int id, T& value, long long low, long long high, const char* format,
                 UINT parseMessage, UINT rangeMessage = 0) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseInteger(TextOf(control), low < 0, &parsed) || parsed < low || parsed > high) {
      FailWith(dx, (rangeMessage && parsed > high) ? rangeMessage : parseMessage);
      return;
    }
    value = static_cast<T>(parsed);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    SetWindowTextA(control, text);
  }
}

template <typename T>
void TextReal(CDataExchange* dx, int id, T& value, int digits) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseReal(TextOf(control), &parsed)) {
      FailWith(dx, AFX_IDP_PARSE_REAL);
      return;
    }
    value = static_cast<T>(parsed);
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    SetWindowTextA(control, text);
  }
}

template <typename T>
void CheckRange(CDataExchange* dx, T value, T minimum, T maximum, const char* format) {
  if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
  if (value >= minimum && value <= maximum) return;
  char low[32], high[32];
  std::snprintf(low, sizeof low, format, minimum);
  std::snprintf(high, sizeof high, format, maximum);
  FailRange(dx, AFX_IDP_PARSE_INT_RANGE, low, high);
}

void CheckRealRange(CDataExchange* dx, double value, double minimum, double maximum, int digits) {
  if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
  if (value >= minimum && value <= maximum) return;
  char low[64], high[64];
  std::snprintf(low, sizeof low, "%.*g", digits, minimum);
  std::snprintf(high, sizeof high, "%.*g", digits, maximum);
  FailRange(dx, AFX_IDP_PARSE_REAL_RANGE, low, high);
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
  if (dx->m_bFailed || control.m_hWnd) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (!hwnd || !control.SubclassWindow(hwnd)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
  TextInteger(dx, id, value, 0, 255, "%lld", AFX_IDP_PARSE_BYTE, AFX_IDP_PARSE_BYTE);
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
  TextInteger(dx, id, value, SHRT_MIN, SHRT_MAX, "%lld", AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* dx, int id, int& value) {
  TextInteger(dx, id, value, INT_MIN, INT_MAX, "%lld", AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  TextInteger(dx, id, value, 0, UINT_MAX, "%lld", AFX_IDP_PARSE_UINT);
}
// long keeps the 32-bit range of the platform's LONG.
void DDX_Text(CDataExchange* dx, int id, long& value) {
  TextInteger(dx, id, value, INT32_MIN, INT32_MAX, "%lld", AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* dx, int id, unsigned long& value) {
  TextInteger(dx, id, value, 0, UINT32_MAX, "%lld", AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* dx, int id, float& value) { TextReal(dx, id, value, FLT_DIG); }
void DDX_Text(CDataExchange* dx, int id, double& value) { TextReal(dx, id, value, DBL_DIG); }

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

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
  } else {
    SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

namespace {

void ComboString(CDataExchange* dx, int id, CString& value, UINT findMessage) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = CString(TextOf(control));
    return;
  }
  const auto found = static_cast<int>(SendMessageA(control, findMessage, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(static_cast<const char*>(value))));
  if (found != CB_ERR) {
    SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else if ((GetWindowLongA(control, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) {
    // Not in the list: an editable combo box shows the text anyway.
    SetWindowTextA(control, value);
  }
}

}  // namespace

void DDX_CBString(CDataExchange* dx, int id, CString& value) { ComboString(dx, id, value, CB_FINDSTRING); }
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  ComboString(dx, id, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
  } else {
    SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    const auto index = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
    if (index < 0) {
      value.Empty();
      return;
    }
    const auto length = static_cast<int>(SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    value = CString(text);
  } else {
    SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
  }
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = GetScrollPos(control, SB_CTL);
  } else {
    SetScrollPos(control, SB_CTL, value, TRUE);
  }
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0));
  } else {
    SendMessageA(control, TBM_SETPOS, TRUE, value);
  }
}

// ---------------------------------------------------------------------------
// Validation

void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minimum, BYTE maximum) {
  CheckRange<unsigned>(dx, value, minimum, maximum, "%u");
}
void DDV_MinMaxShort(CDataExchange* dx, short value, short minimum, short maximum) {
  CheckRange<int>(dx, value, minimum, maximum, "%d");
}
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  CheckRange<int>(dx, value, minimum, maximum, "%d");
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum) {
  CheckRange<unsigned>(dx, value, minimum, maximum, "%u");
}
void DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum) {
  CheckRange<long>(dx, value, minimum, maximum, "%ld");
}
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minimum, DWORD maximum) {
  CheckRange<unsigned>(dx, value, minimum, maximum, "%u");
}
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum) {
  CheckRealRange(dx, value, minimum, maximum, FLT_DIG);
}
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
  CheckRealRange(dx, value, minimum, maximum, DBL_DIG);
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

void DDV_MinMaxSlider(CDataExchange* dx, DWORD value, DWORD minimum, DWORD maximum) {
  if (dx->m_bFailed) return;
  if (!dx->m_bSaveAndValidate) {
    if (HWND control = dx->m_hWndLastControl) {
      SendMessageA(control, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(minimum));
      SendMessageA(control, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maximum));
    }
    return;
  }
  CheckRange<unsigned>(dx, value, minimum, maximum, "%u");
}
