// Combo box and dialog item helpers, and the shared translator.
#include "rastra_dialogutils.h"

#include <cctype>
#include <string>

#include "rastra_globalstorage.h"
#include "pf/controls.h"

// Inserts each text at its table position, so the list keeps the table's order even in a sorted
// box. A null text ends the table. If no value equals `selected`, the first item is chosen.
void FillComboBox(CWnd* combo, const CIComboValue* table, int selected) {
  if (!combo || !table) return;
  HWND box = combo->GetSafeHwnd();
  int chosen = -1;
  for (int i = 0; table[i].text; ++i) {
    ::SendMessageA(box, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(table[i].text));
    ::SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(table[i].value));
    if (table[i].value == selected) chosen = i;  // the last match wins
  }
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(chosen < 0 ? 0 : chosen), 0);
}

// The spin button limits the arrows and the edit field the typed number, so both need the same
// range.
void SetNumberLimits(CXEditInt& edit, CSpinButtonCtrl& spin, int minimum, int maximum) {
  spin.SetRange(minimum, maximum);
  edit.SetMinMax(minimum, maximum);
}

// On saving, `value` is overwritten before the range is checked. A caller that must keep its old
// number after a refusal passes a local copy, as CIConvertOptionsDialog does.
void DDX_NumberInRange(CDataExchange* dx, int id, int& value, int minimum, int maximum) {
  DDX_Text(dx, id, value);
  DDV_MinMaxInt(dx, value, minimum, maximum);
}

// With nothing selected the index is -1 and `current` is returned unchanged.
int SelectedComboValue(CComboBox& combo, int current) {
  const int selected = combo.GetCurSel();
  return selected >= 0 ? static_cast<int>(combo.GetItemData(selected)) : current;
}

// The selection is found by text and not by position, because a sorted box may place the added
// strings in another order than the table.
void FillComboBoxFromStrings(CWnd* combo, const CIComboString* table, int selected) {
  if (!combo || !table) return;
  HWND box = combo->GetSafeHwnd();
  ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
  std::string remembered;
  for (int i = 0; table[i].stringId != 0; ++i) {
    CString text;
    text.LoadString(static_cast<UINT>(table[i].stringId));
    std::string item = static_cast<const char*>(text);
    // The remembered text is taken after this cut, so a long item can still be found again below.
    if (item.size() > 256) item.resize(256);
    const LRESULT index = ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // A negative index means the string was not added, and there is no item to attach the value
    // to.
    if (index >= 0)
      ::SendMessageA(box, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(table[i].value));
    // If no value matches, this stays empty; every item begins with the empty text, so the first
    // item is selected.
    if (table[i].value == selected) remembered = item;
  }
  // The first item, from the top, that begins with the remembered text.
  const LRESULT count = ::SendMessageA(box, CB_GETCOUNT, 0, 0);
  // Case is ignored and the beginning is enough, so a longer item higher in the list can match
  // too: "A" would select "A4" if that came first.
  for (LRESULT i = 0; i < count; ++i) {
    CString text;
    static_cast<CComboBox*>(combo)->GetLBText(static_cast<int>(i), text);
    const std::string item = static_cast<const char*>(text);
    bool prefix = item.size() >= remembered.size();
    for (size_t c = 0; prefix && c < remembered.size(); ++c)
      prefix = std::tolower(static_cast<unsigned char>(item[c])) == std::tolower(static_cast<unsigned char>(remembered[c]));
    if (prefix) {
      ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

// Returns nonzero when the control was disabled before the call, not when the call succeeded.
BOOL EnableDlgItem(HWND dialog, int id, int enable) { return ::EnableWindow(::GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

// A missing item gives an empty rectangle. With the dialog's client area starting at screen (100,
// 200), an item at (110, 230)-(160, 250) yields (10, 30)-(60, 50).
void GetDlgItemClientRect(CWnd* dialog, int id, RECT* rect) {
  if (!dialog || !rect) return;
  *rect = RECT{};
  HWND item = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  if (!item) return;
  ::GetWindowRect(item, rect);
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::ScreenToClient(dialog->GetSafeHwnd(), &corners[0]);
  ::ScreenToClient(dialog->GetSafeHwnd(), &corners[1]);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

namespace {

// Null gives false, and an empty path fails the letter test before its second character is read.
bool HasDrivePrefix(const char* path) {
  return path && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Made when the library is loaded, ended when it is unloaded.
struct SharedTranslator {
  // A drive letter names no file here: the translator keeps no file, so
  // nothing is opened and every text stays as it is.
  SharedTranslator() : language(HasDrivePrefix(kCISharedLanguageFile) ? "" : kCISharedLanguageFile) {}
  CXLang language;
};

SharedTranslator g_translator;

}  // namespace

// All dialogs share this one object; it stays owned here and must not be deleted by the caller.
CXLang* rastra_GetSharedTranslator() { return &g_translator.language; }

void rastra_PrepareDialog(CXCommon* dialog) {
  if (!dialog) return;
  dialog->SetLanguage(rastra_GetSharedTranslator());
  dialog->SetInitialization(rastra_GetGlobalStorage()->GetIni());
  dialog->DumpLanguageFile(0);
}

// ---------------------------------------------------------------------------
// Setup dialogs over one options section

CIStoredValuesDialog::CIStoredValuesDialog(UINT templateId, const char* section, int dataType, CWnd* parent)
    : CXDialog(templateId, parent), m_dataType(dataType), m_section(section) {}

// The order matters: the stored values are read first so that the base class can show them, and
// the controls exist before they are translated and adjusted.
BOOL CIStoredValuesDialog::OnInitDialog() {
  Initialize(m_section);
  // Without this mark, a dialog destroyed before it ever opened would write its unread initial
  // values over the stored ones.
  m_read = true;
  CXDialog::OnInitDialog();
  Translate();
  InitControls();
  return TRUE;
}

void CIStoredValuesDialog::WriteBack() {
  if (m_read) WriteToIniFile(m_section);
}
