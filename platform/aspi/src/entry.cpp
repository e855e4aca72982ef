// The four ASPI entry points. They talk to the simulated bus when one is
// installed (by a test, or by PF_ASPI_SIMBUS naming a configuration file),
// otherwise to the SCSI generic devices of the machine.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "backend.h"
#include "requests.h"
#include "simbus.h"

namespace pf::aspi {

namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<Bus> bus;
};

Installed& TheInstalled() {
  static Installed* installed = new Installed();
  return *installed;
}

}  // namespace

void InstallBus(std::shared_ptr<Bus> bus) {
  Installed& i = TheInstalled();
  std::lock_guard lock(i.mutex);
  i.bus = std::move(bus);
}

std::shared_ptr<Bus> InstalledBus() {
  Installed& i = TheInstalled();
  {
    std::lock_guard lock(i.mutex);
    if (i.bus) return i.bus;
  }
  return ConfiguredBus().bus;
}

Selected SelectBackend() {
  {
    Installed& i = TheInstalled();
    std::lock_guard lock(i.mutex);
    if (i.bus) return Selected{i.bus, false};
  }
  return ConfiguredBus();
}

namespace {

// Buffers handed out by GetASPI32Buffer, so that only those are freed.
struct Buffers {
  std::mutex mutex;
  std::set<void*> live;
};

Buffers& TheBuffers() {
  static Buffers* buffers = new Buffers();
  return *buffers;
}

}  // namespace

}  // namespace pf::aspi

using namespace pf::aspi;

extern "C" WNASPI32_API DWORD GetASPI32SupportInfo() {
  const Selected selected = SelectBackend();
  if (selected.failed) return static_cast<DWORD>(SS_FAILED_INIT) << 8;
  if (selected.bus) return SimBusSupportInfo(*selected.bus);
  return SgSupportInfo();
}

extern "C" WNASPI32_API DWORD SendASPI32Command(void* requestBlock) {
  if (!requestBlock) return SS_INVALID_SRB;
  const Selected selected = SelectBackend();
  if (selected.failed) {
    static_cast<SRB_Header*>(requestBlock)->SRB_Status = SS_FAILED_INIT;
    return SS_FAILED_INIT;
  }
  if (selected.bus) return SimBusSend(selected.bus, requestBlock);
  return SgSend(requestBlock);
}

extern "C" WNASPI32_API BOOL GetASPI32Buffer(ASPI32BUFF* buffer) {
  if (!buffer || buffer->AB_BufLen == 0) return FALSE;
  const Selected selected = SelectBackend();
  if (selected.failed || (selected.bus && selected.bus->RefuseBuffers())) return FALSE;
  // Page-aligned and zero-filled, whatever AB_ZeroFill asks.
  const std::size_t size = (static_cast<std::size_t>(buffer->AB_BufLen) + 4095) & ~std::size_t{4095};
  void* memory = std::aligned_alloc(4096, size);
  if (!memory) return FALSE;
  std::memset(memory, 0, size);
  {
    Buffers& b = TheBuffers();
    std::lock_guard lock(b.mutex);
    b.live.insert(memory);
  }
  buffer->AB_BufPointer = static_cast<BYTE*>(memory);
  return TRUE;
}

extern "C" WNASPI32_API BOOL FreeASPI32Buffer(ASPI32BUFF* buffer) {
  if (!buffer || !buffer->AB_BufPointer) return FALSE;
  {
    Buffers& b = TheBuffers();
    std::lock_guard lock(b.mutex);
    if (b.live.erase(buffer->AB_BufPointer) == 0) return FALSE;
  }
  std::free(buffer->AB_BufPointer);
  buffer->AB_BufPointer = nullptr;
  return TRUE;
}
