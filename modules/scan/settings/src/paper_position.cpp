// The one rule for the paper's place on a scanner's glass.
#include "paper_position.h"

#include "paper_format_list.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"

int PaperPositionModeOf(const CSGenericScanner* scanner) {
  if (!scanner) return kPaperFreeChoice;
  if (scanner->GetAttribute(naType) == kApertureCardScanner) return kPaperFixedCentre;
  return scanner->GetAttribute(naIsCentered);
}

bool IsPaperPositionFixed(int mode) { return mode == kPaperFixedSide || mode == kPaperFixedCentre; }

int LoadedPaperPosition(int mode, int preferred) {
  if (IsPaperPositionFixed(mode)) return mode == kPaperFixedCentre ? kPaperCentre : kPaperSide;
  return preferred != kPaperSide ? kPaperCentre : kPaperSide;
}
