/*
 * Lets the operator set five colour corrections, each through an edit paired with a slider. The
 * sliders hold the working values: a typed number moves its slider, a moved slider rewrites its
 * edit, and m_updating keeps the second path from triggering the first. The members take the
 * slider positions on OK and Apply; Apply also sends kBrightnessApplied to the parent while the
 * dialog stays open.
 */
#include "brightness_dlg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "brightness_dlg_resource.h"
#include "pf/controls.h"

namespace {

// The longest text an edit takes: "100", "-99".
constexpr int kCorrectionDigits = 3;

struct CorrectionControls {
  int edit;
  int slider;
};

// In the order of CBrightnessDlg::Value.
constexpr CorrectionControls kCorrectionControls[] = {
    {IDC_BRIGHTNESS_EDIT, IDC_BRIGHTNESS_SLIDER},     {IDC_SATURATION_EDIT, IDC_SATURATION_SLIDER},
    {IDC_RED_BALANCE_EDIT, IDC_RED_BALANCE_SLIDER},   {IDC_GREEN_BALANCE_EDIT, IDC_GREEN_BALANCE_SLIDER},
    {IDC_BLUE_BALANCE_EDIT, IDC_BLUE_BALANCE_SLIDER},
};

// The whole text as a signed integer, or false.
bool SignedIntegerOf(const char* text, long* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(text, &end, 10);
  // Overflow, trailing characters and text without digits all fail: "12a" stops at the "a", and a
  // lone "-" converts nothing.
  return errno == 0 && end && *end == '\0' && end != text;
}

LRESULT SendToItem(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(::GetDlgItem(dialog, id), message, wParam, lParam);
}

}  // namespace

CBrightnessDlg::CBrightnessDlg(CWnd* parent) : CDialog(IDD_BRIGHTNESS, parent), m_parent(parent) {}

BOOL CBrightnessDlg::Create() { return CDialog::Create(IDD_BRIGHTNESS, m_parent); }

// Must list the members in the order of kCorrectionControls, since one index selects both. The
// index is not checked; callers pass 0 to kValues - 1.
std::int32_t* CBrightnessDlg::Value(int index) {
  std::int32_t* values[kValues] = {&m_brightness, &m_saturation, &m_red, &m_green, &m_blue};
  return values[index];
}

BOOL CBrightnessDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The range goes in before ShowValue, because a slider forces a position into the range it has
  // at that moment.
  for (int i = 0; i < kValues; ++i) {
    const CorrectionControls& ids = kCorrectionControls[i];
    m_edits[i].SubclassDlgItem(static_cast<UINT>(ids.edit), this);
    m_edits[i].SetMinMax(kColourCorrectionMin, kColourCorrectionMax);
    m_edits[i].SendMessage(EM_LIMITTEXT, kCorrectionDigits, 0);
    const HWND slider = ::GetDlgItem(m_hWnd, ids.slider);
    ::SendMessageA(slider, TBM_SETRANGEMIN, FALSE, kColourCorrectionMin);
    ::SendMessageA(slider, TBM_SETRANGEMAX, FALSE, kColourCorrectionMax);
    ShowValue(i, *Value(i));
  }
  return TRUE;
}

// The edit shows `value`, the slider takes it.
void CBrightnessDlg::ShowValue(int index, int value) {
  // Changing the edit's text raises EN_CHANGE, which comes back through OnCommand to
  // OnEditChanged; the flag makes that call return at once.
  m_updating = true;
  m_edits[index].SetInt(value);
  SendToItem(m_hWnd, kCorrectionControls[index].slider, TBM_SETPOS, TRUE, value);
  m_updating = false;
}

void CBrightnessDlg::OnSliderMoved(HWND slider) {
  for (int i = 0; i < kValues; ++i) {
    if (::GetDlgItem(m_hWnd, kCorrectionControls[i].slider) != slider) continue;
    const int position = static_cast<int>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
    m_updating = true;
    m_edits[i].SetInt(position);
    m_updating = false;
    return;
  }
}

// A valid number typed moves the slider, which keeps to its range; the
// value itself is read from the slider on OK and Apply.
void CBrightnessDlg::OnEditChanged(int index) {
  if (m_updating) return;
  char text[16] = {};
  ::GetDlgItemTextA(m_hWnd, kCorrectionControls[index].edit, text, sizeof text);
  long value = 0;
  // Half-typed text such as "-" leaves the slider at its last position.
  if (!SignedIntegerOf(text, &value)) return;
  if (value < kColourCorrectionMin) value = kColourCorrectionMin;
  if (value > kColourCorrectionMax) value = kColourCorrectionMax;
  SendToItem(m_hWnd, kCorrectionControls[index].slider, TBM_SETPOS, TRUE, value);
}

void CBrightnessDlg::ReadSliders() {
  for (int i = 0; i < kValues; ++i)
    *Value(i) = static_cast<std::int32_t>(SendToItem(m_hWnd, kCorrectionControls[i].slider, TBM_GETPOS, 0, 0));
}

void CBrightnessDlg::OnDefaults() {
  for (int i = 0; i < kValues; ++i) {
    *Value(i) = 0;
    ShowValue(i, 0);
  }
}

// Handles changes of the five edits and the two buttons; other commands, OK and Cancel among them,
// go to the base class.
BOOL CBrightnessDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE) {
    for (int i = 0; i < kValues; ++i) {
      if (kCorrectionControls[i].edit != id) continue;
      OnEditChanged(i);
      return TRUE;
    }
  }
  if (code == BN_CLICKED && id == IDC_BRIGHTNESS_DEFAULTS) {
    OnDefaults();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_BRIGHTNESS_APPLY) {
    // The members are filled first, as the parent gets this dialog's address and may read them
    // during the message. SendMessage returns only after the parent has handled it.
    ReadSliders();
    if (m_parent && m_parent->m_hWnd)
      m_parent->SendMessage(kBrightnessApplied, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(this)));
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CBrightnessDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A slider names itself in lParam; zero means the window's own scroll bar, which is left to the
  // base class.
  if (message == WM_HSCROLL && lParam != 0) {
    OnSliderMoved(reinterpret_cast<HWND>(lParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CBrightnessDlg::OnOK() {
  // The sliders are read before the base class closes the dialog.
  ReadSliders();
  CDialog::OnOK();
}
