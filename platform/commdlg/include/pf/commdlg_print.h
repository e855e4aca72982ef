// The print dialog: PrintDlgA and the framework's CPrintDialog.
//
// The dialog is one of the layer's own (pf/controls.h). With
// PD_ENABLEPRINTTEMPLATE it is the caller's whole template (hInstance,
// lpPrintTemplateName); otherwise the layer's own. Whatever the template,
// the controls of the standard ids keep their roles where they exist:
//
//   1139  printer combo box: the printer queues (pf/print_queues.h)
//   1099, 1098, 1101, 1100   status, type, location and comment of the
//         selected queue (the labels 1095, 1094, 1097, 1096 are left alone)
//   1025  properties: edits paper, orientation and copies of the device
//         mode (through platform/print's page mapping, PfPageSetup*)
//   1040  print to file (PD_PRINTTOFILE; hidden with PD_HIDEPRINTTOFILE,
//         disabled with PD_DISABLEPRINTTOFILE)
//   1056, 1057, 1058   range all, selection, pages (PD_SELECTION,
//         PD_PAGENUMS; PD_NOSELECTION and PD_NOPAGENUMS disable them);
//         1152 and 1153 the pages from and to
//   1154  copies (1 to 9999); 1041 collate
//   1072, 1073, 1075, 1092   frames and labels
//   IDOK, IDCANCEL
//
// The hook (PD_ENABLEPRINTHOOK, lpfnPrintHook) sees every message before
// the dialog's own handling and suppresses that handling by returning
// nonzero; WM_INITDIALOG comes after the dialog's own start, with the
// PRINTDLGA as lParam, and its return value is ignored.
//
// DEVNAMES and DEVMODE travel in movable blocks (GlobalAlloc). Given blocks
// are read field by field with their offsets and sizes checked: a DEVNAMES
// whose offsets lie outside the block, or whose texts have no terminating
// zero inside it, fails the dialog with PDERR_INITFAILURE; a device mode
// that cannot be read (smaller than its dmSize and dmDriverExtra, or a
// dmSize below the fields up to dmFields) is not used. A DEVNAMES naming a
// queue that does not exist shows the default queue. On OK both handles are
// replaced by new blocks (the given ones are freed): DEVNAMES with the
// driver "winspool", the device = the queue's name and the output ""
// ("FILE:" with print to file), sized from its texts; a DEVMODE of the 148
// public bytes with dmDriverExtra 0.
//
// Without any queue the dialog does not open: FALSE with PDERR_NODEFAULTPRN
// (CommDlgExtendedError). No warning box is shown.
#pragma once

#include <string>

#include "pf/afxwin.h"
#include "pf/commdlg.h"
#include "pf/gdi.h"
#include "pf/global_memory.h"
#include "pf/win_types.h"
#include "pf_commdlg_export.h"

// ---------------------------------------------------------------------------
// Flags and errors

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

constexpr DWORD PDERR_PRINTERCODES = 0x1000;
constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;

// The layer's own print template and its properties dialog (resources of
// this library).
constexpr int PF_IDD_PRINT = 1538;
constexpr int PF_IDD_PRINT_PROPERTIES = 1546;
// Controls of the properties dialog (besides IDOK and IDCANCEL).
constexpr int PF_IDC_PROP_PAPER = 1137;      // combo box, item data = dmPaperSize code
constexpr int PF_IDC_PROP_PORTRAIT = 1056;   // radio
constexpr int PF_IDC_PROP_LANDSCAPE = 1057;  // radio
constexpr int PF_IDC_PROP_COPIES = 1154;     // edit, 1 to 9999

// ---------------------------------------------------------------------------
// DEVNAMES

struct DEVNAMES {
  WORD wDriverOffset;  // offsets from the block's start
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;
constexpr WORD DN_DEFAULTPRN = 0x0001;

// The texts of a DEVNAMES.
struct PfDevNames {
  std::string driver;
  std::string device;
  std::string output;
  WORD flags = 0;  // wDefault
};
// Reads a DEVNAMES of `size` bytes (little-endian offsets, each text ending
// in a zero within the block). False for a block too small for the header,
// an offset below the header or past the block, or a text without its zero.
PF_COMMDLG_API bool PfReadDevNames(const BYTE* bytes, size_t size, PfDevNames* names);
// The same from a movable (or fixed) block, its size from GlobalSize.
PF_COMMDLG_API bool PfDevNamesFromBlock(HGLOBAL block, PfDevNames* names);
// A new movable block: the header, then driver, device and output, each
// with its zero; at least `minimumSize` bytes (zero-filled beyond). Null
// when the texts do not fit 16-bit offsets or the memory cannot be had.
PF_COMMDLG_API HGLOBAL PfDevNamesToBlock(const PfDevNames& names, size_t minimumSize = 0);

// ---------------------------------------------------------------------------
// DEVMODE blocks (the 148 public bytes, Win32 offsets, little-endian)

// Reads a device mode of `size` bytes field by field into *devmode. False
// when size is below the fields up to dmFields (44 bytes), when dmSize is
// below that or dmSize + dmDriverExtra exceeds `size`. Fields past dmSize
// (an older, shorter device mode) are zero and their dmFields bits
// cleared; the two texts always end in a zero; dmSize becomes 148 and
// dmDriverExtra 0 (the driver's bytes are not kept).
PF_COMMDLG_API bool PfReadDevMode(const BYTE* bytes, size_t size, DEVMODEA* devmode);
PF_COMMDLG_API bool PfDevModeFromBlock(HGLOBAL block, DEVMODEA* devmode);
// Writes the 148 public bytes field by field (dmSize 148, dmDriverExtra 0).
PF_COMMDLG_API void PfWriteDevMode(const DEVMODEA& devmode, BYTE* bytes);
// A new movable block of at least max(148, minimumSize) bytes holding the
// device mode (zero beyond).
PF_COMMDLG_API HGLOBAL PfDevModeToBlock(const DEVMODEA& devmode, size_t minimumSize = 0);

// ---------------------------------------------------------------------------
// PrintDlgA

using LPPRINTHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGA {
  DWORD lStructSize = sizeof(PRINTDLGA);
  HWND hwndOwner = nullptr;
  HGLOBAL hDevMode = nullptr;
  HGLOBAL hDevNames = nullptr;
  HDC hDC = nullptr;  // with PD_RETURNDC or PD_RETURNIC, the printer's DC
  DWORD Flags = 0;
  WORD nFromPage = 0;
  WORD nToPage = 0;
  WORD nMinPage = 0;
  WORD nMaxPage = 0;
  WORD nCopies = 0;
  // With PD_ENABLEPRINTTEMPLATE the module holding lpPrintTemplateName;
  // with PD_ENABLEPRINTTEMPLATEHANDLE, hPrintTemplate is a
  // `const PfDialogResource*`.
  HINSTANCE hInstance = nullptr;
  LPARAM lCustData = 0;
  LPPRINTHOOKPROC lpfnPrintHook = nullptr;
  LPSETUPHOOKPROC lpfnSetupHook = nullptr;
  LPCSTR lpPrintTemplateName = nullptr;
  LPCSTR lpSetupTemplateName = nullptr;
  HGLOBAL hPrintTemplate = nullptr;
  HGLOBAL hSetupTemplate = nullptr;
};
using LPPRINTDLGA = PRINTDLGA*;
using PRINTDLG = PRINTDLGA;

// Runs the print dialog modally. TRUE on OK with the choice in the record
// (Flags: the range, PD_PRINTTOFILE, PD_COLLATE; nCopies, or with
// PD_USEDEVMODECOPIESANDCOLLATE dmCopies and nCopies 1; nFromPage, nToPage;
// hDevNames, hDevMode; hDC). FALSE on Cancel (CommDlgExtendedError 0) or
// failure (its code). PD_RETURNDEFAULT gives the default queue's blocks
// without a dialog (PDERR_RETDEFFAILURE when blocks were given).
// PD_PRINTSETUP is not supported (PDERR_SETUPFAILURE).
PF_COMMDLG_API BOOL PrintDlgA(LPPRINTDLGA pd);

// ---------------------------------------------------------------------------
// CPrintDialog

// The framework's print dialog. DoModal runs PrintDlgA on m_pd with the
// object attached to the dialog's window before the hook's WM_INITDIALOG, so
// message handlers of a derived class see the dialog's commands. The
// framework's own hook (installed by the constructor) calls OnInitDialog; a
// caller that installs its own hook calls it there itself. OnOK and
// OnCancel hand the command to the dialog's own handling.
class PF_COMMDLG_API CPrintDialog : public CDialog {
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parentWnd = nullptr);
  ~CPrintDialog() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // IDOK or IDCANCEL (also for a failure: CommDlgExtendedError tells).
  INT_PTR DoModal() override;
  // The default queue's blocks into m_pd without a dialog.
  BOOL GetDefaults();

  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;
  // The device mode of m_pd read into *devmode; FALSE when there is none.
  BOOL GetDevMode(DEVMODEA* devmode) const;
  int GetCopies() const;
  BOOL PrintCollate() const;
  BOOL PrintSelection() const;
  BOOL PrintAll() const;
  BOOL PrintRange() const;
  BOOL PrintToFile() const;
  int GetFromPage() const;
  int GetToPage() const;
  // A printer DC for the chosen queue and device mode (the caller deletes it).
  HDC CreatePrinterDC();

  // The framework's hook: WM_INITDIALOG goes to the object's OnInitDialog.
  static UINT_PTR CALLBACK FrameworkHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  PRINTDLGA m_pd{};

 protected:
  void OnOK() override;
  void OnCancel() override;
};

// Frees both blocks of a record and sets the handles to null.
PF_COMMDLG_API void PfPrintDlgFreeBlocks(PRINTDLGA* pd);
