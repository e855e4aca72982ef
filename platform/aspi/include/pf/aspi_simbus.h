// The simulated SCSI bus of the ASPI layer, for tests and for machines
// without a scanner.
//
// A bus has up to 8 host adapters (numbered in the order they are added, each
// with its identifier text) and devices at adapter:target (targets 0 to 7,
// LUN 0). While a bus is installed (InstallBus, or PF_ASPI_SIMBUS naming a
// configuration file) the four ASPI entry points talk to it instead of to
// /dev/sg*.
//
// Every device answers a command in this order: the next answer queued for
// the command's opcode (Queue), else the handler of the opcode (one per
// opcode; the emulated scanner and printer register theirs), else GOOD with
// no data. Each device logs the CDBs and the data it received.
//
// A test program that links libwnaspi32.so shares the one instance that the
// SCSI transport loads by name, so a bus installed here is the bus the
// transport talks to.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "pf/aspi.h"
#include "pf/clock.h"
#include "wnaspi32_export.h"

// The ASPI entry points, for programs that link the library directly (the
// transport itself finds them by name).
extern "C" {
WNASPI32_API DWORD GetASPI32SupportInfo();
WNASPI32_API DWORD SendASPI32Command(void* requestBlock);
WNASPI32_API BOOL GetASPI32Buffer(ASPI32BUFF* buffer);
WNASPI32_API BOOL FreeASPI32Buffer(ASPI32BUFF* buffer);
}

namespace pf::aspi {

// Sense keys used by the emulated devices.
constexpr BYTE kSenseNoSense = 0x00;
constexpr BYTE kSenseNotReady = 0x02;
constexpr BYTE kSenseIllegalRequest = 0x05;
constexpr BYTE kSenseUnitAttention = 0x06;

// Holds answers back until a test opens it. An answer that carries a closed
// gate is taken by the device at once (the device's state moves on as for
// any answer) but its request stays pending: it completes when the gate
// opens (its delay, if any, runs from then), or never when the caller
// aborts it first (it then leaves the gate). An open gate lets answers
// through as if it were not there. A new gate is closed. Safe to use from
// several threads.
class WNASPI32_API AnswerGate {
 public:
  AnswerGate();
  ~AnswerGate();
  AnswerGate(const AnswerGate&) = delete;
  AnswerGate& operator=(const AnswerGate&) = delete;

  // Completes every answer held now and lets later ones through.
  void Open();
  // Completes every answer held now; later ones are held, as before. Unlike
  // Open then Close, no answer that arrives meanwhile slips through.
  void Pass();
  // Holds later answers again.
  void Close();
  bool IsOpen() const;
  // Answers waiting at the gate now (an aborted one has left).
  int Held() const;
  // Blocks until at least n answers are held, at most `limit` of real time
  // (no clock involved: it waits for the requests themselves); false when
  // the limit passed first.
  bool WaitForHeld(int n, std::chrono::milliseconds limit) const;

 private:
  friend struct GateAccess;
  struct Impl;
  void ReleaseHeld(bool openAfter);
  std::unique_ptr<Impl> impl_;
};

// One answer of a device to one command.
struct Answer {
  // Data-in bytes, copied to the request's buffer (at most SRB_BufLen).
  std::vector<BYTE> data;
  // Non-zero: the command ends with CHECK CONDITION and this sense word
  // (ASC * 256 + ASCQ in sense bytes 12 and 13), with senseKey in byte 2.
  WORD sense = 0;
  BYTE senseKey = kSenseNoSense;
  // Non-zero: CHECK CONDITION with the incorrect-length indicator and this
  // residue in the information field (sense bytes 3-6), with `sense` as ASC.
  DWORD residue = 0;
  // End-of-medium bit (sense byte 2 bit 6).
  bool endOfMedium = false;
  // Full sense bytes instead of the ones built from the fields above.
  std::vector<BYTE> rawSense;
  // Completion after this many milliseconds on the kernel's clock. A delay of
  // PF_WAIT_LIMIT_MS or more is dropped as a timed-out command.
  DWORD delayMs = 0;
  // The command never completes (until it is aborted).
  bool never = false;
  // Non-null: the completion waits for this gate (see AnswerGate).
  std::shared_ptr<AnswerGate> gate;
  // SendASPI32Command returns SS_COMP with the request already completed,
  // instead of SS_PENDING.
  bool atOnce = false;
  // SendASPI32Command refuses the request with this code; nothing completes.
  std::optional<DWORD> sendResult;
  // Statuses of the completed request; by default SRB_Status is SS_COMP
  // (SS_ERR for a non-zero target status) and the target status GOOD
  // (CHECK CONDITION when there is sense).
  BYTE hostStatus = HASTAT_OK;
  std::optional<BYTE> requestStatus;
  std::optional<BYTE> targetStatus;

  static Answer Good() { return {}; }
  static Answer Data(std::vector<BYTE> bytes) {
    Answer a;
    a.data = std::move(bytes);
    return a;
  }
  static Answer Sense(WORD word, BYTE key = kSenseNoSense) {
    Answer a;
    a.sense = word;
    a.senseKey = key;
    return a;
  }
  static Answer Residue(DWORD count, std::vector<BYTE> bytes = {}) {
    Answer a;
    a.residue = count;
    a.data = std::move(bytes);
    return a;
  }
  static Answer Delayed(DWORD ms, Answer then) {
    then.delayMs = ms;
    return then;
  }
  static Answer Delayed(DWORD ms) { return Delayed(ms, Answer()); }
  static Answer Never() {
    Answer a;
    a.never = true;
    return a;
  }
  static Answer HeldAt(std::shared_ptr<AnswerGate> gate, Answer then) {
    then.gate = std::move(gate);
    return then;
  }
  static Answer AtOnce(Answer then) {
    then.atOnce = true;
    return then;
  }
  static Answer AtOnce() { return AtOnce(Answer()); }
  static Answer Refused(DWORD code) {
    Answer a;
    a.sendResult = code;
    return a;
  }
  static Answer Host(BYTE hostStatus, std::optional<BYTE> requestStatus = std::nullopt) {
    Answer a;
    a.hostStatus = hostStatus;
    a.requestStatus = requestStatus;
    return a;
  }
};

// One command as a device received it.
struct Command {
  std::vector<BYTE> cdb;
  BYTE flags = 0;            // SRB_Flags
  DWORD length = 0;          // SRB_BufLen
  std::vector<BYTE> data;    // the data sent with a data-out command

  BYTE Opcode() const { return cdb.empty() ? 0 : cdb[0]; }
  bool DataIn() const { return (flags & 0x18) == SRB_DIR_IN; }
  bool DataOut() const { return (flags & 0x18) == SRB_DIR_OUT; }
};

// One SCSI device on the bus. The base class answers from the queues and the
// handlers; the emulated devices derive from it and register a handler per
// opcode. Safe to use from several threads.
class WNASPI32_API Device {
 public:
  using Handler = std::function<Answer(const Command&)>;

  explicit Device(BYTE deviceType);
  virtual ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Peripheral device type (SC_GET_DEV_TYPE): 6 scanner, 3 processor/printer.
  BYTE DeviceType() const;

  // Queues one answer for the next command with this opcode.
  void Queue(BYTE opcode, Answer answer);
  // Answers queued and not yet used, for this opcode.
  std::size_t Queued(BYTE opcode) const;
  // Replaces the handler of an opcode (an empty handler removes it).
  void SetHandler(BYTE opcode, Handler handler);

  // Every command received, in order (data-out bytes included).
  std::vector<Command> Log() const;
  std::vector<Command> LogOf(BYTE opcode) const;
  void ClearLog();

  // Runs one command: the queued answer, else the handler, else GOOD. The
  // bus calls it; a test may too.
  Answer Execute(const Command& command);

 protected:
  // Guards the device's state; handlers run with it held.
  std::mutex& StateMutex() const { return mutex_; }

 private:
  mutable std::mutex mutex_;
  BYTE type_;
  std::map<BYTE, std::deque<Answer>> queues_;
  std::map<BYTE, Handler> handlers_;
  std::vector<Command> log_;
};

// A device with no behaviour of its own: every command is answered from the
// queues, or GOOD.
class WNASPI32_API ScriptedDevice : public Device {
 public:
  explicit ScriptedDevice(BYTE deviceType) : Device(deviceType) {}
};

// The simulated bus.
class WNASPI32_API Bus {
 public:
  static constexpr int kMaxAdapters = 8;
  static constexpr int kMaxTargets = 8;

  Bus();
  ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Adds the next host adapter with its identifier (at most 16 characters
  // reach the host adapter inquiry); gives its number, or -1 when 8 exist.
  int AddAdapter(const std::string& identifier);
  int AdapterCount() const;
  std::string AdapterIdentifier(int adapter) const;

  // Puts a device at adapter:target (replacing one there; null removes it).
  // Gives false when the adapter or target does not exist.
  bool Attach(int adapter, int target, std::shared_ptr<Device> device);
  std::shared_ptr<Device> DeviceAt(int adapter, int target) const;
  template <class T>
  std::shared_ptr<T> DeviceAs(int adapter, int target) const {
    return std::dynamic_pointer_cast<T>(DeviceAt(adapter, target));
  }

  // The status byte GetASPI32SupportInfo reports (SS_COMP by default).
  void SetSupportStatus(BYTE status);
  BYTE SupportStatus() const;
  // GetASPI32Buffer fails while this is set.
  void SetRefuseBuffers(bool refuse);
  bool RefuseBuffers() const;
  // Rescan requests received, per adapter.
  int RescanCount(int adapter) const;
  void CountRescan(int adapter);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> adapters_;
  std::map<int, std::shared_ptr<Device>> devices_;  // adapter * 8 + target
  BYTE supportStatus_ = SS_COMP;
  bool refuseBuffers_ = false;
  std::map<int, int> rescans_;
};

// ---------------------------------------------------------------------------
// Emulated devices.

// SCSI opcodes the emulated devices answer.
constexpr BYTE kOpTestUnitReady = 0x00;
constexpr BYTE kOpPrintFormat = 0x04;
constexpr BYTE kOpPrint = 0x0A;
constexpr BYTE kOpInquiry = 0x12;
constexpr BYTE kOpReserveUnit = 0x16;
constexpr BYTE kOpReleaseUnit = 0x17;
constexpr BYTE kOpScan = 0x1B;  // STOP PRINT on the printer
constexpr BYTE kOpReceiveDiagnostic = 0x1C;
constexpr BYTE kOpSendDiagnostic = 0x1D;
constexpr BYTE kOpSetWindow = 0x24;
constexpr BYTE kOpRead = 0x28;
constexpr BYTE kOpSend = 0x2A;
constexpr BYTE kOpObjectPosition = 0x31;
constexpr BYTE kOpGetBufferStatus = 0x34;
constexpr BYTE kOpWriteBuffer = 0x3B;
constexpr BYTE kOpReadBuffer = 0x3C;
constexpr BYTE kOpSetTiledThreshold = 0xA0;

// The scanner models the emulated scanner can be: they differ in their
// INQUIRY answer (new style with vendor pages C0 to C4 from generation 4 on,
// the old long form before) and in their attributes. Generation 4 comes in
// black-and-white and colour, each plain or fast (DSP modes bit 1); Gen3 is
// a sheet scanner of generation 3, ApertureCard the generation-3 card
// scanner.
enum class ScannerPreset { Gen3, Gen4Bw, Gen4Colour, Gen5, ApertureCard, Gen4BwFast, Gen4ColourFast };

// "gen3", "gen4-bw", "gen4-bw-fast", "gen4-colour", "gen4-colour-fast",
// "gen5", "aperture-card".
WNASPI32_API bool ScannerPresetFromName(const std::string& name, ScannerPreset& preset);

// How a scanner loads paper, as it reports it in its INQUIRY answers
// (naIsCentered: vendor page C1 byte 11, byte 51 of the long standard
// answer of generation 3): at the side, centred, or as the operator chooses
// (the emulated scanner then lays the page centred).
enum class PaperPosition { Side = 0, Centre = 1, Free = 2 };

// "side", "centre", "free".
WNASPI32_API bool PaperPositionFromName(const std::string& name, PaperPosition& position);

// A BRIXAL scanner (device type 6). It scans a netpbm image (PBM, PGM or
// PPM), the page, taken as scanned at the window's resolution (one page
// pixel a dot). The page lies on a glass as wide as the scanner's maximum
// scan width (naMaxScanWidth, 1/1200 inch): at column 0 on a side-loading
// scanner, centred on the glass on a centre-loading one and on the
// aperture-card scanner (SetPaperPosition). SET WINDOW chooses the part of
// the glass (1/1200 inch at the window's X and Y resolution, truncated to
// pixels; width 0 = to the page's right edge, length 0 = to the page's end)
// and every SCAN delivers exactly the window's lines: its full width and
// length, the glass beyond the page white (the white of the format: a white
// page pixel after the threshold and the reverse bit). Lengthwise the
// scanner feeds a sheet: a window whose top lies at or below the page's end
// gets no line, as the sheet has passed; a window that starts on the page
// gets its full length, white past the page's end. A window of more than
// 2^20 pixels across or lines down is refused (2600), as a page of that
// size is. SET WINDOW also chooses the format of the lines (packed
// bilevel, 1 bit, 1 = black after the threshold; run-length with
// compression 0x80; grey, 8 bits; RGB, 24 bits; indexed, 8 bits under the
// RGB composition with colour output 3 in byte 60: each pixel's palette
// index from the colour map last sent, SEND 1 qualifier 16, 32768 entries by
// 15-bit RGB with red in the high bits, 0 without one) and the scan direction
// (byte 50: 0 forward, 1 backward). A SET WINDOW during a scan turns the
// scan to the new window's direction; the scan goes on from the head.
//
// The scan head stands on the sheet in 1/1200 inch from the top of the
// image (SheetPosition): a load, card load, unload or eject puts it at 0,
// OBJECT POSITION 2 at its count (the device layer's line * 1200 /
// resolution, truncated; the line is taken back rounded up). A forward SCAN
// starts at the window's top line, or at the head when a move put it below
// the top and inside the window (at most at the window's end); a backward
// SCAN starts where the head stands, kept inside the window. Every READ of image
// data delivers whole lines: forward from the head to the window's last
// line, backward from the line above the head up to the window's first
// line (each line as it is); a part of a line only when not even one line
// fits. A READ that does not fill its length ends with the incorrect-length
// indicator and the rest as residue; at the window's end it comes with sense
// 3B09 (backward: at its top, 3B0A), and a READ with nothing left gets 3B09
// (3B0A) alone. The head follows the whole lines read.
//
// GET DATA BUFFER STATUS gives the lines and bytes the scanner holds (what
// is left of the scan in its direction, up to the scanner's buffer size)
// and the head's position in bytes 12-15: 1/1200 inch, or 1/178758 of the
// travel on the aperture-card scanner, the unit its device layer divides
// by. A scan with no line left in its direction ends the status with 3B09
// (forward) or 3B0A (backward), the status data still delivered.
//
// TEST UNIT READY and READ 128 (the status data) report what the test
// scripted: warm-up, a load or a move in progress (SetWarmUp, SetLoadPolls,
// SetPositioningPolls).
//
// Besides image data the scanner keeps what the library reads and writes:
// READ data type 6 (stitch mode, set by SEND 6 with the qualifier), 128
// (status), 250 (black and white points, 6 or 24 bytes), 255 qualifier 1
// (stitch limits) and 2 (the line byte counts of the running scan), 1
// qualifier 128 (the punched-card samples); SEND of every type is kept by
// type and qualifier (SEND 255 qualifier 0 counts stitch adjustments); the
// READ / WRITE BUFFER ids keep their bytes, starting from the preset's
// values for 0 (vertical adjustment), 1 (stitch block), 2 (paper load), 3
// (card offsets), 4 (colour matrix, read; WRITE BUFFER 7 takes the
// corrected matrix), 8 (paper edges) and 9 (paper handling).
class WNASPI32_API EmulatedScanner : public Device {
 public:
  explicit EmulatedScanner(ScannerPreset preset = ScannerPreset::Gen4Colour);
  ~EmulatedScanner() override;

  ScannerPreset Preset() const;

  // The page to scan; false with a message when it is not a valid image.
  bool LoadImage(const std::string& path, std::string& error);
  bool SetImage(const std::vector<BYTE>& netpbm, std::string& error);
  bool HasImage() const;

  // The INQUIRY answers (full length; each answer is cut to the allocation
  // length). A page set here is listed in page 00 when it is new.
  std::vector<BYTE> StandardInquiry() const;
  void SetStandardInquiry(std::vector<BYTE> data);
  std::vector<BYTE> InquiryPage(BYTE page) const;  // empty: no such page
  void SetInquiryPage(BYTE page, std::vector<BYTE> data);

  // The attributes a scanner's setup depends on, written into its INQUIRY
  // answers (the standard answer and, from generation 4 on, pages C0 and
  // C1): the firmware revision (4 characters, e.g. "0056"), the number of
  // cameras (1 to 255; the presets have 1) and, from generation 4 on, the
  // new scanner control unit flag.
  void SetFirmwareRevision(const std::string& revision);
  void SetCameraCount(int cameras);
  void SetNewScu(bool newScu);
  // How the scanner loads paper: what it reports as naIsCentered and where
  // it lays the page (the presets load at the side; the aperture-card
  // scanner lays its card centred whatever it reports).
  void SetPaperPosition(PaperPosition position);

  // READ data type 128: scanner mode, media status, ... (16 bytes; by
  // default mode 1, media status 1 with an image and 0, no medium, without).
  void SetStatusData(std::vector<BYTE> data);
  // READ data type 1, qualifier 128: the punched-card data of a card (the
  // aperture-card preset starts with a card, see PunchedCardSamples).
  void SetHollerithData(std::vector<BYTE> data);
  // READ data type 255, qualifier 1: the stitch limits.
  void SetStitchLimits(LONG lower, LONG upper);
  // RECEIVE DIAGNOSTIC answers this.
  void SetDiagnosticResult(std::vector<BYTE> data);

  // What the scanner keeps of what it received.
  std::vector<BYTE> Window() const;                         // the last SET WINDOW block
  std::vector<BYTE> Sent(BYTE dataType, WORD qualifier) const;  // the last SEND of that kind
  std::vector<BYTE> BufferContents(BYTE bufferId) const;    // WRITE BUFFER data
  std::vector<BYTE> DiagnosticSent() const;                 // the last SEND DIAGNOSTIC
  std::vector<BYTE> TiledThreshold() const;                 // the last A0 table
  bool Reserved() const;
  // The last OBJECT POSITION (function, count).
  std::pair<BYTE, DWORD> LastObjectPosition() const;

  // Warm-up: the next `polls` TEST UNIT READY end with unit attention 2900
  // (power on or reset), and the next `polls` READ 128 report scanner mode
  // `mode` (2 or 3) in byte 0. The two kinds count their polls apart.
  void SetWarmUp(int polls, BYTE mode = 2);
  // Load (OBJECT POSITION 1), card load (8), unload (0, count 0) and eject
  // (0, 0xFFFFFF) take this many polls: until then TEST UNIT READY ends
  // with not ready 3A82 and READ 128 reports media status 0x20 (byte 1),
  // each kind counting apart. Default 0.
  void SetLoadPolls(int polls);
  // A move (OBJECT POSITION 2) takes this many polls: TEST UNIT READY ends
  // with not ready 3A83 and READ 128 reports media status 0x22, each kind
  // counting apart; -1 for ever. Default 0.
  void SetPositioningPolls(int polls);
  // Every READ of image data waits at this gate (null: none).
  void HoldImageReads(std::shared_ptr<AnswerGate> gate);
  // Where the scan head stands on the sheet, in 1/1200 inch from the top of
  // the image.
  DWORD SheetPosition() const;
  // The stitch mode last sent (SEND 6), and the SEND 255 adjustments.
  BYTE StitchMode() const;
  int StitchAdjustments() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  void RegisterHandlers();
};

// A XEROX printer (device type 3) that takes Xpress jobs: INQUIRY pages 193
// (rolls) and 194 (status: 00 00 01 ready, 0C 80 01 printing), PRINT FORMAT
// 0 (the 40-byte job block) and 2 (the roll), PRINT and STOP PRINT. A PRINT
// without data starts the job: after printingAfterPolls further polls of
// page 194 it reports printing, and it is ready again once it has received
// four plane lines per job line, or at STOP PRINT.
//
// A test can script the answers to the two pages (QueuePage): a queued
// answer is given to the next INQUIRY of its page instead of the emulated
// one, which then neither sees nor counts that poll. The page 194 answer
// bytes 8 to 10 are the status, see Status*.
class WNASPI32_API EmulatedPrinter : public Device {
 public:
  // Status bytes 8, 9 and 10 of page 194.
  static constexpr BYTE kStatusNotReady[3] = {0x00, 0x00, 0x00};
  static constexpr BYTE kStatusReady[3] = {0x00, 0x00, 0x01};
  static constexpr BYTE kStatusPrinting[3] = {0x0C, 0x80, 0x01};

  explicit EmulatedPrinter(const std::string& product = "Xpress");
  ~EmulatedPrinter() override;

  // Polls of page 194 answered "not ready" (00 00 00) before the first
  // ready answer, and polls after a job start before "printing".
  void SetReadyAfterPolls(int polls);
  void SetPrintingAfterPolls(int polls);
  // Roll k (1 to 4): width in 1/720 inch and status (0 usable).
  void SetRoll(int roll, int widthIn720ths, BYTE status);

  // Queues the answer to the next INQUIRY of `page` (any page, 193 and 194
  // included): data (cut to the allocation length) or a failure.
  void QueuePage(BYTE page, Answer answer);
  // A page 194 answer of 16 bytes with these three status bytes.
  static std::vector<BYTE> StatusPage(const BYTE status[3]);
  // Answers queued for the page and not yet given.
  std::size_t QueuedPages(BYTE page) const;
  // INQUIRY commands received for the page (queued answers included).
  int PagePolls(BYTE page) const;

  std::vector<BYTE> JobBlock() const;          // the last PRINT FORMAT 0 data
  std::vector<BYTE> RollSelection() const;     // the last PRINT FORMAT 2 data
  std::vector<std::vector<BYTE>> Printed() const;  // data of every PRINT with data
  int StopCount() const;
  bool Printing() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  void RegisterHandlers();
};

// The punched-card samples of a card that carries `text` (at most 80
// columns, printable ASCII; other characters punch nothing), as an
// aperture-card scanner delivers them: little-endian 16-bit words with the
// column code in them (bit 0 row 0, bits 1 to 9 rows 1 to 9, bit 10 row 11,
// bit 11 row 12). samplesPerColumn 1 gives one word per column (80 words);
// more gives the oversampled card of newer firmware: 18 blank words of
// left margin, then that many words per column, filled with blank words to
// 510 words. rawRowOrder lays the rows out as the scanner's raw word (low
// byte in reverse row order, high nibble with its bit pairs swapped).
WNASPI32_API std::vector<BYTE> PunchedCardSamples(const std::string& text, int samplesPerColumn,
                                                  bool rawRowOrder = false);

// Builds a bus from configuration text (lines "adapter 0 sparrow",
// "scanner 0:3 preset=gen4-colour image=page.ppm firmware=0056 cameras=3
// new-scu=1 paper=centre", "printer 0:5 product=Xpress", "multicam 0:4 generation=4 cameras=3
// sheet=chart.ppm sheet-dpi=300 sheet-x=2400 flash=flash.bin", see
// pf/aspi_multicam.h; '#' starts a comment). Image paths are relative to
// baseDir. Null with "line N: ..." in error when the text is not valid.
WNASPI32_API std::shared_ptr<Bus> BuildBusFromConfiguration(const std::string& text, const std::string& baseDir,
                                                            std::string& error);

// Makes the ASPI entry points talk to this bus (null: back to the bus of
// PF_ASPI_SIMBUS, or to SG_IO when it is not set). Requests still pending
// on the previous bus keep it alive until they complete or are aborted.
WNASPI32_API void InstallBus(std::shared_ptr<Bus> bus);
WNASPI32_API std::shared_ptr<Bus> InstalledBus();

// Builds the 14-byte fixed-format sense of an answer.
WNASPI32_API std::vector<BYTE> FixedSense(BYTE key, WORD word, DWORD residue, bool endOfMedium);

}  // namespace pf::aspi
