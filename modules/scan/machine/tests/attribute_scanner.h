// A scanner that is never started and whose attributes the test sets, for
// the tests of what the pages and dialogs make of a scanner's attributes.
// `Scanner` is the scanner class the code under test takes
// (CSGenericScanner, CSScannerInterface).
#pragma once

#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"

namespace scan_machine_test {

template <typename Scanner>
class AttributeScanner : public Scanner {
 public:
  void Set(const CSNumericAttribute& attribute, int value) { this->Attributes().SetNumeric(attribute.GetId(), value); }
  int IsEventTimerRunning() override { return 0; }
  void SetCurrentScanMode(eScanMode) override {}
  void ApplyScanModeWindow(int, int) override {}
  int ApplyScanModeAdjustments(int) override { return 0; }
};

}  // namespace scan_machine_test
