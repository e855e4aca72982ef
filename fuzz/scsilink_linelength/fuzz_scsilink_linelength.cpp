// Input: one byte of switches, a SET WINDOW block of up to 40 bytes (its
// length in the next byte), then the data of one image READ.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "diag.h"
#include "scsilink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    scsilink::LogSettings settings;
    settings.lineCheck = true;
    settings.maxErrors = 100;
    scsilink::Diag().Start(settings, std::fopen("/dev/null", "w"));
    return true;
  }();
  (void)started;
  if (size < 2) return 0;
  const std::uint8_t switches = data[0];
  const std::size_t blockLength = data[1] % 41;
  data += 2;
  size -= 2;
  if (size < blockLength) return 0;
  // Copies, so that reads past the ends are caught.
  const std::vector<BYTE> block(data, data + blockLength);
  const std::vector<BYTE> read(data + blockLength, data + size);
  const int received = static_cast<int>(read.size());

  // The line length of the data as each type sees it.
  int lineLength = 0;
  scanGetLineLength(read.data(), received, &lineLength, 0);
  lineLength = block.size() >= 2 ? static_cast<std::int16_t>(block[0] << 8 | block[1]) : 1;
  scanGetLineLength(read.data(), received, &lineLength, switches & 4 ? 5 : 1);

  scsilink::Diagnostics& diag = scsilink::Diag();
  if (switches & 1) diag.StartLineCheck();
  diag.SetupLineCheck(block.data(), static_cast<int>(block.size()));
  diag.CheckReadLines(read.data(), received + (switches >> 4), received);
  return 0;
}
