// The framework's wrapper of the animation control (pf/animate.h).
#pragma once

#include "pf/afxwin.h"
#include "pf/animate.h"

class PF_AFX_API CAnimateCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The clip resource `id`, looked for in the module state's resources and
  // then in the calling module's; FALSE when none opens.
  BOOL Open(UINT id) { return OpenResource(id, PfThisModule()); }
  // A clip file.
  BOOL Open(LPCSTR fileName);
  BOOL Play(UINT from, UINT to, UINT repeats);
  BOOL Stop();
  BOOL Close();
  BOOL Seek(UINT to);
  BOOL IsPlaying() const;

  BOOL OpenResource(UINT id, HINSTANCE caller);
};
