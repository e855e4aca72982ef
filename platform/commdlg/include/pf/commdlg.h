// The common dialogs: open and save-as, the folder chooser and the font
// dialog.
//
// They are dialogs of the layer's own (the dialog manager of pf/controls.h),
// not Qt's, so that a caller's child template, hook procedure and
// notifications work as the suite expects:
//
// - The file dialog is a frame window ("#32770") holding the folder combo
//   box (1137), the file list (1120), the name field (1152), the type combo
//   box (1136), OK and Cancel, Help (1038, with OFN_SHOWHELP) and the
//   read-only check box (1040, unless OFN_HIDEREADONLY). With OFN_EXPLORER and
//   OFN_ENABLETEMPLATE (or OFN_ENABLEHOOK) the caller's dialog is created as
//   a child of the frame; its control 1119 marks where the standard controls
//   go: the child is enlarged so that they fit into 1119's place, and the
//   others of the child keep their places around it. The hook is the child's
//   dialog procedure; it gets WM_INITDIALOG with the OPENFILENAMEA and then
//   WM_NOTIFY with OFNOTIFYA records (CDN_INITDONE after the layout,
//   CDN_SELCHANGE, CDN_FOLDERCHANGE, CDN_TYPECHANGE, CDN_FILEOK, CDN_HELP);
//   the hook keeps the dialog open on CDN_FILEOK by setting a nonzero
//   DWLP_MSGRESULT. The hook's window answers the CDM_ messages.
// - The frame carries the extended style WS_EX_CONTEXTHELP: while it is set
//   the frame shows its help button (PF_IDC_FRAMEHELP); clearing the bit
//   takes the button away.
// - Filters are pairs of NUL-terminated texts ended by an extra NUL
//   ("Text files\0*.txt;*.doc\0\0"); nFilterIndex counts from 1, and 0 (or an
//   index past the last pair) means the first pair. The result in lpstrFile
//   is one path, or with OFN_ALLOWMULTISELECT and several files chosen
//   "folder\0name\0name\0\0". A result longer than nMaxFile fails with
//   FNERR_BUFFERTOOSMALL, the size needed in the first two bytes of the
//   buffer as on the platform (when nMaxFile >= 2).
// - Paths use "/" and accept "\" on input (pf/path.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "pf/controls.h"
#include "pf/gdi.h"
#include "pf/ui.h"
#include "pf/win_types.h"
#include "pf_commdlg_export.h"

// ---------------------------------------------------------------------------
// Errors

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD CDERR_REGISTERMSGFAILURE = 0x000C;

constexpr DWORD CFERR_CHOOSEFONTCODES = 0x2000;
constexpr DWORD CFERR_NOFONTS = 0x2001;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;

constexpr DWORD FNERR_FILENAMECODES = 0x3000;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The error of the calling thread's last common dialog: 0 after a dialog
// the operator cancelled or confirmed, else one of the codes above (or the
// print dialog's PDERR_ codes).
PF_COMMDLG_API DWORD CommDlgExtendedError();
// Sets the value CommDlgExtendedError returns (for the dialogs of this
// layer built in other sources).
PF_COMMDLG_API void PfCommDlgSetError(DWORD code);

// ---------------------------------------------------------------------------
// File dialogs

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// Control ids of the file dialog's frame.
constexpr int pshHelp = 1038;   // Help button
constexpr int chx1 = 1040;      // read-only check box
constexpr int stc32 = 1119;     // place of the standard controls in a child template
constexpr int lst1 = 1120;      // file list
constexpr int cmb1 = 1136;      // file types
constexpr int cmb2 = 1137;      // folders ("Look in")
constexpr int stc2 = 1089;      // "Files of type" label
constexpr int stc3 = 1090;      // "File name" label
constexpr int stc4 = 1091;      // "Look in" label
constexpr int edt1 = 1152;      // file name
// The frame's help button, shown while the frame has WS_EX_CONTEXTHELP.
constexpr int PF_IDC_FRAMEHELP = 0x7F01;

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
  DWORD lStructSize = sizeof(OPENFILENAMEA);
  HWND hwndOwner = nullptr;
  // With OFN_ENABLETEMPLATE the module holding lpTemplateName; with
  // OFN_ENABLETEMPLATEHANDLE a `const PfDialogResource*`.
  HINSTANCE hInstance = nullptr;
  LPCSTR lpstrFilter = nullptr;
  LPSTR lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;
  LPSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPSTR lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  LPCSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;

// Notifications to the hook (WM_NOTIFY, an OFNOTIFYA; hwndFrom = the frame).
constexpr UINT CDN_FIRST = 0u - 601u;
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;       // -601
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;      // -602
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;   // -603
constexpr UINT CDN_SHAREVIOLATION = CDN_FIRST - 3; // -604
constexpr UINT CDN_HELP = CDN_FIRST - 4;           // -605
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;         // -606
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;     // -607

struct OFNOTIFYA {
  NMHDR hdr;
  LPOPENFILENAMEA lpOFN;
  LPSTR pszFile;
};
using LPOFNOTIFYA = OFNOTIFYA*;

// Messages to the hook's window (answered for the frame).
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;        // name field's text
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;    // folder joined with the name field
constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 2;  // current folder
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4; // wParam id, lParam text
constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 5;    // wParam id
constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;      // lParam extension without the dot

// Runs the open dialog; TRUE when the operator confirmed, the result in
// lpstrFile (and lpstrFileTitle, nFileOffset, nFileExtension, nFilterIndex).
// FALSE on cancel (CommDlgExtendedError 0) or failure (its code).
PF_COMMDLG_API BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
PF_COMMDLG_API BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);

// The title of a file as the file dialogs show it: the name after the last
// folder separator ('\' or '/') or drive, extensions kept ("a.b.exe" stays
// "a.b.exe"; PfPathFileTitle of pf/path.h drops the last one). Returns 0
// with the title in `buffer`; when `buffer` is null or `size` cannot hold
// the title and its NUL, the size needed (NUL included) and nothing
// written; -1 for a name that is empty, ends in a separator or holds a
// character no file name may hold (* ? " < > |, or a control character).
PF_COMMDLG_API short GetFileTitleA(LPCSTR file, LPSTR buffer, WORD size);

// The multiple-selection result "folder\0name\0...\0\0" (or one path
// ending in "\0\0"), read within `size` bytes: the folder and the names, or
// one path when only one string is there. False when the block is not a
// well-formed result (no terminating empty string within `size`, an empty
// first string).
struct PfMultiSelection {
  std::string folder;              // empty for a single path
  std::vector<std::string> names;  // the names, or the one path
};
PF_COMMDLG_API bool PfParseMultiSelection(const char* block, size_t size, PfMultiSelection* out);
// Writes `selection` into `buffer` of `size` bytes: one path and "\0\0" for
// a single file (folder + "/" + name when a folder is given), else
// "folder\0name\0...\0\0". Returns the number of bytes the result takes;
// when that exceeds `size` nothing but the needed size (in the first two
// bytes, when size >= 2) is written.
PF_COMMDLG_API size_t PfBuildMultiSelection(const std::string& folder, const std::vector<std::string>& names,
                                            char* buffer, size_t size);

struct PfPosition;
using POSITION = PfPosition*;

// The framework's file dialog: m_ofn set up by the constructor (the filter
// given with "|" separators, ending in "||"), adjusted by the caller, and
// run by DoModal. The object's window is the child dialog (the caller's
// template, or an empty one); GetParent() is the frame.
class PF_COMMDLG_API CFileDialog : public CDialog {
 public:
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defExt = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parentWnd = nullptr);
  ~CFileDialog() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // IDOK or IDCANCEL (also for a failure: CommDlgExtendedError tells).
  INT_PTR DoModal() override;

  // The results (also usable while the dialog runs, from the frame).
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  // On the running dialog.
  void SetControlText(int id, LPCSTR text);
  void HideControl(int id);
  void SetDefExt(LPCSTR ext);

  OPENFILENAMEA m_ofn{};

 protected:
  friend struct PfFileDialogAccess;
  // Called when the operator confirms; TRUE keeps the dialog open.
  virtual BOOL OnFileNameOK();
  virtual UINT OnShareViolation(LPCSTR pathName);
  // After the standard controls are laid out.
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual void OnFolderChange();
  virtual void OnTypeChange();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override;
  void OnCancel() override;

  BOOL m_bOpenFileDialog;
  std::string m_strFilter;  // the filter with NULs for '|'
  char m_szFileTitle[64] = {};
  char m_szFileName[MAX_PATH] = {};
  OPENFILENAMEA* m_pofnTemp = nullptr;
};

// ---------------------------------------------------------------------------
// Folder chooser

struct SHITEMID {
  USHORT cb;  // size of the item with cb itself
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

using BFFCALLBACK = int(CALLBACK*)(HWND window, UINT message, LPARAM lParam, LPARAM data);

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x4000;

// To the callback.
constexpr UINT BFFM_INITIALIZED = 1;      // lParam 0
constexpr UINT BFFM_SELCHANGED = 2;       // lParam the selected item (the chooser's)
constexpr UINT BFFM_VALIDATEFAILEDA = 3;  // lParam the edit text
// To the chooser's window.
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;  // lParam text
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;        // lParam TRUE/FALSE
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;   // wParam TRUE: lParam a path; FALSE: an item

// Control ids of the chooser.
constexpr int PF_IDC_BROWSE_TITLE = 0x3742;
constexpr int PF_IDC_BROWSE_STATUS = 0x3743;
constexpr int PF_IDC_BROWSE_TREE = 0x3744;   // list of the folders of the current one
constexpr int PF_IDC_BROWSE_PATH = 0x3745;   // the selected folder, editable with BIF_EDITBOX

struct BROWSEINFOA {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  LPSTR pszDisplayName = nullptr;  // MAX_PATH bytes: the chosen folder's name
  LPCSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;
  int iImage = 0;
};
using LPBROWSEINFOA = BROWSEINFOA*;

// Runs the folder chooser; the chosen item (free it with the shell's
// allocator, PfShellFree or SHGetMalloc's Free), or null when cancelled.
PF_COMMDLG_API LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
// The item's file-system path into `path` (MAX_PATH bytes); FALSE (and an
// empty text) for an item without one or a malformed item.
PF_COMMDLG_API BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path);
// An item for a file-system path (freed like the chooser's items).
PF_COMMDLG_API LPITEMIDLIST PfShellItemFromPath(LPCSTR path);

// The shell's allocator.
struct IMalloc {
  virtual void* Alloc(size_t size) = 0;
  virtual void* Realloc(void* block, size_t size) = 0;
  virtual void Free(void* block) = 0;
  virtual size_t GetSize(void* block) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;
using HRESULT = std::int32_t;  // as pf/com.h
PF_COMMDLG_API HRESULT SHGetMalloc(LPMALLOC* malloc);
// Frees a block of the shell's allocator (null is ignored).
PF_COMMDLG_API void PfShellFree(void* block);
// The number of the shell allocator's blocks not yet freed (for tests).
PF_COMMDLG_API long PfShellLiveBlocks();

// ---------------------------------------------------------------------------
// Font dialog

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;

constexpr WORD SCREEN_FONTTYPE = 0x2000;

// Control ids of the font dialog.
constexpr int cmb3 = 1138;  // sizes (cmb1 faces, cmb2 styles)
constexpr int cmb4 = 1139;  // colours
constexpr int chx2 = 1041;  // underline (chx1 strike-out)

constexpr UINT WM_CHOOSEFONT_GETLOGFONT = WM_USER + 1;

using LPCFHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONTA {
  DWORD lStructSize = sizeof(CHOOSEFONTA);
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  LPLOGFONTA lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
  LPARAM lCustData = 0;
  LPCFHOOKPROC lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
  HINSTANCE hInstance = nullptr;
  LPSTR lpszStyle = nullptr;
  WORD nFontType = 0;
  INT nSizeMin = 0;
  INT nSizeMax = 0;
};
using LPCHOOSEFONTA = CHOOSEFONTA*;

// Runs the font dialog on *lpLogFont (with CF_INITTOLOGFONTSTRUCT its
// start); TRUE with the chosen font in *lpLogFont, iPointSize and (with
// CF_EFFECTS) rgbColors.
PF_COMMDLG_API BOOL ChooseFontA(LPCHOOSEFONTA cf);
