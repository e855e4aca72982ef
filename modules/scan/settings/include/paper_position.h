// Where a scanner takes its paper: at the side of its glass or centred on
// it. A scanner either fixes the place (it reports naIsCentered 0 for the
// side, 1 for the centre; an aperture-card scanner centres every card) or
// leaves it to the operator (2), whose preference "Paper position" then
// decides. The preferences sheet, the scan control and the batch dialog all
// place the paper by this one rule.
#pragma once

class CSGenericScanner;

// The paper's place, as the preference "Paper position" keeps it.
enum PaperPosition : int { kPaperSide = 0, kPaperCentre = 1 };

// How a scanner lets the paper be placed.
enum PaperPositionMode : int { kPaperFixedSide = 0, kPaperFixedCentre = 1, kPaperFreeChoice = 2 };

// The mode of `scanner`; free choice without a scanner.
PaperPositionMode PaperPositionModeOf(const CSGenericScanner* scanner);

// Whether a scanner of `mode` fixes the paper's place.
bool IsPaperPositionFixed(PaperPositionMode mode);

// The place (kPaperSide or kPaperCentre) where a scanner of `mode` takes
// its paper when the operator prefers `preferred` (any value but the side
// counts as the centre).
PaperPosition LoadedPaperPosition(PaperPositionMode mode, int preferred);
