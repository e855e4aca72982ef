// The library's file dialogs and the selector dialogs that run them.
#include "rastra_filedialogs.h"

#include <cstdio>
#include <cstring>

#include "pf/debug_output.h"
#include "pf/path.h"
#include "rastra_app.h"
#include "rastra_dialogutils.h"
#include "rastra_filedialoghelpers.h"
#include "rastra_imageformat.h"
#include "rastra_imageformatregistry.h"
#include "rastra_printdialog.h"

namespace {

// Size in bytes of the filter text that the registry writes; the same number is passed along as
// its limit.
constexpr unsigned kFilterSize = 2048;
// Handed to the constructor of each file dialog here; the set-up code adds its own flags to these
// and does not replace them.
constexpr DWORD kBaseFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// Takes the help button off the title bar of the common dialog's frame.
void RemoveFrameHelp(HWND dialog) {
  // With a template, the dialog handed in is a child window, while the title bar and the standard
  // buttons belong to its parent.
  HWND frame = ::GetParent(dialog);
  if (!frame) return;
  ::SetWindowLongPtrA(frame, GWL_EXSTYLE,
                      ::GetWindowLongPtrA(frame, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
}

// Moves the frame's button `frameId` onto the rectangle of the child's
// place holder `holderId` and hides the holder; with `takeCaption` the
// button gets the holder's caption.
void PlaceFrameButton(HWND dialog, int frameId, int holderId, bool takeCaption) {
  // All three windows must exist; if one is missing, nothing is moved and the place holder stays
  // visible.
  HWND frame = ::GetParent(dialog);
  HWND button = frame ? ::GetDlgItem(frame, frameId) : nullptr;
  HWND holder = ::GetDlgItem(dialog, holderId);
  if (!button || !holder) return;
  // The holder's rectangle is fetched in screen coordinates and mapped to the frame's, because
  // MoveWindow positions a child relative to its parent's client area.
  RECT rect{};
  ::GetWindowRect(holder, &rect);
  ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rect), 2);
  ::MoveWindow(button, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  if (takeCaption) {
    // A caption longer than 99 characters is cut, one byte being kept for the terminator.
    char caption[100] = {};
    ::GetWindowTextA(holder, caption, sizeof caption);
    ::SetWindowTextA(button, caption);
  }
  ::ShowWindow(holder, SW_HIDE);
}

// Code 0 means the operator cancelled, which is no failure and leaves no trace.
void ReportFailure() {
  const DWORD code = CommDlgExtendedError();
  if (code == 0) return;
  char line[64];
  std::snprintf(line, sizeof line, "CommDlgExtendedError(): %x\n", static_cast<unsigned>(code));
  OutputDebugStringA(line);
}

// Runs `dialog` modally over `buffer` as its file buffer, owned by `parent`.
// False, with the common dialog's error traced, unless the operator
// confirmed.
bool RunOn(CFileDialog& dialog, std::vector<char>& buffer, HWND parent) {
  // Only the address is stored, so the buffer must stay alive and must not be resized while the
  // dialog runs.
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.m_ofn.hwndOwner = parent;
  if (dialog.DoModal() != IDOK) {
    ReportFailure();
    return false;
  }
  return true;
}

// The open-type set-up: filter of the readable formats under `head`, filter
// index from the stored "Format", start folder from "Directory".
void SetUpOpen(OPENFILENAMEA& ofn, CIImageFormatRegistry* registry, std::vector<char>& filter, CXString& initialDir,
               const char* head, DWORD flags) {
  // These two objects give access to the stored settings; reading them here is what makes a new
  // dialog start where the last confirmed one ended.
  CIOpenDialogFormat format;
  CIOpenDialogDirectory directory;
  ofn.Flags |= flags;
  // The dialog structure keeps pointers into `filter` and `initialDir`, so the caller passes its
  // own members, which live as long as the dialog does.
  filter.assign(kFilterSize, '\0');
  if (registry) registry->GetFilter(filter.data(), kFilterSize, CI_ALL_LINE_DATA_TYPES, 1, head);
  ofn.lpstrFilter = filter.data();
  // Filter entries count from 1, the head entry being the first; without a registry there is no
  // entry to select and 0 is used.
  ofn.nFilterIndex = registry ? static_cast<DWORD>(registry->GetIndex(CI_ALL_LINE_DATA_TYPES, 1, format.Get(), 1)) : 0;
  initialDir = directory.Get();
  ofn.lpstrInitialDir = initialDir;
}

// The file buffer of `capacity` bytes (at least 2), with `initialName`.
std::vector<char> FileBuffer(unsigned capacity, const char* initialName) {
  // The whole buffer is zeroed, and the copy below leaves the last byte alone. A name that is too
  // long is therefore cut but still terminated: capacity 4 and "abcdef" give "abc".
  std::vector<char> buffer(capacity < 2 ? 2 : capacity, '\0');
  if (initialName) std::strncpy(buffer.data(), initialName, buffer.size() - 1);
  return buffer;
}

// Stores the open-type settings after a confirmed selection: the first
// file's format (empty under the head entry) and the selection's folder.
void StoreOpenSelection(const CISelectedFiles& files, DWORD filterIndex, const char* folder) {
  CIOpenDialogFormat format;
  CIOpenDialogDirectory directory;
  // Only the first file counts. If its format is unknown, the format stored earlier is kept.
  if (!files.formats.empty() && files.formats[0]) format = CXString(files.formats[0]->GetDescription());
  // Must follow the line above: under the head entry the operator chose no particular type, so the
  // format of the first file must not be remembered.
  if (filterIndex == 1) format = CXString("");
  directory = CXString(folder);
}

// The folder of a selection: the returned folder for several files, the
// folder of the one path otherwise.
std::string SelectionFolder(const char* buffer, std::size_t size) {
  // For several files the dialog returns the folder, then the bare names, each ended by a zero
  // byte. For one file it returns a single full path, whose folder has to be split off.
  PfMultiSelection selection;
  if (!PfParseMultiSelection(buffer, size, &selection)) return PfPathFolder(buffer);
  if (!selection.folder.empty()) return selection.folder;
  return selection.names.empty() ? std::string() : PfPathFolder(selection.names[0].c_str());
}

// Takes a confirmed multiple selection out of `buffer` into `files` (when
// given) and stores its open-type settings.
void TakeMultipleSelection(const std::vector<char>& buffer, DWORD filterIndex, CIImageFormatRegistry* registry,
                           CISelectedFiles* files) {
  // The settings are stored from `chosen` before it is moved to the caller; a move first would
  // leave no formats to read. They are stored even when the caller wants no list.
  CISelectedFiles chosen = CIParseMultipleSelection(buffer.data(), buffer.size(), registry);
  StoreOpenSelection(chosen, filterIndex, SelectionFolder(buffer.data(), buffer.size()).c_str());
  if (files) *files = std::move(chosen);
}

// Null when there is no application object; the dialogs accept a null registry and then offer no
// formats.
CIImageFormatRegistry* AppRegistry() {
  CRastraApp* app = rastra_GetApp();
  return app ? app->GetImageFormatRegistry() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

CIOpenDialog::CIOpenDialog(CIImageFormatRegistry* registry)
    : CFileDialog(TRUE, nullptr, nullptr, kBaseFlags, nullptr, nullptr), m_registry(registry) {
  // The single-file dialog: no multiple selection flag, so the buffer comes back holding one path.
  SetUpOpen(m_ofn, registry, m_filter, m_initialDir, "All Image Files", OFN_EXPLORER | OFN_HIDEREADONLY);
}

BOOL CIOpenDialog::OnInitDialog() {
  const BOOL result = CFileDialog::OnInitDialog();
  // Comes after the base call and uses the window handle to reach the frame.
  RemoveFrameHelp(m_hWnd);
  return result;
}

// Returns 1 and fills the outputs only when confirmed. On Cancel, `format` becomes null and `path`
// is left alone.
int CIOpenDialog::GetOpenFileNameA(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format,
                                   const char* initialName) {
  std::vector<char> buffer = FileBuffer(capacity, initialName);
  if (!RunOn(*this, buffer, parent)) {
    if (format) *format = nullptr;
    return 0;
  }
  // The format is looked up from the chosen file, not from the selected filter, so it may be null
  // for an unknown file.
  CIImageFormat* chosen = m_registry ? m_registry->GetImageFormat(buffer.data()) : nullptr;
  if (path) *path = buffer.data();
  if (format) *format = chosen;
  CIOpenDialogFormat storedFormat;
  CIOpenDialogDirectory directory;
  if (chosen) storedFormat = CXString(chosen->GetDescription());
  // Has to come last of the two assignments, so that choosing the head entry wins over the file's
  // own format.
  if (m_ofn.nFilterIndex == 1) storedFormat = CXString("");
  const std::string folder = PfPathFolder(buffer.data());
  // A path without a folder part leaves the stored directory as it was.
  if (!folder.empty()) directory = CXString(folder.c_str());
  return 1;
}

// ---------------------------------------------------------------------------

CIMultipleOpenDialog::CIMultipleOpenDialog(CIImageFormatRegistry* registry)
    : CFileDialog(TRUE, nullptr, nullptr, kBaseFlags, nullptr, nullptr), m_registry(registry) {
  // With multiple selection the buffer may hold many names, so the caller's capacity has to allow
  // for all of them.
  SetUpOpen(m_ofn, registry, m_filter, m_initialDir, "Image Files",
            OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT);
}

int CIMultipleOpenDialog::GetMultipleOpenFileNames(HWND parent, unsigned capacity, CISelectedFiles* files,
                                                   const char* initialName) {
  std::vector<char> buffer = FileBuffer(capacity, initialName);
  if (!RunOn(*this, buffer, parent)) return 0;
  TakeMultipleSelection(buffer, m_ofn.nFilterIndex, m_registry, files);
  return 1;
}

// ---------------------------------------------------------------------------

CISaveAsDialog::CISaveAsDialog(CIImageFormatRegistry* registry, int dataType)
    : CFileDialog(FALSE, nullptr, nullptr, kBaseFlags, nullptr, nullptr), m_dataType(dataType), m_registry(registry) {
  CISaveAsDialogFormat format;
  CISaveAsDialogDirectory directory;
  const unsigned mask = static_cast<unsigned>(dataType);
  if (registry) {
    int index = registry->GetIndex(mask, 0, format.Get(), 0);
    // An index of 0 means that the stored format is unknown or doesn't fit this data type; TIFF is
    // tried next. If that isn't found either, 0 remains and CurrentFormat takes it as the first
    // entry.
    if (index == 0) index = registry->GetIndex(mask, 0, CXString("TIFF (*.tif)"), 0);
    m_ofn.nFilterIndex = static_cast<DWORD>(index);
  }
  // The template is looked up in this module's resources, not in those of the program that opened
  // the dialog.
  m_ofn.hInstance = PfThisModule();
  m_ofn.lpTemplateName = MAKEINTRESOURCEA(CI_DLG_SAVE_AS);
  m_ofn.Flags |= OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
                 OFN_OVERWRITEPROMPT;
  // A member keeps the text alive, because the structure holds only a pointer. GetSaveFileNameA
  // may replace it with the folder of the initial name.
  m_initialDir = directory.Get();
  m_ofn.lpstrInitialDir = m_initialDir;
}

// No head entry is passed here, unlike in the open dialogs, so entry 1 is the first format itself.
// CurrentFormat depends on this when it turns an entry into a format.
void CISaveAsDialog::SetFilterCriteria() {
  m_filter.assign(kFilterSize, '\0');
  if (m_registry) m_registry->GetFilter(m_filter.data(), kFilterSize, static_cast<unsigned>(m_dataType), 0, nullptr);
  m_ofn.lpstrFilter = m_filter.data();
}

CIImageFormat* CISaveAsDialog::CurrentFormat() const {
  if (!m_registry) return nullptr;
  // Entries count from 1 and the registry from 0: entry 3 is format number 2. Entry 0 is read as
  // entry 1, which is format number 0.
  const DWORD index = m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex;
  return m_registry->GetImageFormat(static_cast<int>(index) - 1, static_cast<unsigned>(m_dataType));
}

// Puts the initial name, filter and buffer in place, runs the dialog, then returns the path with
// the format of the selected type. A return of 0 leaves `path` untouched and `format` null.
int CISaveAsDialog::GetSaveFileNameA(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format,
                                     const char* initialName) {
  if (format) *format = nullptr;
  m_ofn.hwndOwner = parent;
  std::string name;
  if (initialName) {
    // A folder in the initial name overrides the stored one: "scans/plan.tif" starts in "scans"
    // with "plan.tif" in the name field. A bare name keeps the stored folder.
    const std::string folder = PfPathFolder(initialName);
    if (!folder.empty()) {
      m_initialDir = CXString(folder.c_str());
      m_ofn.lpstrInitialDir = m_initialDir;
      name = PfPathFileName(initialName);
    } else {
      name = initialName;
    }
  }
  std::vector<char> buffer = FileBuffer(capacity, initialName ? name.c_str() : nullptr);
  SetFilterCriteria();
  m_ofn.lpstrFile = buffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  // Without a single matching format there is nothing to save as, so the dialog isn't shown at
  // all.
  CIImageFormat* first = m_registry ? m_registry->GetImageFormat(0, static_cast<unsigned>(m_dataType)) : nullptr;
  if (!first) {
    OutputDebugStringA("Can't find any formats matching criteria\n");
    return 0;
  }
  m_ofn.lpstrDefExt = first->GetExtension();
  if (DoModal() != IDOK) {
    ReportFailure();
    return 0;
  }
  // Taken from the type the operator left selected, not from the extension of the typed name; the
  // open dialog works the other way round.
  CIImageFormat* chosen = CurrentFormat();
  if (path) *path = buffer.data();
  if (format) *format = chosen;
  CISaveAsDialogFormat storedFormat;
  CISaveAsDialogDirectory directory;
  // The stored format and folder change only here, after confirmation, and each only when there is
  // something to store.
  if (chosen) storedFormat = CXString(chosen->GetDescription());
  const std::string folder = PfPathFolder(buffer.data());
  if (!folder.empty()) directory = CXString(folder.c_str());
  return 1;
}

BOOL CISaveAsDialog::OnInitDialog() {
  const BOOL result = CFileDialog::OnInitDialog();
  RemoveFrameHelp(m_hWnd);
  return result;
}

// The place holders from the template show where the frame's own buttons belong. The options
// button is set here for the initial type; later changes go through OnTypeChange.
void CISaveAsDialog::OnInitDone() {
  PlaceFrameButton(m_hWnd, IDCANCEL, CI_IDC_FILE_CANCEL, false);
  PlaceFrameButton(m_hWnd, IDOK, CI_IDC_SAVE_OK, false);
  CIImageFormat* format = CurrentFormat();
  EnableDlgItem(m_hWnd, CI_IDC_SAVE_OPTIONS, format && format->HasOptionsDialog());
}

void CISaveAsDialog::OnTypeChange() {
  CIImageFormat* format = CurrentFormat();
  // Done before the null check, so the button is also disabled when no format fits the selected
  // entry.
  EnableDlgItem(m_hWnd, CI_IDC_SAVE_OPTIONS, format && format->HasOptionsDialog());
  if (!format) return;
  m_ofn.lpstrDefExt = format->GetExtension();
  // The structure is read when the dialog opens; a running dialog has to be told of the new
  // default extension separately.
  SetDefExt(format->GetExtension());
  HWND frame = ::GetParent(m_hWnd);
  char field[1025] = {};
  ::GetDlgItemTextA(frame, edt1, field, sizeof field);
  const std::string changed = CIChangeExtension(field, format->GetExtension());
  // The name field belongs to the frame, not to this child window. It is rewritten only if the
  // extension really differs, which leaves the text and cursor alone otherwise.
  if (changed != field) ::SetDlgItemTextA(frame, edt1, changed.c_str());
}

void CISaveAsDialog::OnFormatSetup() {
  // Passes on the data type this dialog was created with, so the options match what is going to be
  // saved.
  if (CIImageFormat* format = CurrentFormat()) format->InvokeOptionsDialog(m_dataType);
}

BOOL CISaveAsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only a click on the options button is taken here; its other notifications and the other
  // controls go to the base class.
  if (LOWORD(wParam) == CI_IDC_SAVE_OPTIONS && HIWORD(wParam) == BN_CLICKED) {
    OnFormatSetup();
    return TRUE;
  }
  return CFileDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------

CIConvertOptionsDialog::CIConvertOptionsDialog(CWnd* parent) : CXDialog(CI_DLG_CONVERT_OPTIONS, parent) {}

BOOL CIConvertOptionsDialog::OnInitDialog() {
  // The base call attaches the edit and spin controls; setting limits before it would address no
  // window.
  const BOOL result = CXDialog::OnInitDialog();
  // These ranges must agree with those in DoDataExchange, or the arrows could reach a number that
  // OK then refuses.
  SetNumberLimits(m_speckleEdit, m_speckleSpin, 1, 255);
  SetNumberLimits(m_scaleEdit, m_scaleSpin, 10, 1000);
  SetNumberLimits(m_rotationEdit, m_rotationSpin, -359, 359);
  SetTooltipFrom(CI_IDC_ROTATION, 200, PfThisModule());
  SetTooltipFrom(CI_IDC_SCALE, 201, PfThisModule());
  SetTooltipFrom(CI_IDC_SPECKLE_SIZE, 202, PfThisModule());
  // Brings the speckle field in line with the check boxes as they were just loaded.
  UpdateSpeckleSize();
  // Optional callback, called last so that it finds the dialog completely set up.
  if (shown) shown(this);
  return result;
}

BOOL CIConvertOptionsDialog::PreTranslateMessage(MSG* message) {
  // The tooltip helper only looks at the message; its result is ignored and normal handling
  // follows.
  IsThisATooltipEvent(message);
  return CXDialog::PreTranslateMessage(message);
}

// The size matters to despeckling and hole filling alike, so the field is enabled if either is on.
// The boxes are read directly, because the members don't change until OK.
void CIConvertOptionsDialog::UpdateSpeckleSize() {
  const bool on = ::IsDlgButtonChecked(m_hWnd, CI_IDC_DESPECKLE) == BST_CHECKED ||
                  ::IsDlgButtonChecked(m_hWnd, CI_IDC_HOLE_FILLING) == BST_CHECKED;
  EnableDlgItem(m_hWnd, CI_IDC_SPECKLE_SIZE, on);
}

BOOL CIConvertOptionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Both check boxes lead to the same update, since either one can enable the field and only both
  // being off disables it.
  if (HIWORD(wParam) == BN_CLICKED && (id == CI_IDC_DESPECKLE || id == CI_IDC_HOLE_FILLING)) {
    UpdateSpeckleSize();
    return TRUE;
  }
  return CXDialog::OnCommand(wParam, lParam);
}

void CIConvertOptionsDialog::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, CI_IDC_SPECKLE_SIZE, m_speckleEdit);
  DDX_Control(dx, CI_IDC_SPECKLE_SPIN, m_speckleSpin);
  DDX_Control(dx, CI_IDC_ROTATION, m_rotationEdit);
  DDX_Control(dx, CI_IDC_ROTATION_SPIN, m_rotationSpin);
  DDX_Control(dx, CI_IDC_SCALE, m_scaleEdit);
  DDX_Control(dx, CI_IDC_SCALE_SPIN, m_scaleSpin);
  // Taken over only when every field is valid: a refused field keeps the
  // dialog open and the earlier values.
  int speckle = m_speckleSize;
  // These copies serve both directions: when loading they carry the members to the controls, when
  // saving they collect the new numbers.
  int scale = m_scale;
  int rotation = m_rotation;
  DDX_NumberInRange(dx, CI_IDC_SPECKLE_SIZE, speckle, 1, 255);
  DDX_NumberInRange(dx, CI_IDC_SCALE, scale, 10, 1000);
  DDX_NumberInRange(dx, CI_IDC_ROTATION, rotation, -359, 359);
  int invert = m_invert, mirror = m_mirror, despeckle = m_despeckle, holeFilling = m_holeFilling;
  DDX_Check(dx, CI_IDC_INVERT, invert);
  DDX_Check(dx, CI_IDC_MIRROR, mirror);
  DDX_Check(dx, CI_IDC_DESPECKLE, despeckle);
  DDX_Check(dx, CI_IDC_HOLE_FILLING, holeFilling);
  // When loading, the copies are just dropped. When saving, all seven values are taken over
  // together or not at all, so an invalid scale can't leave a new rotation behind.
  if (dx->m_bSaveAndValidate && !dx->m_bFailed) {
    m_speckleSize = speckle;
    m_scale = scale;
    m_rotation = rotation;
    m_invert = invert;
    m_mirror = mirror;
    m_despeckle = despeckle;
    m_holeFilling = holeFilling;
  }
}

// ---------------------------------------------------------------------------

CIBatchConvertDialog::CIBatchConvertDialog(CIImageFormatRegistry* registry)
    : CFileDialog(TRUE, nullptr, nullptr, kBaseFlags, nullptr, nullptr), m_registry(registry) {
  SetUpOpen(m_ofn, registry, m_filter, m_initialDir, "Image Files",
            OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  // The extra controls for the target folder and format come from a template in this module's
  // resources.
  m_ofn.hInstance = PfThisModule();
  m_ofn.lpTemplateName = MAKEINTRESOURCEA(CI_DLG_BATCH_CONVERT);
  m_ofn.lpstrTitle = "Batch Convert";
  CIBatchConvertDialogTargetDirectory stored;
  // The stored folder may have been removed since the last run. The resolved one is written
  // straight back, so the setting changes even if the dialog is cancelled later.
  m_targetFolder = CIResolveTargetFolder(stored.Get());
  stored = CXString(m_targetFolder.c_str());
}

BOOL CIBatchConvertDialog::OnInitDialog() {
  const BOOL result = CFileDialog::OnInitDialog();
  RemoveFrameHelp(m_hWnd);
  CIBatchConvertDialogOverWrite overwrite;
  // Any nonzero setting becomes 1, so the check box and the options handed out use the same two
  // values.
  m_overwrite = overwrite.Get() ? 1 : 0;
  ::CheckDlgButton(m_hWnd, CI_IDC_OVERWRITE, m_overwrite ? BST_CHECKED : BST_UNCHECKED);
  ::SetDlgItemTextA(m_hWnd, CI_IDC_TARGET_FOLDER, m_targetFolder.c_str());
  return result;
}

void CIBatchConvertDialog::OnInitDone() {
  PlaceFrameButton(m_hWnd, IDCANCEL, CI_IDC_FILE_CANCEL, false);
  PlaceFrameButton(m_hWnd, IDOK, CI_IDC_CONVERT_OK, true);
  HWND combo = ::GetDlgItem(m_hWnd, CI_IDC_TARGET_FORMAT);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (m_registry) {
    // Formats are added in registry order until the first null. OnSelchangeFormatCombo uses the
    // box's index as the registry number, so both must use the same mask and no format may be
    // skipped.
    for (int n = 0;; ++n) {
      CIImageFormat* format = m_registry->GetImageFormat(n, CI_ALL_LINE_DATA_TYPES);
      if (!format) break;
      ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format->GetDescription()));
    }
  }
  CIBatchConvertDialogTargetFormat stored;
  // An empty or unknown stored name gives 0, which selects the first format.
  const int index = CIFindFormatByPrefix(m_registry, CI_ALL_LINE_DATA_TYPES, stored.Get());
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Selecting an item by message sends no change notification, so the handler is called by hand;
  // otherwise the target would not be set until the operator picked another format.
  OnSelchangeFormatCombo();
}

void CIBatchConvertDialog::OnSelchangeFormatCombo() {
  const LRESULT index = ::SendMessageA(::GetDlgItem(m_hWnd, CI_IDC_TARGET_FORMAT), CB_GETCURSEL, 0, 0);
  // With no selection the index is -1, and the target becomes null rather than a lookup with a
  // negative number.
  m_target = m_registry && index >= 0 ? m_registry->GetImageFormat(static_cast<int>(index), CI_ALL_LINE_DATA_TYPES)
                                      : nullptr;
  EnableDlgItem(m_hWnd, CI_IDC_TARGET_OPTIONS, m_target && m_target->HasOptionsDialog());
}

void CIBatchConvertDialog::OnOptionsButton() {
  // Works on the target chosen in the combo box, not on the formats of the files being converted.
  if (m_target) m_target->InvokeOptionsDialog(CI_ALL_LINE_DATA_TYPES);
}

void CIBatchConvertDialog::OnOverwriteCheck() {
  // Only the member changes here; the stored setting follows when the batch dialog is confirmed.
  m_overwrite = ::IsDlgButtonChecked(m_hWnd, CI_IDC_OVERWRITE) == BST_CHECKED ? 1 : 0;
}

// The dialog object is a member, so it keeps its values between openings. The result can be
// ignored because Cancel or a refused field leaves those values unchanged.
void CIBatchConvertDialog::OnConvertoptionsButton() { m_optionsDialog.DoModal(); }

namespace {

// The folder chooser's reactions: start on the initial folder, show the
// selected folder (cut to 35 characters) as status text.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    // `data` is the address of a local string in OnBrowseButton, which stays alive because that
    // method waits for the chooser to close.
    const auto* initial = reinterpret_cast<const std::string*>(data);
    ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(initial->c_str()));
    ::SendMessageA(window, BFFM_SETSTATUSTEXTA, 0,
                   reinterpret_cast<LPARAM>(CIShortenStatusText(initial->c_str()).c_str()));
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = {};
    // Entries that are not file system folders have no path; for them the status text stays as it
    // was.
    if (::SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
      ::SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(CIShortenStatusText(path).c_str()));
  }
  return 0;
}

}  // namespace

void CIBatchConvertDialog::OnBrowseButton() {
  CIBatchConvertDialogTargetDirectory stored;
  // A copy for the callback, so the member changes only after a folder has been chosen.
  std::string initial = m_targetFolder;
  char displayName[MAX_PATH] = {};
  BROWSEINFOA info;
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = displayName;
  info.lpszTitle = "Current Selection";
  info.ulFlags = BIF_STATUSTEXT;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&initial);
  LPITEMIDLIST item = ::SHBrowseForFolderA(&info);
  // Null means the chooser was cancelled; the folder stays and is merely shown again below.
  if (item) {
    char path[MAX_PATH] = {};
    if (::SHGetPathFromIDListA(item, path)) {
      m_targetFolder = path;
      // Stored at once, so the new target folder is remembered even if the batch dialog is
      // cancelled afterwards.
      stored = CXString(path);
    }
    // The item list belongs to the caller and is released whether or not it could be turned into a
    // path.
    PfShellFree(item);
  }
  ::SetDlgItemTextA(m_hWnd, CI_IDC_TARGET_FOLDER, m_targetFolder.c_str());
}

BOOL CIBatchConvertDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The combo box is recognised by its own change notification, and the buttons below by a click.
  // Everything else goes on to the base class.
  if (id == CI_IDC_TARGET_FORMAT && code == CBN_SELCHANGE) {
    OnSelchangeFormatCombo();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case CI_IDC_TARGET_OPTIONS: OnOptionsButton(); return TRUE;
      case CI_IDC_BROWSE: OnBrowseButton(); return TRUE;
      case CI_IDC_CONVERT_OPTIONS: OnConvertoptionsButton(); return TRUE;
      case CI_IDC_OVERWRITE: OnOverwriteCheck(); return TRUE;
      default: break;
    }
  }
  return CFileDialog::OnCommand(wParam, lParam);
}

void CIBatchConvertDialog::GetBatchConvertOptions(CIConvertOptions* options) const {
  if (!options) return;
  options->overwrite = m_overwrite;
  options->invert = m_optionsDialog.m_invert;
  options->mirror = m_optionsDialog.m_mirror;
  // The dialog holds whole degrees and the options hold thousandths: 45 becomes 45000 and -359
  // becomes -359000. The scale and the speckle size are passed on unscaled.
  options->rotation = m_optionsDialog.m_rotation * 1000;
  options->scale = m_optionsDialog.m_scale;
  options->despeckle = m_optionsDialog.m_despeckle;
  options->holeFilling = m_optionsDialog.m_holeFilling;
  options->speckleSize = m_optionsDialog.m_speckleSize;
}

// Returns the files, target format and folder. The conversion options are fetched separately with
// GetBatchConvertOptions while the dialog object still exists.
int CIBatchConvertDialog::GetBatchConvertFileNames(HWND parent, unsigned capacity, CISelectedFiles* files,
                                                   CIImageFormat** target, std::string* targetFolder) {
  std::vector<char> buffer = FileBuffer(capacity, nullptr);
  if (!RunOn(*this, buffer, parent)) return 0;
  CISelectedFiles chosen = CIParseMultipleSelection(buffer.data(), buffer.size(), m_registry);
  CIBatchConvertDialogOverWrite overwrite;
  CIBatchConvertDialogTargetFormat targetFormat;
  // Assigning to these objects stores the settings, which is why it happens only after the dialog
  // was confirmed.
  overwrite = m_overwrite;
  // Without a target the stored name is kept, while the caller receives null below and has to
  // expect it.
  if (m_target) targetFormat = CXString(m_target->GetDescription());
  // Must come before the move, since it reads the format of the first selected file.
  StoreOpenSelection(chosen, m_ofn.nFilterIndex, SelectionFolder(buffer.data(), buffer.size()).c_str());
  if (files) *files = std::move(chosen);
  if (target) *target = m_target;
  if (targetFolder) *targetFolder = m_targetFolder;
  return 1;
}

// ---------------------------------------------------------------------------

CIBatchPrintDialog::CIBatchPrintDialog(CIImageFormatRegistry* registry)
    : CFileDialog(TRUE, nullptr, nullptr, kBaseFlags, nullptr, nullptr), m_registry(registry) {
  // Shares the stored folder and format with the open dialogs, so a selection made in one is the
  // starting point of the next.
  SetUpOpen(m_ofn, registry, m_filter, m_initialDir, "Image Files",
            OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  m_ofn.hInstance = PfThisModule();
  m_ofn.lpTemplateName = MAKEINTRESOURCEA(CI_DLG_BATCH_PRINT);
  m_ofn.lpstrTitle = "Batch Print";
}

BOOL CIBatchPrintDialog::OnInitDialog() {
  const BOOL result = CFileDialog::OnInitDialog();
  RemoveFrameHelp(m_hWnd);
  return result;
}

void CIBatchPrintDialog::OnInitDone() {
  // Cancel keeps its own caption, while the OK button takes the one from the template's place
  // holder.
  PlaceFrameButton(m_hWnd, IDCANCEL, CI_IDC_FILE_CANCEL, false);
  PlaceFrameButton(m_hWnd, IDOK, CI_IDC_BATCH_PRINT_OK, true);
}

// Called when the operator accepts the files. A nonzero result keeps the file dialog open, so the
// confirmation must give 0 to let it close. The printer name it sets is picked up by
// GetBatchPrintFileNames.
BOOL CIBatchPrintDialog::OnFileNameOK() { return CIConfirmBatchPrint(m_hWnd, &m_printerName) != 0; }

int CIBatchPrintDialog::GetBatchPrintFileNames(HWND parent, unsigned capacity, CISelectedFiles* files,
                                               CXString* printerName, const char* initialName) {
  std::vector<char> buffer = FileBuffer(capacity, initialName);
  if (!RunOn(*this, buffer, parent)) return 0;
  TakeMultipleSelection(buffer, m_ofn.nFilterIndex, m_registry, files);
  // If no printer name was set, the caller's own value is left as it was.
  if (printerName && !m_printerName.IsEmpty()) *printerName = m_printerName;
  return 1;
}

// ---------------------------------------------------------------------------

int CIFileSelectorDialogs::RunOpenDialog(HWND parent, unsigned capacity, std::string* path, CIImageFormat** format) {
  // A new dialog for every call, so the stored settings are read afresh and nothing is carried
  // over from the last run.
  CIOpenDialog dialog(AppRegistry());
  return dialog.GetOpenFileNameA(parent, capacity, path, format);
}

int CIFileSelectorDialogs::RunMultipleOpenDialog(HWND parent, unsigned capacity, CISelectedFiles* files) {
  CIMultipleOpenDialog dialog(AppRegistry());
  return dialog.GetMultipleOpenFileNames(parent, capacity, files);
}

int CIFileSelectorDialogs::RunSaveAsDialog(HWND parent, int dataType, const char* initialName, unsigned capacity,
                                           std::string* path, CIImageFormat** format) {
  // The data type limits the formats on offer; if none fits, the call returns 0 without showing a
  // dialog.
  CISaveAsDialog dialog(AppRegistry(), dataType);
  return dialog.GetSaveFileNameA(parent, capacity, path, format, initialName);
}

int CIFileSelectorDialogs::RunBatchConvertDialog(HWND parent, unsigned capacity, CISelectedFiles* files,
                                                 CIImageFormat** target, std::string* targetFolder,
                                                 CIConvertOptions* options) {
  CIBatchConvertDialog dialog(AppRegistry());
  const int result = dialog.GetBatchConvertFileNames(parent, capacity, files, target, targetFolder);
  // Read while the dialog object still exists, and only after confirmation, so a cancelled run
  // leaves the caller's options unchanged.
  if (result) dialog.GetBatchConvertOptions(options);
  return result;
}

int CIFileSelectorDialogs::RunBatchPrintDialog(HWND parent, unsigned capacity, CISelectedFiles* files,
                                               CXString* printerName) {
  CIBatchPrintDialog dialog(AppRegistry());
  return dialog.GetBatchPrintFileNames(parent, capacity, files, printerName);
}

CIPrinter* CIFileSelectorDialogs::RunPrintDialog(HWND parent, int dataType, bool offerSelectionOnly,
                                                 BYTE* selectionOnly, bool flag) {
  CRastraApp* app = rastra_GetApp();
  // Without an application object the dialog gets no profile manager.
  CIPrintDialog dialog(CXValue::Millimetre, app ? app->GetPrinterProfileManager() : nullptr, flag);
  bool selectionChosen = false;
  // The selection answer goes into a local first, so the caller's byte stays unchanged when no
  // printer comes back.
  CIPrinter* printer = dialog.GetPrinter(parent, dataType, offerSelectionOnly, &selectionChosen);
  // The answer is the operator's only when the dialog was confirmed.
  if (printer && selectionOnly) *selectionOnly = selectionChosen ? 1 : 0;
  return printer;
}

CIFileSelectorDialogs* rastra_InstallFileSelectorDialogs() {
  // Registered by address, so the object is static and outlasts its users. Repeated calls register
  // the same one.
  static CIFileSelectorDialogs dialogs;
  CISetSelectorDialogs(&dialogs);
  return &dialogs;
}
