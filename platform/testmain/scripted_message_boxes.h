// Message boxes answered by a test: while a ScriptedMessageBoxes lives, every
// message box of the process returns `answer` at once and is kept in
// `boxes`; `then` runs after each box is recorded (a script goes on there).
// For test programs that link the window layer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pf/ui.h"

namespace suite_test {

class ScriptedMessageBoxes {
 public:
  explicit ScriptedMessageBoxes(int answer = IDOK) : answer(answer) { PfSetMessageBoxResponder(&Respond, this); }
  ~ScriptedMessageBoxes() { PfSetMessageBoxResponder(nullptr, nullptr); }
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  struct Box {
    std::string text;
    std::string caption;
    UINT type;
  };
  std::vector<Box> boxes;
  int answer;
  std::function<void()> then;

  int Count() const { return static_cast<int>(boxes.size()); }

 private:
  static int Respond(HWND, LPCSTR text, LPCSTR caption, UINT type, void* context) {
    auto* self = static_cast<ScriptedMessageBoxes*>(context);
    self->boxes.push_back({text ? text : "", caption ? caption : "", type});
    if (self->then) self->then();
    return self->answer;
  }
};

}  // namespace suite_test
