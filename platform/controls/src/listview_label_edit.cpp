// Label editing of the list view: an edit control over the row's label,
// subclassed so that Enter keeps the text, Esc drops it and the loss of the
// focus keeps it. The parent may refuse the edit (a nonzero answer to
// LVN_BEGINLABELEDITA) and decides whether the edited text becomes the
// label (a nonzero answer to LVN_ENDLABELEDITA, whose text is null when the
// edit was dropped).
#include "listview_internal.h"

namespace pf_controls {

namespace {

// In pixels. A short or empty label still gets a field wide enough to type in.
constexpr int kMinEditorWidth = 40;

// Finds the list through the editor's parent and checks that the list still counts this window as
// its editor. Null means no edit is under way in it.
ListView* ListOfEditor(HWND editor) {
  HWND list = GetParent(editor);
  ListView* l = list ? ControlOf<ListView>(list) : nullptr;
  return l && l->editor == editor ? l : nullptr;
}

LRESULT CALLBACK EditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  ListView* l = ListOfEditor(editor);
  if (!l) return DefWindowProcA(editor, message, wParam, lParam);
  const WNDPROC original = l->editorProc;
  HWND list = l->hwnd();
  switch (message) {
    case WM_GETDLGCODE:
      // Without DLGC_WANTALLKEYS a dialog would take Enter and Esc for its own buttons before
      // WM_KEYDOWN came here.
      return CallWindowProcA(original, editor, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // The editor is destroyed inside this call, so the key must not be passed on to its old
        // procedure.
        EndLabelEdit(list, l, wParam == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CallWindowProcA(original, editor, message, wParam, lParam);
      // The control's own handling may already have ended the edit, so the link is checked again.
      // EndLabelEdit moves the focus itself and so lands here too; editEnding stops that second
      // end.
      if (ListOfEditor(editor) == l && !l->editEnding) EndLabelEdit(list, l, true);
      return r;
    }
    default:
      break;
  }
  return CallWindowProcA(original, editor, message, wParam, lParam);
}

}  // namespace

// Returns the editor, or null when the row does not exist, the parent refuses or the window cannot
// be made. An edit already open is ended first and its text offered to the parent.
HWND BeginLabelEdit(HWND hwnd, ListView* l, int row) {
  if (l->editor) EndLabelEdit(hwnd, l, true);
  if (row < 0 || row >= static_cast<int>(l->rows.size())) return nullptr;
  SendMessageA(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  std::string text = l->rows[static_cast<std::size_t>(row)].Text(0);
  NMLVDISPINFOA begin{};
  begin.hdr.code = LVN_BEGINLABELEDITA;
  begin.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  begin.item.iItem = row;
  begin.item.pszText = text.data();
  begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
  begin.item.state = l->rows[static_cast<std::size_t>(row)].state;
  begin.item.lParam = l->rows[static_cast<std::size_t>(row)].data;
  if (NotifyParentEx(hwnd, &begin.hdr) != 0) return nullptr;
  // The parent may have destroyed the list or deleted rows while it answered. The window is tested
  // first so that l is not read once it is gone.
  if (!IsWindow(hwnd) || row >= static_cast<int>(l->rows.size())) return nullptr;

  RECT client;
  GetClientRect(hwnd, &client);
  RECT label = RowRect(hwnd, l, row, LVIR_LABEL);
  // A label from 20 to 35 is widened to 60, then cut back to 50 if the client area ends there.
  label.right = std::min(std::max(label.right, label.left + kMinEditorWidth), client.right);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
  HWND editor = CreateWindowExA(0, WC_EDITA, l->rows[static_cast<std::size_t>(row)].Text(0).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left, label.top,
                                label.right - label.left, label.bottom - label.top, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(PF_LISTVIEW_EDIT_ID)), instance, nullptr);
  if (!editor) return nullptr;
  SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(l)), FALSE);
  // Set before the subclassing, so that ListOfEditor knows the window from the first message
  // EditorProc gets.
  l->editor = editor;
  l->editRow = row;
  l->editEnding = false;
  l->editorProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc)));
  SendMessageA(editor, EM_SETSEL, 0, -1);
  SetFocus(editor);
  return editor;
}

void EndLabelEdit(HWND hwnd, ListView* l, bool keep) {
  if (!l->editor || l->editEnding) return;
  l->editEnding = true;
  HWND editor = l->editor;
  const int row = l->editRow;
  std::string text = WindowText(editor);
  // The focus returns to the list before the editor goes.
  if (GetFocus() == editor) SetFocus(hwnd);
  // The old procedure goes back before the fields are cleared; otherwise the messages of
  // destruction would reach EditorProc, which could no longer find it.
  SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(l->editorProc));
  l->editor = nullptr;
  l->editorProc = nullptr;
  l->editRow = -1;
  DestroyWindow(editor);
  // All edit state is reset before the parent hears, so it may start another edit from within the
  // notification.
  l->editEnding = false;

  NMLVDISPINFOA end{};
  end.hdr.code = LVN_ENDLABELEDITA;
  end.item.mask = LVIF_TEXT;
  end.item.iItem = row;
  end.item.pszText = keep ? text.data() : nullptr;
  end.item.cchTextMax = keep ? static_cast<int>(text.size()) + 1 : 0;
  if (row >= 0 && row < static_cast<int>(l->rows.size())) {
    end.item.lParam = l->rows[static_cast<std::size_t>(row)].data;
    end.item.mask |= LVIF_PARAM;
  }
  const LRESULT accepted = NotifyParentEx(hwnd, &end.hdr);
  if (!IsWindow(hwnd)) return;
  // The row is checked once more, since the parent may have removed rows while it answered.
  if (keep && accepted && row >= 0 && row < static_cast<int>(l->rows.size())) {
    l->rows[static_cast<std::size_t>(row)].SetText(0, text);
  }
  if (row >= 0 && row < static_cast<int>(l->rows.size())) {
    RECT strip = RowRect(hwnd, l, row, LVIR_BOUNDS);
    RECT client;
    GetClientRect(hwnd, &client);
    strip.left = client.left;
    strip.right = client.right;
    InvalidateRect(hwnd, &strip, TRUE);
  }
}

}  // namespace pf_controls
