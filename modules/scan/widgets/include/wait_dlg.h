// The modeless wait dialog: a message with either a running animation or an
// icon, shown while the control works (looking for scanners) or when that
// work failed (no scanner found).
#pragma once

#include "pf/afxanimate.h"
#include "pf/afxwin.h"

class CWaitDlg : public CDialog {
 public:
  explicit CWaitDlg(CWnd* parent = nullptr);

  // The string `stringId` of the control's string table as the message.
  void SetText(UINT stringId);
  // Stops and closes the running clip and opens clip resource `clipId`;
  // 0 when it cannot be opened (the icon stays as it was), otherwise the
  // icon is hidden and 1 returned.
  int OpenAnimation(UINT clipId);
  // A standard icon (IDI_ERROR, ...) into the icon place.
  void SetSystemIcon(LPCSTR iconId);
  // Nonzero hides the icon first; then shows or hides the animation.
  void ShowAnimation(int show);
  // Nonzero hides the animation first; then shows or hides the icon.
  void ShowIcon(int show);

  CStatic m_icon;
  CAnimateCtrl m_animation;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
