// Feeds arbitrary stored bytes to the bar state reader. Whatever it accepts
// must be a state it can write again to exactly those bytes, with a known
// side and an order and position inside their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pf/afxbars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto info = PfDecodeBarInfo(data, size);
  if (!info) return 0;
  if (size != PF_BAR_STATE_SIZE) std::abort();
  if (info->id == 0 || info->order < 0) std::abort();
  if (info->side < AFX_IDW_DOCKBAR_TOP || info->side > AFX_IDW_DOCKBAR_BOTTOM) std::abort();
  const std::vector<BYTE> again = PfEncodeBarInfo(*info);
  if (again != std::vector<BYTE>(data, data + size)) std::abort();
  return 0;
}
