// CXSpinButtonCtrlDouble: an up-down control that steps a real number shown
// in its buddy edit field. A value typed between two steps moves to the next
// step in the direction of the click; a value on a step moves by whole
// steps; the value stays within its range. Up-down positions are 16-bit:
// minimum and maximum times 10^decimals must lie within -32768..32767.
#pragma once

#include "basekit_export.h"
#include "pf/afxcmn.h"

class BASEKIT_API CXSpinButtonCtrlDouble : public CSpinButtonCtrl {
 public:
  CXSpinButtonCtrlDouble();
  ~CXSpinButtonCtrlDouble() override;

  // Only stored: the control always asks the up-down control for its buddy.
  // Returns the previous pointer.
  CWnd* SetBuddyWindow(CWnd* buddy);
  // Value change per spin step (0.1 by default).
  void SetStepFactor(double step);
  // Decimals (2 by default, kept within 0 to 9); sets the up-down range.
  void SetNumberOfDigits(int digits);
  // The range (0 to 100 by default), bounds in either order: each put on
  // the decimal grid and then on the positions of the steps; sets the
  // up-down range.
  void SetMinMax(double a, double b);

  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  double GetStepFactor() const { return m_step; }
  int GetNumberOfDigits() const { return m_digits; }

 protected:
  // The position-change notification: the buddy's value moved by the
  // steps, shown with the decimals; the change is allowed.
  void OnDeltaPos(NMHDR* header, LRESULT* result);

 private:
  void ApplyRange();

  int m_scale = 100;
  double m_step = 0.1;
  int m_digits = 2;
  double m_min = 0.0;
  double m_max = 100.0;
  CWnd* m_buddy = nullptr;
};
