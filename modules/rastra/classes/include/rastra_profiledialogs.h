// The two small dialogs of the printer profile page: which capabilities of
// a control language to use when the printer offers them (dialog 183), and
// the title of a new profile (dialog 148). The caller fills them, runs them
// modally and reads them afterwards.
#pragma once

#include "pf/afxwin.h"
#include "rastra_export.h"

enum : int {
  CI_DLG_CONTROL_LANGUAGE = 183,
  CI_DLG_NEW_PROFILE = 148,
  CI_IDC_NEW_PROFILE_NAME = 1067,
};

// Dialog 183. Both arrays follow the order of the capabilities: variable
// resolution, multiple copies, sort (sets), selectable media source,
// selectable quality, printing area, encapsulation of several controls.
class RASTRA_API CIControlLanguageDialog : public CDialog {
 public:
  static constexpr int kCount = 7;
  // The check box of each capability, in the order above.
  static constexpr int kBoxIds[kCount] = {1202, 1203, 1204, 1205, 1206, 1209, 1208};

  explicit CIControlLanguageDialog(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_checked[kCount] = {};  // nonzero: use the capability when available
  int m_enabled[kCount] = {};  // nonzero: the box may be changed

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CButton m_boxes[kCount];
};

// Dialog 148: the title of a new profile, at most 80 characters (not bytes);
// a longer one keeps the dialog open with the framework's message.
class RASTRA_API CINewProfileDialog : public CDialog {
 public:
  static constexpr int kMaxName = 80;

  explicit CINewProfileDialog(CWnd* parent = nullptr);

  CString m_name;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
