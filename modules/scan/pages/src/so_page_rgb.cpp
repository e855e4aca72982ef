/*
 * Connects the colour settings of CSOPageRGBBasic to the scanner's RGB option set. OnAttach
 * fetches the set, ApplySaturation and ApplyGammaTables write into it, and ApplyToScanner sends
 * it; with a null set these last three do nothing.
 */
#include "so_page_rgb.h"

#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_mode_id.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"

namespace {

constexpr char kSection[] = "Page RGB";

}  // namespace

CSOPageRGB::CSOPageRGB(UINT templateId) : CSOPageRGBBasic(templateId) {}

CSRGBOptionSet* CSOPageRGB::RGBSet() const {
  // OnAttach is the only place that sets this page's option set.
  return static_cast<CSRGBOptionSet*>(GetOptionSet());
}

void CSOPageRGB::OnAttach() {
  SetOptionSet(m_pScannerEntry ? m_pScannerEntry->GetRGBOptionSet() : nullptr);
  RecheckEdits();
}

void CSOPageRGB::ApplyToScanner() {
  CSScannerInterface* scanner = GetScanner();
  if (scanner && RGBSet()) scanner->ApplyOptionSet(RGBSet());
}

void CSOPageRGB::ApplySaturation(double factor) {
  if (RGBSet()) RGBSet()->SetSaturation(factor);
}

void CSOPageRGB::ApplyGammaTables(const BYTE* red, const BYTE* green, const BYTE* blue, int length) {
  CSRGBOptionSet* set = RGBSet();
  if (!set) return;
  set->SetRedGammaTable(red, length);
  set->SetGreenGammaTable(green, length);
  set->SetBlueGammaTable(blue, length);
}

void CSOPageRGB::DoSpecifyIniValues(int writing) {
  // The step back up depends on having entered the section; otherwise the position would end one
  // level above where the caller left it.
  const BOOL entered = IniFileSectionCD(kSection);
  CSOPageRGBBasic::DoSpecifyIniValues(writing);
  if (entered) IniFileSectionCD("..");
}
