// The emulated BRIXAL scanner: one handler per opcode over the scanner's
// state (INQUIRY answers, window, scan position, kept data).
#include <algorithm>
#include <map>
#include <optional>

#include "bytes.h"
#include "netpbm.h"
#include "pf/aspi_simbus.h"
#include "scan_lines.h"
#include "scanner_presets.h"

namespace pf::aspi {

namespace {

// Sense words of the emulated scanner.
constexpr WORD kInvalidFieldInCdb = 0x2400;
constexpr WORD kInvalidFieldInParameters = 0x2600;
constexpr WORD kParameterListLength = 0x1A00;
constexpr WORD kSequenceError = 0x2C00;
constexpr WORD kNoMedium = 0x3A00;
constexpr WORD kPowerOnReset = 0x2900;
constexpr WORD kLoadInProgress = 0x3A82;
constexpr WORD kPositioningInProgress = 0x3A83;
constexpr WORD kEndOfMedium = 0x3B09;
constexpr WORD kBeginningOfMedium = 0x3B0A;

constexpr BYTE kTypeImage = 0;
// Read: the punched-card data; send with qualifier kFeatureColourMap: the
// colour map of indexed scans.
constexpr BYTE kTypeHollerith = 1;
constexpr WORD kFeatureColourMap = 16;
constexpr BYTE kTypeStitchMode = 6;
constexpr BYTE kTypeStatus = 128;
constexpr BYTE kTypeBlackWhite = 250;
constexpr BYTE kTypeLineSize = 255;
// Qualifiers of data type 255.
constexpr WORD kLineSizeStitchLimits = 1;
constexpr WORD kLineSizeCounts = 2;

// OBJECT POSITION functions.
constexpr BYTE kUnloadOrEject = 0;
constexpr BYTE kLoad = 1;
constexpr BYTE kMove = 2;
constexpr BYTE kLoadCard = 8;

// Media status values of the status data (byte 1).
constexpr BYTE kMediaLoading = 0x20;
constexpr BYTE kMediaPositioning = 0x22;

// Where the INQUIRY answers carry the paper position: vendor page C1 from
// generation 4 on, the long standard answer before.
constexpr std::size_t kCentredInPageC1 = 11;
constexpr std::size_t kCentredInOldInquiry = 51;

// The aperture-card scanner reports positions in 1/178758 of its travel.
constexpr unsigned long long kCardPositionUnits = 178758;

// A countdown of polls that report a condition; -1 reports it for ever.
struct Polls {
  int left = 0;
  // Uses one poll; true while the condition lasts.
  bool Take() {
    if (left == 0) return false;
    if (left > 0) --left;
    return true;
  }
};

Answer Illegal(WORD word) { return Answer::Sense(word, kSenseIllegalRequest); }

// Data-in of at most `allocation` bytes; fewer bytes than asked end with
// the incorrect-length indicator and the rest as residue.
Answer Transfer(std::vector<BYTE> data, DWORD allocation) {
  if (data.size() >= allocation) {
    data.resize(allocation);
    return Answer::Data(std::move(data));
  }
  const DWORD residue = allocation - static_cast<DWORD>(data.size());
  return Answer::Residue(residue, std::move(data));
}

// The rows punched for a printable character: a zone (none, 12, 11, 0, or
// two of them) and a digit row, or row 8 with a second digit row.
WORD CardCode(char c) {
  constexpr WORD r12 = 0x800, r11 = 0x400, r0 = 0x001, r8 = 0x100;
  struct Block {
    WORD zone;
    const char* digits;  // characters for no digit, then rows 1 to 9
  };
  static const Block blocks[] = {
      {0, " 123456789"},       {r12, "&ABCDEFGHI"},      {r11, "-JKLMNOPQR"},       {r0, "0/STUVWXYZ"},
      {r12 | r0, "{abcdefghi"}, {r12 | r11, "|jklmnopqr"}, {r11 | r0, "}~stuvwxyz"},
  };
  for (const Block& b : blocks)
    for (int d = 0; d <= 9; ++d)
      if (b.digits[d] == c) return static_cast<WORD>(b.zone | (d ? 1u << d : 0u));
  struct Eight {
    WORD zone;
    const char* digits;  // rows 1 to 7 with row 8; \x01 where no character lies
  };
  static const Eight eights[] = {{0, "`:#@'=\""}, {r12, "\x01[.<(+!"}, {r11, "\x01]$*);^"}, {r0, "\x01\\,%_>?"}};
  for (const Eight& e : eights)
    for (int d = 1; d <= 7; ++d)
      if (e.digits[d - 1] == c) return static_cast<WORD>(e.zone | r8 | (1u << d));
  return 0;
}

// The scanner's raw word for a column code.
WORD RawCardWord(WORD code) {
  WORD raw = 0;
  for (int row = 0; row < 8; ++row)
    if (code & (1u << row)) raw |= static_cast<WORD>(1u << (7 - row));
  if (code & 0x400) raw |= 0x100;
  if (code & 0x800) raw |= 0x200;
  if (code & 0x100) raw |= 0x400;
  if (code & 0x200) raw |= 0x800;
  return raw;
}

}  // namespace

std::vector<BYTE> PunchedCardSamples(const std::string& text, int samplesPerColumn, bool rawRowOrder) {
  constexpr int kColumns = 80, kMargin = 18, kOversampledWords = 510;
  std::vector<WORD> words;
  if (samplesPerColumn > 1) words.assign(kMargin, 0);
  const int per = std::max(samplesPerColumn, 1);
  for (int column = 0; column < kColumns; ++column) {
    const char c = column < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(column)] : ' ';
    const WORD code = CardCode(c);
    for (int i = 0; i < per; ++i) words.push_back(rawRowOrder ? RawCardWord(code) : code);
  }
  if (samplesPerColumn > 1 && words.size() < kOversampledWords) words.resize(kOversampledWords, 0);
  std::vector<BYTE> bytes;
  for (WORD w : words) {
    bytes.push_back(static_cast<BYTE>(w));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  }
  return bytes;
}

bool PaperPositionFromName(const std::string& name, PaperPosition& position) {
  static const std::map<std::string, PaperPosition> names = {
      {"side", PaperPosition::Side}, {"centre", PaperPosition::Centre}, {"free", PaperPosition::Free}};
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

struct EmulatedScanner::State {
  ScannerPreset preset;
  std::vector<BYTE> standard;
  std::map<BYTE, std::vector<BYTE>> pages;
  std::optional<std::vector<BYTE>> status;  // set by a test
  std::vector<BYTE> hollerith;
  BYTE stitchMode = 0;
  int stitchAdjustments = 0;
  LONG stitchLower = 0, stitchUpper = 0;
  std::vector<BYTE> diagnosticResult;
  std::vector<BYTE> diagnosticSent;
  std::vector<BYTE> tiledThreshold;
  std::map<std::pair<BYTE, WORD>, std::vector<BYTE>> sent;
  std::map<BYTE, std::vector<BYTE>> buffers;
  // Device order: white 1-3, black 1-3.
  DWORD blackWhite[6] = {255, 255, 255, 0, 0, 0};
  std::vector<BYTE> window;
  bool reserved = false;
  BYTE positionFunction = 0;
  DWORD positionCount = 0;
  DWORD position = 0;  // the head, 1/1200 inch from the top of the image
  bool moved = false;  // the head stands where a move (not a load) put it

  // Conditions the polls report: warm-up, load and positioning, counted
  // apart for TEST UNIT READY and READ 128.
  Polls warmUpUnitReady, warmUpStatus;
  BYTE warmUpMode = 2;
  int loadPolls = 0, positioningPolls = 0;
  Polls loadUnitReady, loadStatus, positioningUnitReady, positioningStatus;
  std::shared_ptr<AnswerGate> imageGate;

  PageImage image;
  bool hasImage = false;
  PaperPosition paperPosition = PaperPosition::Side;

  // The running scan.
  bool scanning = false;
  ScanFormat format;
  int head = 0;                  // window line the head stands before (0 to lines)
  std::vector<BYTE> current;     // the coded line being delivered
  int currentIndex = 0;          // its window line
  std::size_t currentSent = 0;   // its bytes already delivered
  bool currentValid = false;

  // The scan format of the kept window; false for a window the scanner
  // cannot scan.
  bool FormatOfWindow(ScanFormat& f) const { return ScanFormatOfWindow(window, image, TheGlass(), f); }

  // The glass the page lies on: as wide as the maximum scan width the
  // INQUIRY answers report (vendor page C1, else the long standard answer
  // of generation 3); the page centred on a centre-loading scanner and on
  // the aperture-card scanner, at column 0 on a side-loading one.
  Glass TheGlass() const {
    Glass glass;
    glass.width = Be32(AttributePage(0xC1), 28);
    if (glass.width == 0) glass.width = Be32(standard, 42);
    glass.centred = preset == ScannerPreset::ApertureCard || paperPosition != PaperPosition::Side;
    return glass;
  }

  // One window line, coded; indexed lines through the colour map last sent.
  std::vector<BYTE> CodeLine(int index) const {
    const auto map = sent.find({kTypeHollerith, kFeatureColourMap});
    const bool mapped = map != sent.end() && map->second.size() >= kColourMapEntries;
    return CodeScanLine(format, image, index, mapped ? map->second.data() : nullptr);
  }

  // Window lines left in the scan's direction.
  int LinesLeft() const { return format.backward ? head : format.lines - head; }
  // The window line the next read starts with.
  int NextLine() const { return format.backward ? head - 1 : head; }

  const std::vector<BYTE>& LineAt(int index) {
    if (!currentValid || currentIndex != index) {
      current = CodeLine(index);
      currentIndex = index;
      currentSent = 0;
      currentValid = true;
    }
    return current;
  }

  // The head's place on the sheet at the start of an image line, in
  // 1/1200 inch, rounded up so that the line the device layer computes
  // back from it (truncating) is that line again.
  DWORD PositionOfLine(int imageLine) const {
    if (format.yResolution == 0) return position;
    return static_cast<DWORD>((static_cast<unsigned long long>(imageLine) * 1200 + format.yResolution - 1) /
                              format.yResolution);
  }

  // The image line at a position reached by a move: rounded up, which
  // inverts the device layer's truncating line-to-position step.
  int LineOfPosition(DWORD at) const {
    if (format.yResolution == 0) return 0;
    return static_cast<int>((static_cast<unsigned long long>(at) * format.yResolution + 1199) / 1200);
  }

  // SCAN forward: from the window's top line, or from the head when a move
  // set it below the top and inside the window. SCAN backward: from wherever
  // the head stands, kept inside the window, so a scan turned at the bottom
  // of a prescan reads back up the page.
  void StartScan() {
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

  // The end condition of the scan's direction.
  Answer EndOfScan() const {
    Answer a = Answer::Sense(format.backward ? kBeginningOfMedium : kEndOfMedium);
    a.endOfMedium = true;
    return a;
  }

  // Image data: whole lines while they fit, a part of a line only when not
  // even one fits; forward from the head to the window's last line, or
  // backward from the line above the head to the window's first line. The
  // head follows the whole lines delivered.
  Answer ReadImage(DWORD length) {
    std::vector<BYTE> out;
    const int step = format.backward ? -1 : 1;
    const int before = head;
    while (LinesLeft() > 0 && out.size() < length) {
      const std::vector<BYTE>& coded = LineAt(NextLine());
      const std::size_t rest = coded.size() - currentSent;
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
    if (out.size() >= length) return Answer::Data(std::move(out));
    const DWORD residue = length - static_cast<DWORD>(out.size());
    if (LinesLeft() > 0) return Answer::Residue(residue, std::move(out));
    Answer a = EndOfScan();
    a.residue = out.empty() ? 0 : residue;
    a.data = std::move(out);
    return a;
  }

  // The buffer size the scanner reports in its INQUIRY answers: vendor
  // page C1, or after the resolutions of the long standard answer of
  // generation 3.
  DWORD BufferSize() const {
    DWORD size = Be32(AttributePage(0xC1), 24);
    if (size == 0) size = Be32(standard, 120 + 2 * static_cast<std::size_t>(Be16(standard, 118)));
    return size ? size : 131072;
  }

  // Lines and bytes the scanner holds: what is left of the window in the
  // scan's direction, up to the scanner's buffer size (at least one line).
  void Held(DWORD& lines, DWORD& bytes) const {
    lines = bytes = 0;
    if (!scanning) return;
    const DWORD bufferSize = BufferSize();
    const int step = format.backward ? -1 : 1;
    for (int i = NextLine(), n = LinesLeft(); n > 0; i += step, --n) {
      DWORD size = format.coding == ScanFormat::Coding::RunLength ? static_cast<DWORD>(CodeLine(i).size())
                                                                  : format.FixedLineBytes();
      if (currentValid && currentIndex == i) size -= static_cast<DWORD>(currentSent);
      if (lines > 0 && bytes + size > bufferSize) break;
      ++lines;
      bytes += size;
      if (lines == 0xFFFF) break;
    }
  }

  // GET DATA BUFFER STATUS: lines and bytes held, the head's position (in
  // the card scanner's own unit on the aperture-card scanner). A scan with
  // no line left in its direction ends it with its end condition.
  Answer BufferStatus(DWORD allocation) const {
    std::vector<BYTE> status(17, 0);
    PutBe24(status, 0, 14);
    DWORD lines = 0, bytes = 0;
    Held(lines, bytes);
    PutBe16(status, 7, lines);
    PutBe24(status, 9, bytes);
    const DWORD reported =
        preset == ScannerPreset::ApertureCard
            ? static_cast<DWORD>(static_cast<unsigned long long>(position) * kCardPositionUnits / 1200)
            : position;
    PutBe32(status, 12, reported);
    if (status.size() > allocation) status.resize(allocation);
    Answer a = scanning && LinesLeft() == 0 ? EndOfScan() : Answer::Good();
    a.data = std::move(status);
    return a;
  }

  // Status data: scanner mode 1 (ready), media status 1 with a page to scan,
  // 0 (no medium) without one; or what a test set.
  std::vector<BYTE> StatusData() const {
    if (status) return *status;
    std::vector<BYTE> data(16, 0);
    data[0] = 0x01;
    data[1] = hasImage ? 0x01 : 0x00;
    return data;
  }

  // The status data as one READ 128 poll reports it: the warm-up mode in
  // byte 0, a load or move in progress in byte 1.
  std::vector<BYTE> PollStatus() {
    std::vector<BYTE> data = StatusData();
    if (data.size() < 2) data.resize(2, 0);
    if (warmUpStatus.Take()) data[0] = warmUpMode;
    if (loadStatus.Take())
      data[1] = kMediaLoading;
    else if (positioningStatus.Take())
      data[1] = kMediaPositioning;
    return data;
  }

  // One TEST UNIT READY poll: warm-up first, then a load, then a move.
  Answer PollUnitReady() {
    if (warmUpUnitReady.Take()) return Answer::Sense(kPowerOnReset, kSenseUnitAttention);
    if (loadUnitReady.Take()) return Answer::Sense(kLoadInProgress, kSenseNotReady);
    if (positioningUnitReady.Take()) return Answer::Sense(kPositioningInProgress, kSenseNotReady);
    return Answer::Good();
  }

  // An OBJECT POSITION starts the polls of its kind and ends those of any
  // earlier one.
  void StartPositioning(BYTE function) {
    const bool load = function == kLoad || function == kLoadCard || function == kUnloadOrEject;
    loadUnitReady.left = loadStatus.left = load ? loadPolls : 0;
    positioningUnitReady.left = positioningStatus.left = function == kMove ? positioningPolls : 0;
  }

  std::vector<BYTE> AttributePage(BYTE page) const {
    auto it = pages.find(page);
    return it == pages.end() ? std::vector<BYTE>() : it->second;
  }
};

EmulatedScanner::EmulatedScanner(ScannerPreset preset) : Device(6), state_(std::make_unique<State>()) {
  state_->preset = preset;
  PresetAnswers answers = AnswersOf(preset);
  state_->standard = std::move(answers.standard);
  state_->pages = std::move(answers.pages);
  state_->buffers = std::move(answers.buffers);
  state_->hollerith = std::move(answers.hollerith);
  state_->stitchLower = answers.stitchLower;
  state_->stitchUpper = answers.stitchUpper;
  RegisterHandlers();
}

EmulatedScanner::~EmulatedScanner() = default;

ScannerPreset EmulatedScanner::Preset() const { return state_->preset; }

bool EmulatedScanner::LoadImage(const std::string& path, std::string& error) {
  PageImage image;
  if (!LoadNetpbm(path, image, error)) return false;
  std::lock_guard lock(StateMutex());
  state_->image = std::move(image);
  state_->hasImage = true;
  state_->scanning = false;
  return true;
}

bool EmulatedScanner::SetImage(const std::vector<BYTE>& netpbm, std::string& error) {
  PageImage image;
  if (!ParseNetpbm(netpbm.data(), netpbm.size(), image, error)) return false;
  std::lock_guard lock(StateMutex());
  state_->image = std::move(image);
  state_->hasImage = true;
  state_->scanning = false;
  return true;
}

bool EmulatedScanner::HasImage() const {
  std::lock_guard lock(StateMutex());
  return state_->hasImage;
}

std::vector<BYTE> EmulatedScanner::StandardInquiry() const {
  std::lock_guard lock(StateMutex());
  return state_->standard;
}

void EmulatedScanner::SetStandardInquiry(std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  state_->standard = std::move(data);
}

std::vector<BYTE> EmulatedScanner::InquiryPage(BYTE page) const {
  std::lock_guard lock(StateMutex());
  return state_->AttributePage(page);
}

void EmulatedScanner::SetInquiryPage(BYTE page, std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  const bool added = state_->pages.find(page) == state_->pages.end();
  state_->pages[page] = std::move(data);
  if (added && page != 0x00) {
    std::vector<BYTE> listed;
    for (const auto& [code, bytes] : state_->pages)
      if (code != 0x00) listed.push_back(code);
    state_->pages[0x00] = SupportedPagesPage(listed);
  }
}

void EmulatedScanner::SetFirmwareRevision(const std::string& revision) {
  std::lock_guard lock(StateMutex());
  State& s = *state_;
  if (s.standard.size() >= 36) PutText(s.standard, 32, 4, revision.c_str());
  if (auto c0 = s.pages.find(0xC0); c0 != s.pages.end() && c0->second.size() >= 105) {
    PutText(c0->second, 28, 4, revision.c_str());
    PutText(c0->second, 101, 4, revision.c_str());
  }
}

void EmulatedScanner::SetCameraCount(int cameras) {
  std::lock_guard lock(StateMutex());
  State& s = *state_;
  const BYTE count = static_cast<BYTE>(std::clamp(cameras, 1, 255));
  if (auto c1 = s.pages.find(0xC1); c1 != s.pages.end() && c1->second.size() >= 20) {
    PutBe32(c1->second, 16, count);
  } else if (s.standard.size() > 41) {
    s.standard[41] = count;
  }
}

void EmulatedScanner::SetNewScu(bool newScu) {
  std::lock_guard lock(StateMutex());
  if (auto c1 = state_->pages.find(0xC1); c1 != state_->pages.end() && c1->second.size() > 50)
    c1->second[50] = newScu ? 1 : 0;
}

void EmulatedScanner::SetPaperPosition(PaperPosition position) {
  std::lock_guard lock(StateMutex());
  State& s = *state_;
  s.paperPosition = position;
  const BYTE centred = static_cast<BYTE>(position);
  if (auto c1 = s.pages.find(0xC1); c1 != s.pages.end() && c1->second.size() > kCentredInPageC1) {
    c1->second[kCentredInPageC1] = centred;
  } else if (s.standard.size() > kCentredInOldInquiry) {
    s.standard[kCentredInOldInquiry] = centred;
  }
}

void EmulatedScanner::SetStatusData(std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  state_->status = std::move(data);
}

void EmulatedScanner::SetHollerithData(std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  state_->hollerith = std::move(data);
}

void EmulatedScanner::SetStitchLimits(LONG lower, LONG upper) {
  std::lock_guard lock(StateMutex());
  state_->stitchLower = lower;
  state_->stitchUpper = upper;
}

BYTE EmulatedScanner::StitchMode() const {
  std::lock_guard lock(StateMutex());
  return state_->stitchMode;
}

int EmulatedScanner::StitchAdjustments() const {
  std::lock_guard lock(StateMutex());
  return state_->stitchAdjustments;
}

void EmulatedScanner::SetDiagnosticResult(std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  state_->diagnosticResult = std::move(data);
}

std::vector<BYTE> EmulatedScanner::Window() const {
  std::lock_guard lock(StateMutex());
  return state_->window;
}

std::vector<BYTE> EmulatedScanner::Sent(BYTE dataType, WORD qualifier) const {
  std::lock_guard lock(StateMutex());
  auto it = state_->sent.find({dataType, qualifier});
  return it == state_->sent.end() ? std::vector<BYTE>() : it->second;
}

std::vector<BYTE> EmulatedScanner::BufferContents(BYTE bufferId) const {
  std::lock_guard lock(StateMutex());
  auto it = state_->buffers.find(bufferId);
  return it == state_->buffers.end() ? std::vector<BYTE>() : it->second;
}

std::vector<BYTE> EmulatedScanner::DiagnosticSent() const {
  std::lock_guard lock(StateMutex());
  return state_->diagnosticSent;
}

std::vector<BYTE> EmulatedScanner::TiledThreshold() const {
  std::lock_guard lock(StateMutex());
  return state_->tiledThreshold;
}

bool EmulatedScanner::Reserved() const {
  std::lock_guard lock(StateMutex());
  return state_->reserved;
}

std::pair<BYTE, DWORD> EmulatedScanner::LastObjectPosition() const {
  std::lock_guard lock(StateMutex());
  return {state_->positionFunction, state_->positionCount};
}

void EmulatedScanner::SetWarmUp(int polls, BYTE mode) {
  std::lock_guard lock(StateMutex());
  state_->warmUpUnitReady.left = state_->warmUpStatus.left = std::max(polls, 0);
  state_->warmUpMode = mode;
}

void EmulatedScanner::SetLoadPolls(int polls) {
  std::lock_guard lock(StateMutex());
  state_->loadPolls = std::max(polls, 0);
}

void EmulatedScanner::SetPositioningPolls(int polls) {
  std::lock_guard lock(StateMutex());
  state_->positioningPolls = std::max(polls, -1);
}

void EmulatedScanner::HoldImageReads(std::shared_ptr<AnswerGate> gate) {
  std::lock_guard lock(StateMutex());
  state_->imageGate = std::move(gate);
}

DWORD EmulatedScanner::SheetPosition() const {
  std::lock_guard lock(StateMutex());
  return state_->position;
}

void EmulatedScanner::RegisterHandlers() {
  State& s = *state_;

  SetHandler(kOpInquiry, [&s](const Command& c) {
    const BYTE evpd = At(c.cdb, 1) & 0x01, page = At(c.cdb, 2);
    const DWORD allocation = At(c.cdb, 4);
    std::vector<BYTE> data;
    if (!evpd) {
      if (page != 0) return Illegal(kInvalidFieldInCdb);
      data = s.standard;
    } else {
      auto it = s.pages.find(page);
      if (it == s.pages.end()) return Illegal(kInvalidFieldInCdb);
      data = it->second;
    }
    // An INQUIRY answer shorter than the allocation is complete as it is.
    if (data.size() > allocation) data.resize(allocation);
    return Answer::Data(std::move(data));
  });

  SetHandler(kOpTestUnitReady, [&s](const Command&) { return s.PollUnitReady(); });

  SetHandler(kOpReserveUnit, [&s](const Command&) {
    s.reserved = true;
    return Answer::Good();
  });
  SetHandler(kOpReleaseUnit, [&s](const Command&) {
    s.reserved = false;
    return Answer::Good();
  });

  SetHandler(kOpSetWindow, [&s](const Command& c) {
    if (c.data.size() < 41) return Illegal(kParameterListLength);
    s.window = c.data;
    ScanFormat asked;
    if (s.hasImage && !s.FormatOfWindow(asked)) return Illegal(kInvalidFieldInParameters);
    // During a scan a new window turns the scan's direction; it goes on
    // from the head.
    if (s.scanning && s.format.backward != asked.backward) {
      s.format.backward = asked.backward;
      s.currentValid = false;
    }
    return Answer::Good();
  });

  SetHandler(kOpScan, [&s](const Command&) {
    if (!s.hasImage) return Answer::Sense(kNoMedium, kSenseNotReady);
    if (!s.FormatOfWindow(s.format)) return Illegal(kInvalidFieldInParameters);
    s.StartScan();
    return Answer::Good();
  });

  SetHandler(kOpRead, [&s](const Command& c) {
    const BYTE type = At(c.cdb, 2);
    const WORD qualifier = static_cast<WORD>(Be16(c.cdb, 4));
    const DWORD length = Be24(c.cdb, 6);
    switch (type) {
      case kTypeImage: {
        Answer a = s.scanning ? s.ReadImage(length) : Illegal(kSequenceError);
        a.gate = s.imageGate;
        return a;
      }
      case kTypeStatus:
        return Transfer(s.PollStatus(), length);
      case kTypeStitchMode:
        if (qualifier != 0) return Illegal(kInvalidFieldInCdb);
        return Transfer({s.stitchMode}, length);
      case kTypeLineSize: {
        std::vector<BYTE> data(8, 0);
        if (qualifier == kLineSizeStitchLimits) {
          PutBe32(data, 0, static_cast<DWORD>(s.stitchLower));
          PutBe32(data, 4, static_cast<DWORD>(s.stitchUpper));
        } else if (qualifier == kLineSizeCounts) {
          if (s.scanning && s.format.coding != ScanFormat::Coding::RunLength)
            PutBe16(data, 0, std::min<DWORD>(s.format.FixedLineBytes(), 0xFFFF));
        } else {
          return Illegal(kInvalidFieldInCdb);
        }
        return Transfer(std::move(data), length);
      }
      case kTypeBlackWhite: {
        std::vector<BYTE> points;
        if (qualifier == 2) {
          for (DWORD v : s.blackWhite)
            for (int i = 0; i < 4; ++i) points.push_back(static_cast<BYTE>(v >> (8 * i)));
        } else {
          for (DWORD v : s.blackWhite) points.push_back(static_cast<BYTE>(v));
        }
        return Transfer(std::move(points), length);
      }
      case kTypeHollerith:
        if (qualifier == 128) return Transfer(s.hollerith, length);
        break;
      default:
        break;
    }
    auto it = s.sent.find({type, qualifier});
    if (it == s.sent.end()) return Illegal(kInvalidFieldInCdb);
    return Transfer(it->second, length);
  });

  SetHandler(kOpSend, [&s](const Command& c) {
    const BYTE type = At(c.cdb, 2);
    const WORD qualifier = static_cast<WORD>(Be16(c.cdb, 4));
    s.sent[{type, qualifier}] = c.data;
    if (type == kTypeStitchMode) s.stitchMode = static_cast<BYTE>(qualifier);
    if (type == kTypeLineSize && qualifier == 0) ++s.stitchAdjustments;
    if (type == kTypeBlackWhite) {
      if (qualifier == 2 && c.data.size() >= 24) {
        for (int i = 0; i < 6; ++i)
          s.blackWhite[i] = DWORD{c.data[4 * i]} | (DWORD{c.data[4 * i + 1]} << 8) |
                            (DWORD{c.data[4 * i + 2]} << 16) | (DWORD{c.data[4 * i + 3]} << 24);
      } else if (qualifier == 0 && c.data.size() >= 6) {
        for (int i = 0; i < 6; ++i) s.blackWhite[i] = c.data[i];
      }
    }
    return Answer::Good();
  });

  SetHandler(kOpGetBufferStatus, [&s](const Command& c) { return s.BufferStatus(Be16(c.cdb, 7)); });

  SetHandler(kOpObjectPosition, [&s](const Command& c) {
    s.positionFunction = At(c.cdb, 1);
    s.positionCount = Be24(c.cdb, 2);
    s.scanning = false;
    s.moved = s.positionFunction == kMove;
    s.position = s.moved ? s.positionCount : 0;
    s.StartPositioning(s.positionFunction);
    return Answer::Good();
  });

  SetHandler(kOpWriteBuffer, [&s](const Command& c) {
    const DWORD offset = Be24(c.cdb, 3);
    std::vector<BYTE>& buffer = s.buffers[At(c.cdb, 2)];
    if (buffer.size() < offset + c.data.size()) buffer.resize(offset + c.data.size(), 0);
    std::copy(c.data.begin(), c.data.end(), buffer.begin() + offset);
    return Answer::Good();
  });

  SetHandler(kOpReadBuffer, [&s](const Command& c) {
    const DWORD offset = Be24(c.cdb, 3);
    const DWORD length = Be16(c.cdb, 7);
    std::vector<BYTE> out(length, 0);
    auto it = s.buffers.find(At(c.cdb, 2));
    if (it != s.buffers.end())
      for (DWORD i = 0; i < length && offset + i < it->second.size(); ++i) out[i] = it->second[offset + i];
    return Answer::Data(std::move(out));
  });

  SetHandler(kOpSendDiagnostic, [&s](const Command& c) {
    s.diagnosticSent = c.data;
    return Answer::Good();
  });
  SetHandler(kOpReceiveDiagnostic, [&s](const Command& c) { return Transfer(s.diagnosticResult, Be16(c.cdb, 3)); });

  SetHandler(kOpSetTiledThreshold, [&s](const Command& c) {
    s.tiledThreshold = c.data;
    return Answer::Good();
  });

}

}  // namespace pf::aspi
