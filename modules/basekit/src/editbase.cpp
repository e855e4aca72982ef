/*
 * Base of the edit fields that check each key before the edit control acts on it. OnChar and
 * OnKeyDown have CheckKey build the resulting text and put it to the virtual validators, which
 * derived fields override. The outcome is held in m_outsideRange and m_flashing, from which
 * CtlColor picks the colours. An invalid value is put right by GetAndSetValidValue, either when
 * the auto-correct timer fires or when the focus leaves.
 */
#include "basekit_editbase.h"

#include <string>

#include "edit_rules.h"

namespace {

std::string TextOf(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return static_cast<const char*>(text);
}

}  // namespace

// By default the invalid background equals the window colour, so only the text colour marks a bad
// value. The brushes are made in the body from the colours initialised above.
CXEditBase::CXEditBase()
    : m_flashText(GetSysColor(COLOR_WINDOWTEXT)),
      m_invalidText(basekit::DefaultInvalidTextColour(GetSysColor(COLOR_WINDOW))),
      m_flashBk(GetSysColor(COLOR_GRAYTEXT)),
      m_invalidBk(GetSysColor(COLOR_WINDOW)) {
  m_invalidBrush.CreateSolidBrush(m_invalidBk);
  m_flashBrush.CreateSolidBrush(m_flashBk);
  HandleReflectedCommandEx(EN_UPDATE, &CXEditBase::OnUpdate);
}

CXEditBase::~CXEditBase() = default;

void CXEditBase::SetFlashTextColor(COLORREF color) { m_flashText = color; }

void CXEditBase::SetInvalidTextColor(COLORREF color) { m_invalidText = color; }

void CXEditBase::SetFlashBkColor(COLORREF color) {
  m_flashBk = color;
  // The old brush has to be released before the object can hold a new one.
  m_flashBrush.DeleteObject();
  m_flashBrush.CreateSolidBrush(color);
}

void CXEditBase::SetInvalidBkColor(COLORREF color) {
  m_invalidBk = color;
  m_invalidBrush.DeleteObject();
  m_invalidBrush.CreateSolidBrush(color);
}

BOOL CXEditBase::IsTextFieldEmpty() const { return m_hWnd ? GetWindowTextLength() == 0 : TRUE; }

// These three defaults accept everything and correct nothing; a derived field supplies its own
// rules.
BOOL CXEditBase::ValidateCharactersInStr(CString*) { return 1; }

BOOL CXEditBase::ValidateValueInStr(CString*) { return 1; }

void CXEditBase::GetAndSetValidValue() {}

void CXEditBase::SetOutsideRange(BOOL outside) {
  // Repaints only on a change, since this runs for every key and every update.
  if (outside == m_outsideRange) return;
  m_outsideRange = outside;
  if (m_hWnd) Invalidate();
}

void CXEditBase::Revalidate() {
  if (!m_hWnd) return;
  CString text(TextOf(*this));
  SetOutsideRange(!ValidateValueInStr(&text));
}

void CXEditBase::ShowValueText(const char* text) {
  if (!m_hWnd) return;
  // Setting the text from code passes no key check, so the range state is worked out afterwards.
  SetWindowText(text);
  Revalidate();
}

BOOL CXEditBase::CheckKey(UINT ch, UINT repeat, BOOL isDelete) {
  int start = 0, end = 0;
  GetSel(start, end);
  basekit::EditKey key = basekit::EditKey::Character;
  if (isDelete) {
    key = basekit::EditKey::Delete;
  } else if (ch == VK_BACK) {
    key = basekit::EditKey::Backspace;
  }
  // The control still holds the old text here, so a refusal can stop the key before anything
  // changes.
  CString candidate(basekit::EditCandidate(TextOf(*this), start, end, key, ch, static_cast<int>(repeat)));
  const bool refused =
      basekit::ExceedsMaxChars(static_cast<const char*>(candidate), m_maxChars) || !ValidateCharactersInStr(&candidate);
  if (refused) {
    if (m_flash) {
      m_flashing = TRUE;
      Invalidate();
      SetTimer(kFlashTimer, kFlashMilliseconds);
    }
    if (m_beep) MessageBeep(MB_OK);
    return FALSE;
  }
  // A value outside the range does not refuse the key: with a minimum of 10, the "1" of "15" must
  // be allowed. It only changes the colours and may start auto-correction.
  SetOutsideRange(!ValidateValueInStr(&candidate));
  return TRUE;
}

void CXEditBase::ScheduleAutoCorrect() {
  if (!m_outsideRange || !m_autoCorrect) return;
  // Setting a running timer again restarts it, so while the value stays invalid each further key
  // postpones the correction.
  SetTimer(kAutoCorrectTimer, m_autoCorrectDelay);
  m_autoCorrectRunning = TRUE;
}

void CXEditBase::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (!CheckKey(ch, repeat, FALSE)) return;
  CEdit::OnChar(ch, repeat, flags);
  ScheduleAutoCorrect();
}

void CXEditBase::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_DELETE) {
    // A refused Delete flashes and beeps; the field deletes all the same.
    CheckKey(kDeleteCharacter, repeat, TRUE);
    CEdit::OnKeyDown(key, repeat, flags);
    ScheduleAutoCorrect();
    return;
  }
  CEdit::OnKeyDown(key, repeat, flags);
}

void CXEditBase::OnTimer(UINT_PTR id) {
  if (id == kFlashTimer) {
    KillTimer(kFlashTimer);
    m_flashing = FALSE;
    Invalidate();
    return;
  }
  if (id == kAutoCorrectTimer) {
    KillTimer(kAutoCorrectTimer);
    m_autoCorrectRunning = FALSE;
    // Replacing the text moves the caret, so the selection is saved before and put back after,
    // then scrolled into view.
    int start = 0, end = 0;
    GetSel(start, end);
    GetAndSetValidValue();
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
    return;
  }
  CEdit::OnTimer(id);
}

void CXEditBase::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  // A window that already has the focus when it is attached gets no further WM_SETFOCUS, so the
  // state is read directly.
  m_hasFocus = ::GetFocus() == m_hWnd;
}

void CXEditBase::OnSetFocus(CWnd* oldWnd) {
  m_hasFocus = TRUE;
  CEdit::OnSetFocus(oldWnd);
}

void CXEditBase::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  m_hasFocus = FALSE;
  m_flashing = FALSE;
  m_outsideRange = FALSE;
  // Both timers are stopped before the value is corrected, so neither fires later on a field that
  // is no longer being edited.
  KillTimer(kFlashTimer);
  KillTimer(kAutoCorrectTimer);
  m_autoCorrectRunning = FALSE;
  GetAndSetValidValue();
  Invalidate();
}

BOOL CXEditBase::OnUpdate() {
  Revalidate();
  // FALSE follows the MFC convention for reflected notifications: the parent may handle it too.
  return FALSE;
}

HBRUSH CXEditBase::CtlColor(CDC* dc, UINT) {
  switch (basekit::ChooseEditColours(m_hasFocus, m_outsideRange, m_flashing)) {
    case basekit::EditColours::Flash:
      dc->SetTextColor(m_flashText);
      dc->SetBkColor(m_flashBk);
      return m_flashBrush;
    case basekit::EditColours::Invalid:
      dc->SetTextColor(m_invalidText);
      dc->SetBkColor(m_invalidBk);
      return m_invalidBrush;
    case basekit::EditColours::Normal:
      break;
  }
  // No brush of its own, which leaves the normal colours to the default handling.
  return nullptr;
}
