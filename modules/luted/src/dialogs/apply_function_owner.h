// What the apply-function dialog asks of the LUT editor that opened it: a
// preview of the function with a new value, applying it, withdrawing it,
// and knowing when the dialog is gone.
#pragma once

#include "lut_change_kind.h"

class CApplyFunctionDlg;

class IApplyFunctionOwner {
 public:
  virtual ~IApplyFunctionOwner() = default;
  // Previews the edit function with `value`.
  virtual void SetParameter(double value) = 0;
  // Applies the previewed function; the owner then asks the dialog to close.
  virtual void ApplyEdit() = 0;
  // Mode 0 ends the edit (and asks the dialog to close).
  virtual void SetEditMode(int mode) = 0;
  // Tells the views what changed.
  virtual void OnLutChanged(LutChangeKind what) = 0;
  // The dialog's window is destroyed and the object is being deleted: the
  // owner forgets it.
  virtual void OnApplyDialogGone(CApplyFunctionDlg* dialog) = 0;
};
