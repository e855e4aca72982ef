// CXCommon: what the dialogs, property pages and controls of the suite share
// beside their framework base: translation of the window's title and control
// texts from a language file (CXLang) and the reverse dump into it, one list
// of the values kept in the settings store (CXIni) for both loading and
// saving, tooltips, stored enabled states of the controls, and the relay of
// mouse messages to modeless windows.
//
// A derived class fills the hooks: DoSpecifyIniValues with its IniValue
// calls, DoSpecifyTooltips with its SetTooltip calls, DoSpecifyStringsToTranslate
// with further TranslateString calls. Typical use: SetLanguage and
// SetInitialization by the owner, Initialize(section) before the window shows,
// Translate() and SetupTooltips() while it initialises, WriteToIniFile(section)
// when it is accepted. In dump mode Translate() writes the texts into the
// language file and closes the window.
//
// Child controls are visited in Z order; an edit field (dialog code 0x89) and
// controls answering WM_GETDLGCODE with 0 or 1 are neither translated nor
// dumped.
#pragma once

#include <memory>

#include "basekit_export.h"
#include "basekit_ini.h"
#include "basekit_lang.h"
#include "pf/afxcmn.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

namespace basekit {
class ControlStates;
}

class BASEKIT_API CXCommon {
 public:
  explicit CXCommon(CWnd* window = nullptr);
  virtual ~CXCommon();
  CXCommon(const CXCommon&) = delete;
  CXCommon& operator=(const CXCommon&) = delete;

  // Enables or disables every child control; 1 (0 without a window).
  virtual BOOL AllControlsEnable(int enable);
  // Restores the stored enabled states and forgets them; 1.
  virtual BOOL AllControlsRestoreState();
  // Stores the enabled state of every child control; 0 while states are
  // stored already (or without a window), else 1.
  virtual BOOL AllControlsStoreState();
  // Loads (Initialize) or saves (WriteToIniFile) the values listed in
  // DoSpecifyIniValues; a non-empty section is set in the store first.
  virtual BOOL Initialize(CString section);
  virtual BOOL WriteToIniFile(CString section);
  // Translates the window, or in dump mode writes its texts into the
  // language file and posts WM_CLOSE to it. 0 without a language or window.
  virtual BOOL Translate();
  virtual void TooltipsEnabledNotifier(int enabled);
  // Base: sets the window to null and returns 1; CXDialog sets itself.
  virtual BOOL MakeSureTheWindowWithTheControlsIsSet();
  virtual void DoSpecifyTooltips();
  virtual void DumpingLanguageFileDoInvokeChildDialogsEtc();
  virtual void DoSpecifyStringsToTranslate();
  virtual void DoSpecifyStringsToTranslate(int dumping);
  virtual void DoSpecifyIniValues();
  virtual void DoSpecifyIniValues(int writing);
  virtual void DumpLanguageFileStatusChangedNotifier(int dumping);
  virtual void WrittenToLanguageFileNotifier();
  virtual BOOL DoWriteToLanguageFile();
  virtual BOOL DoTranslate();
  virtual void TranslatedNotifier();
  virtual void LanguageChangedNotifier(CXLang* language);
  virtual void IniFileChangedNotifier(CXIni* store);

  BOOL SetWindowWithControls(CWnd* window);
  CWnd* GetWindowWithControls() const { return m_window; }
  BOOL SetLanguage(CXLang* language);
  CXLang* GetLanguage() const { return m_language; }
  BOOL SetInitialization(CXIni* store);
  CXIni* GetInitialization() const { return m_store; }
  // The store's SetSection / SetMainSection / SectionCD; 0 without a store.
  BOOL SetIniFileSection(CString section);
  BOOL SetIniFileMainSection(CString section);
  BOOL IniFileSectionCD(CString section);
  // The language's SetSection; 0 without a language.
  BOOL SetLanguageSection(CString section);
  // The store's RemoveCurrentSection; 0 without a store.
  BOOL RemoveCurrentIniFileSection();

  BOOL IniValueShouldWriteToIniFile() const { return m_writing; }
  BOOL IniValueShouldReadFromIniFile() const { return !m_writing; }
  // Reading: the store's ReadValue into *value; writing: WriteValue of
  // *value (the default unused). The store's result; 0 without a store or
  // value.
  BOOL IniValue(CString key, CString defaultText, CString* value);
  // The default text is string resource `defaultResourceId` (looked up
  // through the module state, then in the calling module).
  BOOL IniValue(CString key, int defaultResourceId, CString* value) {
    return IniValueResource(key, defaultResourceId, value, PfThisModule());
  }
  BOOL IniValue(CString key, int defaultValue, int* value);
  BOOL IniValue(CString key, double defaultValue, double* value);

  // Sets dump mode; returns the previous mode.
  int DumpLanguageFile(int dump);
  int DumpingLanguageFile() const { return m_dumping; }
  // Dump mode: writes `text` into the language file (`out` untouched);
  // otherwise its translation into `out`. The language's result; 0 without
  // a language.
  BOOL TranslateString(CString* out, CString text);
  // The same for string resource `resourceId`; 0 when it does not exist.
  BOOL TranslateResourceString(CString* out, int resourceId) {
    return TranslateResourceStringFrom(out, resourceId, PfThisModule());
  }

  // Creates the tooltip control on the window (destroying an earlier one),
  // applies the enabled flag and calls DoSpecifyTooltips; 0 without a window.
  BOOL SetupTooltips();
  // A tool for child control `controlId` with string resource `stringId`;
  // 0 when the control or the tooltip control does not exist.
  BOOL SetTooltip(unsigned controlId, unsigned stringId) {
    return SetTooltipFrom(controlId, stringId, PfThisModule());
  }
  // Relays the message to the tooltip control; 0 (the message goes on).
  BOOL IsThisATooltipEvent(MSG* msg);
  void TooltipsEnabled(int enabled);
  int IsTooltipsEnabled() const { return m_tooltipsEnabled; }
  CToolTipCtrl& GetTooltipCtrl() { return m_tooltip; }

  // Registers a modeless window: the mouse messages of the calling thread
  // (except double clicks) are offered to the PreTranslateMessage of each
  // registered window, and the first that takes one swallows it. 0 for a
  // null window or when the hook cannot be installed.
  static BOOL XInitModeless(CWnd* window);
  // Unregisters it; the hook goes with the last window. 0 when the window
  // is not registered while others are.
  static BOOL XDestroyModeless(CWnd* window);

  BOOL IniValueResource(CString key, int defaultResourceId, CString* value, HINSTANCE caller);
  BOOL TranslateResourceStringFrom(CString* out, int resourceId, HINSTANCE caller);
  BOOL SetTooltipFrom(unsigned controlId, unsigned stringId, HINSTANCE caller);

 protected:
  HWND WindowHandle() const;

  CXLang* m_language = nullptr;
  CWnd* m_window = nullptr;
  CXIni* m_store = nullptr;
  int m_tooltipsEnabled = 1;
  int m_tooltipCreated = 0;
  int m_dumping = 0;
  int m_writing = 0;
  CToolTipCtrl m_tooltip;
  std::unique_ptr<basekit::ControlStates> m_states;
};
