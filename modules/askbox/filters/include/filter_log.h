// The filter log: a vengine logger (object id 0x36d3b921) under a viewer's
// view engine that keeps the speckle filter and the scale the operator
// chose for that image, at most one record of each. The log belongs to the
// engine and dies with it. Records are stored little-endian, byte by byte.
#pragma once

#include <cstdint>

#include "vengine_core.h"

enum FilterLogId : std::uint32_t {
  kFilterLogId = 0x36d3b921u,
};

enum FilterLogRecordType : std::int32_t {
  kScaleLogRecordType = 0x36d3b922,
  kSpeckleLogRecordType = 0x36d3b923,
};

// Speckle size (0 to 255), then the despeckle and hole-filling flags (0 or
// 1): 12 bytes.
struct SpeckleLogRecord {
  std::int32_t size = 0;
  std::int32_t despeckle = 0;
  std::int32_t holeFilling = 0;
  // Only a record with a flag set filters anything; a size alone does not.
  bool Wanted() const { return despeckle != 0 || holeFilling != 0; }
};

// The scale in percent (1 to 1000): 4 bytes.
struct ScaleLogRecord {
  std::int32_t percent = 100;
};

// The first object of the engine's subtree (depth first, pre-order) with the
// log's id; null when there is none or the engine is null.
OCHANDLE FindFilterLog(OCHANDLE engine);
// A new logger with the log's id, linked under the engine; null when the
// engine is null (the log would have no owner) or it cannot be made.
OCHANDLE CreateFilterLog(OCHANDLE engine);
// FindFilterLog, else CreateFilterLog.
OCHANDLE FindOrCreateFilterLog(OCHANDLE engine);

// The first record of `type` in the log; null when none or no log.
OCHANDLE FindLogRecord(OCHANDLE log, std::int32_t type);

// True when the record is there and holds its whole block; `record` is
// written only then.
bool ReadSpeckleRecord(OCHANDLE log, SpeckleLogRecord* record);
bool ReadScaleRecord(OCHANDLE log, ScaleLogRecord* record);

// Destroys the old record of the type and appends the new one; false when
// the log is null or the record cannot be added.
bool ReplaceSpeckleRecord(OCHANDLE log, const SpeckleLogRecord& record);
bool ReplaceScaleRecord(OCHANDLE log, const ScaleLogRecord& record);
