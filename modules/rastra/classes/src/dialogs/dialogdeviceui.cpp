// The device interface that shows the library's dialogs.
#include "rastra_dialogdeviceui.h"

#include <climits>
#include <memory>
#include <vector>

#include "pf/commdlg.h"
#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_device.h"
#include "rastra_dialogutils.h"
#include "rastra_formatsetupdialogs.h"
#include "rastra_plainformats.h"
#include "rastra_printoptiondialogs.h"
#include "rastra_qualitydialogs.h"
#include "rastra_xesverformat.h"

namespace {

// The modeless cancel window of a device: its Cancel button cancels the
// device and is disabled; the window stays until the device destroys it.
class CICancelDialog : public CDialog {
 public:
  // Neither pointer is owned. The device is used when Cancel is pressed and the interface when the
  // window is shown, so both must outlive this object.
  CICancelDialog(CIDevice* device, CIDialogDeviceUi* ui) : m_device(device), m_ui(ui) {}
  // A second call returns TRUE without creating or announcing another window. A template id of 0
  // falls back to CI_CANCEL_PRINTING, but DialogShown is still given the 0 that was asked for.
  BOOL Show(int templateId) {
    if (m_created) return TRUE;
    m_created = Create(static_cast<UINT>(templateId ? templateId : CI_CANCEL_PRINTING), nullptr);
    if (m_created) m_ui->DialogShown(this, templateId);
    return m_created;
  }
  // The base OnCancel is not called: it would end the dialog, while the device still holds the
  // window and destroys it itself. Disabling the button keeps a second click from cancelling
  // again.
  void OnCancel() override {
    if (m_device) m_device->Cancel();
    if (CWnd* button = GetDlgItem(IDCANCEL)) button->EnableWindow(FALSE);
  }
  // Enter and Escape reach OnOK/OnCancel; OK has no meaning here.
  void OnOK() override {}

 private:
  CIDevice* m_device;
  CIDialogDeviceUi* m_ui;
  // Set by Show once the window exists; a failed creation leaves it FALSE, so Show may be tried
  // again.
  BOOL m_created = FALSE;
};

// Runs a modal dialog, telling the interface once it is initialised.
template <class Dialog>
class Shown : public Dialog {
 public:
  // The first two arguments stay here and the rest go unchanged to the dialog's own constructor.
  // For CIQualityDialog these are the quality, minimum, maximum and parent.
  template <class... Args>
  Shown(CIDialogDeviceUi* ui, int templateId, Args&&... args)
      : Dialog(std::forward<Args>(args)...), m_ui(ui), m_templateId(templateId) {}
  // The base runs first, so the controls are attached and filled by the time DialogShown is told.
  // Its result is passed on because it tells the dialog manager whether to set the default focus.
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    m_ui->DialogShown(this, m_templateId);
    return result;
  }

 private:
  // Not owned; it is used while the dialog is being initialised, so it must live at least until
  // then.
  CIDialogDeviceUi* m_ui;
  int m_templateId;
};

// Dialog 152: the Xerox Versatec print format's bytes per line, resolution
// and data format.
class CIVersatecOptionsDialog : public CDialog {
 public:
  // The arguments have the order of values[0] to values[2] in RunPrintOptionsDialog; keep both in
  // step.
  CIVersatecOptionsDialog(int bytesPerLine, int resolution, int dataFormat, CWnd* parent)
      : CDialog(CI_DLG_VERSATEC_OPTIONS, parent),
        m_resolution(resolution),
        m_dataFormat(dataFormat),
        m_bytesPerLine(bytesPerLine) {}
  BOOL OnInitDialog() override {
    // The base call runs DoDataExchange, which attaches the two combo boxes. Filling them any
    // earlier would address no window.
    const BOOL result = CDialog::OnInitDialog();
    // Each pair is a string table id and the value behind it, and an id of 0 ends the table. A
    // resolution of 300 matches {43, 300}, so the item with text 43 is selected and 300 comes back
    // on OK.
    static const CIComboString kResolutions[] = {{41, 100}, {42, 200}, {43, 300}, {44, 400}, {0, 0}};
    // Value 0 is a real choice here; the end of the table is recognised by the string id alone.
    static const CIComboString kDataFormats[] = {{46, 1}, {45, 0}, {0, 0}};
    FillComboBoxFromStrings(&m_resolutionCombo, kResolutions, m_resolution);
    FillComboBoxFromStrings(&m_dataFormatCombo, kDataFormats, m_dataFormat);
    return result;
  }
  void OnOK() override {
    // A number outside 1 to 99999 makes the exchange fail, and the dialog stays open with nothing
    // taken from the combo boxes.
    if (!UpdateData(TRUE)) return;
    const int resolution = m_resolutionCombo.GetCurSel();
    // The value is read from the item's data and not derived from its position, since a sorted box
    // may order the items differently from the table. With no selection the index is -1 and the
    // earlier value stays.
    if (resolution >= 0) m_resolution = static_cast<int>(m_resolutionCombo.GetItemData(resolution));
    const int dataFormat = m_dataFormatCombo.GetCurSel();
    if (dataFormat >= 0) m_dataFormat = static_cast<int>(m_dataFormatCombo.GetItemData(dataFormat));
    EndDialog(IDOK);
  }

  // The members are public because the caller reads the results after DoModal, when the window is
  // gone but the object still exists.
  CComboBox m_resolutionCombo;
  CComboBox m_dataFormatCombo;
  int m_resolution;
  int m_dataFormat;
  int m_bytesPerLine;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1088, m_resolutionCombo);
    DDX_Control(dx, 1089, m_dataFormatCombo);
    // The number goes straight into the member, so m_bytesPerLine is to be read only after IDOK.
    DDX_NumberInRange(dx, 1080, m_bytesPerLine, 1, 99999);
  }
};

// Dialog 157: the CALS print format's orientation (texts from the string
// table).
class CICalsPrintOptionsDialog : public CDialog {
 public:
  CICalsPrintOptionsDialog(int orientation, CWnd* parent) : CDialog(CI_DLG_CALS_PRINT, parent), m_value(orientation) {}
  BOOL OnInitDialog() override {
    const BOOL result = CDialog::OnInitDialog();
    // Orientations 0 to 3 map to the string ids 36 to 39, so an orientation of 2 selects the text
    // with id 38.
    static const CIComboString kOrientations[] = {{36, 0}, {37, 1}, {38, 2}, {39, 3}, {0, 0}};
    FillComboBoxFromStrings(&m_combo, kOrientations, m_value);
    return result;
  }
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    const int selected = m_combo.GetCurSel();
    if (selected >= 0) m_value = static_cast<int>(m_combo.GetItemData(selected));
    EndDialog(IDOK);
  }

  CComboBox m_combo;
  // Starts as the orientation handed in and changes only when OK finds a selected item.
  int m_value;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1085, m_combo);
  }
};

// Dialog 155: the JDL print format's model, resolution and compression (the
// box is checked when the data is compressed, that is not "uncompressed").
class CIJDLOptionsDialog : public CDialog {
 public:
  CIJDLOptionsDialog(int model, int uncompressed, int resolution, CWnd* parent)
      : CDialog(CI_DLG_JDL_OPTIONS, parent), m_model(model), m_uncompressed(uncompressed), m_resolution(resolution) {}
  BOOL OnInitDialog() override {
    const BOOL result = CDialog::OnInitDialog();
    static const CIComboString kResolutions[] = {{3, 0}, {4, 1}, {0, 0}};
    static const CIComboString kModels[] = {{1, 0}, {2, 1}, {0, 0}};
    FillComboBoxFromStrings(&m_resolutionCombo, kResolutions, m_resolution);
    FillComboBoxFromStrings(&m_modelCombo, kModels, m_model);
    // The flag is the reverse of the check box: 0 shows a check mark and any other value shows
    // none.
    CheckDlgButton(1084, m_uncompressed == 0 ? BST_CHECKED : BST_UNCHECKED);
    return result;
  }
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    const int resolution = m_resolutionCombo.GetCurSel();
    if (resolution >= 0) m_resolution = static_cast<int>(m_resolutionCombo.GetItemData(resolution));
    const int model = m_modelCombo.GetCurSel();
    if (model >= 0) m_model = static_cast<int>(m_modelCombo.GetItemData(model));
    // Turns the box back into the reversed flag: checked gives 0, unchecked gives 1. A nonzero
    // flag other than 1 therefore comes back as 1 if the box is left alone.
    m_uncompressed = ::IsDlgButtonChecked(GetSafeHwnd(), 1084) == BST_CHECKED ? 0 : 1;
    EndDialog(IDOK);
  }

  CComboBox m_modelCombo;
  CComboBox m_resolutionCombo;
  int m_model;
  int m_uncompressed;
  int m_resolution;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1052, m_modelCombo);
    DDX_Control(dx, 1083, m_resolutionCombo);
  }
};

// Runs a setup dialog of a format that keeps its stored values itself: the
// library's translator and settings store, modal without a parent; the
// dialog writes its values back when it is destroyed.
template <class Dialog>
int RunSetupDialog(CIDialogDeviceUi* ui, int templateId, int dataType) {
  // The object must stay local to this function: its destruction on return is what triggers the
  // write-back, so the caller finds the stored values up to date.
  Shown<Dialog> dialog(ui, templateId, dataType, nullptr);
  // Has to come before DoModal, because the dialog reads its section and translates its texts
  // while it is initialised.
  rastra_PrepareDialog(&dialog);
  dialog.DoModal();
  // Tells the caller that a dialog was run, not that it was confirmed; the result of DoModal is
  // dropped.
  return 1;
}

}  // namespace

// The caller owns the returned window and gives it back through DestroyCancelWindow. If the window
// can't be created, the unique_ptr deletes the object and null is returned.
CICancelWindow CIDialogDeviceUi::CreateCancelWindow(CIDevice* device, int templateId) {
  auto dialog = std::make_unique<CICancelDialog>(device, this);
  if (!dialog->Show(templateId)) return nullptr;
  return dialog.release();
}

// Accepts null. Any other value must come from CreateCancelWindow, because the handle is cast back
// without a check.
void CIDialogDeviceUi::DestroyCancelWindow(CICancelWindow window) {
  auto* dialog = static_cast<CICancelDialog*>(window);
  if (!dialog) return;
  // The window goes before its C++ object, so that no message reaches an object already deleted.
  // The test covers a window that is already gone.
  if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
  delete dialog;
}

// Handles what is waiting in the queue and returns without blocking, so a long job can call it
// between steps. Both the window and the callback may be empty.
void CIDialogDeviceUi::PumpMessages(CICancelWindow cancelWindow, const std::function<bool()>& cancelled) {
  auto* dialog = static_cast<CICancelDialog*>(cancelWindow);
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Asked anew for every message, since a click dispatched in the previous round may have
    // cancelled the device; after that nothing more is dispatched.
    if (cancelled && cancelled()) return;
    // A modeless dialog gets its Tab, Enter and Escape handling only through IsDialogMessage. A
    // message it takes is already dispatched, so it must not be dispatched again below.
    if (dialog && dialog->GetSafeHwnd() && ::IsDialogMessageA(dialog->GetSafeHwnd(), &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// The quality is both the starting value and the result. It is written only on OK; Cancel or a
// null pointer returns 0 and changes nothing.
int CIDialogDeviceUi::RunQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  if (!quality) return 0;
  Shown<CIQualityDialog> dialog(this, CI_DLG_QUALITY, *quality, minimum, maximum, parent);
  if (dialog.DoModal() != IDOK) return 0;
  *quality = dialog.m_quality;
  return 1;
}

// Same contract as RunQualityDialog, with the other dialog class and template.
int CIDialogDeviceUi::RunXpressQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  if (!quality) return 0;
  Shown<CIXpressQualityDialog> dialog(this, CI_DLG_XPRESS_QUALITY, *quality, minimum, maximum, parent);
  if (dialog.DoModal() != IDOK) return 0;
  *quality = dialog.m_quality;
  return 1;
}

// Returns 0 both for Cancel and for a failure. The two are told apart by extendedError, which is 0
// after Cancel and the common dialog's code after a failure.
int CIDialogDeviceUi::AskPrintToFileName(CXString* path, DWORD* extendedError) {
  if (extendedError) *extendedError = 0;
  if (!path) return 0;
  // The zero fill makes the name field start empty, since the dialog takes the buffer's contents
  // as the initial name.
  std::vector<char> file(PATH_MAX + 1, '\0');
  OPENFILENAMEA ofn;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = kCIPrintToFileTitle;
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  if (!::GetSaveFileNameA(&ofn)) {
    // Read straight after the failed call, because the next common dialog call replaces the code.
    if (extendedError) *extendedError = ::CommDlgExtendedError();
    return 0;
  }
  *path = file.data();
  return 1;
}

// Null text is accepted. The box has no owner window, and the call returns only when the operator
// has dismissed it.
void CIDialogDeviceUi::ShowErrorMessage(const char* text) { ::MessageBoxA(nullptr, text ? text : "", "", MB_OK); }

// The template id alone picks the dialog class. The dialogs that store their own values ignore
// `value`, and the one plain dialog ignores `dataType`.
int CIDialogDeviceUi::RunFormatOptionsDialog(int templateId, int dataType, int* value) {
  switch (templateId) {
    case CI_DLG_TIFF_SETUP:
      return RunSetupDialog<CITiffSetupDialog>(this, templateId, dataType);
    case CI_DLG_BMP_SETUP:
      return RunSetupDialog<CIBmpSetupDialog>(this, templateId, dataType);
    case CI_DLG_JPEG_SETUP:
      return RunSetupDialog<CIJPEGSetupDialog>(this, templateId, dataType);
    case CI_DLG_CALS_SETUP:
      return RunSetupDialog<CICALSSetupDialog>(this, templateId, dataType);
    case CI_DLG_DXB_SETUP:
      return RunSetupDialog<CIDXBSetupDialog>(this, templateId, dataType);
    case CI_DLG_DXF_SETUP:
      return RunSetupDialog<CIDXFSetupDialog>(this, templateId, dataType);
    case CI_DLG_GTXG3_SETUP:
      return RunSetupDialog<CIGTXg3SetupDialog>(this, templateId, dataType);
    case CI_DLG_GTXG4_SETUP:
      return RunSetupDialog<CIGTXg4SetupDialog>(this, templateId, dataType);
    case CI_DLG_SUNRAS_SETUP:
      return RunSetupDialog<CISunRasSetupDialog>(this, templateId, dataType);
    case kXesVerSetupTemplate:
      return RunSetupDialog<CIXesVerSetupDialog>(this, templateId, dataType);
    case kJEDMICSSetupTemplate:
      return RunSetupDialog<CIJEDMICSSetupDialog>(this, templateId, dataType);
    case CI_DLG_BXLDF_SETUP: {
      // A plain dialog: handed its value, which it gives back however it
      // closed (unchanged after Cancel).
      if (!value) return 0;
      Shown<CIBxlDFSetupDialog> dialog(this, templateId, *value, nullptr);
      dialog.DoModal();
      *value = dialog.m_padPixels;
      return 1;
    }
    // The base answers 0, which tells the caller that no dialog was shown for this template.
    default:
      return CIDeviceUi::RunFormatOptionsDialog(templateId, dataType, value);
  }
}

// The meaning and number of `values` depend on the template. Each branch checks the pointer and
// the count before it reads an entry, and writes back only on OK, so Cancel leaves the caller's
// array as it was.
int CIDialogDeviceUi::RunPrintOptionsDialog(int templateId, int* values, int count, CWnd* parent) {
  if (templateId == CI_DLG_VERSATEC_OPTIONS && values && count >= 3) {
    Shown<CIVersatecOptionsDialog> dialog(this, templateId, values[0], values[1], values[2], parent);
    if (dialog.DoModal() != IDOK) return 0;
    values[0] = dialog.m_bytesPerLine;
    values[1] = dialog.m_resolution;
    values[2] = dialog.m_dataFormat;
    return 1;
  }
  if (templateId == CI_DLG_CALS_PRINT && values && count >= 1) {
    Shown<CICalsPrintOptionsDialog> dialog(this, templateId, values[0], parent);
    if (dialog.DoModal() != IDOK) return 0;
    values[0] = dialog.m_value;
    return 1;
  }
  if (templateId == CI_DLG_JDL_OPTIONS && values && count >= 3) {
    // The order is model, uncompressed, resolution. With {0, 1, 1} the dialog opens on model value
    // 0 and resolution value 1 with the compression box unchecked.
    Shown<CIJDLOptionsDialog> dialog(this, templateId, values[0], values[1], values[2], parent);
    if (dialog.DoModal() != IDOK) return 0;
    values[0] = dialog.m_model;
    values[1] = dialog.m_uncompressed;
    values[2] = dialog.m_resolution;
    return 1;
  }
  if (templateId == CI_DLG_RTL_OPTIONS && values && count >= 2) {
    Shown<CIRTLOptionsDialog> dialog(this, templateId, values[0], values[1], parent);
    if (dialog.DoModal() != IDOK) return 0;
    values[0] = dialog.m_renderType;
    values[1] = dialog.m_compression;
    return 1;
  }
  if (templateId == CI_DLG_RTL_QUALITY && values && count >= 4) {
    // Resolution, minimum, maximum and quality in; resolution and quality
    // out on OK.
    Shown<CIRtlQualityDialog> dialog(this, templateId, values[0], values[1], values[2], values[3], parent);
    if (dialog.DoModal() != IDOK) return 0;
    // Entries 1 and 2, the limits, are input only and keep their values.
    values[0] = dialog.m_resolution;
    values[3] = dialog.m_quality;
    return 1;
  }
  if (templateId == CI_DLG_LTX_OPTIONS) {
    // Nothing is handed over and nothing comes back.
    Shown<CILtxOptionsDialog> dialog(this, templateId, parent);
    // Unlike the format setup dialogs, this one reports whether it was confirmed.
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  // Also reached by a known template whose array is null or too short; the base answers 0 and
  // shows nothing.
  return CIDeviceUi::RunPrintOptionsDialog(templateId, values, count, parent);
}

// Reached from CICancelDialog::Show after creation and from Shown before the modal loop starts, so
// a dialog waits until this returns.
void CIDialogDeviceUi::DialogShown(CWnd*, int) {}

// The interface is kept by address only, so the object is static and lasts until the process ends.
// Calling this again installs the same object; the interface it replaces is not reported.
CIDialogDeviceUi* rastra_InstallDialogDeviceUi() {
  static CIDialogDeviceUi ui;
  CISetDeviceUi(&ui);
  return &ui;
}
