// The scale dialog (219): one value from 1 to 1000 on a trackbar of the
// control's default range; no preview, no filter, no effect on the view.
#pragma once

#include "adjust_dialog.h"

class CScaleDlg : public CAdjustDialog {
 public:
  enum Index : std::size_t { kScale };
  explicit CScaleDlg(CWnd* parent = nullptr);
};
