// The emulated BRIXAL scanner: the device over the scanner's state
// (scanner_state.h), whose handlers, one per opcode, are set by what they
// serve; here the state is made from a preset and set and read by tests and
// the bus configuration.
#include <algorithm>

#include "bytes.h"
#include "netpbm.h"
#include "pf/aspi_simbus.h"
#include "scanner_presets.h"
#include "scanner_state.h"

namespace pf::aspi {

namespace {

// Where the INQUIRY answers carry the paper position: vendor page C1 from
// generation 4 on, the long standard answer before.
constexpr std::size_t kCentredInPageC1 = 11;
// Both offsets are zero-based, so the answer needs at least 52 bytes for this one to be written.
constexpr std::size_t kCentredInOldInquiry = 51;

}  // namespace

// Adds nothing to ScannerState; deriving lets the class's nested State be passed to the
// scanner::Set...Handlers functions as the shared type.
struct EmulatedScanner::State : scanner::ScannerState {};

// Copies the preset's answers into this device's own state, where the setters below can change
// them one by one. The handlers are registered last, once the state they refer to is filled.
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

// Defined here, where State is complete, since the unique_ptr needs the full type to destroy it.
EmulatedScanner::~EmulatedScanner() = default;

// Takes no lock: within this file the preset is written only in the constructor.
ScannerPreset EmulatedScanner::Preset() const { return state_->preset; }

bool EmulatedScanner::LoadImage(const std::string& path, std::string& error) {
  PageImage image;
  // The file is read into a local image before the lock is taken, so slow disk work does not hold
  // the mutex, and a failed load leaves the previous image and any scan as they were.
  if (!LoadNetpbm(path, image, error)) return false;
  std::lock_guard lock(StateMutex());
  state_->image = std::move(image);
  state_->hasImage = true;
  // A scan in progress belonged to the old image, so it ends with the swap.
  state_->scanning = false;
  return true;
}

// The same as LoadImage() for a netpbm file already in memory: parsed outside the lock, and the
// state is changed only on success.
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

// Replaces the whole answer. The setters that patch single fields check the length first, so a
// short answer given here is left unpatched by them.
void EmulatedScanner::SetStandardInquiry(std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  state_->standard = std::move(data);
}

std::vector<BYTE> EmulatedScanner::InquiryPage(BYTE page) const {
  std::lock_guard lock(StateMutex());
  return state_->AttributePage(page);
}

// Sets one page and keeps page 00, the list of supported pages, in step when the page is new.
void EmulatedScanner::SetInquiryPage(BYTE page, std::vector<BYTE> data) {
  std::lock_guard lock(StateMutex());
  // Must be asked before the assignment below, which creates the entry.
  const bool added = state_->pages.find(page) == state_->pages.end();
  state_->pages[page] = std::move(data);
  // Replacing a known page leaves the list alone, as does setting page 00 itself. A page 00 set by
  // hand therefore lasts until the next new page is added, which rebuilds it from the codes
  // present.
  if (added && page != 0x00) {
    std::vector<BYTE> listed;
    for (const auto& [code, bytes] : state_->pages)
      if (code != 0x00) listed.push_back(code);
    state_->pages[0x00] = SupportedPagesPage(listed);
  }
}

// Writes the revision wherever the answers carry it, so that they agree with each other. Answers
// too short for the field are skipped.
void EmulatedScanner::SetFirmwareRevision(const std::string& revision) {
  std::lock_guard lock(StateMutex());
  State& s = *state_;
  if (s.standard.size() >= 36) PutText(s.standard, 32, 4, revision.c_str());
  // This page holds the revision twice; 105 is the end of the second field, 101 + 4.
  if (auto c0 = s.pages.find(0xC0); c0 != s.pages.end() && c0->second.size() >= 105) {
    PutText(c0->second, 28, 4, revision.c_str());
    PutText(c0->second, 101, 4, revision.c_str());
  }
}

void EmulatedScanner::SetCameraCount(int cameras) {
  std::lock_guard lock(StateMutex());
  State& s = *state_;
  // The old inquiry has a single byte for the count, hence the upper bound: 0 becomes 1 and 300
  // becomes 255.
  const BYTE count = static_cast<BYTE>(std::clamp(cameras, 1, 255));
  // Page C1 takes the count as four bytes at 16 to 19. Without that page, or with one under 20
  // bytes, the count goes to the standard answer instead.
  if (auto c1 = s.pages.find(0xC1); c1 != s.pages.end() && c1->second.size() >= 20) {
    PutBe32(c1->second, 16, count);
  } else if (s.standard.size() > 41) {
    s.standard[41] = count;
  }
}

// Unlike the camera count this has no place in the standard answer: without a page C1 of at least
// 51 bytes the call changes nothing.
void EmulatedScanner::SetNewScu(bool newScu) {
  std::lock_guard lock(StateMutex());
  if (auto c1 = state_->pages.find(0xC1); c1 != state_->pages.end() && c1->second.size() > 50)
    c1->second[50] = newScu ? 1 : 0;
}

void EmulatedScanner::SetPaperPosition(PaperPosition position) {
  std::lock_guard lock(StateMutex());
  State& s = *state_;
  // Kept in the state even if neither answer below is long enough to show it.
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

// Both limits change under one lock, so code that takes the lock never sees a new lower limit
// beside an old upper one. Their order is not checked.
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

// The data type and the qualifier together form the key. An empty result can mean that nothing is
// stored under the pair or that the stored data has no bytes.
std::vector<BYTE> EmulatedScanner::Sent(BYTE dataType, WORD qualifier) const {
  std::lock_guard lock(StateMutex());
  auto it = state_->sent.find({dataType, qualifier});
  return it == state_->sent.end() ? std::vector<BYTE>() : it->second;
}

// The buffers start out with the preset's contents, so this can return data before any host has
// written.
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

// Function and count are read under one lock, so they belong to the same moment.
std::pair<BYTE, DWORD> EmulatedScanner::LastObjectPosition() const {
  std::lock_guard lock(StateMutex());
  return {state_->positionFunction, state_->positionCount};
}

void EmulatedScanner::SetWarmUp(int polls, BYTE mode) {
  std::lock_guard lock(StateMutex());
  // Unit ready and status polls have a counter each, started at the same number; a negative number
  // counts as 0.
  state_->warmUpUnitReady.left = state_->warmUpStatus.left = std::max(polls, 0);
  state_->warmUpMode = mode;
}

void EmulatedScanner::SetLoadPolls(int polls) {
  std::lock_guard lock(StateMutex());
  state_->loadPolls = std::max(polls, 0);
}

void EmulatedScanner::SetPositioningPolls(int polls) {
  std::lock_guard lock(StateMutex());
  // The floor is -1 here, not 0 as for the other poll counts, so -1 remains a value of its own; -5
  // becomes -1.
  state_->positioningPolls = std::max(polls, -1);
}

// The gate is shared with the caller, who can keep a pointer to it. A null pointer drops the one
// held here.
void EmulatedScanner::HoldImageReads(std::shared_ptr<AnswerGate> gate) {
  std::lock_guard lock(StateMutex());
  state_->imageGate = std::move(gate);
}

DWORD EmulatedScanner::SheetPosition() const {
  std::lock_guard lock(StateMutex());
  return state_->position;
}

// The four groups of handlers work on the same state object, so what one command changes is there
// for the others. They get a reference to it, so state_ must not be replaced afterwards.
void EmulatedScanner::RegisterHandlers() {
  scanner::ScannerState& s = *state_;
  scanner::SetInquiryHandlers(*this, s);
  scanner::SetScanHandlers(*this, s);
  scanner::SetBufferHandlers(*this, s);
  scanner::SetPositionHandlers(*this, s);
}

}  // namespace pf::aspi
