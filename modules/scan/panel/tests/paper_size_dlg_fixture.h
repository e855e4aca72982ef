// A paper size dialog over a paper format list of the test's own, shown
// modelessly, with the page's order holding every format of the list.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basekit_ini.h"
#include "length_units.h"
#include "paper_dialogs_resource.h"
#include "paper_format_list.h"
#include "paper_size_dlg.h"
#include "pf/controls.h"
#include "window_picture.h"

namespace paper_dialogs_test {

// The dialog with its result readable.
class TestedPaperSizeDlg : public CPaperSizeDlg {
 public:
  using CPaperSizeDlg::CPaperSizeDlg;
  int Result() const { return m_nModalResult; }
};

inline std::string StringResource(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(static_cast<const char*>(text));
}

class PaperSizeDialogTest : public ::testing::Test {
 protected:
  // A wide-format scanner 36 inches wide; the narrowest paper is 1 scanner
  // unit.
  static CXValue WideMaximum() { return CXValue(36.0, CXValue::Inch, 1); }
  static CXValue Narrowest() { return CXValue(1.0, CXValue::ScaleUnit, 1); }

  void SetUp() override {
    const std::string key =
        std::string("Software\\PaperSizeDialogTest\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    store_.SetMainSection(key.c_str());
    formats_.SetInitialization(&store_);
  }
  void TearDown() override {
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    SettleWindows();
  }

  // The list of a scanner type, in the order of the list.
  void Load(int listType) {
    formats_.SetScannerType(listType);
    formats_.Initialize("");
    order_.clear();
    for (int i = 0; i < formats_.GetFormatCount(); ++i) order_.push_back(static_cast<WORD>(formats_.GetIdAt(i)));
  }
  // A format of the operator's in millimetres, appended to list and order.
  void AddOwn(int id, const char* name, double width, double length, double reduction = 1.0,
              const char* code = "") {
    formats_.AddFormat(width, length, 0.0, 0.0, reduction, CXValue::Millimetre, id, name, code, 1);
    formats_.SetNextId(id + 1);
    order_.push_back(static_cast<WORD>(id));
  }
  void Open(int scannerType, int unit = kUnitMillimetre, CXValue maximum = WideMaximum()) {
    dialog_ = std::make_unique<TestedPaperSizeDlg>(CPaperSizeDlg::TemplateFor(scannerType), scannerType);
    dialog_->SetUnit(unit);
    dialog_->SetWidthRange(Narrowest(), maximum);
    dialog_->SetPaperFormatList(&formats_);
    dialog_->SetPaperFormatOrder(&order_);
    dialog_->SetHollerithStartColumn(startColumn_);
    dialog_->SetCodeHandling(handling_);
    dialog_->SetDefaultSizeCode(defaultCode_);
    dialog_->SetSelectedId(selectedId_);
    ASSERT_TRUE(dialog_->Create());
    dialog_->ShowWindow(SW_SHOW);
    SettleWindows();
  }

  CPaperListCtrl& List() { return dialog_->List(); }
  std::string Cell(int row, int column) { return static_cast<const char*>(List().GetItemText(row, column)); }
  int SelectedRow() { return List().GetNextItem(-1, LVNI_SELECTED); }
  void Select(int row) { List().SelectOnly(row); }
  void SelectNone() { List().SetItemState(-1, 0, LVIS_SELECTED); }
  void Press(int id) {
    dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    SettleWindows();
  }
  // The idle round in which the dialog updates its buttons.
  LRESULT Idle(LPARAM count = 1) { return dialog_->SendMessage(WM_KICKIDLE, 0, count); }
  HWND Item(int id) { return ::GetDlgItem(dialog_->m_hWnd, id); }
  bool Enabled(int id) { return ::IsWindowEnabled(Item(id)) != FALSE; }
  // The format's X offset in millimetres, -1 when the list lacks it.
  double XOffsetMM(int id) {
    CXValue x(-1.0, CXValue::Millimetre, 1), y, width, length;
    double reduction = 0.0;
    formats_.GetFormatById(id, x, y, width, length, reduction);
    return x.GetMM();
  }

  CXIni store_;
  CPaperFormatList formats_;
  PaperFormatOrder order_;
  int startColumn_ = 1;
  int handling_ = kCardSkipCard;
  CString defaultCode_;
  int selectedId_ = -1;
  std::unique_ptr<TestedPaperSizeDlg> dialog_;
};

}  // namespace paper_dialogs_test
