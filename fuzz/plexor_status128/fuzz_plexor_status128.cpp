// Input: one byte n, then n bytes of status data, then the answer to the
// line-size counts (the rest). The status data drives the generation-5
// status reads and the warm-up and media decisions of the state machine; the
// counts go to the count reader as they came.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modelcore.h"
#include "pf/aspi_simbus.h"
#include "plexor_scanner5g.h"
#include "plexor_scannerset.h"

namespace {

struct Rig {
  std::shared_ptr<pf::aspi::Bus> bus = std::make_shared<pf::aspi::Bus>();
  std::shared_ptr<pf::aspi::EmulatedScanner> device =
      std::make_shared<pf::aspi::EmulatedScanner>(pf::aspi::ScannerPreset::Gen5);
  std::unique_ptr<CSScannerInterface> model;
  CS5GScanner* scanner = nullptr;

  Rig() {
    setenv("PF_SCSILINK_SHM", ("plexor-fuzz-" + std::to_string(getpid())).c_str(), 0);
    const char* tmp = std::getenv("TMPDIR");
    setenv("PF_SCSILINK_DIR", tmp ? tmp : "/tmp", 0);
    bus->AddAdapter("sparrow");
    bus->Attach(0, 3, device);
    pf::aspi::InstallBus(bus);
    if (OpenScsilinkLib() != 0) std::abort();
    model.reset(CreatePlexorModel(PlexorModel::Ferrox, 3));
    scanner = dynamic_cast<CS5GScanner*>(model.get());
    if (!scanner || scanner->OpenScanner() != 0) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  if (size < 1) return 0;
  const std::size_t n = data[0] < size - 1 ? data[0] : size - 1;
  const std::vector<BYTE> status(data + 1, data + 1 + n);
  const std::vector<BYTE> counts(data + 1 + n, data + size);
  CS5GScanner* scanner = rig.scanner;
  rig.device->ClearLog();  // the device keeps every command otherwise
  rig.device->SetStatusData(status);

  int mode = 0, media = 0, guide = 0;
  std::uint32_t seconds = 0;
  scanner->GetScannerMode(&mode);
  scanner->GetMediaStatus(&media);
  scanner->IsPaperGuideInExtThicknessPosition(&guide);
  scanner->GetSecsSinceLastAdjustment(&seconds);
  if (mode < -1 || mode > 255 || media < -1 || media > 255 || (guide != 0 && guide != 1)) __builtin_trap();

  // The warm-up poll: still warming for modes 2 and 3, else ready.
  scanner->SetState(S_WARMING_UP);
  scanner->SendEvent(E_TM_WARMING_UP, 0);
  scanner->ProcessPendingEvents();
  const bool warming = mode == CS5GScanner::kModeWarmingUp || mode == CS5GScanner::kModeWarmingUpToo;
  if ((scanner->GetState() == S_WARMING_UP) != warming) __builtin_trap();

  // The media poll: waiting on while no medium is reported, else ready.
  scanner->SetState(S_WAITING_FOR_MEDIA);
  scanner->SendEvent(E_TM_LOAD, 0);
  scanner->ProcessPendingEvents();
  if ((scanner->GetState() == S_WAITING_FOR_MEDIA) != (media == CS5GScanner::kMediaNone)) __builtin_trap();
  if (scanner->IsMediaBeingLoaded() != (media == CS5GScanner::kMediaLoading ? 1 : 0)) __builtin_trap();

  const int line = Scanner5GLineSizeFromCounts(counts.data(), static_cast<int>(counts.size()));
  if (line < 0 || line > 4 * 0xFFFF || (counts.size() != 8 && line != 0)) __builtin_trap();
  return 0;
}
