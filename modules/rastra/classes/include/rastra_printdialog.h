// CIPrintDialog: the library's print dialog, the framework's print dialog
// over template 101 (170 in plotter mode) with three ways of printing:
// through the printer's driver, directly in a printer language chosen by a
// printer profile, or to an Xpress printer on the SCSI bus (offered only
// when one answers there). It also takes automatic or manual scaling, the
// copies, the print range, compensation of the printer's margins and print
// to file.
//
// GetPrinter runs the dialog and returns a new CIPrinter for the choice.
// Settings, in the library's store:
//   "PrintOptions":  "Driver", "Device", "Output" (texts, read when
//                    GetPrinter starts, written back when it ends whatever
//                    the outcome), "AutoScale", "ScalingPct", "PrintToFile",
//                    "PrintBySCSI" (written on OK only)
//   "PrintOptions\Printers\<device>":  "UseWindowsDriver" (1),
//                    "CompForPrinterMargins" (0), "Profile" ("NONE"), read
//                    whenever a printer is shown, written on OK
//   "PrintOptions\Printers\<device>\DeviceMode":  the device mode (OK)
//
// Only one print dialog runs at a time (the hook finds it through a
// module-wide pointer).
#pragma once

#include "basekit_editint.h"
#include "basekit_objects.h"
#include "pf/afxcmn.h"
#include "pf/commdlg_print.h"
#include "rastra_export.h"
#include "rastra_storedvalue.h"

class CIPrinter;
class CIPrinterProfile;
class CIPrinterProfileManager;

enum : int {
  CI_DLG_PRINT = 101,
  CI_DLG_PRINT_PLOTTER = 170,
  CI_IDC_PRINT_DRIVER = 1044,
  CI_IDC_PRINT_DIRECT = 1045,
  CI_IDC_PRINT_SCSI = 1046,
  CI_IDC_PRINT_PROFILE = 1017,
  CI_IDC_PRINT_PROFILE_PROPERTIES = 1047,
  CI_IDC_PRINT_XPRESS_PROPERTIES = 1048,
  CI_IDC_PRINT_AUTO_SCALE = 1039,
  CI_IDC_PRINT_MANUAL_SCALE = 1049,
  CI_IDC_PRINT_SCALING = 1050,
  CI_IDC_PRINT_SCALING_SPIN = 1051,
  CI_IDC_PRINT_COMPENSATE = 1043,
  CI_IDC_PRINT_PRINTER = 1139,
  CI_IDC_PRINT_TO_FILE = 1040,
  CI_IDC_PRINT_COPIES = 1154,
};

// The stored printer choice of "PrintOptions": each reads its key when made
// and writes it back when it dies.
struct CIPrinterDriverKey {
  static constexpr const char* kSection = "PrintOptions";
  static constexpr const char* kKey = "Driver";
  static constexpr const char* kDefault = "";
};
struct CIPrinterDeviceKey {
  static constexpr const char* kSection = "PrintOptions";
  static constexpr const char* kKey = "Device";
  static constexpr const char* kDefault = "";
};
struct CIPrinterOutputKey {
  static constexpr const char* kSection = "PrintOptions";
  static constexpr const char* kKey = "Output";
  static constexpr const char* kDefault = "";
};
struct CIPrinterBySCSIKey {
  static constexpr const char* kSection = "PrintOptions";
  static constexpr const char* kKey = "PrintBySCSI";
  static constexpr int kDefault = 0;
};
using CIPrinterDriver = CIStoredValue<CIPrinterDriverKey>;
using CIPrinterDevice = CIStoredValue<CIPrinterDeviceKey>;
using CIPrinterOutput = CIStoredValue<CIPrinterOutputKey>;
using CIPrinterBySCSI = CIStoredValue<CIPrinterBySCSIKey>;

class RASTRA_API CIPrintDialog : public CPrintDialog {
 public:
  // `manager` is not owned. Looks for an Xpress printer on the SCSI bus.
  CIPrintDialog(int displayUnit, CIPrinterProfileManager* manager, bool plotterMode);
  ~CIPrintDialog() override;

  // Runs the dialog; a new printer (the caller deletes it), or null when it
  // was cancelled or failed. On OK *selectionChosen tells whether the range
  // "selection" was chosen. `dataType` is kept, not used.
  CIPrinter* GetPrinter(HWND parent, int dataType, bool selectionAvailable, bool* selectionChosen);

  bool XpressPresent() const { return m_xpressPresent; }
  CIPrinterProfile* ChosenProfile() const { return m_chosenProfile; }

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void InitControls();
  void InitProfileCombo(CXString name);
  void OnNameChange();
  void RemoveHelpButton();
  void OnDriverRadio();
  void OnDirectRadio();
  void OnScsiRadio();
  // Runs the printer property sheet on a copy of the selected profile.
  // Virtual so that tests can drive the sheet.
  virtual void OnDirectPropertiesButton();
  virtual void OnXpressPropertiesButton();
  void OnAutoScaleRadio();
  void OnManScaleRadio();
  void OnChangeNoOfCopies();

  static UINT_PTR CALLBACK HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CIPrinterProfileManager* m_manager;
  int m_displayUnit;
  bool m_plotterMode;
  int m_dataType = 0;
  CXEditInt m_scalingEdit;
  CSpinButtonCtrl m_scalingSpin;
  CXEditInt m_copiesEdit;
  bool m_useWindowsDriver = true;
  bool m_autoScale = false;
  int m_scalingPct = 100;
  bool m_compForPrinterMargins = false;
  bool m_printToFile = false;
  bool m_printBySCSI = false;
  bool m_xpressPresent = false;
  bool m_controlsAttached = false;
  CXString m_profileName;
  CXString m_printerName;
  CIPrinterProfile* m_chosenProfile = nullptr;
};
