/*
 * Finds, creates and rewrites the log object under an engine and converts its records to structs
 * and back. Reads go through FindLogRecord and ReadBlock and are then decoded with GetLe32; writes
 * are packed with PutLe32 and handed to ReplaceBlock. A null engine or log passes through as "not
 * there", so callers can chain the calls without checks between them. Nothing is cached: each call
 * walks the engine's subtree or the log again.
 */
#include "filter_log.h"

#include <array>
#include <cstddef>

#include "vengine_logger.h"

namespace {

// Both sizes are part of the stored form: ReadBlock turns down a record shorter than its size.
constexpr std::size_t kSpeckleBytes = 12;
constexpr std::size_t kScaleBytes = 4;

// Shifts the unsigned value, so the bytes come out the same on any host and for negative numbers:
// -2 is stored as FE FF FF FF.
void PutLe32(std::uint8_t* out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}

std::int32_t GetLe32(const std::uint8_t* in) {
  const std::uint32_t v = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                          (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
  return static_cast<std::int32_t>(v);
}

// The record's block when it is there and holds at least `bytes.size()` bytes.
template <std::size_t N>
bool ReadBlock(OCHANDLE log, std::int32_t type, std::array<std::uint8_t, N>* bytes) {
  OCHANDLE record = FindLogRecord(log, type);
  if (!record) return false;
  // The length returned decides, not the bytes copied: a short record gives false, and the callers
  // then leave their struct untouched.
  const std::int32_t length =
      ocMethodAs<OcLogRecordGetDataFn>(record, "mGetData")(record, static_cast<std::int32_t>(N), bytes->data());
  return length >= static_cast<std::int32_t>(N);
}

template <std::size_t N>
bool ReplaceBlock(OCHANDLE log, std::int32_t type, const std::array<std::uint8_t, N>& bytes) {
  if (!log) return false;
  // The old record has to go first. FindLogRecord returns the first match, so a new record
  // appended behind an old one would never be read.
  if (OCHANDLE old = FindLogRecord(log, type)) ocDestroy(old);
  return ocMethodAs<OcLoggerAddFn>(log, "mAdd")(log, type, static_cast<std::int32_t>(N), bytes.data()) != 0;
}

}  // namespace

OCHANDLE FindFilterLog(OCHANDLE engine) {
  if (!engine) return nullptr;
  for (OCHANDLE o = ocEnum(engine, nullptr, 1); o; o = ocEnum(engine, o, 1))
    if (ocGetID(o) == kFilterLogId) return o;
  return nullptr;
}

OCHANDLE CreateFilterLog(OCHANDLE engine) {
  // A log belongs to its engine: without one nobody would free it.
  if (!engine) return nullptr;
  OCHANDLE cls = ocInitLoggerClass();
  OCHANDLE log = ocMethodAs<OcLoggerCreateFn>(cls, "mCreate")(cls);
  if (!log) return nullptr;
  // FindFilterLog searches by this id; without it FindOrCreateFilterLog would add another log on
  // every call.
  ocSetID(log, kFilterLogId);
  // Until the link succeeds the engine does not own the log, so a failed link must destroy it
  // here.
  if (!ocLinkAsChild(engine, log)) {
    ocDestroy(log);
    return nullptr;
  }
  return log;
}

OCHANDLE FindOrCreateFilterLog(OCHANDLE engine) {
  OCHANDLE log = FindFilterLog(engine);
  return log ? log : CreateFilterLog(engine);
}

OCHANDLE FindLogRecord(OCHANDLE log, std::int32_t type) {
  if (!log) return nullptr;
  auto next = ocMethodAs<OcLoggerEnumFn>(log, "mEnum");
  // Passing null starts the enumeration, and passing a record gives the one after it.
  for (OCHANDLE r = next(log, nullptr); r; r = next(log, r))
    if (ocMethodAs<OcLogRecordGetTypeFn>(r, "mGetType")(r) == type) return r;
  return nullptr;
}

bool ReadSpeckleRecord(OCHANDLE log, SpeckleLogRecord* record) {
  std::array<std::uint8_t, kSpeckleBytes> bytes{};
  if (!ReadBlock(log, kSpeckleLogRecordType, &bytes)) return false;
  // The offsets 0, 4 and 8 must stay in step with those in ReplaceSpeckleRecord.
  record->size = GetLe32(&bytes[0]);
  record->despeckle = GetLe32(&bytes[4]);
  record->holeFilling = GetLe32(&bytes[8]);
  return true;
}

bool ReadScaleRecord(OCHANDLE log, ScaleLogRecord* record) {
  std::array<std::uint8_t, kScaleBytes> bytes{};
  if (!ReadBlock(log, kScaleLogRecordType, &bytes)) return false;
  record->percent = GetLe32(&bytes[0]);
  return true;
}

bool ReplaceSpeckleRecord(OCHANDLE log, const SpeckleLogRecord& record) {
  std::array<std::uint8_t, kSpeckleBytes> bytes{};
  PutLe32(&bytes[0], record.size);
  PutLe32(&bytes[4], record.despeckle);
  PutLe32(&bytes[8], record.holeFilling);
  return ReplaceBlock(log, kSpeckleLogRecordType, bytes);
}

bool ReplaceScaleRecord(OCHANDLE log, const ScaleLogRecord& record) {
  std::array<std::uint8_t, kScaleBytes> bytes{};
  // A scale of 150 percent is stored as 96 00 00 00.
  PutLe32(&bytes[0], record.percent);
  return ReplaceBlock(log, kScaleLogRecordType, bytes);
}
