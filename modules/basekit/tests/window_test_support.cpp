/*
 * Supplies what the window tests share: plain windows of one test class, a record of label edits
 * reported to them, a loop that empties the message queue, and dialog templates built in memory.
 * The window procedure stores each label edit in a list behind a mutex, and a test takes the list
 * when it wants to look. EditDialog builds on the template and the drain loop to put an edit field
 * under test into a live dialog.
 */
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "pf/controls.h"

namespace {

constexpr const char* kClassName = "BasekitTestWindow";

std::mutex g_mutex;
std::vector<LabelEdit> g_labelEdits;

LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // MakeTestChild stores the code in the window's user data; a window made without it answers 0.
  if (message == WM_GETDLGCODE) return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
  if (message == WM_NOTIFY && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == LVN_ENDLABELEDITA) {
      const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
      std::lock_guard lock(g_mutex);
      // The notification's text is valid only while the message is handled, so it is copied. A
      // null text means a cancelled edit and is kept apart from an empty one by its own flag.
      g_labelEdits.push_back(LabelEdit{hwnd, wParam, header->hwndFrom, header->idFrom, info->item.iItem,
                                       info->item.iSubItem, info->item.pszText != nullptr,
                                       info->item.pszText ? info->item.pszText : "", info->item.cchTextMax});
    }
    // For a finished label edit, 0 tells the list view not to take over the new text.
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* TestClass() {
  // A function-local static registers the class once, on first use; registering the same name
  // again would fail.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TestProc;
    wc.lpszClassName = kClassName;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return kClassName;
}

}  // namespace

HWND MakeTestWindow(const char* title) {
  return CreateWindowExA(0, TestClass(), title, WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr, nullptr,
                         nullptr);
}

HWND MakeTestChild(HWND parent, int id, UINT dialogCode, const char* text) {
  HWND child = CreateWindowExA(0, TestClass(), text, WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // Set after creation, so messages sent while the window is being created still see a dialog code
  // of 0.
  SetWindowLongPtrA(child, GWLP_USERDATA, static_cast<LONG_PTR>(dialogCode));
  return child;
}

// Hands over the edits recorded so far and leaves the list empty, so the next call returns only
// newer ones.
std::vector<LabelEdit> TakeLabelEdits() {
  std::lock_guard lock(g_mutex);
  std::vector<LabelEdit> taken;
  taken.swap(g_labelEdits);
  return taken;
}

std::vector<MSG> DrainMessages() {
  // A queue that never empties (a window that posts to itself on every
  // message) fails the test instead of spinning for ever.
  constexpr std::size_t kMostMessages = 10000;
  std::vector<MSG> seen;
  MSG msg;
  // The null window takes messages for all of this thread's windows, and those posted while
  // dispatching are taken in the same loop.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    seen.push_back(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (seen.size() == kMostMessages) {
      ADD_FAILURE() << "the thread's queue was still not empty after " << kMostMessages
                    << " messages (last: message 0x" << std::hex << msg.message << ")";
      break;
    }
  }
  return seen;
}

TestTemplate::TestTemplate(const char* caption, short cx, short cy) : m_caption(caption) {
  m_dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  m_dialog.cx = cx;
  m_dialog.cy = cy;
}

void TestTemplate::Add(int id, const char* className, const char* text, DWORD style, short x, short y, short cx,
                       short cy) {
  m_texts.emplace_back(className);
  // This pointer is kept while a second text is appended, so m_texts must be a container that
  // leaves its elements in place as it grows, which a std::vector does not.
  const char* cls = m_texts.back().c_str();
  m_texts.emplace_back(text);
  PfDialogItemResource item{};
  item.id = id;
  item.className = cls;
  item.text = m_texts.back().c_str();
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  m_items.push_back(item);
}

// The pointers are set afresh on each call because Add can move the items. Use the result before
// the next Add and while this object lives.
const PfDialogResource* TestTemplate::Get() {
  m_dialog.caption = m_caption.c_str();
  m_dialog.className = "";
  m_dialog.faceName = "";
  m_dialog.items = m_items.data();
  m_dialog.itemCount = static_cast<UINT>(m_items.size());
  return &m_dialog;
}

EditDialog::EditDialog() {
  m_template.Add(10, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 60, 14);
  m_template.Add(IDOK, "BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, 10, 40, 40, 14);
}

EditDialog::~EditDialog() {
  // A test may have closed the dialog already.
  if (dialog.m_hWnd) dialog.DestroyWindow();
  DrainMessages();
}

// The field attaches to the edit with id 10 from the template, so the dialog must exist first. If
// attaching fails, the dialog stays open until the destructor runs.
bool EditDialog::Open(CWnd& field) {
  if (!dialog.CreateIndirect(m_template.Get())) return false;
  if (!field.SubclassDlgItem(10, &dialog)) return false;
  field.SetFocus();
  DrainMessages();
  return true;
}

void EditDialog::Type(CWnd& field, const char* keys) {
  // Sent rather than posted, so each character is handled before the next. The unsigned cast keeps
  // bytes from 0x80 up from turning into huge values.
  for (const char* k = keys; *k; ++k) field.SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*k)), 1);
  DrainMessages();
}

std::string EditDialog::Text(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return static_cast<const char*>(text);
}
