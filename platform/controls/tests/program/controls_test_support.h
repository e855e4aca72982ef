// Helpers of the controls' tests: the offscreen application, the calling
// thread's messages, keyboard input and a dialog procedure that records.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "pf/controls.h"
#include "pf/ui.h"

// Handles every message waiting for the calling thread; messages of
// `dialog` and its controls go through IsDialogMessageA first.
void Pump(HWND dialog = nullptr);

// Types a key into the thread's focus window as the keyboard would: key
// down (with the Shift, Ctrl or Alt state given), the characters it makes,
// key up; then pumps with `dialog`.
void PressKey(int virtualKey, HWND dialog = nullptr, bool shift = false, bool control = false, bool alt = false);
// Types UTF-8 text into the focus window, a byte at a time as WM_CHAR.
void TypeText(const std::string& text, HWND dialog = nullptr);

// The rectangle of a child in its parent's client coordinates.
RECT ChildRect(HWND child);

// What a recording dialog procedure saw: WM_COMMAND (id, code) pairs and
// WM_NOTIFY codes, in order.
struct DialogRecord {
  std::vector<std::pair<int, int>> commands;
  std::vector<UINT> notifications;
  // Called for WM_INITDIALOG (returns what the procedure returns) and for
  // every WM_COMMAND before it is recorded.
  std::function<INT_PTR(HWND)> onInit;
  std::function<void(HWND, int id, int code)> onCommand;
  // Nonzero: the answer to WM_NOTIFY (kept in DWLP_MSGRESULT).
  LRESULT notifyAnswer = 0;
};
INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A top-level window that records what its controls tell it.
struct ParentRecord {
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT notifyCode;  // WM_NOTIFY: the code
  };
  std::vector<Message> messages;
  // Answers: WM_NOTIFY (every code), WM_CTLCOLOR* (a brush and colours).
  LRESULT notifyAnswer = 0;
  HBRUSH ctlBrush = nullptr;
  COLORREF ctlText = 0;
  COLORREF ctlBack = 0;
  std::function<void(const Message&)> onMessage;

  // WM_COMMAND codes from control `id`, in order.
  std::vector<int> CommandCodes(int id) const;
  std::vector<UINT> NotifyCodes() const;
  std::vector<std::pair<int, int>> Scrolls(UINT message) const;  // (code, position)
};
HWND MakeParent(ParentRecord* record, int width = 300, int height = 200);

// Tests of controls on a recording parent window.
class ParentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Make(const char* className, DWORD style, int id = 100, const char* text = "", int width = 120,
            int height = 24);

  ParentRecord record_;
  HWND parent_ = nullptr;
};
HWND MakeControl(const char* className, DWORD style, HWND parent, int id, int x = 10, int y = 10, int width = 100,
                 int height = 20, const char* text = "");
