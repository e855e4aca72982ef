// What the benchmarks of the image viewer control share: the control created
// by its ProgID in a top-level window with a client of the size asked, and
// its members called by name as a host calls them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pf/afxctl.h"
#include "pf/com.h"
#include "pf/dispatch_table.h"
#include "pf/ui.h"
#include "bench_peer.h"
#include "viewpane_ids.h"

class ViewerControlHost {
 public:
  bool Create(int clientWidth, int clientHeight) {
    AfxOleInit();
    m_host = std::make_unique<CWnd>();
    if (!m_host->CreateEx(0, nullptr, "viewer bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, clientWidth + 100,
                          clientHeight + 100, nullptr, nullptr))
      return false;
    CLSID clsid;
    if (CLSIDFromProgID(kProgIdBxlViewer, &clsid) != S_OK) return false;
    if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&m_control)) !=
        S_OK)
      return false;
    PfComPtr<IPfOleControl> ole;
    if (m_control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) != S_OK) return false;
    // The window carries both scroll bars: its client is the size asked.
    const RECT rect{0, 0, clientWidth + ::GetSystemMetrics(SM_CXVSCROLL),
                    clientHeight + ::GetSystemMetrics(SM_CYHSCROLL)};
    return ole->CreateControlWindow(m_host->m_hWnd, rect, 140, &m_window) == S_OK && m_window;
  }
  void Destroy() {
    PfComPtr<IPfOleControl> ole;
    if (m_control && m_control->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK)
      ole->Close();
    ole.Reset();
    m_control.Reset();
    if (m_host && m_host->m_hWnd) m_host->DestroyWindow();
    m_host.reset();
  }
  // Calls a member by name; true when it answered TRUE.
  bool Call(const char* name, std::vector<VARIANT> args = {}) {
    DISPID id = 0;
    if (PfDispIdOfName(m_control.Get(), name, &id) != S_OK) return false;
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = PfDispInvoke(m_control.Get(), id, DISPATCH_METHOD, args.data(),
                                    static_cast<UINT>(args.size()), &result);
    for (VARIANT& a : args) VariantClear(&a);
    const bool yes = hr == S_OK && ((result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE) ||
                                    (result.vt == VT_I4 && result.lVal != 0));
    VariantClear(&result);
    return yes;
  }
  // Calls a member that takes one file name.
  bool CallWithName(const char* name, const std::string& path) {
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringByteLen(path.c_str(), static_cast<UINT>(path.size()));
    return Call(name, {text});
  }
  bool Open(const std::string& path) { return CallWithName("OpenFile", path); }
  // Puts an I4 property by name; true when the control took it.
  bool PutI4(const char* name, LONG value) {
    DISPID id = 0;
    if (PfDispIdOfName(m_control.Get(), name, &id) != S_OK) return false;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return PfDispInvoke(m_control.Get(), id, DISPATCH_PROPERTYPUT, &v, 1, nullptr) == S_OK;
  }
  // Posts a mouse message to the control's window as real input and handles
  // everything then queued, the input included.
  void PostMouse(UINT message, WPARAM keys, int x, int y) {
    ::PfPostInputMessage(m_window, message, keys, MAKELPARAM(x, y));
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  void Paint() { ::UpdateWindow(m_window); }
  void PaintAll() {
    ::InvalidateRect(m_window, nullptr, FALSE);
    ::UpdateWindow(m_window);
  }
  HWND Window() const { return m_window; }

 private:
  std::unique_ptr<CWnd> m_host;
  PfComPtr<IDispatch> m_control;
  HWND m_window = nullptr;
};

// Prepares a run of a viewer benchmark: Qt's offscreen display, a folder of
// the run's own in $TMPDIR (else /tmp) named after `name`, a settings folder
// in it as XDG_CONFIG_HOME, and the control module registered there.
// Returns the folder, empty (said on stderr) when something failed.
inline std::string PrepareViewerRun(const char* name, const char* regcontrol, const char* module) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "no folder for the run\n");
    return {};
  }
  const std::string settings = folder + "/settings";
  std::filesystem::create_directories(settings);
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  if (RunProgramCpu({regcontrol, module}) != 0) {
    std::fprintf(stderr, "regcontrol could not register %s\n", module);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return {};
  }
  return folder;
}
