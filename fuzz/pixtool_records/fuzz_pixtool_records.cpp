// Reads arbitrary bytes as a record file, from an anonymous memory file
// reached by its /proc name: "FindStart" with a few skips, "FindNext" to the
// end, then "EnumUserData" of every record and of one name. Every payload
// handed out must lie inside the file and end in a 0 byte, and the records
// read may not add up to more bytes than the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dynamic_data.h"
#include "mem_file.h"

namespace {

volatile std::uint32_t sink;

std::int32_t Touch(PXHANDLE, PxParam user, const void* data) {
  // The data after a name: read up to the 0 byte the search buffer always ends with.
  *reinterpret_cast<std::size_t*>(user) += std::strlen(static_cast<const char*>(data));
  return 1;
}

void CheckPayload(const std::uint8_t* payload, std::uint32_t size, std::uint64_t& total, std::size_t fileSize) {
  total += 16 + static_cast<std::uint64_t>(size);
  if (total > fileSize) std::abort();
  if (payload[size] != 0) std::abort();
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < size; ++i) sum += payload[i];
  sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const suite_fuzz::MemFile file("pixtool_records", data, size);
  PXHANDLE cls = InitializeDynamicData();
  PXHANDLE records = ocMethodAs<PxRecordFileCreateFn>(cls, "mOpen")(cls, file.path());
  if (records == nullptr) std::abort();

  for (std::int32_t skip = 0; skip < 3; ++skip) {
    std::uint64_t total = 0;
    std::uint32_t payloadSize = 0;
    auto* payload = static_cast<std::uint8_t*>(ocMethodAs<PxFindStartFn>(records, "FindStart")(records, skip, &payloadSize));
    if (payload != nullptr) {
      // The skipped records lie before it: at least their headers.
      total += 16u * static_cast<std::uint64_t>(skip);
      CheckPayload(payload, payloadSize, total, size);
      auto findNext = ocMethodAs<PxFindNextFn>(records, "FindNext");
      while ((payload = static_cast<std::uint8_t*>(findNext(records, &payloadSize))) != nullptr) {
        CheckPayload(payload, payloadSize, total, size);
      }
    }
    ocMethodAs<PxRecordFileOpFn>(records, "FindStop")(records);
  }

  // Each enumeration reads at most the bytes of the file.
  auto enumerate = ocMethodAs<PxEnumUserDataFn>(records, "EnumUserData");
  for (const char* name : {static_cast<const char*>(nullptr), "VN"}) {
    std::size_t touched = 0;
    enumerate(records, name, &Touch, reinterpret_cast<PxParam>(&touched));
    if (touched > size) std::abort();
    sink = static_cast<std::uint32_t>(touched);
  }

  ocDestroy(records);
  return 0;
}
