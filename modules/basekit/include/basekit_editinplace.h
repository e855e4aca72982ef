// In-place editors: edit fields that a list or grid creates over one of its
// cells. They take the parent's font, show the cell's text selected and take
// the focus; Escape cancels and Enter accepts (both give the focus back to
// the parent); each typed character widens the editor to its text. When the
// focus leaves, the parent's parent gets WM_NOTIFY with an end-of-label-edit
// record (LVN_ENDLABELEDITA, no text when cancelled) and the editor destroys
// its window. Editors are created on the heap and delete themselves when
// their window is gone.
#pragma once

#include <utility>

#include "basekit_export.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

// What both in-place editors keep: the cell and its text.
class BASEKIT_API CXEditInPlaceBasic {
 public:
  CXEditInPlaceBasic(int item, int subItem, CString text);
  virtual ~CXEditInPlaceBasic();

  int GetItem() const { return m_item; }
  int GetSubItem() const { return m_subItem; }
  BOOL IsCancelled() const { return m_cancelled; }

 protected:
  // The editor's window was created: font, text, focus, selection.
  void InPlaceCreated(CEdit& editor);
  // Escape and Enter; TRUE when the key was one of them (it is swallowed).
  BOOL InPlaceKey(CEdit& editor, UINT key);
  // Widens the editor to its text in the parent's font plus 5 pixels, at
  // most to the right edge of the parent's client area.
  void InPlaceWiden(CEdit& editor);
  // The focus left: the notification, then the window goes.
  void InPlaceFinished(CEdit& editor);

  int m_item;
  int m_subItem;
  CString m_initialText;
  BOOL m_cancelled = FALSE;
  BOOL m_finished = FALSE;
};

// The behaviour of an in-place editor on top of an edit field class.
template <class Edit>
class BASEKIT_API CXEditInPlaceOf : public Edit, public CXEditInPlaceBasic {
 public:
  CXEditInPlaceOf(int item, int subItem, CString text) : CXEditInPlaceBasic(item, subItem, std::move(text)) {}

  int OnCreate(LPCREATESTRUCTA cs) override {
    if (Edit::OnCreate(cs) == -1) return -1;
    InPlaceCreated(*this);
    return 0;
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
    if (InPlaceKey(*this, key)) return;
    Edit::OnKeyDown(key, repeat, flags);
  }
  // Escape and Enter end the edit; other characters go to the field (and
  // through its keystroke check, if it has one).
  void OnChar(UINT ch, UINT repeat, UINT flags) override {
    if (InPlaceKey(*this, ch)) return;
    Edit::OnChar(ch, repeat, flags);
    InPlaceWiden(*this);
  }
  // The field's own handling first (a validated field puts its value into
  // its range), then the notification.
  void OnKillFocus(CWnd* newWnd) override {
    Edit::OnKillFocus(newWnd);
    InPlaceFinished(*this);
  }
  void PostNcDestroy() override { delete this; }
};

class BASEKIT_API CXEditInPlace : public CXEditInPlaceOf<CEdit> {
 public:
  CXEditInPlace(int item, int subItem, CString text);
  ~CXEditInPlace() override;
};
