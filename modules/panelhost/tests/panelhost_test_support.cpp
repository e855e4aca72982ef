#include "panelhost_test_support.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gui_test_support.h"
#include "pf/registry.h"

namespace panelhost_test {

CommandResult RunRegcontrol(const std::string& args) {
  CommandResult result;
  FILE* pipe = popen((std::string(PF_REGCONTROL) + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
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

bool ClassesKeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string ClsidKey(REFCLSID clsid) { return "CLSID\\" + PfGuidToString(clsid); }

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

Arg Arg::I4Ref(LONG* pointer) {
  Arg a;
  VariantInit(&a.v);
  a.v.vt = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  a.v.plVal = pointer;
  return a;
}

HRESULT Call(IDispatch* target, DISPID id, WORD flags, std::initializer_list<Arg> args, LONG* result) {
  std::vector<VARIANT> list;
  for (const Arg& a : args) list.push_back(a.v);
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr =
      PfDispInvoke(target, id, flags, list.empty() ? nullptr : list.data(), static_cast<UINT>(list.size()),
                   result ? &out : nullptr);
  if (result) {
    VARIANT i4;
    VariantInit(&i4);
    *result = SUCCEEDED(VariantChangeType(&i4, &out, 0, VT_I4)) ? i4.lVal : -9999;
    VariantClear(&out);
  }
  return hr;
}

HRESULT EventLog::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  Event e{id, {}, {}};
  for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
    VARIANT& v = params->rgvarg[i];
    e.types.push_back(v.vt);
    VARIANT i4;
    VariantInit(&i4);
    e.values.push_back(SUCCEEDED(VariantChangeType(&i4, &v, 0, VT_I4)) ? i4.lVal : -9999);
  }
  events.push_back(e);
  return S_OK;
}

std::vector<DISPID> EventLog::Ids() const {
  std::vector<DISPID> ids;
  for (const Event& e : events) ids.push_back(e.id);
  return ids;
}

DWORD Advise(IDispatch* control, REFIID iid, IDispatch* sink) {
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

Host::Host() { frame.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr); }

Host::~Host() {
  if (frame.m_hWnd) frame.DestroyWindow();
}

void ModuleTest::SetUp() {
  AfxOleInit();
  const CommandResult r = RunRegcontrol(PANELHOST_MODULE);
  ASSERT_EQ(r.status, 0) << r.output;
}

void ModuleTest::TearDown() {
  CloseAll();
  CoFreeUnusedLibraries();
}

void ModuleTest::CloseAll() {
  for (PfComPtr<IDispatch>& control : made_) {
    PfComPtr<IPfOleControl> ole;
    if (control && control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    control.Reset();
  }
  made_.clear();
}

PfComPtr<IDispatch> ModuleTest::Create(const char* progId, Host* host, int width, int height, HWND* window) {
  PfComPtr<IDispatch> control;
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << progId;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control)),
            S_OK)
      << progId;
  if (!control) return control;
  made_.push_back(control);
  if (host) {
    PfComPtr<IPfOleControl> ole;
    EXPECT_EQ(control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)), S_OK);
    HWND made = nullptr;
    RECT rect{10, 10, 10 + width, 10 + height};
    EXPECT_EQ(ole->CreateControlWindow(host->frame.m_hWnd, rect, 100 + static_cast<UINT>(made_.size()), &made), S_OK);
    if (window) *window = made;
  }
  return control;
}

std::vector<std::vector<COLORREF>> Picture(HWND window, COLORREF background) {
  RECT client;
  ::GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  HDC screen = ::GetDC(window);
  HDC mem = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  ::ReleaseDC(window, screen);
  HBRUSH brush = ::CreateSolidBrush(background);
  RECT all{0, 0, width, height};
  ::FillRect(mem, &all, brush);
  ::DeleteObject(brush);
  ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), 0);
  std::vector<std::vector<COLORREF>> rows(static_cast<size_t>(height), std::vector<COLORREF>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ::GetPixel(mem, x, y);
  ::SelectObject(mem, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
  return rows;
}

std::string PictureText(const std::vector<std::vector<COLORREF>>& picture,
                        const std::vector<std::pair<char, COLORREF>>& palette) {
  std::string text;
  for (const auto& row : picture) {
    for (COLORREF c : row) {
      char mark = '?';
      for (const auto& [m, colour] : palette) {
        if (colour == c) {
          mark = m;
          break;
        }
      }
      text += mark;
    }
    text += '\n';
  }
  return text;
}

void ExpectGolden(const std::string& text, const char* name) {
  const std::string path = std::string(SUITE_TEST_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  if (std::getenv("PANELHOST_WRITE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden picture " << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "the picture differs from " << path << "\n" << text;
}

}  // namespace panelhost_test
