// The emulated scanner's running scan: the glass the page lies on, the
// window's lines coded one at a time, the head that follows the lines
// delivered in the scan's direction, and what the scanner holds of them.
#include <algorithm>

#include "bytes.h"
#include "scanner_state.h"

namespace pf::aspi::scanner {

namespace {

// The aperture-card scanner reports positions in 1/178758 of its travel.
constexpr unsigned long long kCardPositionUnits = 178758;

}  // namespace

Glass ScannerState::TheGlass() const {
  Glass glass;
  // Page 0xC1 holds the width from generation 4 on; the older answer has it at byte 42. The card
  // scanner is centred whatever the paper position, and Free paper is centred too.
  glass.width = Be32(AttributePage(0xC1), 28);
  if (glass.width == 0) glass.width = Be32(standard, 42);
  glass.centred = preset == ScannerPreset::ApertureCard || paperPosition != PaperPosition::Side;
  return glass;
}

std::vector<BYTE> ScannerState::CodeLine(int index) const {
  const auto map = sent.find({kTypeHollerith, kFeatureColourMap});
  // A shorter map is ignored, as the coder indexes up to 32768 cells unchecked; indexed pixels
  // then get 0.
  const bool mapped = map != sent.end() && map->second.size() >= kColourMapEntries;
  return CodeScanLine(format, image, index, mapped ? map->second.data() : nullptr);
}

// Keeps one coded line so that a line read in pieces is not coded again for each piece;
// currentSent counts its bytes already delivered. The returned line holds until another one is
// coded.
const std::vector<BYTE>& ScannerState::LineAt(int index) {
  if (!currentValid || currentIndex != index) {
    current = CodeLine(index);
    currentIndex = index;
    currentSent = 0;
    currentValid = true;
  }
  return current;
}

DWORD ScannerState::PositionOfLine(int imageLine) const {
  if (format.yResolution == 0) return position;
  return static_cast<DWORD>((static_cast<unsigned long long>(imageLine) * 1200 + format.yResolution - 1) /
                            format.yResolution);
}

int ScannerState::LineOfPosition(DWORD at) const {
  if (format.yResolution == 0) return 0;
  return static_cast<int>((static_cast<unsigned long long>(at) * format.yResolution + 1199) / 1200);
}

void ScannerState::StartScan() {
  scanning = true;
  currentValid = false;
  const int at = moved || format.backward ? LineOfPosition(position) : format.y0;
  if (format.backward && at > format.y0) {
    head = std::min(at, format.y0 + format.lines) - format.y0;
  } else if (at > format.y0 && at <= format.y0 + format.lines) {
    head = at - format.y0;
  } else {
    head = 0;
    position = PositionOfLine(format.y0);
  }
}

Answer ScannerState::EndOfScan() const {
  Answer a = Answer::Sense(format.backward ? kBeginningOfMedium : kEndOfMedium);
  a.endOfMedium = true;
  return a;
}

Answer ScannerState::ReadImage(DWORD length) {
  std::vector<BYTE> out;
  // Lines of a fixed size: the read's bytes are known, and a wide window
  // is not copied again and again as the data grows.
  const unsigned long long fixed = format.FixedLineBytes();
  out.reserve(
      static_cast<std::size_t>(std::min<unsigned long long>(length, fixed * static_cast<unsigned>(LinesLeft()))));
  const int step = format.backward ? -1 : 1;
  const int before = head;
  while (LinesLeft() > 0 && out.size() < length) {
    const std::vector<BYTE>& coded = LineAt(NextLine());
    const std::size_t rest = coded.size() - currentSent;
    // Whole lines go out as long as they fit. A line is split when what is left of it exceeds the
    // whole read: with 216-byte lines a read of 500 gets 432 bytes, while a read of 100 gets 100
    // and the next goes on from there.
    if (out.size() + rest <= length) {
      out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(currentSent), coded.end());
      head += step;
      currentValid = false;
    } else if (out.empty()) {
      const auto from = coded.begin() + static_cast<std::ptrdiff_t>(currentSent);
      out.insert(out.end(), from, from + length);
      currentSent += length;
      break;
    } else {
      break;
    }
  }
  if (head != before) position = PositionOfLine(format.y0 + head);
  // A full read succeeds even when it took the last line; the end of medium then comes with the
  // next read, which has no data and a residue of 0.
  if (out.size() >= length) return Answer::Data(std::move(out));
  const DWORD residue = length - static_cast<DWORD>(out.size());
  if (LinesLeft() > 0) return Answer::Residue(residue, std::move(out));
  Answer a = EndOfScan();
  a.residue = out.empty() ? 0 : residue;
  a.data = std::move(out);
  return a;
}

// Tries page 0xC1, then the place after the old answer's resolution list, then a fixed size, so
// the result is never 0.
DWORD ScannerState::BufferSize() const {
  DWORD size = Be32(AttributePage(0xC1), 24);
  if (size == 0) size = Be32(standard, 120 + 2 * static_cast<std::size_t>(Be16(standard, 118)));
  return size ? size : 131072;
}

void ScannerState::Held(DWORD& lines, DWORD& bytes) const {
  lines = bytes = 0;
  if (!scanning) return;
  const DWORD bufferSize = BufferSize();
  const int step = format.backward ? -1 : 1;
  for (int i = NextLine(), n = LinesLeft(); n > 0; i += step, --n) {
    DWORD size = format.coding == ScanFormat::Coding::RunLength ? static_cast<DWORD>(CodeLine(i).size())
                                                                : format.FixedLineBytes();
    if (currentValid && currentIndex == i) size -= static_cast<DWORD>(currentSent);
    // The first line counts even when it is larger than the buffer, so a running scan with lines
    // left does not report 0 lines.
    if (lines > 0 && bytes + size > bufferSize) break;
    ++lines;
    bytes += size;
    // The count goes into a 16-bit field.
    if (lines == 0xFFFF) break;
  }
}

Answer ScannerState::BufferStatus(DWORD allocation) const {
  std::vector<BYTE> status(17, 0);
  // 14 of the 17 bytes follow this three-byte length; it stays 14 when the allocation cuts the
  // data.
  PutBe24(status, 0, 14);
  DWORD lines = 0, bytes = 0;
  Held(lines, bytes);
  PutBe16(status, 7, lines);
  PutBe24(status, 9, bytes);
  const DWORD reported = preset == ScannerPreset::ApertureCard
                             ? static_cast<DWORD>(static_cast<unsigned long long>(position) * kCardPositionUnits / 1200)
                             : position;
  PutBe32(status, 12, reported);
  if (status.size() > allocation) status.resize(allocation);
  Answer a = scanning && LinesLeft() == 0 ? EndOfScan() : Answer::Good();
  a.data = std::move(status);
  return a;
}

}  // namespace pf::aspi::scanner
