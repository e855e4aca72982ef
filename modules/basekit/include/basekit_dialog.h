// CXDialog: the framework dialog with CXCommon, working on itself.
#pragma once

#include "basekit_common.h"
#include "basekit_export.h"
#include "pf/afxwin.h"

class BASEKIT_API CXDialog : public CDialog, public CXCommon {
 public:
  // Inline, so that the template is looked up in the module that builds the
  // dialog when the module state names none. The dialog is the window with
  // the controls from the start.
  explicit CXDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent), CXCommon(this) {}
  ~CXDialog() override;

  // Makes the dialog the window with the controls; 1.
  BOOL MakeSureTheWindowWithTheControlsIsSet() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
