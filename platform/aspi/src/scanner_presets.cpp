/*
 * Builds what an emulated scanner model reports: its INQUIRY answers, its starting buffers and the
 * stitch limits. AnswersOf looks up the preset's Attributes and lays them out in one of two
 * styles: generations below 4 get a single long standard answer, later ones a short standard
 * answer and vendor pages. The byte places matter to ScannerState too, which reads the scan width
 * and buffer size back from page 0xC1 or the old answer. Separate lookups turn configuration names
 * into presets and paper positions.
 */
#include "scanner_presets.h"

#include <map>
#include <string>

#include "bytes.h"

namespace pf::aspi {

namespace {

constexpr BYTE kScanner = 6;

// AttributesOf fills this by position, so a new or moved field means changing each of its lists;
// featureRam stays 0 where a list ends early.
struct Attributes {
  const char* product;
  const char* firmware;
  DWORD generation;
  DWORD type;            // 2: aperture-card scanner
  BYTE colour;
  DWORD dspModes;
  BYTE fast;
  BYTE newScu;
  DWORD thresholdModes;
  DWORD greyLevels;
  DWORD bufferSize;
  DWORD maxScanWidth;    // 1/1200 inch
  DWORD maxDataRate;
  DWORD physicalDpi;
  DWORD minDpi, maxDpi;
  std::vector<DWORD> resolutions;
  DWORD lutSize, gammaSize;
  DWORD featureRam = 0;
};

// The two presets of a generation-4 pair share a case and differ in product, DSP modes and the
// fast flag. Gen5 leaves the switch for the return at the end, which also serves a value outside
// the enum.
Attributes AttributesOf(ScannerPreset preset) {
  // DSP modes: bit 1 marks the fast variant of a generation-4 model.
  constexpr DWORD kPlain = 0x0C, kFast = 0x0E;
  switch (preset) {
    case ScannerPreset::Gen3:
      return {"EMULATED G3", "0210", 3, 0, 0, 0, 0, 0, 0, 256, 131072, 43200, 1048576, 400,
              100, 400, {100, 200, 300, 400}, 0, 0};
    case ScannerPreset::ApertureCard:
      return {"EMULATED ACS", "0310", 3, 2, 0, 0, 0, 0, 0, 256, 48000, 3000, 1048576, 400,
              200, 400, {200, 300, 400}, 0, 0};
    case ScannerPreset::Gen4Bw:
    case ScannerPreset::Gen4BwFast:
      return {preset == ScannerPreset::Gen4Bw ? "EMULATED G4 BW" : "EMULATED G4 BWF", "0040", 4, 0, 0,
              preset == ScannerPreset::Gen4Bw ? kPlain : kFast, preset == ScannerPreset::Gen4BwFast, 0,
              0x0E, 256, 524288, 43200, 4194304, 400, 50, 800, {50, 75, 100, 150, 200, 300, 400, 600, 800},
              256, 512, 256};
    case ScannerPreset::Gen4Colour:
    case ScannerPreset::Gen4ColourFast:
      return {preset == ScannerPreset::Gen4Colour ? "EMULATED G4 CLR" : "EMULATED G4 CLRF", "0040", 4, 0, 1,
              preset == ScannerPreset::Gen4Colour ? kPlain : kFast, preset == ScannerPreset::Gen4ColourFast,
              0, 0x0E, 256, 524288, 43200, 4194304, 400, 50, 800,
              {50, 75, 100, 150, 200, 300, 400, 600, 800}, 256, 512, 256};
    case ScannerPreset::Gen5:
      break;
  }
  return {"EMULATED G5", "0100", 5, 0, 1, kFast, 1, 1, 0x0E, 256, 1048576, 48000, 16777216, 600,
          50, 1200, {50, 75, 100, 150, 200, 300, 400, 600, 800, 1200}, 4096, 4096, 4096};
}

// The READ BUFFER contents a scanner starts with.
std::map<BYTE, std::vector<BYTE>> BuffersOf() {
  // READ BUFFER gives zeros for an id that is not in the map, so an id left out here still
  // answers.
  std::map<BYTE, std::vector<BYTE>> buffers;
  buffers[0] = std::vector<BYTE>(4, 0);  // vertical adjustment
  // Stitch block: camera positions in bytes 0 to 2, their offsets in 15 to 17.
  std::vector<BYTE> stitch(20, 0);
  stitch[0] = 10, stitch[1] = 20, stitch[2] = 30;
  stitch[15] = 12, stitch[16] = 18, stitch[17] = 30;
  buffers[1] = std::move(stitch);
  buffers[2] = {50, 0};                  // paper load: delay, method
  buffers[3] = std::vector<BYTE>(4, 0);  // card offsets y, x
  // Colour matrix: 3 x 3 entries in 8.8 fixed point, the identity, then
  // calibration bytes the library passes through.
  std::vector<BYTE> matrix(54, 0);
  // Entries are two bytes in rows of three, so the diagonal falls on bytes 0, 8 and 16; 0x0100 is
  // 1.0.
  for (int i = 0; i < 3; ++i) PutBe16(matrix, static_cast<std::size_t>(8 * i), 0x0100);
  for (std::size_t i = 18; i < matrix.size(); ++i) matrix[i] = static_cast<BYTE>(i);
  buffers[4] = std::move(matrix);
  buffers[8] = std::vector<BYTE>(8, 0);  // paper edges a, b, c, d
  buffers[9] = {0};                      // paper handling
  return buffers;
}

// Byte 3 counts the bytes after the four-byte header, so a 61-byte page says 57. length must be 4
// to 259 for the count to fit.
std::vector<BYTE> PageHeader(BYTE page, std::size_t length) {
  std::vector<BYTE> p(length, 0);
  p[0] = kScanner;
  p[1] = page;
  p[3] = static_cast<BYTE>(length - 4);
  return p;
}

// The old long INQUIRY answer of the scanners without vendor pages.
std::vector<BYTE> OldInquiry(const Attributes& a) {
  // Fixed fields take bytes 0 to 119, the resolutions two bytes each, then come four for the
  // buffer size and eight that stay 0. Four resolutions make 140 bytes.
  const std::size_t n = a.resolutions.size();
  // Up to the tile count and width after the buffer size (no tiles here).
  std::vector<BYTE> d(132 + 2 * n, 0);
  d[0] = kScanner;
  d[2] = 2;
  d[3] = 2;
  // The bytes after this one: 135 of 140. One byte holds the count for up to 64 resolutions.
  d[4] = static_cast<BYTE>(d.size() - 5);
  PutText(d, 8, 8, "BRIXAL");
  PutText(d, 16, 16, a.product);
  PutText(d, 32, 4, a.firmware);
  d[36] = 1;  // line enhancement
  PutBe16(d, 38, a.greyLevels);
  d[40] = 1;  // dynamic threshold
  d[41] = 1;  // cameras
  PutBe32(d, 42, a.maxScanWidth);
  d[49] = static_cast<BYTE>(a.generation);
  d[50] = static_cast<BYTE>(a.type);
  PutText(d, 96, 12, "Jan 01 2000");
  PutText(d, 108, 9, "12:00:00");
  PutBe16(d, 118, static_cast<DWORD>(n));
  for (std::size_t i = 0; i < n; ++i) PutBe16(d, 120 + 2 * i, a.resolutions[i]);
  // Its place moves with the number of resolutions, byte 128 for four; ScannerState::BufferSize
  // finds it through the count at byte 118.
  PutBe32(d, 120 + 2 * n, a.bufferSize);
  return d;
}

}  // namespace

// Page 00 itself comes first, at byte 4, and the others follow in the order given; a list that
// names page 00 again would show it twice.
std::vector<BYTE> SupportedPagesPage(const std::vector<BYTE>& pages) {
  std::vector<BYTE> p = PageHeader(0x00, 5 + pages.size());
  p[4] = 0x00;
  for (std::size_t i = 0; i < pages.size(); ++i) p[5 + i] = pages[i];
  return p;
}

PresetAnswers AnswersOf(ScannerPreset preset) {
  const Attributes a = AttributesOf(preset);
  PresetAnswers answers;
  answers.buffers = BuffersOf();
  answers.stitchLower = -10;
  answers.stitchUpper = 10;
  // The old style ends here with pages left empty, so there is no page to answer an EVPD INQUIRY
  // with.
  if (a.generation < 4) {
    answers.standard = OldInquiry(a);
    if (a.type == 2) answers.hollerith = PunchedCardSamples("BRIXAL DEMO 0042", 6);
    return answers;
  }

  std::vector<BYTE>& s = answers.standard;
  s.assign(36, 0);
  s[0] = kScanner;
  s[2] = 2;
  s[3] = 2;
  // 36 bytes less the five up to and including this one.
  s[4] = 31;
  PutText(s, 8, 8, "BRIXAL");
  PutText(s, 16, 16, a.product);
  PutText(s, 32, 4, a.firmware);

  std::vector<BYTE> c0 = PageHeader(0xC0, 129);
  PutText(c0, 4, 4, "0010");
  PutText(c0, 8, 12, "Jan 01 2000");
  PutText(c0, 20, 8, "12:00:00");
  PutText(c0, 28, 4, a.firmware);
  PutText(c0, 32, 4, "0001");
  PutText(c0, 36, 12, "Jan 01 2000");
  PutText(c0, 48, 8, "12:00:00");
  PutBe32(c0, 60, a.generation);
  PutText(c0, 68, 4, "0001");
  PutText(c0, 72, 4, "0001");
  PutText(c0, 76, 12, "Jan 01 2000");
  PutText(c0, 88, 8, "12:00:00");
  PutText(c0, 96, 4, "0001");
  // Byte 100 stays 0; this last version, date and time start at 101.
  PutText(c0, 101, 4, a.firmware);
  PutText(c0, 105, 12, "Jan 01 2000");
  PutText(c0, 117, 8, "12:00:00");

  std::vector<BYTE> c1 = PageHeader(0xC1, 61);
  PutBe32(c1, 4, a.type);
  c1[8] = a.colour;
  c1[9] = 1;   // line enhancement
  c1[10] = 1;  // dynamic threshold
  c1[12] = 1;  // variable resolution
  PutBe32(c1, 16, 1);
  PutBe32(c1, 20, a.greyLevels);
  // BufferSize reads this at byte 24 and TheGlass the next field at byte 28, so a change of place
  // has to be made there too.
  PutBe32(c1, 24, a.bufferSize);
  PutBe32(c1, 28, a.maxScanWidth);
  PutBe32(c1, 32, a.featureRam);
  PutBe32(c1, 40, a.dspModes);
  c1[49] = a.fast;
  c1[50] = a.newScu;
  PutBe32(c1, 51, a.thresholdModes);
  c1[55] = 0xFF;  // sharpen/soften from -1
  c1[56] = 6;     // to 6
  PutBe32(c1, 57, a.maxDataRate);

  // The same four values stand twice, from byte 4 and again from byte 20.
  std::vector<BYTE> c2 = PageHeader(0xC2, 36);
  PutBe32(c2, 4, a.physicalDpi);
  PutBe32(c2, 8, a.minDpi);
  PutBe32(c2, 12, a.maxDpi);
  PutBe32(c2, 16, 1);
  PutBe32(c2, 20, a.physicalDpi);
  PutBe32(c2, 24, a.minDpi);
  PutBe32(c2, 28, a.maxDpi);
  PutBe32(c2, 32, 1);

  // The count is at byte 4, the physical resolution at 8, then four bytes for each resolution: ten
  // of them make 52 bytes.
  std::vector<BYTE> c3 = PageHeader(0xC3, 12 + 4 * a.resolutions.size());
  PutBe32(c3, 4, static_cast<DWORD>(a.resolutions.size()));
  PutBe32(c3, 8, a.physicalDpi);
  for (std::size_t i = 0; i < a.resolutions.size(); ++i) PutBe32(c3, 12 + 4 * i, a.resolutions[i]);

  std::vector<BYTE> c4 = PageHeader(0xC4, 40);
  PutBe32(c4, 32, a.lutSize);
  PutBe32(c4, 36, a.gammaSize);

  answers.pages[0xC0] = std::move(c0);
  answers.pages[0xC1] = std::move(c1);
  answers.pages[0xC2] = std::move(c2);
  answers.pages[0xC3] = std::move(c3);
  answers.pages[0xC4] = std::move(c4);
  // Written out by hand: a page added to the map above has to be added here too, or the list
  // leaves it out.
  answers.pages[0x00] = SupportedPagesPage({0xC0, 0xC1, 0xC2, 0xC3, 0xC4});
  return answers;
}


// The names a bus configuration gives the presets and the paper positions.

bool PaperPositionFromName(const std::string& name, PaperPosition& position) {
  static const std::map<std::string, PaperPosition> names = {
      {"side", PaperPosition::Side}, {"centre", PaperPosition::Centre}, {"free", PaperPosition::Free}};
  // Names match exactly, case included; an unknown one gives false and leaves position as it was.
  auto it = names.find(name);
  if (it == names.end()) return false;
  position = it->second;
  return true;
}

bool ScannerPresetFromName(const std::string& name, ScannerPreset& preset) {
  static const std::map<std::string, ScannerPreset> names = {
      {"gen3", ScannerPreset::Gen3},
      {"gen4-bw", ScannerPreset::Gen4Bw},
      {"gen4-bw-fast", ScannerPreset::Gen4BwFast},
      {"gen4-colour", ScannerPreset::Gen4Colour},
      {"gen4-colour-fast", ScannerPreset::Gen4ColourFast},
      {"gen5", ScannerPreset::Gen5},
      {"aperture-card", ScannerPreset::ApertureCard}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  preset = it->second;
  return true;
}

}  // namespace pf::aspi
