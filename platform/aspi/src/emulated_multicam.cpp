// The emulated multi-camera colour scanner: one handler per opcode of the
// command set in pf/multicam_protocol.h over the scanner's state (session,
// scan settings, the running operation, the working calibration, the flash).
#include <algorithm>
#include <deque>
#include <map>

#include "bytes.h"
#include "multicam_flash.h"
#include "multicam_render.h"
#include "pf/aspi_multicam.h"
#include "pf/multicam_protocol.h"

namespace pf::aspi {

namespace mc = pf::multicam;

namespace {

constexpr LONG kNarrowGlass = 43248;  // 36.04 inches
constexpr LONG kWideGlass = 60000;    // 50 inches
// Limits each of x, y, w and l, so sums such as the first line plus a line offset stay around two
// million, far within 32 bits.
constexpr std::int32_t kLargestRectValue = 1000000;
constexpr LONG kFarthestSheet = 1200000;  // 1000 inches

Answer Refusal(BYTE key, WORD sense) { return Answer::Sense(sense, key); }
Answer Illegal(WORD sense) { return Refusal(mc::kKeyIllegalRequest, sense); }

// A framed data-in answer, cut to the allocation length.
Answer Framed(mc::Op op, const std::vector<BYTE>& payload, DWORD allocation) {
  std::vector<BYTE> data(mc::kFrameHeader, 0);
  data[0] = static_cast<BYTE>(op);
  // Written before the cut below, so it always states the full payload length. A host with an
  // allocation of 8 gets just the header and learns from it how much to ask for.
  PutBe32(data, 4, static_cast<DWORD>(payload.size()));
  data.insert(data.end(), payload.begin(), payload.end());
  if (data.size() > allocation) data.resize(allocation);
  return Answer::Data(std::move(data));
}

std::vector<BYTE> Be32Bytes(std::int32_t v) {
  std::vector<BYTE> b(4);
  PutBe32(b, 0, static_cast<DWORD>(v));
  return b;
}

// Reinterprets the sign bit: FF FF FF FF becomes -1, which the range checks in SetScan then
// refuse.
std::int32_t SignedBe32(const std::vector<BYTE>& b, std::size_t at) { return static_cast<std::int32_t>(Be32(b, at)); }

// A command block shorter than 9 bytes yields 0 here, and a framed answer is then cut to nothing.
DWORD AllocationOf(const Command& c) { return Be24(c.cdb, 6); }

// Relies on the operations standing together in the enumeration, from Initialize to
// CancelCalibration. A command inserted between them would be sent to Start.
bool IsOperation(MulticamCommand c) { return c >= MulticamCommand::Initialize && c <= MulticamCommand::CancelCalibration; }

}  // namespace

// A configured width wins. Otherwise four cameras get the wide glass, and two or three the narrow
// one.
LONG MulticamSettings::ScanWidth() const {
  if (scanWidth > 0) return scanWidth;
  return cameras > 3 ? kWideGlass : kNarrowGlass;
}

const char* MulticamCommandName(MulticamCommand command) {
  switch (command) {
    case MulticamCommand::Unknown: return "Unknown";
    case MulticamCommand::Inquiry: return "Inquiry";
    case MulticamCommand::TestUnitReady: return "TestUnitReady";
    case MulticamCommand::Open: return "Open";
    case MulticamCommand::Close: return "Close";
    case MulticamCommand::GetAttribute: return "GetAttribute";
    case MulticamCommand::SetResolution: return "SetResolution";
    case MulticamCommand::SetRect: return "SetRect";
    case MulticamCommand::SetImageFormat: return "SetImageFormat";
    case MulticamCommand::SetBlur: return "SetBlur";
    case MulticamCommand::GetRect: return "GetRect";
    case MulticamCommand::Initialize: return "Initialize";
    case MulticamCommand::Analyse: return "Analyse";
    case MulticamCommand::BasicCalibration: return "BasicCalibration";
    case MulticamCommand::UnLoad: return "UnLoad";
    case MulticamCommand::LightProfile: return "LightProfile";
    case MulticamCommand::Stitch: return "Stitch";
    case MulticamCommand::Adjust: return "Adjust";
    case MulticamCommand::AdjustG5: return "AdjustG5";
    case MulticamCommand::CancelCalibration: return "CancelCalibration";
    case MulticamCommand::ReadEvent: return "ReadEvent";
    case MulticamCommand::ReadBackground: return "ReadBackground";
    case MulticamCommand::UnAdjust: return "UnAdjust";
    case MulticamCommand::SaveGreyToneValues: return "SaveGreyToneValues";
    case MulticamCommand::IgnoreGreyToneValues: return "IgnoreGreyToneValues";
    case MulticamCommand::WriteBlackWhite: return "WriteBlackWhite";
    case MulticamCommand::ReadMatrices: return "ReadMatrices";
    case MulticamCommand::WriteMatrices: return "WriteMatrices";
    case MulticamCommand::SaveCalibration: return "SaveCalibration";
    case MulticamCommand::StartColourCalibration: return "StartColourCalibration";
    case MulticamCommand::StartVerification: return "StartVerification";
    case MulticamCommand::EndVerification: return "EndVerification";
  }
  // Reached only by a value outside the enumeration; the switch has no default so that a compiler
  // can warn about an enumerator without a name.
  return "Unknown";
}

// Reduces opcode and function byte to one command. Execute dispatches on the result and CommandLog
// applies it to the log, so both name a command the same way. Nothing here looks at the session or
// the generation.
MulticamCommand MulticamCommandOf(const Command& command) {
  using C = MulticamCommand;
  const BYTE function = At(command.cdb, 1);
  switch (command.Opcode()) {
    case kOpInquiry: return C::Inquiry;
    case kOpTestUnitReady: return C::TestUnitReady;
    default: break;
  }
  switch (static_cast<mc::Op>(command.Opcode())) {
    case mc::Op::Session:
      return function == static_cast<BYTE>(mc::SessionAction::Open) ? C::Open
             : function == static_cast<BYTE>(mc::SessionAction::Close) ? C::Close
                                                                        : C::Unknown;
    case mc::Op::GetAttribute: return C::GetAttribute;
    case mc::Op::SetScan: {
      // Indexed by the function byte, so the order must follow mc::Setting. The functions start at
      // 1, which makes slot 0 Unknown; larger bytes fail the size test.
      static const C settings[] = {C::Unknown, C::SetResolution, C::SetRect, C::SetImageFormat, C::SetBlur};
      return function < std::size(settings) ? settings[function] : C::Unknown;
    }
    case mc::Op::GetRect: return C::GetRect;
    case mc::Op::Start: {
      // Same scheme in the order of mc::Operation: function 8 selects AdjustG5, and 10 is past the
      // end and gives Unknown.
      static const C operations[] = {C::Unknown,      C::Initialize, C::Analyse, C::BasicCalibration,
                                     C::UnLoad,       C::LightProfile, C::Stitch, C::Adjust,
                                     C::AdjustG5,     C::CancelCalibration};
      return function < std::size(operations) ? operations[function] : C::Unknown;
    }
    case mc::Op::ReadEvent: return C::ReadEvent;
    case mc::Op::ReadBackground: return C::ReadBackground;
    case mc::Op::GreyTone: {
      static const C actions[] = {C::Unknown, C::UnAdjust, C::SaveGreyToneValues, C::IgnoreGreyToneValues};
      return function < std::size(actions) ? actions[function] : C::Unknown;
    }
    case mc::Op::WriteBlackWhite: return C::WriteBlackWhite;
    case mc::Op::ReadMatrices: return C::ReadMatrices;
    case mc::Op::WriteMatrices: return C::WriteMatrices;
    case mc::Op::SaveCalibration: return C::SaveCalibration;
    case mc::Op::CalibrationMode: {
      static const C modes[] = {C::Unknown, C::StartColourCalibration, C::StartVerification, C::EndVerification};
      return function < std::size(modes) ? modes[function] : C::Unknown;
    }
  }
  return C::Unknown;
}

// The operation that runs: its progress events, then its data lines (a
// scan), then its end (none with the no-end fault).
struct RunningOperation {
  MulticamCommand command = MulticamCommand::Unknown;
  // Handed out one per READ EVENT, all before the first data line.
  std::deque<mc::EventKind> progress;
  // The scan area is copied here when the operation starts, so later SET SCAN commands do not
  // disturb a scan under way. nextLine counts from 0 relative to y.
  int dpi = 100, x = 0, y = 0, width = 0, lines = 0, nextLine = 0;
  // Left empty, the operation never finishes by itself: once its other events are read, every READ
  // EVENT answers with an empty payload until another start or the end of the session.
  std::optional<mc::EventKind> end = mc::EventKind::End;
};

// Everything that commands can change, with Execute as the entry point for all of them. Nothing in
// here takes a lock; the outer class's accessors to changing state hold StateMutex() around their
// use of it.
struct EmulatedMulticamScanner::State {
  MulticamSettings settings;
  std::optional<MulticamSheet> sheet;
  bool present = true;
  // The fault for each command and how many more times it strikes; a negative count never runs
  // out.
  std::map<MulticamCommand, std::pair<MulticamFault, int>> faults;

  bool open = false;
  // The calibration that scans use. It is lost on the next open unless SAVE CALIBRATION has stored
  // it.
  MulticamCalibration working;
  // One slot for each camera; an empty slot means that saving leaves that camera's points
  // unchanged.
  std::vector<std::optional<std::vector<BYTE>>> pending;  // written while unadjusted
  bool unadjusted = false;
  bool bypass = false;
  std::vector<BYTE> flash;  // the flash when it has no file
  std::vector<BYTE> lastSaved;

  std::int32_t dpi = 100;
  // Kept as requested, with 0 still meaning "the rest". Resolve works it out on demand, so the
  // result follows the resolution and sheet of that moment.
  std::int32_t rect[4] = {0, 0, 0, 0};
  std::int32_t format = mc::kImageFormatRgb;
  std::int32_t blur = 0;

  std::optional<RunningOperation> running;
  // How often each operation took effect, whether its end was read or a later start superseded it.
  std::map<MulticamCommand, int> effects;

  MulticamCalibration Defaults() const {
    MulticamCalibration c;
    c.matrices = IdentityMatrices();
    c.blackWhite.assign(static_cast<std::size_t>(settings.cameras), std::nullopt);
    return c;
  }

  // Takes one use of the fault. With a count of 2, the first call leaves 1 and the second still
  // returns the fault but erases the entry. Execute calls this before it checks the session, so a
  // command refused for lack of one also uses up its fault.
  MulticamFault TakeFault(MulticamCommand command) {
    auto it = faults.find(command);
    if (it == faults.end() || it->second.first == MulticamFault::None) return MulticamFault::None;
    const MulticamFault fault = it->second.first;
    if (it->second.second > 0 && --it->second.second == 0) faults.erase(it);
    return fault;
  }

  MulticamRender Render(int atDpi) const {
    MulticamRender r;
    // Points into this state rather than copying the image, so the render must not outlive the
    // sheet. It is therefore built afresh for each use and picks up the current matrix and bypass
    // flag.
    r.sheet = sheet ? &*sheet : nullptr;
    r.background = settings.background;
    r.matrix = FirstMatrix(working.matrices);
    r.bypassMatrix = bypass;
    r.dpi = atDpi;
    return r;
  }

  int GlassPixels(int atDpi) const {
    // Widths are in 1/1200 inch and the division rounds down: the narrow glass, 43248, gives 3604
    // pixels at 100 dpi and 10812 at 300.
    return static_cast<int>(static_cast<long long>(settings.ScanWidth()) * atDpi / 1200);
  }

  // The rectangle of the next scan as the scanner resolves it.
  void Resolve(std::int32_t out[4]) const {
    const int glass = GlassPixels(dpi);
    // Clips to the glass instead of refusing. With 3604 pixels, x 3600 and w 10 resolve to a width
    // of 4; an x beyond the glass moves to its edge and leaves a width of 0.
    const std::int32_t x = std::min(rect[0], glass);
    out[0] = x;
    out[1] = rect[1];
    out[2] = rect[2] == 0 ? glass - x : std::min(rect[2], glass - x);
    // Only the open length depends on the sheet, and it becomes 0 when y lies past the sheet's
    // end. An explicit length is kept even where it runs beyond the sheet.
    out[3] = rect[3] == 0 ? std::max(0, Render(dpi).SheetEndLine() - rect[1]) : rect[3];
  }

  void OpenSession() {
    // Starts from defaults before the flash is decoded over them. Opening again while a session is
    // open therefore drops calibration changes that were not saved.
    working = Defaults();
    std::optional<std::vector<BYTE>> image;
    // A configured file takes precedence; without one, the image of the last save in this object
    // serves, and it survives closing the session.
    if (!settings.flashPath.empty())
      image = ReadFlashFile(settings.flashPath);
    else if (!flash.empty())
      image = flash;
    if (image) DecodeFlash(*image, settings.cameras, working);
    // Resets the scan settings and the unadjusted state, and clears open as well, so the flag has
    // to be set after it.
    EndSession();
    open = true;
  }

  // Drops a running operation without applying its effect. The working calibration is left alone
  // and can still be inspected after closing. The constructor also calls this to give the pending
  // list its one slot per camera.
  void EndSession() {
    open = false;
    running.reset();
    pending.assign(static_cast<std::size_t>(settings.cameras), std::nullopt);
    unadjusted = false;
    bypass = false;
    dpi = 100;
    std::fill(std::begin(rect), std::end(rect), 0);
    format = mc::kImageFormatRgb;
    blur = 0;
  }

  // The lasting result of an operation, applied when its end event is read or when a new start
  // supersedes it, but not after an error end. The three calibration operations listed leave the
  // unadjusted state and drop its pending points; cancelling also turns the matrix bypass off
  // first.
  void ApplyEffect(MulticamCommand command) {
    ++effects[command];
    switch (command) {
      case MulticamCommand::UnLoad:
        sheet.reset();
        break;
      case MulticamCommand::CancelCalibration:
        bypass = false;
        [[fallthrough]];
      case MulticamCommand::Adjust:
      case MulticamCommand::AdjustG5:
        unadjusted = false;
        pending.assign(static_cast<std::size_t>(settings.cameras), std::nullopt);
        break;
      default:
        break;
    }
  }

  Answer Start(MulticamCommand command, MulticamFault fault, DWORD allocation) {
    using K = mc::EventKind;
    // The generation checks come before anything changes, so a refused start leaves the running
    // operation alone.
    if (settings.generation < 5 && command == MulticamCommand::AdjustG5) return Illegal(mc::kSenseInvalidOpcode);
    if (settings.generation >= 5 && command == MulticamCommand::Adjust) return Illegal(mc::kSenseInvalidOpcode);
    // One operation at a time: the running one is superseded.
    if (running && running->end == K::End) ApplyEffect(running->command);
    // The effect of the superseded operation has to come before the new one is set up: an unload
    // still waiting removes the sheet, and Resolve below must already see it gone. Operations with
    // an error end or no end are dropped without effect.
    running.reset();

    RunningOperation op;
    op.command = command;
    op.progress.push_back(K::Starting);
    switch (command) {
      case MulticamCommand::Initialize: op.progress.push_back(K::WarmingUp); break;
      case MulticamCommand::Analyse: {
        if (sheet) op.progress.push_back(K::LoadingSheet);
        op.progress.push_back(K::ScanningSheet);
        std::int32_t r[4];
        Resolve(r);
        op.dpi = dpi;
        op.x = r[0];
        op.y = r[1];
        op.width = r[2];
        // A scan of zero width gets no lines, which also keeps NextEvent from dividing by a line
        // size of 0.
        op.lines = r[2] > 0 ? r[3] : 0;
        break;
      }
      case MulticamCommand::UnLoad: op.progress.push_back(K::EjectingSheet); break;
      case MulticamCommand::BasicCalibration:
      case MulticamCommand::LightProfile: op.progress.push_back(K::Calibrating); break;
      case MulticamCommand::CancelCalibration: op.progress.push_back(K::Cancelling); break;
      // Stitch, Adjust and AdjustG5 arrive here.
      default: op.progress.push_back(K::Stopping); break;
    }
    if (fault == MulticamFault::ErrorEnd) {
      // Keeps just the Starting event, so the host sees a normal beginning and then the error end
      // with no data between.
      op.progress.resize(1);
      op.lines = 0;
      op.end = K::ErrorEnd;
    } else if (fault == MulticamFault::NoEnd) {
      op.end.reset();
    }
    // Has to be read before op is moved into running. For a width of 3604 the answer is 10812
    // bytes a line.
    const std::int32_t lineBytes = op.width * 3;
    running = std::move(op);
    return Framed(mc::Op::Start, Be32Bytes(command == MulticamCommand::Analyse ? lineBytes : 0), allocation);
  }

  // Hands out at most one event for each call, in the order progress, data, end. An event counts
  // as read even when the allocation cuts it, so a host should allow at least 20 bytes: 8 of frame
  // and 12 of event header.
  Answer NextEvent(DWORD allocation) {
    std::vector<BYTE> payload;
    auto header = [&payload](mc::EventKind kind, std::int32_t pixels, std::int32_t lines) {
      payload.resize(mc::kEventHeader);
      PutBe32(payload, 0, static_cast<DWORD>(kind));
      PutBe32(payload, 4, static_cast<DWORD>(pixels));
      PutBe32(payload, 8, static_cast<DWORD>(lines));
    };
    // The payload is still empty, which the host reads as a frame of length 0: no event waits.
    if (!running) return Framed(mc::Op::ReadEvent, payload, allocation);
    RunningOperation& op = *running;
    if (!op.progress.empty()) {
      header(op.progress.front(), 0, 0);
      op.progress.pop_front();
    } else if (op.nextLine < op.lines) {
      const std::size_t lineBytes = static_cast<std::size_t>(op.width) * 3;
      const std::size_t room = allocation > mc::kFrameHeader + mc::kEventHeader
                                   ? allocation - mc::kFrameHeader - mc::kEventHeader
                                   : 0;
      // Whole lines only. With an allocation of 65536, 65516 bytes remain after the headers, which
      // hold 6 lines of 10812 bytes; the last data event carries whatever is left.
      const int count = static_cast<int>(std::min<std::size_t>(room / lineBytes, op.lines - op.nextLine));
      // nextLine has not moved, so the host can ask again with a larger allocation and loses no
      // line.
      if (count == 0) return Illegal(mc::kSenseInvalidField);
      header(mc::EventKind::Data, op.width, count);
      payload.resize(mc::kEventHeader + lineBytes * static_cast<std::size_t>(count));
      // Uses the scan's own resolution but the current calibration and sheet, so matrices written
      // during a scan affect the lines read afterwards.
      const MulticamRender render = Render(op.dpi);
      for (int i = 0; i < count; ++i)
        render.Line(op.x, op.y + op.nextLine + i, op.width,
                    payload.data() + mc::kEventHeader + lineBytes * static_cast<std::size_t>(i));
      op.nextLine += count;
    } else if (op.end) {
      header(*op.end, 0, 0);
      // Copied out first, because op refers into running and is gone after the reset. An error end
      // also stops the operation but applies no effect.
      const MulticamCommand command = op.command;
      const bool ended = *op.end == mc::EventKind::End;
      running.reset();
      if (ended) ApplyEffect(command);
    }
    return Framed(mc::Op::ReadEvent, payload, allocation);
  }

  Answer Attribute(WORD id, DWORD allocation) const {
    // Type byte and three zero bytes. The zero already means a number, so just the text attribute
    // overwrites it.
    std::vector<BYTE> payload(4, 0);
    auto number = [&payload](std::int32_t v) {
      const std::vector<BYTE> b = Be32Bytes(v);
      payload.insert(payload.end(), b.begin(), b.end());
    };
    switch (static_cast<mc::Attribute>(id)) {
      case mc::Attribute::Present: number(1); break;
      case mc::Attribute::Generation: number(settings.generation); break;
      case mc::Attribute::Cameras: number(settings.cameras); break;
      case mc::Attribute::ReadBufferSize: number(settings.readBufferSize); break;
      case mc::Attribute::BackgroundDpi: number(settings.backgroundDpi); break;
      case mc::Attribute::Capability: number(settings.capability); break;
      case mc::Attribute::Level:
        payload[0] = mc::kAttributeText;
        payload.insert(payload.end(), settings.level.begin(), settings.level.end());
        break;
      default: return Illegal(mc::kSenseInvalidField);
    }
    return Framed(mc::Op::GetAttribute, payload, allocation);
  }

  Answer SetScan(MulticamCommand command, const Command& c) {
    const std::size_t expected = command == MulticamCommand::SetRect ? 16 : 4;
    // Both the bytes received and the length stated in the command block must match, so a
    // disagreement between them is refused too.
    if (c.data.size() != expected || Be24(c.cdb, 6) != expected) return Illegal(mc::kSenseParameterLength);
    const std::int32_t v = SignedBe32(c.data, 0);
    switch (command) {
      case MulticamCommand::SetResolution:
        if (v < mc::kLowestDpi || v > mc::kHighestDpi) return Illegal(mc::kSenseInvalidParameter);
        // The stored rectangle is not rescaled: its pixel values now count at the new resolution.
        // Hosts therefore set the resolution first.
        dpi = v;
        break;
      case MulticamCommand::SetImageFormat:
        if (v != mc::kImageFormatRgb) return Illegal(mc::kSenseInvalidParameter);
        format = v;
        break;
      case MulticamCommand::SetBlur:
        if (v < 0 || v > mc::kHighestBlur) return Illegal(mc::kSenseInvalidParameter);
        blur = v;
        break;
      default: {
        // Collected apart and copied once all four values have passed, so a refused rectangle
        // leaves the previous one intact.
        std::int32_t r[4];
        for (int i = 0; i < 4; ++i) {
          r[i] = SignedBe32(c.data, static_cast<std::size_t>(i) * 4);
          if (r[i] < 0 || r[i] > kLargestRectValue) return Illegal(mc::kSenseInvalidParameter);
        }
        std::copy(r, r + 4, rect);
        break;
      }
    }
    return Answer::Good();
  }

  Answer Background(const Command& c) const {
    // The resolution comes from the command block, independent of the one set for scans.
    const std::int32_t atDpi = static_cast<std::int32_t>(Be16(c.cdb, 2));
    if (atDpi < mc::kLowestDpi || atDpi > mc::kHighestDpi) return Illegal(mc::kSenseInvalidField);
    const DWORD allocation = AllocationOf(c);
    const DWORD room = allocation > mc::kFrameHeader ? allocation - mc::kFrameHeader : 0;
    // Returns the lesser of the glass width and what fits: an allocation of 3008 leaves 3000
    // bytes, hence at most 1000 pixels.
    const int pixels = std::min(GlassPixels(atDpi), static_cast<int>(room / 3));
    std::vector<BYTE> payload(static_cast<std::size_t>(pixels) * 3);
    Render(atDpi).BackgroundLine(pixels, payload.data());
    return Framed(mc::Op::ReadBackground, payload, allocation);
  }

  // UnAdjust opens a bracket that SaveGreyToneValues or IgnoreGreyToneValues closes. Entering it
  // twice or closing it unopened is a sequence error. Saving copies just the cameras written in
  // between, and both ways out clear the pending list.
  Answer GreyToneAction(MulticamCommand command) {
    if (command == MulticamCommand::UnAdjust) {
      if (unadjusted) return Illegal(mc::kSenseSequenceError);
      unadjusted = true;
      return Answer::Good();
    }
    if (!unadjusted) return Illegal(mc::kSenseSequenceError);
    if (command == MulticamCommand::SaveGreyToneValues)
      for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i]) working.blackWhite[i] = pending[i];
    pending.assign(static_cast<std::size_t>(settings.cameras), std::nullopt);
    unadjusted = false;
    return Answer::Good();
  }

  // The record lands in the pending list while unadjusted, otherwise directly in the working
  // calibration. It is stored whole, camera byte included, and a second record for the same camera
  // replaces the first.
  Answer WriteBlackWhite(const Command& c) {
    if (c.data.size() != mc::kBlackWhiteRecordSize) return Illegal(mc::kSenseParameterLength);
    const int camera = c.data[mc::kBlackWhiteRecordSize - 1];
    // The index comes from the host and selects a slot below, so it must be under the camera
    // count: with 3 cameras, 0 to 2 pass.
    if (camera >= settings.cameras) return Illegal(mc::kSenseInvalidParameter);
    (unadjusted ? pending : working.blackWhite)[static_cast<std::size_t>(camera)] = c.data;
    return Answer::Good();
  }

  Answer Save(MulticamFault fault) {
    if (fault == MulticamFault::FlashWriteFails) return Refusal(mc::kKeyMediumError, mc::kSenseWriteError);
    // Encodes the working calibration alone; points still pending in the unadjusted state are not
    // part of the image.
    std::vector<BYTE> image = EncodeFlash(working);
    if (!settings.flashPath.empty() && !WriteFlashFile(settings.flashPath, image))
      return Refusal(mc::kKeyMediumError, mc::kSenseWriteError);
    // Updated after the file has been written, so a failed save leaves the previous image in place
    // here.
    flash = image;
    lastSaved = std::move(image);
    return Answer::Good();
  }

  // Only the first two modes touch the bypass flag, which Render passes on to scans.
  // EndVerification is accepted and leaves it as it is.
  Answer Mode(MulticamCommand command) {
    if (settings.generation < 5) return Illegal(mc::kSenseInvalidOpcode);
    if (command == MulticamCommand::StartColourCalibration) bypass = true;
    if (command == MulticamCommand::StartVerification) bypass = false;
    return Answer::Good();
  }

  std::vector<BYTE> StandardInquiry() const {
    std::vector<BYTE> d(36, 0);
    d[0] = mc::kDeviceTypeScanner;
    d[2] = 2;
    d[3] = 2;
    // The number of bytes after this one in the 36-byte answer: 36 - 5 = 31.
    d[4] = 31;
    PutText(d, 8, 8, mc::kVendor);
    PutText(d, 16, 16, settings.generation >= 5 ? "COLOUR G5" : "COLOUR G4");
    PutText(d, 32, 4, "0100");
    return d;
  }

  // Runs a command through a fixed order of checks: presence, faults, the commands that need no
  // session, the session itself, then the rest. Moving a step changes which sense code the host
  // gets.
  Answer Execute(const Command& c) {
    const MulticamCommand command = MulticamCommandOf(c);
    // An absent scanner times out on selection like an empty position, and as this comes before
    // TakeFault, no fault is used up meanwhile.
    if (!present) return Answer::Host(HASTAT_SEL_TO);
    // Two kinds are handled right here for every command. The others matter only to Start, for the
    // way an operation ends, and to Save, for the flash; elsewhere the fault is used up without
    // effect.
    const MulticamFault fault = TakeFault(command);
    if (fault == MulticamFault::NoScanner) return Answer::Host(HASTAT_SEL_TO);
    if (fault == MulticamFault::Refuse) return Refusal(mc::kKeyHardwareError, mc::kSenseInternalFailure);
    const DWORD allocation = AllocationOf(c);
    switch (command) {
      case MulticamCommand::Inquiry: {
        std::vector<BYTE> d = StandardInquiry();
        // INQUIRY is not one of the 10-byte vendor commands: its allocation is the single byte 4,
        // not the 24-bit field read above.
        if (d.size() > At(c.cdb, 4)) d.resize(At(c.cdb, 4));
        return Answer::Data(std::move(d));
      }
      case MulticamCommand::TestUnitReady: return Answer::Good();
      case MulticamCommand::Open: OpenSession(); return Answer::Good();
      case MulticamCommand::Close: EndSession(); return Answer::Good();
      case MulticamCommand::GetAttribute: return Attribute(static_cast<WORD>(Be16(c.cdb, 2)), allocation);
      // Refused before the session check, so an unknown function reports an invalid opcode even
      // when no session is open.
      case MulticamCommand::Unknown: return Illegal(mc::kSenseInvalidOpcode);
      default: break;
    }
    if (!open) return Illegal(mc::kSenseSequenceError);
    if (IsOperation(command)) return Start(command, fault, allocation);
    switch (command) {
      case MulticamCommand::SetResolution:
      case MulticamCommand::SetRect:
      case MulticamCommand::SetImageFormat:
      case MulticamCommand::SetBlur: return SetScan(command, c);
      case MulticamCommand::GetRect: {
        std::int32_t r[4];
        Resolve(r);
        std::vector<BYTE> payload;
        for (std::int32_t v : r) {
          const std::vector<BYTE> b = Be32Bytes(v);
          payload.insert(payload.end(), b.begin(), b.end());
        }
        return Framed(mc::Op::GetRect, payload, allocation);
      }
      case MulticamCommand::ReadEvent: return NextEvent(allocation);
      case MulticamCommand::ReadBackground: return Background(c);
      case MulticamCommand::UnAdjust:
      case MulticamCommand::SaveGreyToneValues:
      case MulticamCommand::IgnoreGreyToneValues: return GreyToneAction(command);
      case MulticamCommand::WriteBlackWhite: return WriteBlackWhite(c);
      case MulticamCommand::ReadMatrices:
        return Framed(mc::Op::ReadMatrices, std::vector<BYTE>(working.matrices.begin(), working.matrices.end()),
                      allocation);
      case MulticamCommand::WriteMatrices:
        // The copy below fills a fixed 54-byte array, so the length has to match exactly.
        if (c.data.size() != mc::kMatrixBlockSize) return Illegal(mc::kSenseParameterLength);
        std::copy(c.data.begin(), c.data.end(), working.matrices.begin());
        return Answer::Good();
      case MulticamCommand::SaveCalibration: return Save(fault);
      case MulticamCommand::StartColourCalibration:
      case MulticamCommand::StartVerification:
      case MulticamCommand::EndVerification: return Mode(command);
      default: return Illegal(mc::kSenseInvalidOpcode);
    }
  }
};

std::array<BYTE, 54> EmulatedMulticamScanner::IdentityMatrices() {
  std::array<BYTE, 54> block{};
  // Each matrix takes 18 bytes, nine big-endian 16-bit values, and the diagonal entries lie 8
  // bytes apart. For m = 1 and d = 2 the offset is 18 + 16 = 34; 01 there and 00 after it make
  // 256, or 1.0.
  for (std::size_t m = 0; m < 3; ++m)
    for (std::size_t d = 0; d < 3; ++d) block[m * 18 + d * 8] = 0x01;  // value (d, d) = 256
  return block;
}

EmulatedMulticamScanner::EmulatedMulticamScanner(MulticamSettings settings)
    : Device(mc::kDeviceTypeScanner), state_(std::make_unique<State>()) {
  // Settings built by hand do not pass the configuration parser, so they are forced into range
  // here: generation 7 becomes 5 and a single camera becomes 2.
  settings.generation = std::clamp(settings.generation, 4, 5);
  settings.cameras = std::clamp(settings.cameras, 2, 4);
  state_->settings = std::move(settings);
  // Needs the settings in place, because the camera count sizes the black and white list.
  state_->working = state_->Defaults();
  state_->EndSession();
  RegisterHandlers();
}

EmulatedMulticamScanner::~EmulatedMulticamScanner() = default;

void EmulatedMulticamScanner::RegisterHandlers() {
  State& s = *state_;
  // Holds a reference to the heap object behind state_, which stays valid because state_ is never
  // replaced during the scanner's life. One handler serves all opcodes, so presence and faults
  // apply to every command.
  auto handler = [&s](const Command& c) { return s.Execute(c); };
  for (BYTE op = static_cast<BYTE>(mc::Op::Session); op <= static_cast<BYTE>(mc::Op::CalibrationMode); ++op)
    SetHandler(op, handler);
  SetHandler(kOpInquiry, handler);
  SetHandler(kOpTestUnitReady, handler);
}

const MulticamSettings& EmulatedMulticamScanner::Settings() const { return state_->settings; }

bool EmulatedMulticamScanner::LaySheetImage(const std::vector<BYTE>& netpbm, int dpi, LONG x, LONG y,
                                            std::string& error) {
  if (dpi < mc::kLowestDpi || dpi > mc::kHighestDpi) {
    error = "sheet resolution must be 1 to 1200 dots per inch";
    return false;
  }
  if (x < 0 || y < 0 || x > kFarthestSheet || y > kFarthestSheet) {
    error = "sheet position must be 0 to 1200000 (1/1200 inch)";
    return false;
  }
  MulticamSheet sheet;
  // Parsed before the lock is taken: commands are not held up by decoding, and a malformed image
  // leaves the current sheet where it is.
  if (!ParseNetpbm(netpbm.data(), netpbm.size(), sheet.image, error)) return false;
  sheet.dpi = dpi;
  sheet.x = x;
  sheet.y = y;
  std::lock_guard lock(StateMutex());
  state_->sheet = std::move(sheet);
  return true;
}

bool EmulatedMulticamScanner::LaySheet(const std::string& path, int dpi, LONG x, LONG y, std::string& error) {
  // Serves here as a plain reader of a whole file.
  const std::optional<std::vector<BYTE>> bytes = ReadFlashFile(path);
  if (!bytes) {
    error = "cannot read the sheet " + path;
    return false;
  }
  return LaySheetImage(*bytes, dpi, x, y, error);
}

void EmulatedMulticamScanner::MoveSheet(LONG x, LONG y) {
  std::lock_guard lock(StateMutex());
  // Without a sheet, or with a position out of range, the call does nothing and reports nothing.
  if (!state_->sheet || x < 0 || y < 0 || x > kFarthestSheet || y > kFarthestSheet) return;
  state_->sheet->x = x;
  state_->sheet->y = y;
}

void EmulatedMulticamScanner::RemoveSheet() {
  std::lock_guard lock(StateMutex());
  // A scan already running keeps its number of lines; those still to be read are rendered without
  // a sheet.
  state_->sheet.reset();
}

bool EmulatedMulticamScanner::HasSheet() const {
  std::lock_guard lock(StateMutex());
  return state_->sheet.has_value();
}

void EmulatedMulticamScanner::SetFault(MulticamCommand command, MulticamFault fault, int times) {
  std::lock_guard lock(StateMutex());
  // Clears the fault when there is nothing to inject. Otherwise the new entry replaces an earlier
  // one for the command, including its remaining count.
  if (fault == MulticamFault::None || times == 0)
    state_->faults.erase(command);
  else
    state_->faults[command] = {fault, times};
}

void EmulatedMulticamScanner::SetPresent(bool present) {
  std::lock_guard lock(StateMutex());
  // The session, calibration and running operation are kept, so a scanner that comes back
  // continues where it was.
  state_->present = present;
}

std::vector<MulticamCommand> EmulatedMulticamScanner::CommandLog() const {
  std::vector<MulticamCommand> out;
  for (const Command& c : Log()) {
    const MulticamCommand command = MulticamCommandOf(c);
    // Hosts poll for events, and how often depends on timing, so leaving the polls out makes the
    // list comparable between runs.
    if (command != MulticamCommand::ReadEvent) out.push_back(command);
  }
  return out;
}

bool EmulatedMulticamScanner::SessionOpen() const {
  std::lock_guard lock(StateMutex());
  return state_->open;
}

std::array<BYTE, 54> EmulatedMulticamScanner::Matrices() const {
  std::lock_guard lock(StateMutex());
  return state_->working.matrices;
}

std::optional<std::vector<BYTE>> EmulatedMulticamScanner::BlackWhiteRecord(int camera) const {
  std::lock_guard lock(StateMutex());
  // No value stands both for an index out of range and for a camera without a record. Points still
  // pending are not shown.
  if (camera < 0 || camera >= static_cast<int>(state_->working.blackWhite.size())) return std::nullopt;
  return state_->working.blackWhite[static_cast<std::size_t>(camera)];
}

bool EmulatedMulticamScanner::Unadjusted() const {
  std::lock_guard lock(StateMutex());
  return state_->unadjusted;
}

bool EmulatedMulticamScanner::MatrixBypassed() const {
  std::lock_guard lock(StateMutex());
  return state_->bypass;
}

bool EmulatedMulticamScanner::Running() const {
  std::lock_guard lock(StateMutex());
  // Stays true until the end event has been read, even when all data lines are already out.
  return state_->running.has_value();
}

int EmulatedMulticamScanner::EffectsApplied(MulticamCommand operation) const {
  std::lock_guard lock(StateMutex());
  const auto it = state_->effects.find(operation);
  return it == state_->effects.end() ? 0 : it->second;
}

std::vector<BYTE> EmulatedMulticamScanner::Flash() const {
  std::lock_guard lock(StateMutex());
  // The image of the last successful save by this object. It is empty before the first one, even
  // when a flash file already exists and was loaded on open.
  return state_->lastSaved;
}

}  // namespace pf::aspi
