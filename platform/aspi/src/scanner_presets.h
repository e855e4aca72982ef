// The INQUIRY answers of the scanner generations (and the names of the
// presets and paper positions, declared with them in pf/aspi_simbus.h).
#pragma once

#include <map>
#include <vector>

#include "pf/aspi_simbus.h"

namespace pf::aspi {

struct PresetAnswers {
  std::vector<BYTE> standard;                 // standard INQUIRY data
  std::map<BYTE, std::vector<BYTE>> pages;    // vital product data pages (new style only)
  std::map<BYTE, std::vector<BYTE>> buffers;  // READ BUFFER contents by buffer id
  std::vector<BYTE> hollerith;                // punched-card samples of a loaded card
  LONG stitchLower = 0, stitchUpper = 0;      // READ 255 qualifier 1
};

PresetAnswers AnswersOf(ScannerPreset preset);

// Page 00 listing page 00 and the given pages.
std::vector<BYTE> SupportedPagesPage(const std::vector<BYTE>& pages);

}  // namespace pf::aspi
