/*
 * A dialog base that registers itself as the window with the controls.
 */
#include "basekit_dialog.h"

CXDialog::~CXDialog() = default;

BOOL CXDialog::MakeSureTheWindowWithTheControlsIsSet() {
  SetWindowWithControls(this);
  return 1;
}

void CXDialog::DoDataExchange(CDataExchange*) {}
