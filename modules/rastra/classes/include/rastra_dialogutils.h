// What the library's dialogs share: filling combo boxes from tables, dialog
// item helpers, the settings the file dialogs remember, and the one
// translator handed to basekit's dialog base by every option dialog.
#pragma once

#include <tuple>

#include "basekit_common.h"
#include "basekit_dialog.h"
#include "basekit_editint.h"
#include "basekit_lang.h"
#include "pf/afxcmn.h"
#include "pf/afxwin.h"
#include "rastra_export.h"
#include "rastra_storedvalue.h"

// One entry of a value table; the table ends with an entry whose text is null.
struct CIComboValue {
  int value;
  const char* text;
};

// One entry of a string-resource table (texts from the library's string
// table); the table ends with an entry whose string id is 0.
struct CIComboString {
  int stringId;
  int value;
};

// Inserts each entry's text at its own index (the combo box is not emptied)
// with the entry's value as item data, then selects the last entry whose
// value is `selected`, or index 0 when none is.
RASTRA_API void FillComboBox(CWnd* combo, const CIComboValue* table, int selected);
// The item data of the combo box's selection (the value of the table entry
// FillComboBox or FillComboBoxFromStrings gave it), `current` when nothing
// is selected.
RASTRA_API int SelectedComboValue(CComboBox& combo, int current);
// Empties the combo box, adds each entry's text (at most 256 characters;
// a sorted box sorts it in) with its value as item data, then selects the
// first item that begins with the text of the last entry whose value is
// `selected` (case-insensitive; no match: the first item).
RASTRA_API void FillComboBoxFromStrings(CWnd* combo, const CIComboString* table, int selected);
// Enables or disables one control of a dialog; the platform's result.
RASTRA_API BOOL EnableDlgItem(HWND dialog, int id, int enable);
// Gives an edit of whole numbers and its spin button the same limits.
RASTRA_API void SetNumberLimits(CXEditInt& edit, CSpinButtonCtrl& spin, int minimum, int maximum);
// Exchanges the whole number of control `id`; taken from the control, a
// value outside minimum..maximum is refused (the exchange fails).
RASTRA_API void DDX_NumberInRange(CDataExchange* dx, int id, int& value, int minimum, int maximum);
// The control's rectangle in the dialog's client coordinates.
RASTRA_API void GetDlgItemClientRect(CWnd* dialog, int id, RECT* rect);

// The language file named for the shared translator.
inline constexpr const char* kCISharedLanguageFile = "E:\\Temp\\rastraqiv.dk";
// The shared translator, made when the library is loaded. A language file
// named with a drive letter is never opened (it cannot lie on this
// system), so every text stays as the resources give it.
RASTRA_API CXLang* rastra_GetSharedTranslator();
// Gives a dialog of the library the shared translator, the settings store of
// the library's storage and dump mode off, as every option dialog gets them
// before it runs.
RASTRA_API void rastra_PrepareDialog(CXCommon* dialog);

// What the setup dialogs over one options section share: the section's
// stored values, read as the dialog opens and written back by WriteBack (from
// each dialog's destructor, while its values still live) whatever the
// outcome. A dialog that never opened leaves the stored values alone.
class RASTRA_API CIStoredValuesDialog : public CXDialog {
 public:
  // `dataType`: the kind of lines the options are for, 0 for none.
  CIStoredValuesDialog(UINT templateId, const char* section, int dataType, CWnd* parent);
  // Reads the section, exchanges the values, translates the texts, then
  // lets the dialog set up its lists and limits (InitControls).
  BOOL OnInitDialog() override;

  int m_dataType;

 protected:
  virtual void InitControls() {}
  void WriteBack();
  // Takes the values of the controls; when one is refused the dialog stays
  // open and `values` keep what they held, so that Cancel stores what was
  // read.
  template <typename... Values>
  bool TakeValues(Values&... values) {
    const auto before = std::make_tuple(values...);
    if (UpdateData(TRUE)) return true;
    std::tie(values...) = before;
    return false;
  }

 private:
  const char* m_section;
  bool m_read = false;
};

// Settings the file dialogs remember ("OpenDialog", "SaveAsDialog").
struct CIOpenDialogDirectoryKey {
  static constexpr const char* kSection = "OpenDialog";
  static constexpr const char* kKey = "Directory";
  static constexpr const char* kDefault = ".";
};
struct CIOpenDialogFormatKey {
  static constexpr const char* kSection = "OpenDialog";
  static constexpr const char* kKey = "Format";
  static constexpr const char* kDefault = "";
};
struct CIBatchConvertDialogTargetFormatKey {
  static constexpr const char* kSection = "OpenDialog";
  static constexpr const char* kKey = "TargetFormat";
  static constexpr const char* kDefault = "";
};
struct CIBatchConvertDialogTargetDirectoryKey {
  static constexpr const char* kSection = "OpenDialog";
  static constexpr const char* kKey = "TargetDirectory";
  static constexpr const char* kDefault = ".";
};
struct CIBatchConvertDialogOverWriteKey {
  static constexpr const char* kSection = "OpenDialog";
  static constexpr const char* kKey = "OverWrite";
  static constexpr int kDefault = 1;
};
struct CISaveAsDialogDirectoryKey {
  static constexpr const char* kSection = "SaveAsDialog";
  static constexpr const char* kKey = "Directory";
  static constexpr const char* kDefault = ".";
};
struct CISaveAsDialogFormatKey {
  static constexpr const char* kSection = "SaveAsDialog";
  static constexpr const char* kKey = "Format";
  static constexpr const char* kDefault = "TIFF (*.tif)";
};

using CIOpenDialogDirectory = CIStoredValue<CIOpenDialogDirectoryKey>;
using CIMultipleOpenDialogDirectory = CIStoredValue<CIOpenDialogDirectoryKey>;
using CIBatchConvertDialogDirectory = CIStoredValue<CIOpenDialogDirectoryKey>;
using CIBatchPrintDialogDirectory = CIStoredValue<CIOpenDialogDirectoryKey>;
using CIOpenDialogFormat = CIStoredValue<CIOpenDialogFormatKey>;
using CIMultipleOpenDialogFormat = CIStoredValue<CIOpenDialogFormatKey>;
using CIBatchConvertDialogFormat = CIStoredValue<CIOpenDialogFormatKey>;
using CIBatchPrintDialogFormat = CIStoredValue<CIOpenDialogFormatKey>;
using CIBatchConvertDialogTargetFormat = CIStoredValue<CIBatchConvertDialogTargetFormatKey>;
using CIBatchConvertDialogTargetDirectory = CIStoredValue<CIBatchConvertDialogTargetDirectoryKey>;
using CIBatchConvertDialogOverWrite = CIStoredValue<CIBatchConvertDialogOverWriteKey>;
using CISaveAsDialogDirectory = CIStoredValue<CISaveAsDialogDirectoryKey>;
using CISaveAsDialogFormat = CIStoredValue<CISaveAsDialogFormatKey>;
