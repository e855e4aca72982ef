// Helpers of the framework's tests.
#include "afx_test_support.h"

#include "pf/ui_qt.h"

void Pump() {
  PumpMessages([](MSG* msg) { return AfxPreTranslateMessage(msg) != FALSE; });
}
