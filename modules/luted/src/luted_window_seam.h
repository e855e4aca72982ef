// Everything the LUT editor core opens on the screen goes through this one
// interface: the stop box, the Create LUT, Setup and Import Color dialogs,
// the file dialogs, the wait cursor and the modeless apply-function dialog.
// The LUT view controls implement it with real windows; tests script it.
#pragma once

#include <vector>

#include "colour_list_record.h"
#include "pf/cstring.h"
#include "pf/win_types.h"

class CWnd;
class CLutEditCore;
class CApplyFunctionDlg;

// Ids of the module's strings that the core shows.
enum LutStringId : UINT {
  kLutStringProtectedNotSelectable = 230,  // a protected colour cannot be selected
};

// Templates of the apply-function dialogs.
enum LutApplyDialogTemplate : UINT {
  kLutDialogColorDistance = 204,
  kLutDialogColorCount = 205,
  kLutDialogMinorPercent = 206,
};

// The values the Create LUT dialog shows and gives back on OK.
struct LutCreateDialogValues {
  int method = 0;
  int linearColors = 252;
  CString paletteFile;
  int colorSpace = 0;
  int distancePercent = 100;
  int adaptiveColors = 256;
  int useDistance = 0;
  int selectedArea = 0;  // the check box for the selected region only
};

// The two choices of the Setup dialog.
struct LutSetupDialogValues {
  int distanceSpace = 0;  // 0 RGB, 1 HSV
  int method = 0;
};

// What the Import Color dialog hands back on OK: its list of chosen colours
// (in list order) and its one current colour.
struct LutImportDialogResult {
  std::vector<LutColorRecord> chosen;
  LutColorRecord current;
};

// One file dialog: open (file must exist) or save (overwrite prompt).
struct LutFileDialogRequest {
  bool open = true;
  CString filter;
  CString defaultExtension;
  CString initialName;
  DWORD flags = 0;  // OFN_* options
};

// One modeless apply-function dialog: its template and the value it starts
// from, its range in value units and the slider steps per unit.
struct LutApplyDialogSpec {
  UINT templateId = kLutDialogColorDistance;
  double value = 0.0;
  int minimum = 0;
  int maximum = 100;
  int scale = 1;
};

class CLutWindowSeam {
 public:
  virtual ~CLutWindowSeam() = default;

  // A message box of a module string with the stop icon and OK only.
  virtual void ShowStopBox(UINT stringId) = 0;
  // A message box with the stop icon that reports a failed file operation.
  virtual void ShowErrorBox(CWnd* parent, const CString& text) = 0;

  // The modal dialogs; true when left with OK (the values then hold the
  // operator's choices), false on Cancel (values as they came in).
  virtual bool RunCreateLutDialog(CWnd* parent, LutCreateDialogValues& values) = 0;
  virtual bool RunSetupDialog(CWnd* parent, LutSetupDialogValues& values) = 0;
  virtual bool RunImportColorDialog(CWnd* parent, LutImportDialogResult& result) = 0;
  // true with the chosen path on OK.
  virtual bool RunFileDialog(CWnd* parent, const LutFileDialogRequest& request, CString& path) = 0;

  // The wait cursor of the parent window around a long operation.
  virtual void BeginWaitCursor(CWnd* parent) = 0;
  virtual void EndWaitCursor(CWnd* parent) = 0;

  // Creates and shows the modeless apply-function dialog, which reports to
  // `owner` (SetParameter, ApplyEdit, SetEditMode). The dialog deletes itself
  // when its window is destroyed; the core never dereferences the pointer
  // and never deletes it. Null when it could not be created.
  virtual CApplyFunctionDlg* OpenApplyFunctionDialog(CLutEditCore& owner, CWnd* parent,
                                                     const LutApplyDialogSpec& spec) = 0;
  // Asks the dialog to close when it still exists; it destroys its window
  // and deletes itself after the handler that may be running in it.
  virtual void CloseApplyFunctionDialog(CApplyFunctionDlg* dialog) = 0;
};
