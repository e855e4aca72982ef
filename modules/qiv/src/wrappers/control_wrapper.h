// What qiv's control wrappers share: a window that creates its control (by
// the class id the derived wrapper names) in place as a child window. Each
// member of a derived wrapper is one dispatch call by the DISPID of the
// control's ids header. A wrapper holds no data: the control site belongs
// to the window.
//
// Without a control window a call does nothing and answers the zero of its
// type (0, FALSE, empty text). A dispatch call that fails answers the same
// (the component layer's InvokeHelper throws nothing), which the views take
// as failure. BOOL results come back as 0 or 1.
#pragma once

#include "pf/afxdisp.h"
#include "pf/afxwin.h"

namespace qiv {

class CControlWrapper : public CWnd {
  DECLARE_DYNAMIC(CControlWrapper)

 public:
  ~CControlWrapper() override;

  // The framework's window creation: class name and creation data are not
  // used; the control is made as child `id` of `parent`.
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  // The form the views call; persistence and storage go to the container.
  BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, CFile* persist = nullptr,
              BOOL storage = FALSE);

  // The class id of the wrapper's control.
  virtual const CLSID& GetClsid() const = 0;
};

}  // namespace qiv
