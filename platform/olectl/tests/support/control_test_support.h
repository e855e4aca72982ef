// What the tests of control modules share, the component layer's own and
// those of the suite's control modules alike: running programs (regcontrol,
// the test program again), reading HKEY_CLASSES_ROOT, pumping messages with
// a bound, calls by DISPID, a host window, a fixture that registers a
// module before each test, and a driver for the modal loops of property
// sheets and dialogs. Written against the platform's interfaces only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pf/afxctl.h"

namespace control_test {

// A program's exit status (-1 when it did not exit) and what it printed on
// standard output and error.
struct CommandResult {
  int status = -1;
  std::string output;
};
// Runs `command` through the shell.
CommandResult RunCommand(const std::string& command);
// Runs the layer's regcontrol with `args`, with `env` ("NAME=value ...")
// added to its environment.
CommandResult RunRegcontrol(const std::string& args, const std::string& env = "");
// The test program again, running only `filter`, with `env` added.
CommandResult RunSelf(const std::string& filter, const std::string& env);

// The default value (or `name`) of HKEY_CLASSES_ROOT\<path>; "<missing>"
// when absent.
std::string ClassesValue(const std::string& path, const char* name = nullptr);
// Every key and value under HKEY_CLASSES_ROOT\<path>, as lines.
std::string ClassesDump(const std::string& path);
bool ClassesKeyExists(const std::string& path);
// "CLSID\{...}" of `clsid`.
std::string ClsidKey(REFCLSID clsid);

// The keys registration writes for a control class of `module`, under
// CLSID\{clsid} and its ProgIDs.
struct ControlClassKeys {
  CLSID clsid;
  const char* progId;
  const char* independent;  // the version-independent ProgID
  const char* misc;         // MiscStatus\1
  bool insertable;
  const char* toolbox;  // ToolboxBitmap32 after the module's path
};
// Expects them, with the class's type library `typeLib`, version 1.0, the
// apartment model and the Control key, and ProgID\CLSID naming the class.
void ExpectControlClassKeys(const ControlClassKeys& keys, const std::string& module, REFGUID typeLib);
// Unregisters `module` with regcontrol and expects it to succeed and to
// leave none of the classes `clsids`, the ProgIDs `progIds` and version 1.0
// of the type library `typeLib`.
void ExpectUnregistered(const std::string& module, const std::vector<CLSID>& clsids,
                        const std::vector<std::string>& progIds, REFGUID typeLib);

// Pumps the thread's messages until `done` holds or `ms` pass; fails the
// test naming `what` when it does not.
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
// Invokes `id`; its HRESULT, and the result converted to I4 in *result
// (-9999 when it does not convert).
HRESULT Call(IDispatch* target, DISPID id, WORD flags, std::initializer_list<Arg> args, LONG* result = nullptr);

// A top-level window of the framework's class to host controls.
struct ControlHost {
  explicit ControlHost(int width = 200, int height = 100, DWORD style = WS_OVERLAPPEDWINDOW);
  ~ControlHost();
  CWnd frame;
};

// Creates a control by its ProgID into *control (a PfComPtr's address).
void CreateControl(const char* progId, IDispatch** control);
// Makes the control's window in `parent` over `rect` with child id `id`.
void CreateControlWindow(IDispatch* control, HWND parent, const RECT& rect, UINT id, HWND* window);

// Loads `module` as a host does and lets it go again: a control of each of
// `progIds` (registered classes of the module) is made with its window in a
// host window, shown and handed to `use`; then every control is closed and
// let go with its window, the modules no longer in use are freed, and
// `module` must be unloaded. What an unloaded module left behind shows as a
// leak at the end of the process (LeakSanitizer, the ci preset).
void ExpectUnloadsAfterUse(const char* module, std::initializer_list<const char*> progIds,
                           const std::function<void(const char* progId, IDispatch* control, HWND window)>& use = {});

// The registry of this test process as it was when the keeper was made, put
// back when it goes (its files renamed into place, so that the registry
// layer reads them again; files that were not there are removed).
class RegistryKeeper {
 public:
  RegistryKeeper();
  ~RegistryKeeper();
  RegistryKeeper(const RegistryKeeper&) = delete;
  RegistryKeeper& operator=(const RegistryKeeper&) = delete;

 private:
  std::optional<std::filesystem::path> folder_;
  std::map<std::string, std::string> hives_;
};

// Registers `module` with regcontrol before each test (the component layer
// started; registration_cache.h: once per shard); after it, unloads the
// modules no longer in use. The registry is left as the test found it.
class RegisteredModuleTest : public ::testing::Test {
 protected:
  explicit RegisteredModuleTest(const char* module) : module_(module) {}
  void SetUp() override;
  void TearDown() override;

 private:
  const char* module_;
  RegistryKeeper registry_;
};

// The first descendant of `parent` with the dialog id `id`; null when none.
HWND ChildById(HWND parent, int id);

// Runs `open`, which enters a modal loop on this thread (a property sheet,
// a dialog), and meanwhile calls `step` with the active window on every
// tick of a thread timer until it answers true; `step` ends the loop (by
// posting a command to the window). A watchdog posts WM_QUIT naming `what`
// when the loop does not end. True when `step` answered true.
bool DriveModal(const char* what, const std::function<bool(HWND active)>& step, const std::function<void()>& open);

// DriveModal over the property sheet of `control`'s properties verb, shown
// for `parent`; `step` gets the sheet.
bool DrivePropertySheet(IDispatch* control, HWND parent, const char* what, const std::function<bool(HWND sheet)>& step);

// A sink that records the events fired at it: DISPID and each argument as
// its type and its value converted to I4 (-9999 when it does not convert),
// in the order they came.
class FiredEventLog : public PfDispatchBase {
 public:
  struct Event {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<LONG> values;
  };
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;
  const std::vector<Event>& Events() const { return events_; }
  // The DISPIDs in order.
  std::vector<DISPID> Ids() const;
  // The first argument (as I4) of each event of DISPID `id`, in order.
  std::vector<LONG> ValuesOf(DISPID id) const;
  size_t CountOf(DISPID id) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
};
// Advises `sink` on the connection point `iid` of `control`; the cookie (0
// and a test failure when the control has no such point).
DWORD AdviseSink(IDispatch* control, REFIID iid, IDispatch* sink);

}  // namespace control_test
