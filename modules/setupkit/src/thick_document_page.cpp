/*
 * Handles the stitch offsets the thick document pages share. UpdateControls sets their limits and
 * hides the pairs the scanner has no cameras for; ReadOffsets fills m_offsets and the edits, and
 * TakeChangedOffsets compares the two to tell its caller whether to write. ReadOffsets does not
 * open the scanner itself, so its caller must hold it open.
 */
#include "thick_document_page.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "plexor_interface.h"
#include "scanner_opening.h"
#include "setupkit_resource.h"

namespace {

constexpr int kEditIds[] = {IDC_STITCH_AB_EDIT, IDC_STITCH_BC_EDIT, IDC_STITCH_CD_EDIT};
constexpr int kSpinIds[] = {IDC_STITCH_AB_SPIN, IDC_STITCH_BC_SPIN, IDC_STITCH_CD_SPIN};

// The digits of the widest limit; a minus sign is not counted by the
// edits, so -10 takes the three characters it needs.
int DigitsOf(int lowest, int highest) {
  const int widest = std::max(std::abs(lowest), std::abs(highest));
  return static_cast<int>(std::to_string(widest).size());
}

}  // namespace

void CThickDocumentPage::DoDataExchange(CDataExchange* dx) {
  CScannerSetupPageBase::DoDataExchange(dx);
  for (int i = 0; i < 3; ++i) {
    DDX_Control(dx, kEditIds[i], m_edits[static_cast<std::size_t>(i)]);
    DDX_Control(dx, kSpinIds[i], m_spins[static_cast<std::size_t>(i)]);
  }
}

void CThickDocumentPage::UpdateControls() {
  if (!m_pScanner) return;
  m_nCameras = m_pScanner->GetAttribute(naNumberOfCameras);
  int lowest = kDefaultLowest, highest = kDefaultHighest;
  {
    // Silent, because SetScanner and OnInitDialog call ReadFromScanner right after this, and a
    // failure to open can be told there without a second message.
    const ScannerOpening opening(m_pScanner, ScannerOpening::Failure::kSilent);
    // Read into copies: a failed call or a reversed pair such as 5 and -5 leaves both defaults in
    // place.
    int readLowest = lowest, readHighest = highest;
    if (opening && m_pScanner->GetStitchLimits(&readLowest, &readHighest) == 0 && readLowest <= readHighest) {
      lowest = readLowest;
      highest = readHighest;
    }
  }
  const int digits = DigitsOf(lowest, highest);
  for (std::size_t i = 0; i < 3; ++i) {
    m_edits[i].SetMinMax(lowest, highest);
    m_spins[i].SetRange(lowest, highest);
    m_edits[i].SetMaxChars(digits);
  }
  // Two cameras leave only AB shown, three add BC and four add CD.
  ShowControls({IDC_STITCH_CD_LABEL, IDC_STITCH_CD_EDIT, IDC_STITCH_CD_SPIN}, m_nCameras >= 4);
  ShowControls({IDC_STITCH_BC_LABEL, IDC_STITCH_BC_EDIT, IDC_STITCH_BC_SPIN}, m_nCameras >= 3);
}

void CThickDocumentPage::EnableOffsets(bool enable) {
  EnableControls({IDC_STITCH_AB_LABEL, IDC_STITCH_AB_EDIT, IDC_STITCH_AB_SPIN, IDC_STITCH_BC_LABEL,
                  IDC_STITCH_BC_EDIT, IDC_STITCH_BC_SPIN, IDC_STITCH_CD_LABEL, IDC_STITCH_CD_EDIT,
                  IDC_STITCH_CD_SPIN},
                 enable);
}

void CThickDocumentPage::ReadOffsets() {
  int ab = 0, bc = 0, cd = 0;
  if (m_pScanner->GetExtendedStitchOffsets(&ab, &bc, &cd) != 0) return;
  m_offsets = {ab, bc, cd};
  for (std::size_t i = 0; i < 3; ++i) m_edits[i].SetInt(m_offsets[i]);
}

bool CThickDocumentPage::TakeChangedOffsets() {
  std::array<int, 3> shown{};
  for (std::size_t i = 0; i < 3; ++i) shown[i] = m_edits[i].GetValidInt();
  if (shown == m_offsets) return false;
  // The edits become the new state to compare with, so a second call without an edit in between
  // answers false.
  m_offsets = shown;
  return true;
}
