// The emulated scanner's window, scan and data: SET WINDOW and SCAN, READ
// and SEND by data type (image lines, status, stitching, line sizes, white
// and black points, punched-card data, and whatever else was sent), and GET
// DATA BUFFER STATUS.
#include <algorithm>

#include "bytes.h"
#include "scanner_state.h"

namespace pf::aspi::scanner {

namespace {

Answer SetWindow(ScannerState& s, const Command& c) {
  if (c.data.size() < window_block::kLeastLength) return Illegal(kParameterListLength);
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
}

Answer Scan(ScannerState& s) {
  if (!s.hasImage) return Answer::Sense(kNoMedium, kSenseNotReady);
  if (!s.FormatOfWindow(s.format)) return Illegal(kInvalidFieldInParameters);
  s.StartScan();
  return Answer::Good();
}

// READ 255: the stitch limits, or the bytes of the running scan's lines
// when they have a fixed size (0 otherwise).
Answer ReadLineSize(const ScannerState& s, WORD qualifier, DWORD length) {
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

Answer ReadBlackWhite(const ScannerState& s, WORD qualifier, DWORD length) {
  std::vector<BYTE> points;
  if (qualifier == kBlackWhiteWords) {
    for (DWORD v : s.blackWhite)
      for (int i = 0; i < 4; ++i) points.push_back(static_cast<BYTE>(v >> (8 * i)));
  } else {
    for (DWORD v : s.blackWhite) points.push_back(static_cast<BYTE>(v));
  }
  return Transfer(std::move(points), length);
}

// The data types the scanner answers itself; what else was sent of a type
// and qualifier is read back as it was sent.
Answer Read(ScannerState& s, const Command& c) {
  const BYTE type = At(c.cdb, 2);
  const WORD qualifier = static_cast<WORD>(Be16(c.cdb, 4));
  const DWORD length = Be24(c.cdb, 6);
  switch (type) {
    case kTypeImage: {
      Answer a = s.scanning ? s.ReadImage(length) : Illegal(kSequenceError);
      a.gate = s.imageGate;
      return a;
    }
    case kTypeStatus: return Transfer(s.PollStatus(), length);
    case kTypeStitchMode:
      if (qualifier != 0) return Illegal(kInvalidFieldInCdb);
      return Transfer({s.stitchMode}, length);
    case kTypeLineSize: return ReadLineSize(s, qualifier, length);
    case kTypeBlackWhite: return ReadBlackWhite(s, qualifier, length);
    case kTypeHollerith:
      if (qualifier == kHollerithCard) return Transfer(s.hollerith, length);
      break;
    default: break;
  }
  auto it = s.sent.find({type, qualifier});
  if (it == s.sent.end()) return Illegal(kInvalidFieldInCdb);
  return Transfer(it->second, length);
}

void SendBlackWhite(ScannerState& s, WORD qualifier, const std::vector<BYTE>& data) {
  if (qualifier == kBlackWhiteWords && data.size() >= 24) {
    for (int i = 0; i < 6; ++i)
      s.blackWhite[i] = DWORD{data[4 * i]} | (DWORD{data[4 * i + 1]} << 8) | (DWORD{data[4 * i + 2]} << 16) |
                        (DWORD{data[4 * i + 3]} << 24);
  } else if (qualifier == kBlackWhiteBytes && data.size() >= 6) {
    for (int i = 0; i < 6; ++i) s.blackWhite[i] = data[i];
  }
}

// Every SEND is kept by type and qualifier; the stitch mode, a stitch
// adjustment and the white and black points also change the scanner.
Answer Send(ScannerState& s, const Command& c) {
  const BYTE type = At(c.cdb, 2);
  const WORD qualifier = static_cast<WORD>(Be16(c.cdb, 4));
  s.sent[{type, qualifier}] = c.data;
  if (type == kTypeStitchMode) s.stitchMode = static_cast<BYTE>(qualifier);
  if (type == kTypeLineSize && qualifier == 0) ++s.stitchAdjustments;
  if (type == kTypeBlackWhite) SendBlackWhite(s, qualifier, c.data);
  return Answer::Good();
}

}  // namespace

void SetScanHandlers(Device& device, ScannerState& s) {
  device.SetHandler(kOpSetWindow, [&s](const Command& c) { return SetWindow(s, c); });
  device.SetHandler(kOpScan, [&s](const Command&) { return Scan(s); });
  device.SetHandler(kOpRead, [&s](const Command& c) { return Read(s, c); });
  device.SetHandler(kOpSend, [&s](const Command& c) { return Send(s, c); });
  device.SetHandler(kOpGetBufferStatus, [&s](const Command& c) { return s.BufferStatus(Be16(c.cdb, 7)); });
}

}  // namespace pf::aspi::scanner
