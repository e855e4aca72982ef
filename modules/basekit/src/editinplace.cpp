/*
 * Edits one cell of a list in place: the editor is a child of the list and takes over its font and
 * the cell's text. Return and Escape hand the focus back to the list, and InPlaceFinished reports
 * the result to the list's parent as an end-of-label-edit notification before destroying the
 * editor.
 */
#include "basekit_editinplace.h"

#include <algorithm>
#include <string>

CXEditInPlaceBasic::CXEditInPlaceBasic(int item, int subItem, CString text)
    : m_item(item), m_subItem(subItem), m_initialText(std::move(text)) {}

CXEditInPlaceBasic::~CXEditInPlaceBasic() = default;

void CXEditInPlaceBasic::InPlaceCreated(CEdit& editor) {
  if (CWnd* parent = editor.GetParent()) editor.SetFont(parent->GetFont());
  editor.SetWindowText(m_initialText);
  editor.SetFocus();
  // Selects the whole text, so that typing replaces it.
  editor.SetSel(0, -1);
  editor.SendMessage(EM_SCROLLCARET);
}

BOOL CXEditInPlaceBasic::InPlaceKey(CEdit& editor, UINT key) {
  // The same codes arrive as keys (WM_KEYDOWN) and as characters (WM_CHAR).
  if (key != VK_ESCAPE && key != VK_RETURN) return FALSE;
  // Set before the focus moves, because SetFocus sends its messages at once and InPlaceFinished
  // reads this flag.
  if (key == VK_ESCAPE) m_cancelled = TRUE;
  if (CWnd* parent = editor.GetParent()) parent->SetFocus();
  return TRUE;
}

void CXEditInPlaceBasic::InPlaceWiden(CEdit& editor) {
  CWnd* parent = editor.GetParent();
  if (!parent) return;
  CString text;
  editor.GetWindowText(text);
  CClientDC dc(&editor);
  CFont* old = dc.SelectObject(parent->GetFont());
  const CSize extent = dc.GetTextExtent(text);
  if (old) dc.SelectObject(old);

  CRect rect;
  editor.GetWindowRect(&rect);
  // Brings the editor's rectangle into the parent's client coordinates, in which the right limit
  // is measured.
  parent->ScreenToClient(&rect);
  CRect client;
  parent->GetClientRect(&client);
  // With left 10 and a text 80 wide the wanted edge is 95, or the client's edge if that is
  // smaller. The editor only grows; shorter text leaves it as it is.
  const int right = std::min(rect.left + static_cast<int>(extent.cx) + 5, static_cast<int>(client.right));
  if (right > rect.right) {
    editor.SetWindowPos(nullptr, 0, 0, right - rect.left, rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
}

void CXEditInPlaceBasic::InPlaceFinished(CEdit& editor) {
  if (m_finished) return;
  // Set first, since the notification and DestroyWindow can both send messages that lead back
  // here.
  m_finished = TRUE;
  CString edited;
  editor.GetWindowText(edited);
  std::string text(static_cast<const char*>(edited));
  CWnd* parent = editor.GetParent();
  CWnd* owner = parent ? parent->GetParent() : nullptr;
  if (owner) {
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = parent->m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(editor.GetDlgCtrlID());
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_item;
    info.item.iSubItem = m_subItem;
    // A null text tells the receiver that the edit was cancelled. Otherwise it points into the
    // local string, which outlives the synchronous SendMessage.
    info.item.pszText = m_cancelled ? nullptr : text.data();
    info.item.cchTextMax = m_cancelled ? 0 : static_cast<int>(text.size());
    owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(parent->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
  }
  editor.DestroyWindow();
}

CXEditInPlace::CXEditInPlace(int item, int subItem, CString text)
    : CXEditInPlaceOf<CEdit>(item, subItem, std::move(text)) {}

CXEditInPlace::~CXEditInPlace() = default;
