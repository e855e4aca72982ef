// The file version of the ASPI library.
#include "aspi_binding.h"

namespace scsilink {

std::uint64_t GetAspiFileVersion() { return 0; }

}  // namespace scsilink
