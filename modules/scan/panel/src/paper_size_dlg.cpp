/*
 * Runs the dialog in which the operator adds, deletes, reorders and edits paper formats. Unit,
 * width range, format list and order are set before it opens; OnInitDialog then fills the rows
 * from them. Adding, deleting and moving touch the rows alone, not the caller's list. OnOK builds
 * an edited copy, for aperture cards checks it too, and writes it to the caller's list and order
 * once everything holds, so leaving the dialog another way changes neither. The selected format's
 * id is kept on closing, for the next opening.
 */
#include "paper_size_dlg.h"

#include <algorithm>

#include "length_units.h"
#include "paper_dialogs_resource.h"
#include "pf/controls.h"

namespace {

// The pictures of the buttons: 14 × 12 pixels, light grey their background.
constexpr int kButtonImageWidth = 14;
constexpr int kButtonImageHeight = 12;
constexpr COLORREF kButtonImageBackground = RGB(192, 192, 192);
// The small images of the rows: 17 × 17 pixels, white their background.
constexpr int kRowImageSize = 17;
constexpr COLORREF kRowImageBackground = RGB(255, 255, 255);
constexpr int kLongestColumnText = 3;
// Idle rounds: the buttons are updated in the first counted one, and the
// dialog asks for idle time until the third.
constexpr LPARAM kIdleUpdateRound = 1;
constexpr LPARAM kIdleRounds = 3;

// The message string `id` with `text` for its "%1".
CString MessageWith(UINT id, const CString& text) {
  CString format;
  format.LoadString(id);
  CString message;
  const LPCSTR strings[] = {text};
  AfxFormatStrings(message, format, strings, 1);
  return message;
}

}  // namespace

CPaperSizeDlg::CPaperSizeDlg(UINT templateId, int scannerType, CWnd* parent)
    : CXDialog(templateId, parent), m_templateId(templateId), m_unit(kUnitScannerUnits), m_scannerType(scannerType) {
  // The list learns the scanner type before SetWidthRange can reach it, since its limits depend on
  // that type.
  m_list.SetScannerType(scannerType);
  m_list.SetUnit(m_unit);
  HandleMessage(WM_KICKIDLE, &CPaperSizeDlg::OnKickIdle);
  HandleControl(BN_CLICKED, IDC_PAPER_ADD, &CPaperSizeDlg::OnAdd);
  HandleControl(BN_CLICKED, IDC_PAPER_DELETE, &CPaperSizeDlg::OnDelete);
  HandleControl(BN_CLICKED, IDC_PAPER_UP, &CPaperSizeDlg::OnUp);
  HandleControl(BN_CLICKED, IDC_PAPER_DOWN, &CPaperSizeDlg::OnDown);
  HandleControl(BN_CLICKED, IDC_PAPER_SKIP_CARD, &CPaperSizeDlg::OnHandlingClicked);
  HandleControl(BN_CLICKED, IDC_PAPER_STOP_READING, &CPaperSizeDlg::OnHandlingClicked);
  HandleControl(BN_CLICKED, IDC_PAPER_USE_DEFAULT_CODE, &CPaperSizeDlg::OnHandlingClicked);
}

CPaperSizeDlg::~CPaperSizeDlg() = default;

UINT CPaperSizeDlg::TemplateFor(int scannerType) {
  return scannerType == kApertureCardScanner ? IDD_PAPER_SIZE_CARD : IDD_PAPER_SIZE;
}

BOOL CPaperSizeDlg::Create(CWnd* parent) { return CXDialog::Create(m_templateId, parent); }

void CPaperSizeDlg::SetUnit(int unit) {
  m_unit = unit;
  m_list.SetUnit(unit);
}

void CPaperSizeDlg::SetWidthRange(const CXValue& minimum, const CXValue& maximum) {
  m_minWidth = minimum;
  m_maxWidth = maximum;
  m_list.SetWidthRange(minimum, maximum);
}

void CPaperSizeDlg::SetPaperFormatList(CPaperFormatList* list) {
  m_formats = list;
  m_list.SetPaperFormatList(list);
}

void CPaperSizeDlg::DoDataExchange(CDataExchange* dx) {
  CXDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PAPER_UP, m_up);
  DDX_Control(dx, IDC_PAPER_DOWN, m_down);
  DDX_Control(dx, IDC_PAPER_DELETE, m_delete);
  DDX_Control(dx, IDC_PAPER_ADD, m_add);
  DDX_Control(dx, IDC_PAPER_LIST, m_list);
  // The exchange below concerns the card dialog's own controls, so the plain dialog must not get
  // there.
  if (!IsCardDialog()) return;
  DDX_Control(dx, IDC_PAPER_START_COLUMN, m_startColumnEdit);
  DDX_Control(dx, IDC_PAPER_START_COLUMN_SPIN, m_startColumnSpin);
  // Stores the zero-based place of the checked button within its group; OnOK compares it with
  // kCardUseDefaultCode, so the buttons' order in the template matters.
  DDX_Radio(dx, IDC_PAPER_SKIP_CARD, m_handling);
  DDX_Text(dx, IDC_PAPER_DEFAULT_CODE, m_defaultCode);
  DDV_MaxChars(dx, m_defaultCode, kLongestDefaultCode);
}

void CPaperSizeDlg::DoSpecifyTooltips() {
  SetTooltip(IDC_PAPER_ADD, IDS_PAPER_TIP_ADD);
  SetTooltip(IDC_PAPER_DELETE, IDS_PAPER_TIP_DELETE);
  SetTooltip(IDC_PAPER_UP, IDS_PAPER_TIP_UP);
  SetTooltip(IDC_PAPER_DOWN, IDS_PAPER_TIP_DOWN);
}

void CPaperSizeDlg::LoadRowImages() {
  m_images.Create(kRowImageSize, kRowImageSize, ILC_COLOR24 | ILC_MASK, 3, 1);
  // The pictures' order gives their index in the image list, so it must agree with the kPaperImage
  // numbers that FillRow puts into the name cells.
  for (const UINT id : {IDB_PAPER_PORTRAIT, IDB_PAPER_LANDSCAPE, IDB_PAPER_USER}) {
    HBITMAP bitmap = ::LoadBitmapA(PfThisModule(), MAKEINTRESOURCEA(id));
    if (bitmap == nullptr) continue;
    // Add copies the picture, with white as the transparent colour, so the bitmap can be deleted
    // straight after.
    m_images.Add(bitmap, kRowImageBackground);
    ::DeleteObject(bitmap);
  }
}

BOOL CPaperSizeDlg::OnInitDialog() {
  // The base call runs the data exchange that binds the controls, so it has to come before
  // anything below uses them.
  CXDialog::OnInitDialog();
  if (!DumpingLanguageFile()) {
    LoadRowImages();
    SetupTooltips();
    if (IsCardDialog()) {
      m_startColumnEdit.SetMinMax(kFirstColumn, kLastColumn);
      m_startColumnEdit.SetMaxChars(kLongestColumnText);
      m_startColumnSpin.SetRange(kFirstColumn, kLastColumn);
    }
    m_up.SetMappedBitmap(IDB_PAPER_UP, kButtonImageWidth, kButtonImageHeight, kButtonImageBackground);
    m_down.SetMappedBitmap(IDB_PAPER_DOWN, kButtonImageWidth, kButtonImageHeight, kButtonImageBackground);
    m_delete.SetMappedBitmap(IDB_PAPER_DELETE, kButtonImageWidth, kButtonImageHeight, kButtonImageBackground);
    m_add.SetMappedBitmap(IDB_PAPER_ADD, kButtonImageWidth, kButtonImageHeight, kButtonImageBackground);
    m_images.SetBkColor(CLR_NONE);
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertPaperColumns();
    if (m_order != nullptr) m_list.FillFromOrder(*m_order);
    // New rows take their ids from here on, and BuildEditedFormats stores the advanced number back
    // with the formats.
    if (m_formats != nullptr) m_nextId = m_formats->GetNextId();
    // Sized after the filling, when the texts the columns have to hold are in place.
    for (int column = 0; column < m_list.PaperColumnCount(); ++column) m_list.AutoSizeColumn(column);
    m_list.SetHighlightMode(kHighlightRow);
    m_list.SetHorzGridLines(TRUE);
    m_list.SetVertGridLines(TRUE);
    m_list.SetUnfocusedSelectionBk(m_list.GetSelectionBk());
    const int row = m_list.FindRowById(m_selectedId);
    if (row >= 0) {
      m_list.SelectOnly(row);
      m_list.EnsureVisible(row, FALSE);
    }
    // Taken once the list is filled and before the operator can change it: BuildEditedFormats
    // finds deleted formats by comparing this with the rows left at the end.
    m_shownIds = m_list.RowIds();
  }
  if (IsCardDialog()) {
    // A damaged stored column still opens on the range.
    m_startColumnEdit.SetInt(std::clamp(m_startColumn, kFirstColumn, kLastColumn));
    // Called by hand because no click has happened yet; it brings the default code field in line
    // with the stored handling.
    OnHandlingClicked();
  }
  // The remembered selection serves one opening; OnDestroy sets it again.
  m_selectedId = -1;
  return TRUE;
}

int CPaperSizeDlg::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

LRESULT CPaperSizeDlg::OnKickIdle(WPARAM, LPARAM idleCount) {
  if (idleCount == kIdleUpdateRound) UpdateButtons();
  // TRUE asks for another idle round: counts 0, 1 and 2 give TRUE, 3 ends the series until the
  // next idle period.
  return idleCount < kIdleRounds ? TRUE : FALSE;
}

void CPaperSizeDlg::UpdateButtons() {
  const int row = SelectedRow();
  const int last = m_list.GetItemCount() - 1;
  const bool selected = row >= 0;
  m_up.EnableWindow(selected && row > 0);
  m_down.EnableWindow(selected && row < last);
  // The test of `selected` comes first, so the item data is not read for row -1.
  m_delete.EnableWindow(selected && CPaperFormatList::IsUserFormatId(static_cast<int>(m_list.GetItemData(row))));
  m_add.EnableWindow(TRUE);
}

void CPaperSizeDlg::OnAdd() {
  // The number advances even if the row is deleted again, so an id is not handed out twice during
  // one run.
  const int row = m_list.AppendUserRow(m_nextId++);
  m_list.EnsureVisible(row, FALSE);
  m_list.SelectOnly(row);
  // Fills the empty length cells with numbers inside the range before the operator starts typing
  // the name.
  m_list.ValidateRow(row);
  m_list.EditCell(row, kPaperColumnName);
}

void CPaperSizeDlg::OnDelete() {
  const int row = SelectedRow();
  // A standard format is never deleted, even when the button's state lags
  // behind the selection.
  if (row < 0 || !CPaperFormatList::IsUserFormatId(static_cast<int>(m_list.GetItemData(row)))) return;
  m_list.DeleteItem(row);
  const int count = m_list.GetItemCount();
  // The row that moved up is selected, or the new last one: deleting row 4 of rows 0 to 4 leaves
  // four rows and selects row 3.
  if (count > 0) m_list.SelectOnly(std::min(row, count - 1));
  m_list.SetFocus();
}

void CPaperSizeDlg::MoveSelectedRow(int step) {
  const int row = SelectedRow();
  const int other = row + step;
  // The check on `row` is needed besides that on `other`: with nothing selected, -1 plus a step of
  // 1 would give the valid row 0.
  if (row < 0 || other < 0 || other >= m_list.GetItemCount()) return;
  m_list.SwapRows(row, other);
  m_list.EnsureVisible(row, FALSE);
  m_list.EnsureVisible(other, FALSE);
}

void CPaperSizeDlg::OnUp() { MoveSelectedRow(-1); }
void CPaperSizeDlg::OnDown() { MoveSelectedRow(1); }

void CPaperSizeDlg::OnHandlingClicked() {
  if (!IsCardDialog()) return;
  GetDlgItem(IDC_PAPER_DEFAULT_CODE)->EnableWindow(::IsDlgButtonChecked(m_hWnd, IDC_PAPER_USE_DEFAULT_CODE) == BST_CHECKED);
}

// Compares every filled code with all other rows, ignoring case, so "a4" and "A4" clash. Empty
// codes may repeat, as a format need not have one.
bool CPaperSizeDlg::SizeCodesAreUnique() {
  const int rows = m_list.GetItemCount();
  for (int row = 0; row < rows; ++row) {
    const CString code = m_list.GetItemText(row, kPaperColumnSizeCode);
    if (code.IsEmpty()) continue;
    for (int other = 0; other < rows; ++other) {
      if (other == row || code.CompareNoCase(m_list.GetItemText(other, kPaperColumnSizeCode)) != 0) continue;
      AfxMessageBox(MessageWith(IDS_PAPER_DUPLICATE_CODE, code), MB_OK);
      return false;
    }
  }
  return true;
}

bool CPaperSizeDlg::FormatsFitTheScanner(const CPaperFormatList& formats) {
  const double maxWidthMM = m_maxWidth.GetMM();
  for (int index = 0; index < formats.GetFormatCount(); ++index) {
    const PaperFormatValues format = FormatValuesAt(formats, index);
    // The image on film is the format divided by its reduction: 900 mm at 30 needs 30 mm of the
    // scanner. The maximum here is the scanner's own, not the one the list multiplied for its
    // cells.
    if (maxWidthMM < format.width.GetMM() / format.reduction) {
      AfxMessageBox(MessageWith(IDS_PAPER_TOO_WIDE, format.name), MB_OK);
      return false;
    }
    if (static_cast<double>(format.length.To1200()) / format.reduction > kLongestFilmImage) {
      AfxMessageBox(MessageWith(IDS_PAPER_TOO_LONG, format.name), MB_OK);
      return false;
    }
  }
  return true;
}

void CPaperSizeDlg::BuildEditedFormats(CPaperFormatList& formats, PaperFormatOrder& order) const {
  // Works on a copy, so formats that have no row are carried along and the caller's list stays
  // untouched until OnOK accepts.
  if (m_formats != nullptr) formats.CopyFormatsFrom(*m_formats);
  if (m_order != nullptr) order = *m_order;
  m_list.StoreAll(formats, order);
  formats.SetNextId(m_nextId);
  const std::vector<int> rows = m_list.RowIds();
  for (const int id : m_shownIds) {
    // Only a user format that was shown at the start and has no row now counts as deleted. One
    // that was never shown stays, and a row added and deleted in the same run never got into the
    // list.
    if (!CPaperFormatList::IsUserFormatId(id) || std::find(rows.begin(), rows.end(), id) != rows.end()) continue;
    formats.RemoveFormatAt(formats.FindIndexById(id));
  }
}

void CPaperSizeDlg::OnOK() {
  if (IsCardDialog() && !SizeCodesAreUnique()) return;
  CPaperFormatList formats;
  PaperFormatOrder order;
  BuildEditedFormats(formats, order);
  if (IsCardDialog()) {
    // Fetches the handling and the default code for the test below; a failed exchange keeps the
    // dialog open.
    if (!UpdateData(TRUE)) return;
    if (!FormatsFitTheScanner(formats)) return;
    m_startColumn = m_startColumnEdit.GetValidInt();
    // The code is looked up in the edited copy, so it may belong to a format added in this run and
    // must not rest on one just deleted.
    if (m_handling == kCardUseDefaultCode && !formats.HasSizeCode(m_defaultCode)) {
      AfxMessageBox(IDS_PAPER_UNKNOWN_DEFAULT_CODE, MB_OK | MB_ICONWARNING);
      GetDlgItem(IDC_PAPER_DEFAULT_CODE)->SetFocus();
      return;
    }
  }
  if (m_formats != nullptr) m_formats->CopyFormatsFrom(formats);
  if (m_order != nullptr) *m_order = order;
  EndDialog(IDOK);
}

void CPaperSizeDlg::OnDestroy() {
  // Read before the base call, while the rows still exist. The window test covers a list that was
  // never bound to its control.
  const int row = m_list.m_hWnd ? SelectedRow() : -1;
  m_selectedId = row >= 0 ? static_cast<int>(m_list.GetItemData(row)) : -1;
  CXDialog::OnDestroy();
  if (!DumpingLanguageFile()) m_images.DeleteImageList();
}
