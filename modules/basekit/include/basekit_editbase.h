// CXEditBase: an edit field that refuses keystrokes which would make its
// text invalid (with a beep and a short flash), shows warning colours while
// its value lies outside the range, and corrects the value after a pause
// without typing or when the focus leaves. CXEditInt and CXEditDouble give
// the characters and the range.
//
// Timers on the field's window: 1 ends the flash (100 ms), 2 corrects the
// value (the auto-correction delay, 2000 ms by default).
#pragma once

#include "basekit_export.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

class BASEKIT_API CXEditBase : public CEdit {
 public:
  static constexpr UINT_PTR kFlashTimer = 1;
  static constexpr UINT_PTR kAutoCorrectTimer = 2;
  static constexpr UINT kFlashMilliseconds = 100;
  // WM_KEYDOWN's Delete reaches the keystroke check as this character.
  static constexpr UINT kDeleteCharacter = 255;

  // The colours are taken from the system.
  CXEditBase();
  ~CXEditBase() override;

  void SetBeep(int beep) { m_beep = beep; }
  void SetFlash(int flash) { m_flash = flash; }
  void SetAutoCorrect(int autoCorrect) { m_autoCorrect = autoCorrect; }
  void SetAutoCorrectDuration(unsigned milliseconds) { m_autoCorrectDelay = milliseconds; }
  void SetFlashTextColor(COLORREF color);
  void SetFlashBkColor(COLORREF color);
  void SetInvalidTextColor(COLORREF color);
  void SetInvalidBkColor(COLORREF color);
  COLORREF GetFlashTextColor() const { return m_flashText; }
  COLORREF GetFlashBkColor() const { return m_flashBk; }
  COLORREF GetInvalidTextColor() const { return m_invalidText; }
  COLORREF GetInvalidBkColor() const { return m_invalidBk; }
  // The longest text accepted, a leading minus sign not counted; 0 is none.
  void SetMaxChars(int maxChars) { m_maxChars = maxChars; }
  BOOL IsTextFieldEmpty() const;

  // The characters of a text are allowed (base: always).
  virtual BOOL ValidateCharactersInStr(CString* text);
  // The value of a text lies within the range (base: always).
  virtual BOOL ValidateValueInStr(CString* text);
  // Writes the value limited to the range into the field (base: nothing).
  virtual void GetAndSetValidValue();

  BOOL IsOutsideRange() const { return m_outsideRange; }
  BOOL IsFlashing() const { return m_flashing; }

  // A field taken over while it has the focus knows it has.
  void PreSubclassWindow() override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

 protected:
  // Checks the text that a key would leave; refused: flash and beep.
  // Accepted: the outside-range flag follows the candidate. Returns whether
  // the key is accepted.
  BOOL CheckKey(UINT ch, UINT repeat, BOOL isDelete);
  // The outside-range flag from the field's whole text (repainting when it
  // changes).
  void Revalidate();
  void SetOutsideRange(BOOL outside);
  // Shows a value's text and re-validates (nothing without a window).
  void ShowValueText(const char* text);
  // Restarts the auto-correction while the value is outside its range.
  void ScheduleAutoCorrect();
  // The update notification: re-validates; the parent sees it too.
  BOOL OnUpdate();

 private:
  CBrush m_invalidBrush;
  CBrush m_flashBrush;
  COLORREF m_flashText;
  COLORREF m_invalidText;
  COLORREF m_flashBk;
  COLORREF m_invalidBk;
  BOOL m_outsideRange = FALSE;
  BOOL m_flashing = FALSE;
  int m_flash = 1;
  int m_beep = 1;
  BOOL m_hasFocus = FALSE;
  BOOL m_autoCorrectRunning = FALSE;
  int m_autoCorrect = 1;
  unsigned m_autoCorrectDelay = 2000;
  int m_maxChars = 0;
};
