// Helpers of the framework's tests.
#include "afx_test_support.h"

#include "pf/ui_qt.h"

namespace {

int Respond(HWND, LPCSTR text, LPCSTR caption, UINT type, void* context) {
  auto* script = static_cast<ScriptedMessageBoxes*>(context);
  script->boxes.push_back({text ? text : "", caption ? caption : "", type});
  return script->answer;
}

}  // namespace

ScriptedMessageBoxes::ScriptedMessageBoxes(int answerGiven) : answer(answerGiven) {
  PfSetMessageBoxResponder(&Respond, this);
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { PfSetMessageBoxResponder(nullptr, nullptr); }

void Pump() {
  PumpMessages([](MSG* msg) { return AfxPreTranslateMessage(msg) != FALSE; });
}
