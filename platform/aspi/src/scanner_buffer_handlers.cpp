// The emulated scanner's buffers and diagnostics: WRITE BUFFER and READ
// BUFFER over buffers kept by id, the diagnostic sent and the result a test
// set, and the tiled threshold sent.
#include <algorithm>

#include "bytes.h"
#include "scanner_state.h"

namespace pf::aspi::scanner {

namespace {

// The data at the offset of the buffer with the cdb's id, which grows to
// hold it.
Answer WriteBuffer(ScannerState& s, const Command& c) {
  const DWORD offset = Be24(c.cdb, 3);
  std::vector<BYTE>& buffer = s.buffers[At(c.cdb, 2)];
  if (buffer.size() < offset + c.data.size()) buffer.resize(offset + c.data.size(), 0);
  std::copy(c.data.begin(), c.data.end(), buffer.begin() + offset);
  return Answer::Good();
}

// The bytes asked for from the offset; 0 past the buffer's end.
Answer ReadBuffer(const ScannerState& s, const Command& c) {
  const DWORD offset = Be24(c.cdb, 3);
  const DWORD length = Be16(c.cdb, 7);
  std::vector<BYTE> out(length, 0);
  auto it = s.buffers.find(At(c.cdb, 2));
  if (it != s.buffers.end())
    for (DWORD i = 0; i < length && offset + i < it->second.size(); ++i) out[i] = it->second[offset + i];
  return Answer::Data(std::move(out));
}

}  // namespace

void SetBufferHandlers(Device& device, ScannerState& s) {
  device.SetHandler(kOpWriteBuffer, [&s](const Command& c) { return WriteBuffer(s, c); });
  device.SetHandler(kOpReadBuffer, [&s](const Command& c) { return ReadBuffer(s, c); });
  device.SetHandler(kOpSendDiagnostic, [&s](const Command& c) {
    s.diagnosticSent = c.data;
    return Answer::Good();
  });
  device.SetHandler(kOpReceiveDiagnostic,
                    [&s](const Command& c) { return Transfer(s.diagnosticResult, Be16(c.cdb, 3)); });
  device.SetHandler(kOpSetTiledThreshold, [&s](const Command& c) {
    s.tiledThreshold = c.data;
    return Answer::Good();
  });
}

}  // namespace pf::aspi::scanner
