/*
 * Steps a real number shown in a buddy window with an up-down control. The limits are kept as
 * doubles and multiplied by the scale to give the control's integer positions, so a new digit
 * count or range is passed on to the control at once. Each arrow notification reads the buddy's
 * text, steps it on the grid and writes it back.
 */
#include "basekit_spinbuttonctrldouble.h"

#include <algorithm>
#include <cmath>

#include "c_numbers.h"
#include "edit_rules.h"
#include "spin_rules.h"

namespace {

// An up-down position: 16 bits, a value beyond them held at their ends.
int Position(double value) {
  // clamp lets a NaN through, and converting one to int is undefined, so it becomes 0 first.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, -32768.0, 32767.0)));
}

}  // namespace

CXSpinButtonCtrlDouble::CXSpinButtonCtrlDouble() {
  HandleReflectedNotify(UDN_DELTAPOS, &CXSpinButtonCtrlDouble::OnDeltaPos);
}

CXSpinButtonCtrlDouble::~CXSpinButtonCtrlDouble() = default;

CWnd* CXSpinButtonCtrlDouble::SetBuddyWindow(CWnd* buddy) {
  CWnd* previous = m_buddy;
  m_buddy = buddy;
  return previous;
}

void CXSpinButtonCtrlDouble::SetStepFactor(double step) { m_step = step; }

void CXSpinButtonCtrlDouble::ApplyRange() {
  if (m_hWnd) SetRange(Position(m_min * m_scale), Position(m_max * m_scale));
}

void CXSpinButtonCtrlDouble::SetNumberOfDigits(int digits) {
  m_digits = basekit::ClampSpinDigits(digits);
  m_scale = basekit::SpinScale(m_digits);
  ApplyRange();
}

void CXSpinButtonCtrlDouble::SetMinMax(double a, double b) {
  basekit::SpinGrid grid{m_scale, m_step, m_min, m_max};
  basekit::SpinRange(grid, a, b, &m_min, &m_max);
  ApplyRange();
}

void CXSpinButtonCtrlDouble::OnDeltaPos(NMHDR* header, LRESULT* result) {
  *result = 0;
  CWnd* buddy = GetBuddy();
  if (!buddy || !header) return;
  const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
  CString text;
  buddy->GetWindowText(text);
  const basekit::SpinGrid grid{m_scale, m_step, m_min, m_max};
  const double value = basekit::SpinStep(grid, basekit::ParseReal(text), updown->iDelta);
  // With a scale of 100 the value 1.25 gives position 125, while 400 would give 40000 and is held
  // at 32767; the buddy still shows the full value.
  SetPos(Position(m_scale * value));
  buddy->SetWindowText(basekit::FormatFixed(value, m_digits).c_str());
}
