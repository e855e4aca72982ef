// The device interface that shows the library's dialogs.
#include "rastra_dialogdeviceui.h"

#include <memory>

#include "pf/controls.h"
#include "pf/ui.h"
#include "rastra_device.h"
#include "rastra_dialogutils.h"
#include "rastra_qualitydialogs.h"

namespace {

// The modeless cancel window of a device: its Cancel button cancels the
// device and is disabled; the window stays until the device destroys it.
class CICancelDialog : public CDialog {
 public:
  CICancelDialog(CIDevice* device, CIDialogDeviceUi* ui) : m_device(device), m_ui(ui) {}
  // A second call leaves the existing window alone. A template of 0 picks the standard printing
  // one, but the interface is told the number as it was passed in.
  BOOL Show(int templateId) {
    if (m_created) return TRUE;
    m_created = Create(static_cast<UINT>(templateId ? templateId : CI_CANCEL_PRINTING), nullptr);
    if (m_created) m_ui->DialogShown(this, templateId);
    return m_created;
  }
  void OnCancel() override {
    // The button is disabled after the request, so it cannot be pressed again while the window
    // waits to be destroyed.
    if (m_device) m_device->Cancel();
    if (CWnd* button = GetDlgItem(IDCANCEL)) button->EnableWindow(FALSE);
  }
  // Enter and Escape reach OnOK/OnCancel; OK has no meaning here.
  void OnOK() override {}

 private:
  CIDevice* m_device;
  CIDialogDeviceUi* m_ui;
  BOOL m_created = FALSE;
};

// Runs a modal dialog, telling the interface once it is initialised.
template <class Dialog>
class Shown : public Dialog {
 public:
  // The template number is only passed on to DialogShown; the dialog's own constructor decides
  // which template is loaded.
  template <class... Args>
  Shown(CIDialogDeviceUi* ui, int templateId, Args&&... args)
      : Dialog(std::forward<Args>(args)...), m_ui(ui), m_templateId(templateId) {}
  BOOL OnInitDialog() override {
    // The base call goes first, so the interface sees the dialog with its controls filled.
    const BOOL result = Dialog::OnInitDialog();
    m_ui->DialogShown(this, m_templateId);
    return result;
  }

 private:
  CIDialogDeviceUi* m_ui;
  int m_templateId;
};

// Dialog 152: the Xerox Versatec print format's bytes per line, resolution
// and data format.
class CIVersatecOptionsDialog : public CDialog {
 public:
  CIVersatecOptionsDialog(int bytesPerLine, int resolution, int dataFormat, CWnd* parent)
      : CDialog(CI_DLG_VERSATEC_OPTIONS, parent),
        m_resolution(resolution),
        m_dataFormat(dataFormat),
        m_bytesPerLine(bytesPerLine) {}
  BOOL OnInitDialog() override {
    // Has to come first: it runs DoDataExchange, which attaches the two combo boxes filled below.
    const BOOL result = CDialog::OnInitDialog();
    static const CIComboString kResolutions[] = {{41, 100}, {42, 200}, {43, 300}, {44, 400}, {0, 0}};
    // The pair of zeros closes the table, while a data format of 0 is a real choice.
    static const CIComboString kDataFormats[] = {{46, 1}, {45, 0}, {0, 0}};
    FillComboBoxFromStrings(&m_resolutionCombo, kResolutions, m_resolution);
    FillComboBoxFromStrings(&m_dataFormatCombo, kDataFormats, m_dataFormat);
    return result;
  }
  void OnOK() override {
    // Fails when the bytes per line are not a number from 1 to 99999, and the dialog then stays
    // open with its message shown.
    if (!UpdateData(TRUE)) return;
    const int resolution = m_resolutionCombo.GetCurSel();
    // Without a selection the index is negative, and the value given to the constructor is kept.
    if (resolution >= 0) m_resolution = static_cast<int>(m_resolutionCombo.GetItemData(resolution));
    const int dataFormat = m_dataFormatCombo.GetCurSel();
    if (dataFormat >= 0) m_dataFormat = static_cast<int>(m_dataFormatCombo.GetItemData(dataFormat));
    EndDialog(IDOK);
  }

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
    DDX_Text(dx, 1080, m_bytesPerLine);
    // Must directly follow the DDX_Text call for the same field, since the check puts the focus
    // back on the control exchanged last.
    DDV_MinMaxInt(dx, m_bytesPerLine, 1, 99999);
  }
};

}  // namespace

CICancelWindow CIDialogDeviceUi::CreateCancelWindow(CIDevice* device, int templateId) {
  // If the window cannot be created the dialog is deleted here. Otherwise ownership goes to the
  // caller, who has to give it back through DestroyCancelWindow.
  auto dialog = std::make_unique<CICancelDialog>(device, this);
  if (!dialog->Show(templateId)) return nullptr;
  return dialog.release();
}

void CIDialogDeviceUi::DestroyCancelWindow(CICancelWindow window) {
  auto* dialog = static_cast<CICancelDialog*>(window);
  if (!dialog) return;
  // The window is destroyed before its object, and only if it still exists. A null handle was
  // already turned away above.
  if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
  delete dialog;
}

void CIDialogDeviceUi::PumpMessages(CICancelWindow cancelWindow, const std::function<bool()>& cancelled) {
  auto* dialog = static_cast<CICancelDialog*>(cancelWindow);
  MSG msg;
  // Takes what is waiting for any window of the calling thread and returns once the queue is
  // empty, so it does not block.
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (cancelled && cancelled()) return;
    // A message the dialog has handled, such as Tab or Escape, must not be dispatched a second
    // time.
    if (dialog && dialog->GetSafeHwnd() && ::IsDialogMessageA(dialog->GetSafeHwnd(), &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

int CIDialogDeviceUi::RunQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  if (!quality) return 0;
  Shown<CIQualityDialog> dialog(this, CI_DLG_QUALITY, *quality, minimum, maximum, parent);
  // Anything but OK leaves the caller's value as it was and returns 0, the same answer as for a
  // null pointer.
  if (dialog.DoModal() != IDOK) return 0;
  *quality = dialog.m_quality;
  return 1;
}

int CIDialogDeviceUi::RunXpressQualityDialog(int* quality, int minimum, int maximum, CWnd* parent) {
  if (!quality) return 0;
  Shown<CIXpressQualityDialog> dialog(this, CI_DLG_XPRESS_QUALITY, *quality, minimum, maximum, parent);
  if (dialog.DoModal() != IDOK) return 0;
  *quality = dialog.m_quality;
  return 1;
}

void CIDialogDeviceUi::ShowErrorMessage(const char* text) { ::MessageBoxA(nullptr, text ? text : "", "", MB_OK); }

int CIDialogDeviceUi::RunFormatOptionsDialog(int templateId, int dataType, int* value) {
  return CIDeviceUi::RunFormatOptionsDialog(templateId, dataType, value);
}

int CIDialogDeviceUi::RunPrintOptionsDialog(int templateId, int* values, int count, CWnd* parent) {
  // The three values are bytes per line, resolution and data format, in that order. Another
  // template or a shorter array goes to the base class, and the array changes only after OK.
  if (templateId == CI_DLG_VERSATEC_OPTIONS && values && count >= 3) {
    Shown<CIVersatecOptionsDialog> dialog(this, templateId, values[0], values[1], values[2], parent);
    if (dialog.DoModal() != IDOK) return 0;
    values[0] = dialog.m_bytesPerLine;
    values[1] = dialog.m_resolution;
    values[2] = dialog.m_dataFormat;
    return 1;
  }
  return CIDeviceUi::RunPrintOptionsDialog(templateId, values, count, parent);
}

// Does nothing here; it is called once a dialog of this interface has been created or initialised.
void CIDialogDeviceUi::DialogShown(CWnd*, int) {}

CIDialogDeviceUi* rastra_InstallDialogDeviceUi() {
  // The static object lasts until the program ends, so the installed pointer stays valid, and
  // repeated calls install the same one.
  static CIDialogDeviceUi ui;
  CISetDeviceUi(&ui);
  return &ui;
}
