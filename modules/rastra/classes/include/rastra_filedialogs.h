// The library's file dialogs over the framework's file dialog: the open
// dialogs (one file, several files), the save-as dialog (template 129), the
// batch convert dialog (template 172, with the conversion options dialog
// 174) and the batch print dialog (template 169), and the selector dialog
// interface that runs them.
//
// Every open-type dialog lists the readable formats of the registry under a
// head entry, shares the stored "Directory" and "Format" of "OpenDialog" and
// hands back each chosen path with the format that reads it (null when none
// does). The file buffers are as large as the caller's capacity, so a long
// path is never cut; a selection that does not fit fails as the buffer is
// too small. Paths are joined with "/".
//
// Installation: a host with a user interface calls
// rastra_InstallFileSelectorDialogs() once after its application object
// exists; tests and command-line hosts keep the headless selector dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "basekit_dialog.h"
#include "basekit_editint.h"
#include "pf/afxcmn.h"
#include "pf/commdlg.h"
#include "rastra_export.h"
#include "rastra_selectors.h"

class CIImageFormat;
class CIImageFormatRegistry;

// Dialog templates and control ids.
enum : int {
  CI_DLG_SAVE_AS = 129,
  CI_DLG_BATCH_PRINT = 169,
  CI_DLG_BATCH_CONVERT = 172,
  CI_DLG_CONVERT_OPTIONS = 174,
  CI_IDC_SAVE_OK = 1001,
  CI_IDC_FILE_CANCEL = 1002,
  CI_IDC_SAVE_OPTIONS = 1003,
  CI_IDC_BATCH_PRINT_OK = 1112,
  CI_IDC_CONVERT_OK = 1116,
  CI_IDC_TARGET_FOLDER = 1122,
  CI_IDC_BROWSE = 1123,
  CI_IDC_TARGET_OPTIONS = 1124,
  CI_IDC_CONVERT_OPTIONS = 1125,
  CI_IDC_TARGET_FORMAT = 1017,
  CI_IDC_OVERWRITE = 1157,
  CI_IDC_INVERT = 1135,
  CI_IDC_MIRROR = 1136,
  CI_IDC_DESPECKLE = 1142,
  CI_IDC_HOLE_FILLING = 1143,
  CI_IDC_SPECKLE_SIZE = 1031,
  CI_IDC_SPECKLE_SPIN = 1078,
  CI_IDC_ROTATION = 1149,
  CI_IDC_ROTATION_SPIN = 1150,
  CI_IDC_SCALE = 1030,
  CI_IDC_SCALE_SPIN = 1077,
};

// One image file to read.
class RASTRA_API CIOpenDialog : public CFileDialog {
 public:
  // `registry` is not owned; the filter and the start folder come from the
  // stored "Format" and "Directory".
  explicit CIOpenDialog(CIImageFormatRegistry* registry);
  // Runs the dialog with a file buffer of `capacity` bytes (`initialName`
  // proposed when given); 1 when confirmed with the path and its format
  // (null when none reads it), else 0 with the format null. "Format" and
  // "Directory" are stored only on confirmation.
  int GetOpenFileNameA(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format,
                       const char* initialName = nullptr);
  BOOL OnInitDialog() override;

 protected:
  CIImageFormatRegistry* m_registry;
  std::vector<char> m_filter;
  CXString m_initialDir;
};

// One or several image files to read.
class RASTRA_API CIMultipleOpenDialog : public CFileDialog {
 public:
  explicit CIMultipleOpenDialog(CIImageFormatRegistry* registry);
  // 1 when confirmed with every chosen file and its format; else 0.
  int GetMultipleOpenFileNames(HWND parent, unsigned capacity, CISelectedFiles* files,
                               const char* initialName = nullptr);

 protected:
  CIImageFormatRegistry* m_registry;
  std::vector<char> m_filter;
  CXString m_initialDir;
};

// The file to write lines of one data type to, with the file type chosen
// among the formats that take them.
class RASTRA_API CISaveAsDialog : public CFileDialog {
 public:
  CISaveAsDialog(CIImageFormatRegistry* registry, int dataType);
  // 1 when confirmed with the path and the chosen format; 0 otherwise (also
  // when no format takes the data type, without showing anything). An
  // initial name with a folder opens the dialog in that folder.
  int GetSaveFileNameA(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format,
                       const char* initialName = nullptr);
  // The format of the current file type (null when none).
  CIImageFormat* CurrentFormat() const;
  BOOL OnInitDialog() override;

 protected:
  void SetFilterCriteria();
  void OnFormatSetup();
  void OnInitDone() override;
  void OnTypeChange() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_dataType;
  CIImageFormatRegistry* m_registry;
  std::vector<char> m_filter;
  CXString m_initialDir;
};

// The conversion options of a batch convert (template 174). The values live
// in the object between its runs; OK takes them over, Cancel keeps them.
class RASTRA_API CIConvertOptionsDialog : public CXDialog {
 public:
  explicit CIConvertOptionsDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* message) override;

  int m_invert = 0;
  int m_mirror = 0;
  int m_despeckle = 0;
  int m_holeFilling = 0;
  int m_speckleSize = 1;
  int m_rotation = 0;  // degrees
  int m_scale = 100;   // percent
  // Called with the dialog once it is initialised (scripting point).
  std::function<void(CIConvertOptionsDialog*)> shown;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The speckle size is editable while despeckle or hole filling is on.
  void UpdateSpeckleSize();

  CXEditInt m_speckleEdit;
  CXEditInt m_rotationEdit;
  CXEditInt m_scaleEdit;
  CSpinButtonCtrl m_speckleSpin;
  CSpinButtonCtrl m_rotationSpin;
  CSpinButtonCtrl m_scaleSpin;
};

// The files to convert, with the target folder, format and options.
class RASTRA_API CIBatchConvertDialog : public CFileDialog {
 public:
  explicit CIBatchConvertDialog(CIImageFormatRegistry* registry);
  // 1 when confirmed: the files, the target format and the target folder;
  // "OverWrite", "TargetFormat", "Format" and "Directory" stored. 0 otherwise.
  int GetBatchConvertFileNames(HWND parent, unsigned capacity, CISelectedFiles* files, CIImageFormat** target,
                               std::string* targetFolder);
  // The overwrite state and the conversion options, rotation in thousandths
  // of a degree.
  void GetBatchConvertOptions(CIConvertOptions* options) const;
  CIConvertOptionsDialog& ConvertOptionsDialog() { return m_optionsDialog; }
  const std::string& TargetFolder() const { return m_targetFolder; }
  CIImageFormat* TargetFormat() const { return m_target; }
  BOOL OnInitDialog() override;

 protected:
  void OnInitDone() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSelchangeFormatCombo();
  void OnOptionsButton();
  void OnBrowseButton();
  void OnConvertoptionsButton();
  void OnOverwriteCheck();

  int m_overwrite = 0;
  CIImageFormatRegistry* m_registry;
  std::vector<char> m_filter;
  CXString m_initialDir;
  CIImageFormat* m_target = nullptr;
  std::string m_targetFolder;
  CIConvertOptionsDialog m_optionsDialog;
};

// The files to print; confirming runs the print dialog first and closes the
// file dialog only when a printer with an output device was chosen.
class RASTRA_API CIBatchPrintDialog : public CFileDialog {
 public:
  explicit CIBatchPrintDialog(CIImageFormatRegistry* registry);
  // 1 when confirmed with the files and the chosen printer's device name.
  int GetBatchPrintFileNames(HWND parent, unsigned capacity, CISelectedFiles* files, CXString* printerName,
                             const char* initialName = nullptr);
  BOOL OnInitDialog() override;

 protected:
  void OnInitDone() override;
  BOOL OnFileNameOK() override;

  CIImageFormatRegistry* m_registry;
  std::vector<char> m_filter;
  CXString m_initialDir;
  CXString m_printerName;
};

// The selector dialogs that run the dialogs above over the application's
// format registry (the print dialog stays the headless one's).
class RASTRA_API CIFileSelectorDialogs : public CISelectorDialogs {
 public:
  int RunOpenDialog(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format) override;
  int RunMultipleOpenDialog(HWND parent, unsigned capacity, CISelectedFiles* files) override;
  int RunSaveAsDialog(HWND parent, int dataType, const char* initialName, unsigned capacity, std::string* path,
                      CIImageFormat** format) override;
  int RunBatchConvertDialog(HWND parent, unsigned capacity, CISelectedFiles* files, CIImageFormat** target,
                            std::string* targetFolder, CIConvertOptions* options) override;
  int RunBatchPrintDialog(HWND parent, unsigned capacity, CISelectedFiles* files, CXString* printerName) override;
  // The library's print dialog in millimetres over the application's printer
  // profiles; its printer, or null when it was cancelled.
  CIPrinter* RunPrintDialog(HWND parent, int dataType, bool offerSelectionOnly, BYTE* selectionOnly,
                            bool flag) override;
};

// Installs the process's file selector dialogs (made once) and returns them.
RASTRA_API CIFileSelectorDialogs* rastra_InstallFileSelectorDialogs();
