/*
 * Runs commands, reads the registry, hosts controls and drives their dialogs for the control
 * tests. Commands go through the shell and return output and exit status, which the registration
 * checks then compare with the keys under HKEY_CLASSES_ROOT. Controls are created by ProgID, given
 * a window in a host frame and called through IDispatch, while a log object collects the events
 * they fire. Modal dialogs block their caller, so a timer on the same thread works them from
 * inside their own loop. Void helpers use ASSERT, which leaves only the helper, so callers must
 * check for themselves whether to go on.
 */
#include "control_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bounded_wait.h"
#include "gui_test_support.h"
#include "pf/registry.h"
#include "registration_cache.h"

namespace control_test {

// The redirection is appended to the text, so in a chain such as "cd x && program" it covers the
// last command only.
CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  const int status = pclose(pipe);
  // An exit code is passed on as it is, so exit(2) gives 2. A shell ended by a signal has no exit
  // code and gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// `env` is a NAME=value prefix that the shell applies to this one command, leaving the test's own
// environment unchanged. `args` is not quoted, so the shell splits it at spaces.
CommandResult RunRegcontrol(const std::string& args, const std::string& env) {
  return RunCommand((env.empty() ? std::string() : env + " ") + PF_REGCONTROL + " " + args);
}

CommandResult RunSelf(const std::string& filter, const std::string& env) {
  char self[4096];
  // readlink writes no terminating zero, so one byte is kept free and the zero is set at the
  // returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return RunCommand(env + " " + self + " --gtest_filter=" + filter);
}

// A null `name` reads the key's default value. A missing key, a missing value and one that does
// not fit the buffer all give "<missing>"; use ClassesKeyExists to tell whether the key itself is
// there.
std::string ClassesValue(const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

// Lists a key's values, then its subkeys depth first. A key with neither is listed by its path
// alone, which sets it apart from "<missing>". For example, key A with value v = 1 and an empty
// subkey B gives "A [v] = 1" and then "A\B".
std::string ClassesDump(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
  std::string out;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    BYTE data[1024] = {};
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    out += path + " [" + name + "] = " + reinterpret_cast<char*>(data) + "\n";
  }
  std::vector<std::string> children;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.push_back(name);
  }
  // The child names were collected first, so this handle is closed before the recursion and no
  // chain of open keys builds up.
  RegCloseKey(key);
  for (const std::string& child : children) out += ClassesDump(path + "\\" + child);
  return out.empty() ? path + "\n" : out;
}

bool ClassesKeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string ClsidKey(REFCLSID clsid) { return "CLSID\\" + PfGuidToString(clsid); }

// EXPECT is used throughout, so one wrong value does not hide the others. Insertable is compared
// with the flag, which also catches a key that should be absent. `toolbox` is appended directly to
// the module path and must bring its own separator.
void ExpectControlClassKeys(const ControlClassKeys& keys, const std::string& module, REFGUID typeLib) {
  const std::string key = ClsidKey(keys.clsid);
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32"), module);
  EXPECT_EQ(ClassesValue(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesValue(key + "\\ProgID"), keys.progId);
  EXPECT_EQ(ClassesValue(key + "\\VersionIndependentProgID"), keys.independent);
  EXPECT_EQ(ClassesValue(key + "\\MiscStatus"), "0");
  EXPECT_EQ(ClassesValue(key + "\\MiscStatus\\1"), keys.misc);
  EXPECT_EQ(ClassesKeyExists(key + "\\Insertable"), keys.insertable);
  EXPECT_EQ(ClassesValue(key + "\\ToolboxBitmap32"), module + keys.toolbox);
  EXPECT_EQ(ClassesValue(key + "\\TypeLib"), PfGuidToString(typeLib));
  EXPECT_EQ(ClassesValue(key + "\\Version"), "1.0");
  EXPECT_TRUE(ClassesKeyExists(key + "\\Control"));
  EXPECT_EQ(ClassesValue(std::string(keys.progId) + "\\CLSID"), PfGuidToString(keys.clsid));
}

void ExpectUnregistered(const std::string& module, const std::vector<CLSID>& clsids,
                        const std::vector<std::string>& progIds, REFGUID typeLib) {
  const CommandResult removed = RunRegcontrol("-u " + module);
  // If regcontrol fails, its output is the useful message, so the key checks are skipped.
  ASSERT_EQ(removed.status, 0) << removed.output;
  for (const CLSID& clsid : clsids) EXPECT_FALSE(ClassesKeyExists(ClsidKey(clsid))) << PfGuidToString(clsid);
  for (const std::string& progId : progIds) EXPECT_FALSE(ClassesKeyExists(progId)) << progId;
  EXPECT_FALSE(ClassesKeyExists("TypeLib\\" + PfGuidToString(typeLib) + "\\1.0"));
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// limit of 0 ms. A timeout records a test failure as well as returning false.
bool PumpUntil(const std::function<bool()>& done, const char* what, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "timed out waiting for " << what;
      return false;
    }
    PumpMessages([](MSG*) { return false; });
  }
  return true;
}

void PumpPending() {
  // More than one round is pumped so that messages posted while handling one round can be handled
  // in the next.
  for (int i = 0; i < 3; ++i) PumpMessages([](MSG*) { return false; });
}

Arg Arg::I4(LONG value) {
  Arg a;
  VariantInit(&a.v);
  a.v.vt = VT_I4;
  a.v.lVal = value;
  return a;
}

Arg Arg::Bool(bool value) {
  Arg a;
  VariantInit(&a.v);
  a.v.vt = VT_BOOL;
  a.v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return a;
}

// The callee writes through this pointer, so the variable must outlive the call.
Arg Arg::I4Ref(LONG* pointer) {
  Arg a;
  VariantInit(&a.v);
  a.v.vt = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  a.v.plVal = pointer;
  return a;
}

// The arguments are copied bit by bit and never cleared, which suits the kinds built above because
// they own no memory. With `result` given, a value that cannot be converted to a LONG is reported
// as -9999; the HRESULT is returned unchanged either way.
HRESULT Call(IDispatch* target, DISPID id, WORD flags, std::initializer_list<Arg> args, LONG* result) {
  std::vector<VARIANT> list;
  for (const Arg& a : args) list.push_back(a.v);
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = PfDispInvoke(target, id, flags, list.empty() ? nullptr : list.data(),
                                  static_cast<UINT>(list.size()), result ? &out : nullptr);
  if (result) {
    VARIANT i4;
    VariantInit(&i4);
    *result = SUCCEEDED(VariantChangeType(&i4, &out, 0, VT_I4)) ? i4.lVal : -9999;
    VariantClear(&out);
  }
  return hr;
}

ControlHost::ControlHost(int width, int height, DWORD style) {
  frame.CreateEx(0, nullptr, "host", style, 0, 0, width, height, nullptr, nullptr);
}

ControlHost::~ControlHost() {
  // A test may have destroyed the frame itself, in which case there is no window left to destroy.
  if (frame.m_hWnd) frame.DestroyWindow();
}

void CreateControl(const char* progId, IDispatch** control) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << progId;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(control)),
            S_OK)
      << progId;
}

void CreateControlWindow(IDispatch* control, HWND parent, const RECT& rect, UINT id, HWND* window) {
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  ASSERT_EQ(ole->CreateControlWindow(parent, rect, id, window), S_OK);
}

// Creates the controls side by side, lets `use` work on each, and then requires the module to
// unload. The inner block matters: it ends the lifetime of the controls and the host before the
// check, since one reference left over would keep the module loaded.
void ExpectUnloadsAfterUse(const char* module, std::initializer_list<const char*> progIds,
                           const std::function<void(const char* progId, IDispatch* control, HWND window)>& use) {
  {
    // Declared before the vector, so on leaving the block, early returns included, the controls
    // are released before their parent window is destroyed.
    ControlHost host(480, 360, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<PfComPtr<IDispatch>> controls;
    UINT id = 140;
    for (const char* progId : progIds) {
      SCOPED_TRACE(progId);
      PfComPtr<IDispatch> control;
      ASSERT_NO_FATAL_FAILURE(CreateControl(progId, &control));
      HWND window = nullptr;
      ASSERT_NO_FATAL_FAILURE(
          CreateControlWindow(control.Get(), host.frame.m_hWnd, RECT{0, 0, 320, 240}, id++, &window));
      ASSERT_NE(window, nullptr);
      PumpPending();
      if (use) use(progId, control.Get(), window);
      PumpPending();
      // Keeping each control here until the loop ends makes them all exist together rather than
      // one after another.
      controls.push_back(std::move(control));
    }
    // Each control is closed while its parent window still exists; releasing the references comes
    // afterwards, at the end of the block.
    for (PfComPtr<IDispatch>& control : controls) {
      PfComPtr<IPfOleControl> ole;
      if (control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    }
  }
  PumpPending();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(PfComIsModuleLoaded(module)) << module << " stays loaded: an object or a lock of it is still alive";
}

void RegisteredModuleTest::SetUp() {
  AfxOleInit();
  const CommandResult r = RegisterWithRegcontrol(module_);
  ASSERT_EQ(r.status, 0) << r.output;
}

void RegisteredModuleTest::TearDown() { CoFreeUnusedLibraries(); }

namespace {
// Returning FALSE stops the enumeration at the first match. Without a match the handle keeps its
// initial null, which ChildById then returns.
BOOL CALLBACK FindChild(HWND child, LPARAM lParam) {
  auto* wanted = reinterpret_cast<std::pair<int, HWND>*>(lParam);
  if (::GetDlgCtrlID(child) == wanted->first) {
    wanted->second = child;
    return FALSE;
  }
  return TRUE;
}

// The driver of the modal loop running on this thread; the timer's
// callback has no argument to carry it.
struct ModalDriver {
  // Kept per thread, so a modal loop on one thread does not pick up the driver of another.
  static thread_local ModalDriver* current;
  const std::function<bool(HWND)>* step = nullptr;
  bool done = false;
  // Runs from the modal loop's own message handling. A step that returns false is tried again at a
  // later tick, for instance while a dialog is still being built; once it returns true, further
  // ticks do nothing.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalDriver* self = current;
    if (!self || self->done) return;
    HWND active = ::GetActiveWindow();
    if (active && (*self->step)(active)) self->done = true;
  }
};
thread_local ModalDriver* ModalDriver::current = nullptr;
}  // namespace

HWND ChildById(HWND parent, int id) {
  std::pair<int, HWND> wanted{id, nullptr};
  ::EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&wanted));
  return wanted.second;
}

// The result tells whether `step` ever returned true, not whether `open` succeeded. Calls must not
// be nested on one thread: the inner one sets the current driver to null on leaving, and the outer
// one's ticks then do nothing.
bool DriveModal(const char* what, const std::function<bool(HWND active)>& step, const std::function<void()>& open) {
  ModalDriver driver;
  driver.step = &step;
  ModalDriver::current = &driver;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &ModalDriver::Tick);
  EXPECT_NE(timer, 0u) << "no timer to drive " << what;
  // Without a timer nothing would work the dialog, so it is not opened at all and the call returns
  // false.
  if (timer) {
    suite_test::QuitWatchdog watchdog(what);
    open();
    ::KillTimer(nullptr, timer);
  }
  // The driver lives on this stack frame, so the pointer to it must be cleared before returning.
  ModalDriver::current = nullptr;
  return driver.done;
}

bool DrivePropertySheet(IDispatch* control, HWND parent, const char* what,
                        const std::function<bool(HWND sheet)>& step) {
  PfComPtr<IPfOleControl> ole;
  // EXPECT with an explicit check replaces ASSERT, which cannot be used in a function that returns
  // a value.
  EXPECT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
  if (!ole) return false;
  return DriveModal(what, step, [&] { EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, parent), S_OK); });
}

HRESULT FiredEventLog::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  // With two arguments a and b, rgvarg[0] is b and rgvarg[1] is a. The loop visits index 1 and
  // then 0, so the log holds a, b. Types are stored as they arrived; a value that does not convert
  // is stored as -9999 so that both lists stay the same length.
  Event e{id, {}, {}};
  // Arguments arrive last first.
  for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
    VARIANT& v = params->rgvarg[i];
    e.types.push_back(v.vt);
    VARIANT i4;
    VariantInit(&i4);
    e.values.push_back(SUCCEEDED(VariantChangeType(&i4, &v, 0, VT_I4)) ? i4.lVal : -9999);
  }
  events_.push_back(e);
  return S_OK;
}

std::vector<DISPID> FiredEventLog::Ids() const {
  std::vector<DISPID> ids;
  for (const Event& e : events_) ids.push_back(e.id);
  return ids;
}

// Takes the first argument of each matching event. One without arguments adds -9999, so the list
// has as many entries as CountOf reports.
std::vector<LONG> FiredEventLog::ValuesOf(DISPID id) const {
  std::vector<LONG> values;
  for (const Event& e : events_)
    if (e.id == id) values.push_back(e.values.empty() ? -9999 : e.values.front());
  return values;
}

size_t FiredEventLog::CountOf(DISPID id) const {
  size_t count = 0;
  for (const Event& e : events_) count += e.id == id ? 1 : 0;
  return count;
}

// A missing container or connection point records a failure and returns 0. Otherwise the cookie is
// what a later Unadvise needs.
DWORD AdviseSink(IDispatch* control, REFIID iid, IDispatch* sink) {
  PfComPtr<IConnectionPointContainer> container;
  EXPECT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  if (!container) return 0;
  PfComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
  if (!point) return 0;
  DWORD cookie = 0;
  EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
  return cookie;
}

}  // namespace control_test
