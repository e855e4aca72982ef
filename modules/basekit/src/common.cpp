// CXCommon over the window layer: the texts and states of a window's child
// controls are handled on their window handles (common_window.h), their
// translation and dump as data (window_texts.h).
#include "basekit_common.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "common_window.h"
#include "pf/kernel.h"
#include "window_texts.h"

namespace {

// Style of the tooltip control: a border, and tips shown even while the
// window is inactive.
constexpr DWORD kTooltipStyle = WS_BORDER | TTS_ALWAYSTIP;

// The modeless windows of the process and the mouse hook that relays to
// them (installed for the thread that registers the first window).
struct ModelessWindows {
  // Guards both the list and the hook handle. It is not recursive, so it must be free whenever a
  // window's own code runs.
  std::mutex mutex;
  std::vector<CWnd*> windows;
  HHOOK hook = nullptr;
};

ModelessWindows& Modeless() {
  static ModelessWindows* modeless = new ModelessWindows;  // used until the very end
  return *modeless;
}

// One value of a dialog's list: read from the store into *value, or written
// from it; 0 without a store or value.
template <typename Default, typename Value>
BOOL ExchangeValue(CXIni* store, int writing, const char* key, Default defaultValue, Value* value) {
  // When writing, *value is the source and the default goes unused; when reading, *value is the
  // target.
  if (!store || !value) return 0;
  return writing ? store->WriteValue(key, *value) : store->ReadValue(key, defaultValue, *value);
}

// The mouse messages offered to the modeless windows: moves, and presses and
// releases of the left, right and middle buttons (WM_MOUSEMOVE to
// WM_MBUTTONUP). Double clicks of every button, the wheels and the extra
// buttons go to their window untouched.
bool IsRelayedMouseMessage(WPARAM message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ModelessMouseHook(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook;
  {
    ModelessWindows& modeless = Modeless();
    std::lock_guard lock(modeless.mutex);
    // Only the handle is copied under the lock: the windows called below may register or remove
    // themselves, which takes the same mutex.
    hook = modeless.hook;
  }
  // A result of 1 without CallNextHookEx swallows the message, so a window that handled it is the
  // last to see it.
  if (basekit::OfferMouseToModeless(code, wParam, reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam))) return 1;
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

bool basekit::OfferMouseToModeless(int code, WPARAM message, const MOUSEHOOKSTRUCT* info) {
  // Negative codes must be passed on unprocessed. HC_NOREMOVE means the message was only peeked at
  // and stays in the queue; handling it here would handle it twice.
  if (code < 0 || code == HC_NOREMOVE || !IsRelayedMouseMessage(message) || !info) return false;
  std::vector<CWnd*> windows;
  {
    ModelessWindows& modeless = Modeless();
    std::lock_guard lock(modeless.mutex);
    // The loop below runs on a copy, since a window may change the list from within
    // PreTranslateMessage.
    windows = modeless.windows;
  }
  MSG msg{};
  // The window under the pointer comes first; the one named by the hook serves only when there is
  // none at that point.
  msg.hwnd = WindowFromPoint(info->pt);
  if (!msg.hwnd) msg.hwnd = info->hwnd;
  msg.message = static_cast<UINT>(message);
  POINT client = info->pt;
  if (msg.hwnd) ScreenToClient(msg.hwnd, &client);
  // The hook reports screen coordinates, but a mouse message carries them relative to its window's
  // client area.
  msg.lParam = MAKELPARAM(client.x, client.y);
  msg.time = GetMessageTime();
  msg.pt = info->pt;
  for (CWnd* window : windows) {
    if (window->PreTranslateMessage(&msg)) return true;
  }
  return false;
}

CXCommon::CXCommon(CWnd* window) : m_window(window), m_states(std::make_unique<basekit::ControlStates>()) {}

CXCommon::~CXCommon() {
  if (m_tooltip.m_hWnd) m_tooltip.DestroyWindow();
  m_states->Clear();
}

HWND CXCommon::WindowHandle() const { return m_window ? m_window->m_hWnd : nullptr; }

// ---------------------------------------------------------------------------
// Control states

BOOL CXCommon::AllControlsEnable(int enable) {
  const HWND window = WindowHandle();
  if (!window) return 0;
  basekit::EnableChildren(window, enable != 0);
  return 1;
}

BOOL CXCommon::AllControlsRestoreState() {
  m_states->Restore();
  return 1;
}

BOOL CXCommon::AllControlsStoreState() {
  const HWND window = WindowHandle();
  if (!window) return 0;
  return m_states->Store(window) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Settings

BOOL CXCommon::Initialize(CString section) {
  if (!MakeSureTheWindowWithTheControlsIsSet()) return 0;
  if (!section.IsEmpty()) SetIniFileSection(section);
  // The mode must be set before the two calls below, because the IniValue calls made inside them
  // look at it to choose between reading and writing.
  m_writing = 0;
  // Both forms are called, so a derived class overrides just one of them; values listed in both
  // would be exchanged twice.
  DoSpecifyIniValues();
  DoSpecifyIniValues(m_writing);
  return 1;
}

BOOL CXCommon::WriteToIniFile(CString section) {
  if (!MakeSureTheWindowWithTheControlsIsSet()) return 0;
  if (!section.IsEmpty()) SetIniFileSection(section);
  // The same lists of values as in Initialize now run in the other direction. Failures of single
  // values do not reach the result, which is 1 once the window check has passed.
  m_writing = 1;
  DoSpecifyIniValues();
  DoSpecifyIniValues(m_writing);
  return 1;
}

BOOL CXCommon::SetInitialization(CXIni* store) {
  // Only the pointer is kept, so the store must outlive its use here. A null pointer is accepted
  // and makes the section and value calls return 0.
  m_store = store;
  IniFileChangedNotifier(store);
  return 1;
}

BOOL CXCommon::SetIniFileSection(CString section) {
  if (!m_store) return 0;
  m_store->SetSection(section);
  return 1;
}

BOOL CXCommon::SetIniFileMainSection(CString section) {
  if (!m_store) return 0;
  m_store->SetMainSection(section);
  return 1;
}

BOOL CXCommon::IniFileSectionCD(CString section) { return m_store ? m_store->SectionCD(section) : 0; }

BOOL CXCommon::RemoveCurrentIniFileSection() { return m_store ? m_store->RemoveCurrentSection() : 0; }

BOOL CXCommon::IniValue(CString key, CString defaultText, CString* value) {
  return ExchangeValue(m_store, m_writing, key, static_cast<const char*>(defaultText), value);
}

BOOL CXCommon::IniValueResource(CString key, int defaultResourceId, CString* value, HINSTANCE caller) {
  CString defaultText;
  // The default matters only for reading, so writing skips the load.
  if (!m_writing) PfAfxLoadString(static_cast<UINT>(defaultResourceId), &defaultText, caller);
  return IniValue(key, defaultText, value);
}

BOOL CXCommon::IniValue(CString key, int defaultValue, int* value) {
  return ExchangeValue(m_store, m_writing, key, defaultValue, value);
}

BOOL CXCommon::IniValue(CString key, double defaultValue, double* value) {
  return ExchangeValue(m_store, m_writing, key, defaultValue, value);
}

// ---------------------------------------------------------------------------
// Translation

BOOL CXCommon::SetWindowWithControls(CWnd* window) {
  m_window = window;
  return 1;
}

BOOL CXCommon::SetLanguage(CXLang* language) {
  m_language = language;
  LanguageChangedNotifier(language);
  return 1;
}

BOOL CXCommon::SetLanguageSection(CString section) {
  if (!m_language) return 0;
  m_language->SetSection(section);
  return 1;
}

int CXCommon::DumpLanguageFile(int dump) {
  // The former mode is returned so that a caller can put it back afterwards.
  const int previous = m_dumping;
  m_dumping = dump;
  DumpLanguageFileStatusChangedNotifier(dump);
  return previous;
}

BOOL CXCommon::TranslateString(CString* out, CString text) {
  if (!m_language) return 0;
  // While dumping, the text goes into the language file and *out stays as it was.
  if (m_dumping) return m_language->WriteString(text);
  return m_language->TranslateString(out, text);
}

BOOL CXCommon::TranslateResourceStringFrom(CString* out, int resourceId, HINSTANCE caller) {
  CString text;
  if (!PfAfxLoadString(static_cast<UINT>(resourceId), &text, caller)) return 0;
  return TranslateString(out, text);
}

BOOL CXCommon::Translate() {
  if (!MakeSureTheWindowWithTheControlsIsSet()) return 0;
  if (!m_language) return 0;
  if (!m_dumping) {
    const BOOL result = DoTranslate();
    // The strings outside the controls follow only when the window itself was translated; the
    // argument 0 stands for translating, the 1 further down for dumping.
    if (result) {
      DoSpecifyStringsToTranslate();
      DoSpecifyStringsToTranslate(0);
    }
    return result;
  }
  const BOOL result = DoWriteToLanguageFile();
  if (result) {
    DoSpecifyStringsToTranslate();
    DoSpecifyStringsToTranslate(1);
    DumpingLanguageFileDoInvokeChildDialogsEtc();
  }
  // A dump closes the window by itself, even when it failed. The message is posted, not sent, so
  // this call returns to its caller before the window handles it.
  if (const HWND window = WindowHandle()) PostMessageA(window, WM_CLOSE, 0, 0);
  return result;
}

BOOL CXCommon::DoTranslate() {
  const HWND window = WindowHandle();
  if (!window || !m_language) return 0;
  std::vector<HWND> children;
  // The child handles are collected along with the texts so that ApplyWindowTexts can put each
  // translation back on its control.
  basekit::WindowTexts texts = basekit::ReadWindowTexts(window, &children);
  // Noted before the translation changes the texts.
  const bool hasTitle = !texts.title.empty();
  const BOOL result = basekit::TranslateWindowTexts(texts, *m_language);
  if (!result) return 0;
  basekit::ApplyWindowTexts(window, texts, children, hasTitle);
  TranslatedNotifier();
  return 1;
}

BOOL CXCommon::DoWriteToLanguageFile() {
  const HWND window = WindowHandle();
  if (!window || !m_language) return 0;
  const basekit::WindowTexts texts = basekit::ReadWindowTexts(window, nullptr);
  if (!basekit::DumpWindowTexts(texts, *m_language)) return 0;
  WrittenToLanguageFileNotifier();
  return 1;
}

// ---------------------------------------------------------------------------
// Tooltips

BOOL CXCommon::SetupTooltips() {
  if (!MakeSureTheWindowWithTheControlsIsSet()) return 0;
  // A repeated call starts over with a new control, so tips from an earlier call are gone until
  // DoSpecifyTooltips adds them again.
  if (m_tooltip.m_hWnd) m_tooltip.DestroyWindow();
  m_tooltipCreated = 0;
  if (!WindowHandle() || !m_tooltip.Create(m_window, kTooltipStyle)) return 0;
  // Set before DoSpecifyTooltips, because SetTooltipFrom refuses to add a tip without it.
  m_tooltipCreated = 1;
  // Applies the remembered switch to the new control; a TooltipsEnabled call made before the
  // control existed takes effect here.
  TooltipsEnabled(m_tooltipsEnabled);
  DoSpecifyTooltips();
  return 1;
}

BOOL CXCommon::SetTooltipFrom(unsigned controlId, unsigned stringId, HINSTANCE caller) {
  if (!m_tooltipCreated || !m_tooltip.m_hWnd || !WindowHandle()) return 0;
  CWnd* control = m_window->GetDlgItem(static_cast<int>(controlId));
  if (!control) return 0;
  return m_tooltip.AddToolResource(control, stringId, nullptr, 0, caller);
}

BOOL CXCommon::IsThisATooltipEvent(MSG* msg) {
  // The event is only passed along. The result is 0 in every case, so the caller goes on handling
  // the message.
  if (msg && m_tooltipCreated && m_tooltip.m_hWnd) m_tooltip.RelayEvent(msg);
  return 0;
}

void CXCommon::TooltipsEnabled(int enabled) {
  if (m_tooltipCreated && m_tooltip.m_hWnd) m_tooltip.Activate(enabled);
  // The notifier runs before the member changes: an override sees the new state in its argument
  // and the old one in m_tooltipsEnabled.
  TooltipsEnabledNotifier(enabled);
  m_tooltipsEnabled = enabled;
}

// ---------------------------------------------------------------------------
// Modeless windows

BOOL CXCommon::XInitModeless(CWnd* window) {
  if (!window) return 0;
  ModelessWindows& modeless = Modeless();
  std::lock_guard lock(modeless.mutex);
  modeless.windows.push_back(window);
  if (!modeless.hook) {
    modeless.hook = SetWindowsHookExA(WH_MOUSE, &ModelessMouseHook, nullptr, GetCurrentThreadId());
    if (!modeless.hook) {
      // A missing hook means the list was empty before this call, so clearing it removes just the
      // new window.
      modeless.windows.clear();
      return 0;
    }
  }
  return 1;
}

BOOL CXCommon::XDestroyModeless(CWnd* window) {
  ModelessWindows& modeless = Modeless();
  std::lock_guard lock(modeless.mutex);
  if (!modeless.windows.empty()) {
    // One entry goes per call, so a window registered twice needs two removals. An unknown window
    // gives 0 while others are registered, but 1 when the list is empty.
    const auto found = std::find(modeless.windows.begin(), modeless.windows.end(), window);
    if (found == modeless.windows.end()) return 0;
    modeless.windows.erase(found);
    if (!modeless.windows.empty()) return 1;
  }
  // Reached only with an empty list: the hook lives as long as at least one window is registered.
  if (modeless.hook) UnhookWindowsHookEx(modeless.hook);
  modeless.hook = nullptr;
  return 1;
}

// ---------------------------------------------------------------------------
// The hooks that derived classes fill

void CXCommon::TooltipsEnabledNotifier(int) {}

// Called first by Initialize, WriteToIniFile, Translate and SetupTooltips, which all stop when it
// returns 0. This default leaves the window null, so translation and tooltips need an override
// that sets it.
BOOL CXCommon::MakeSureTheWindowWithTheControlsIsSet() {
  m_window = nullptr;
  return 1;
}

void CXCommon::DoSpecifyTooltips() {}
void CXCommon::DumpingLanguageFileDoInvokeChildDialogsEtc() {}
void CXCommon::DoSpecifyStringsToTranslate() {}
void CXCommon::DoSpecifyStringsToTranslate(int) {}
void CXCommon::DoSpecifyIniValues() {}
void CXCommon::DoSpecifyIniValues(int) {}
void CXCommon::DumpLanguageFileStatusChangedNotifier(int) {}
void CXCommon::WrittenToLanguageFileNotifier() {}
void CXCommon::TranslatedNotifier() {}
void CXCommon::LanguageChangedNotifier(CXLang*) {}
void CXCommon::IniFileChangedNotifier(CXIni*) {}
