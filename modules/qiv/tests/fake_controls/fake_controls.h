// The control module of qiv's tests: one fake of each control qiv hosts,
// registered under the real class id and ProgID. Every member of the
// control's table is accepted with any argument types and reported to the
// test (a hook sees member, DISPID, kind of call and the arguments as they
// arrived); the answers are scripted. The test reaches the module's
// functions below through dlsym (fake_control_support.h).
#pragma once

#include "pf/oleauto.h"

struct FakeCall {
  const char* control;  // "Viewer", "Histogram", "Cube", "Pyramid", "Scan", "Tuner"
  const char* member;   // the member's name in the table
  DISPID dispid;
  WORD flags;           // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT
  UINT count;
  const VARIANT* args;  // in declaration order, as the caller passed them
};
using FakeCallHook = void (*)(void* context, const FakeCall& call);

extern "C" {
// Forgets hook, answers, method ids and faults.
using FakeControlsResetFn = void (*)();
using FakeControlsSetHookFn = void (*)(FakeCallHook hook, void* context);
// What `member` of `control` answers from now on (copied); without an answer
// a member gives I4 1. TranslateMethod answers the id given to
// FakeControlsMethodId for the name, else 0.
using FakeControlsAnswerFn = void (*)(const char* control, const char* member, const VARIANT* value);
using FakeControlsMethodIdFn = void (*)(const char* name, LONG id);
// `member` of `control` throws from now on.
using FakeControlsThrowFn = void (*)(const char* control, const char* member);
// Fires event `dispid` of the live `control` with parameter types `types`
// ("", "I4", "I2", "R8", "I4 BOOL", "I4 I4", "I4 I4 PBOOL", "R8 R8 R8",
// "R8 R8 R8 R8 BOOL", "R8 R8 R8 R8 R8", "I4 I4 I4 I4", "I4 I4 I4 I4 I4 I4")
// and the values `numbers`. Answers what a handler wrote into the by-reference
// BOOL, else 1; -1 when no such control lives or the types are unknown.
using FakeControlsFireFn = LONG (*)(const char* control, DISPID dispid, const char* types, const double* numbers);
// How many fakes of `control` live.
using FakeControlsLiveFn = int (*)(const char* control);
}
