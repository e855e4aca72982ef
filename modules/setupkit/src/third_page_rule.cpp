/*
 * Tests the card type first, then the generation, and last the category and firmware, so a
 * generation 5 scanner gets page B whatever its firmware.
 */
#include "third_page_rule.h"

#include "plexor_interface.h"

namespace {

constexpr int kScannerTypeApertureCard = 2;
constexpr int kThickBGeneration = 5;
constexpr int kThickAFirmware = 55;

}  // namespace

ThirdPage ThirdPageFor(const CSScannerInterface& scanner) {
  if (scanner.GetAttribute(naType) == kScannerTypeApertureCard) return ThirdPage::kNone;
  if (scanner.GetAttribute(naGeneration) >= kThickBGeneration) return ThirdPage::kThickB;
  const eScannerCategory category = scanner.GetScannerCategory();
  const int firmware = scanner.GetFirmwareNumber();
  // Firmware 56 passes in any category but scWideBWFast, 55 with scWideColorNewSCU alone, 54
  // never.
  if (category != scWideBWFast &&
      (firmware > kThickAFirmware || (firmware == kThickAFirmware && category == scWideColorNewSCU))) {
    return ThirdPage::kThickA;
  }
  return ThirdPage::kNone;
}
