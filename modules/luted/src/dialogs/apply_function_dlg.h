// The modeless dialog in which the operator sets the one numeric parameter
// of a LUT edit function with a slider and an edit box, while the owner
// previews the function for every new value. OK applies, Cancel withdraws.
//
// The owner never destroys the dialog from inside one of its handlers: it
// asks it to close (RequestClose), and the dialog destroys its window and
// deletes itself once, after the running handler has returned.
#pragma once

#include "dialogs/apply_function_owner.h"
#include "pf/afxwin.h"

// What the dialog edits; each has its own template.
enum ApplyFunctionKind {
  kApplySimilar = 0,  // colour distance in percent
  kApplyExplode = 1,  // number of colours
  kApplyMinor = 2,    // minor percentage, a real value
};

class CApplyFunctionDlg : public CDialog {
 public:
  // The message by which the dialog closes itself after a handler.
  static constexpr UINT kCloseRequest = WM_APP + 0x142;

  explicit CApplyFunctionDlg(IApplyFunctionOwner* owner);
  ~CApplyFunctionDlg() override;

  // Template and start values of each kind.
  static UINT TemplateOf(ApplyFunctionKind kind);
  void SetUp(ApplyFunctionKind kind);
  // Creates the modeless window on the kind's template, without a parent.
  BOOL CreateFor(ApplyFunctionKind kind);

  // Deletes a dialog object through its virtual destructor.
  static void DeleteDialog(CDialog* dialog) { delete dialog; }

  // Asks the dialog to close after the running handler; later requests do
  // nothing.
  void RequestClose();

  // The value as text: "%d" of the truncated value at scale 1, else "%.3f".
  static void FormatValue(double value, int scale, char* text, std::size_t size);

  double m_value = 0;
  double m_lastValue = 0;
  int m_minimum = 0;
  int m_maximum = 100;
  int m_scale = 1;
  bool m_finished = false;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;

 private:
  bool InSliderRange(double value) const;
  void MoveSlider(double value);
  void ShowValue(double value);
  void OnEditChanged();
  void OnEditLeft();

  IApplyFunctionOwner* m_owner;
  UINT m_template = 0;
  bool m_closeRequested = false;
};
