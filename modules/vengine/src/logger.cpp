// ocLoggerClass and ocLogRecordClass: typed binary records kept in insertion
// order as children of a logger. A record's bytes live in its own data block,
// behind its type and length, so a copied record owns its bytes.
#include <cstring>
#include <new>
#include <vector>

#include "child_order.h"
#include "class_table.h"
#include "vengine_logger.h"

namespace {

constexpr const char* kLoggerClass = "ocLoggerClass";
constexpr const char* kRecordClass = "ocLogRecordClass";

struct RecordHeader {
  std::int32_t type;
  std::int32_t length;
  // the bytes follow
};

struct LoggerRecord {
  std::int32_t unused;
};

RecordHeader* Record(OCHANDLE record) {
  if (!vengine_classes::IsOfClass(record, kRecordClass) || ocGetDataSize(record) < sizeof(RecordHeader)) return nullptr;
  return static_cast<RecordHeader*>(ocGetData(record));
}

bool IsLogger(OCHANDLE logger) { return vengine_classes::IsOfClass(logger, kLoggerClass); }

std::int32_t LoggerVerify(OCHANDLE logger) { return ocGetType(logger) == OC_TYPE_LOGGER ? 1 : 0; }

// Answers 0 to every code; a copy puts its records back in the source's
// order (the core links copied children in reverse).
std::int32_t LoggerNotify(OCHANDLE logger, std::uint32_t code, OCPARAM) {
  if (code == OCN_COPIED && IsLogger(logger)) vengine_classes::ReverseChildren(logger);
  return 0;
}

OCHANDLE LoggerCreate(OCHANDLE cls) {
  const LoggerRecord init{};
  return ocCreate(ocGetClass(cls), sizeof init, &init);
}

// The next record after `current` in a forward walk of the logger's subtree.
OCHANDLE NextRecord(OCHANDLE logger, OCHANDLE current) {
  for (OCHANDLE o = ocEnum(logger, current, 1); o; o = ocEnum(logger, o, 1))
    if (ocGetID(o) == OC_ID_LOG_RECORD) return o;
  return nullptr;
}

std::int32_t LoggerClear(OCHANDLE logger) {
  if (!IsLogger(logger)) return 0;
  OCHANDLE kept = nullptr;
  for (OCHANDLE o = ocEnum(logger, nullptr, 1); o; o = ocEnum(logger, kept, 1)) {
    if (ocGetID(o) == OC_ID_LOG_RECORD)
      ocDestroy(o);
    else
      kept = o;
  }
  return 1;
}

OCHANDLE LoggerEnum(OCHANDLE logger, OCHANDLE previous) {
  if (!IsLogger(logger)) return nullptr;
  if (previous && !ocIsObject(previous)) return nullptr;
  return NextRecord(logger, previous);
}

OCHANDLE RecordCreate(OCHANDLE cls, std::int32_t type, std::int32_t length, const void* bytes);

// Appends a record behind the last enabled, visible child.
std::int32_t LoggerAdd(OCHANDLE logger, std::int32_t type, std::int32_t length, const void* bytes) {
  if (!IsLogger(logger)) return 0;
  OCHANDLE record = RecordCreate(ocInitLogRecordClass(), type, length, bytes);
  if (!record) return 0;
  ocSetID(record, OC_ID_LOG_RECORD);
  if (!ocLinkAsChild(logger, record)) {
    ocDestroy(record);
    return 0;
  }
  OCHANDLE last = ocFindLast(record);
  if (last && last != record) ocLinkAsNext(last, record);
  return 1;
}

std::int32_t RecordVerify(OCHANDLE record) { return ocGetType(record) == OC_TYPE_LOG_RECORD ? 1 : 0; }
std::int32_t RecordNotify(OCHANDLE, std::uint32_t, OCPARAM) { return 0; }

// A record holding its own copy of `length` bytes; null for a negative
// length, a null source of a positive length, or no memory.
OCHANDLE RecordCreate(OCHANDLE cls, std::int32_t type, std::int32_t length, const void* bytes) {
  if (length < 0 || (length > 0 && !bytes)) return nullptr;
  std::vector<unsigned char> block;
  try {
    block.resize(sizeof(RecordHeader) + static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  const RecordHeader header{type, length};
  std::memcpy(block.data(), &header, sizeof header);
  if (length > 0) std::memcpy(block.data() + sizeof header, bytes, static_cast<std::size_t>(length));
  return ocCreate(ocGetClass(cls), block.size(), block.data());
}

std::int32_t RecordGetType(OCHANDLE record) {
  const RecordHeader* r = Record(record);
  return r ? r->type : 0;
}

std::int32_t RecordGetData(OCHANDLE record, std::int32_t size, void* buffer) {
  const RecordHeader* r = Record(record);
  if (!r) return 0;
  if (buffer && size > 0) {
    const std::int32_t n = size < r->length ? size : r->length;
    if (n > 0)
      std::memcpy(buffer, reinterpret_cast<const unsigned char*>(r) + sizeof(RecordHeader),
                  static_cast<std::size_t>(n));
  }
  return r->length;
}

}  // namespace

OCHANDLE ocInitLoggerClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &LoggerVerify),
      ocMethodRow("mNotify", &LoggerNotify),
      ocMethodRow("mCreate", &LoggerCreate),
      ocMethodRow("mClear", &LoggerClear),
      ocMethodRow("mEnum", &LoggerEnum),
      ocMethodRow("mAdd", &LoggerAdd),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kLoggerClass, OC_TYPE_LOGGER, kMethods);
}

OCHANDLE ocInitLogRecordClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &RecordVerify),
      ocMethodRow("mNotify", &RecordNotify),
      ocMethodRow("mCreate", &RecordCreate),
      ocMethodRow("mGetType", &RecordGetType),
      ocMethodRow("mGetData", &RecordGetData),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kRecordClass, OC_TYPE_LOG_RECORD, kMethods);
}
