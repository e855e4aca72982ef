// The one rule for the paper's place on a scanner's glass.
#include "paper_position.h"

#include "paper_format_list.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"

// No scanner counts as a free choice of position.
PaperPositionMode PaperPositionModeOf(const CSGenericScanner* scanner) {
  if (!scanner) return kPaperFreeChoice;
  // Aperture cards are centred whatever naIsCentered says, so this test has to come before that
  // attribute is read.
  if (scanner->GetAttribute(naType) == kApertureCardScanner) return kPaperFixedCentre;
  return static_cast<PaperPositionMode>(scanner->GetAttribute(naIsCentered));
}

bool IsPaperPositionFixed(PaperPositionMode mode) { return mode == kPaperFixedSide || mode == kPaperFixedCentre; }

// The preference counts only when the mode is not fixed; a value other than kPaperSide then gives
// the centre.
PaperPosition LoadedPaperPosition(PaperPositionMode mode, int preferred) {
  if (IsPaperPositionFixed(mode)) return mode == kPaperFixedCentre ? kPaperCentre : kPaperSide;
  return preferred != kPaperSide ? kPaperCentre : kPaperSide;
}
