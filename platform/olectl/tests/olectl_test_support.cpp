#include "olectl_test_support.h"

#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "pf/registry.h"
#include "pf/thread.h"

namespace {
CommandResult Run(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
}  // namespace

CommandResult RunRegcontrol(const std::string& args, const char* fail) {
  std::string command;
  if (fail) command = std::string("PF_TESTCTL_FAIL=") + fail + " ";
  return Run(command + PF_REGCONTROL + " " + args);
}

CommandResult RunSelf(const std::string& filter, const std::string& env) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return Run(env + " " + self + " --gtest_filter=" + filter);
}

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
  RegCloseKey(key);
  for (const std::string& child : children) out += ClassesDump(path + "\\" + child);
  return out.empty() ? path + "\n" : out;
}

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

void ExpectServerLockKeepsTheModule(REFCLSID clsid, PfComPtr<IClassFactory>& factory,
                                    PfComPtr<IDispatch>& control) {
  ASSERT_TRUE(factory);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  control.Reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(PfComIsModuleLoaded(PF_OLECTL_TEST_MODULE)) << "unloaded under a server lock";

  ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(PfComIsModuleLoaded(PF_OLECTL_TEST_MODULE)) << "kept after the last unlock";
}

RecordingSink::RecordingSink() {
  table_.Method("Tick", VT_EMPTY, {VT_I4}, [](void* self, PfDispCall& call) {
    auto* sink = static_cast<RecordingSink*>(self);
    sink->ticks.push_back(call.I4(0));
    sink->threads.push_back(GetCurrentThreadId());
    return S_OK;
  });
  table_.Method("Ask", VT_EMPTY, {static_cast<VARTYPE>(VT_BYREF | VT_BOOL)}, [](void* self, PfDispCall& call) {
    auto* sink = static_cast<RecordingSink*>(self);
    ++sink->asks;
    if (sink->answer) *call.BoolRef(0) = VARIANT_TRUE;
    return S_OK;
  });
}

void RegisteredControlTest::SetUp() {
  AfxOleInit();
  const CommandResult r = RunRegcontrol(PF_OLECTL_TEST_MODULE);
  ASSERT_EQ(r.status, 0) << r.output;
}

void RegisteredControlTest::TearDown() {
  control.Reset();
  CoFreeUnusedLibraries();
}

void RegisteredControlTest::CreateByProgId(const char* progId, HWND parent, UINT id) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << progId;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&control)),
            S_OK)
      << progId;
  PfComPtr<IPfOleControl> ole;
  ASSERT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK) << progId;
  if (parent) {
    RECT rect{0, 0, 80, 40};
    ASSERT_EQ(ole->CreateControlWindow(parent, rect, id, &window), S_OK) << progId;
  }
}

ControlHost::ControlHost() { frame.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr); }

ControlHost::~ControlHost() {
  if (frame.m_hWnd) frame.DestroyWindow();
}
