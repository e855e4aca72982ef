// The paper size dialog of the scan settings page: the paper formats in a
// grid list edited in place, with buttons that add a format of the
// operator's, delete one and move a format up or down in the page's order.
// On an aperture-card scanner the formats also carry a film reduction and a
// size code, and the dialog sets how the Hollerith size code of a card is
// read: its start column and what a card without a usable code does.
//
// The page hands in its paper format list and order. OK writes the rows
// into copies of both and checks the copies; only when every check passes
// do the page's list and order take them, so a dialog kept open by a check
// and then cancelled leaves the page as it was. Formats of the operator's
// whose rows were deleted leave the list, and the order ends with the rows.
#pragma once

#include <vector>

#include "basekit_dialog.h"
#include "basekit_editint.h"
#include "basekit_value.h"
#include "paper_format_list.h"
#include "paper_list_ctrl.h"
#include "picture_button.h"
#include "pf/afxcmn.h"
#include "pf/cstring.h"

// What a card does whose Hollerith data carries no size code of the list.
enum CardSizeCodeHandling : int {
  kCardHandlingUnset = -1,
  kCardSkipCard = 0,        // go on without scanning the card
  kCardStopReading = 1,     // stop reading cards
  kCardUseDefaultCode = 2,  // scan it with the default size code
};

class CPaperSizeDlg : public CXDialog {
 public:
  // The range of the Hollerith start column and the length of the default
  // size code.
  static constexpr int kFirstColumn = 1;
  static constexpr int kLastColumn = 120;
  static constexpr int kLongestDefaultCode = 20;
  // A film format whose length, in 1/1200 inch divided by its reduction,
  // exceeds this does not fit the scanner.
  static constexpr double kLongestFilmImage = 1984.0;

  // `scannerType` is the scanner's naType; TemplateFor gives its template.
  CPaperSizeDlg(UINT templateId, int scannerType, CWnd* parent = nullptr);
  ~CPaperSizeDlg() override;
  static UINT TemplateFor(int scannerType);

  // The modeless window (tests and pictures; the page runs DoModal).
  using CXDialog::Create;
  BOOL Create(CWnd* parent = nullptr);

  // A unit of UnitCode for the numbers in the cells.
  void SetUnit(int unit);
  int GetUnit() const { return m_unit; }
  void SetWidthRange(const CXValue& minimum, const CXValue& maximum);
  // The page's list and order; the dialog changes them only on OK.
  void SetPaperFormatList(CPaperFormatList* list);
  void SetPaperFormatOrder(PaperFormatOrder* order) { m_order = order; }
  void SetHollerithStartColumn(int column) { m_startColumn = column; }
  int GetHollerithStartColumn() const { return m_startColumn; }
  void SetCodeHandling(int handling) { m_handling = handling; }
  int GetCodeHandling() const { return m_handling; }
  void SetDefaultSizeCode(const CString& code) { m_defaultCode = code; }
  const CString& GetDefaultSizeCode() const { return m_defaultCode; }
  // Before the run: the row to select. After it: the id of the row that was
  // selected when the dialog closed, -1 when none.
  void SetSelectedId(int id) { m_selectedId = id; }
  int GetSelectedId() const { return m_selectedId; }
  int GetNextId() const { return m_nextId; }
  bool IsCardDialog() const { return m_templateId == TemplateFor(kApertureCardScanner); }

  CPaperListCtrl& List() { return m_list; }

  void DoSpecifyTooltips() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  // Idle time: the buttons follow the selection.
  LRESULT OnKickIdle(WPARAM, LPARAM idleCount);
  void UpdateButtons();
  int SelectedRow() const;
  void OnAdd();
  void OnDelete();
  void OnUp();
  void OnDown();
  void OnHandlingClicked();
  void MoveSelectedRow(int step);
  void LoadRowImages();

  // OK's checks; each shows its message and returns false on a fault.
  bool SizeCodesAreUnique();
  bool FormatsFitTheScanner(const CPaperFormatList& formats);
  // The page's formats as the rows leave them: rows written back, formats
  // of the operator's whose rows were deleted removed.
  void BuildEditedFormats(CPaperFormatList& formats, PaperFormatOrder& order) const;

  UINT m_templateId;
  CPictureButton m_up;
  CPictureButton m_down;
  CPictureButton m_delete;
  CPictureButton m_add;
  CPaperListCtrl m_list;
  CSpinButtonCtrl m_startColumnSpin;
  CXEditInt m_startColumnEdit;
  CString m_defaultCode;
  int m_handling = kCardHandlingUnset;
  int m_startColumn = kFirstColumn;
  int m_selectedId = -1;
  int m_unit;
  PaperFormatOrder* m_order = nullptr;
  CImageList m_images;
  CPaperFormatList* m_formats = nullptr;
  // Until the list gives its next id at initialisation.
  int m_nextId = 10000;
  int m_scannerType;
  CXValue m_minWidth;
  CXValue m_maxWidth;
  // The ids the rows showed when the dialog opened.
  std::vector<int> m_shownIds;
};
