// What the module's tests share: the module registered in the test's own
// registry, controls created by ProgID and hosted in a frame window, calls
// by DISPID, a sink that records every event with its argument types, and
// a picture of a control's client area taken through WM_PRINTCLIENT.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panelhost_ids.h"
#include "pf/afxctl.h"

namespace panelhost_test {

struct CommandResult {
  int status = -1;
  std::string output;
};
// Runs the layer's regcontrol with `args`.
CommandResult RunRegcontrol(const std::string& args);

// The default value (or `name`) of HKEY_CLASSES_ROOT\<path>; "<missing>".
std::string ClassesValue(const std::string& path, const char* name = nullptr);
bool ClassesKeyExists(const std::string& path);
std::string ClsidKey(REFCLSID clsid);

// Handles the thread's messages until `done` holds; fails naming `what`
// after `ms`.
bool PumpUntil(const std::function<bool()>& done, const char* what, int ms = 5000);
// Handles what is queued now (posted input included).
void PumpPending();

// Arguments of a call, in declaration order.
struct Arg {
  VARIANT v;
  static Arg I4(LONG value);
  static Arg Bool(bool value);
  static Arg I4Ref(LONG* pointer);
};
// Invokes `id`; its HRESULT, and the result converted to I4 in *result.
HRESULT Call(IDispatch* target, DISPID id, WORD flags, std::initializer_list<Arg> args, LONG* result = nullptr);

// Records the events that reach it: DISPID, argument types and values (as
// I4), in order.
class EventLog : public PfDispatchBase {
 public:
  struct Event {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<LONG> values;
  };
  std::vector<Event> events;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;
  // The DISPIDs in order.
  std::vector<DISPID> Ids() const;
};
// Advises `sink` on the control's connection point `iid`; its cookie.
DWORD Advise(IDispatch* control, REFIID iid, IDispatch* sink);

// A top-level frame to host controls.
struct Host {
  Host();
  ~Host();
  CWnd frame;
};

// The module registered before each test; controls made by ProgID.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Creates a control by its ProgID; with `host`, its window of `width` x
  // `height` client pixels there (id 100 + the control's number).
  PfComPtr<IDispatch> Create(const char* progId, Host* host = nullptr, int width = 120, int height = 60,
                             HWND* window = nullptr);
  // Closes every control made and lets them go.
  void CloseAll();

  std::vector<PfComPtr<IDispatch>> made_;
};

// The client area of `window` drawn by the control (WM_PRINTCLIENT) on a
// surface cleared to `background`, as rows of COLORREF.
std::vector<std::vector<COLORREF>> Picture(HWND window, COLORREF background = RGB(0x12, 0x34, 0x56));
// The picture as text, one character per colour of `palette` (the first
// that matches; '?' for any other), rows separated by newlines.
std::string PictureText(const std::vector<std::vector<COLORREF>>& picture,
                        const std::vector<std::pair<char, COLORREF>>& palette);
// Compares `text` with the golden file tests/golden/<name>.txt; with
// PANELHOST_WRITE_GOLDEN set, writes it instead.
void ExpectGolden(const std::string& text, const char* name);

}  // namespace panelhost_test
