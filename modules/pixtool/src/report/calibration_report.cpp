// The calibration report: each section enumerates the log's user-data
// records of its name and writes their texts, a number of items a line.
#include "calibration_report.h"

#include <cstdio>

#include "dynamic_data.h"
#include "records/oc_file.h"

namespace pixtool_report {
namespace {

// One section of the report: the record name it shows and how.
struct Section {
  const char* name;
  bool echo;             // also written to standard output
  std::int32_t perLine;  // items a line; 0 puts all on one line
  std::int32_t skip;     // leading records counted but not written
  std::int32_t take;     // records taken at most, the skipped ones included; 0 takes all
};

// The sections in the order the report shows them.
constexpr std::int32_t kAll = 0;
constexpr Section kSections[] = {
    {"FI", true, kAll, 0, kAll},   {"VN", true, kAll, 0, kAll},     {"MX", true, 3, 0, kAll},
    {"GALE", true, kAll, 0, kAll}, {"NC", true, kAll, 0, kAll},     {"CID", true, kAll, 0, kAll},
    {"CMN", true, kAll, 0, kAll},  {"ALE", true, kAll, 0, kAll},    {"CSALE", true, 6, 60, 72},
    {"MCSALE", true, 8, 0, kAll},  {"NCLAB", false, kAll, 0, kAll}, {"CISLAB", false, kAll, 0, kAll},
    {"VALLAB", false, 1, 0, kAll},
};

// The enumeration state of one section.
struct SectionState {
  PXHANDLE file;
  const Section* section;
  bool headerPending;
  std::int32_t itemsOnLine;
  std::int32_t toSkip;
  std::int32_t toTake;
};

// Writes one piece to the file and, for an echoed section, the echo form to
// standard output; both are cut at the file object's formatting room.
void Put(const SectionState& s, const char* fileFormat, const char* echoFormat, const char* text) {
  ocMethodAs<PxFileWriteFFn>(s.file, "WriteF")(s.file, fileFormat, text);
  if (!s.section->echo) return;
  char echo[PX_FORMAT_BUFFER_SIZE];
  std::snprintf(echo, sizeof echo, echoFormat, text);
  std::fputs(echo, stdout);
}

// Handles one record's text; 0 ends the section's enumeration.
std::int32_t OnRecord(PXHANDLE, PxParam user, const void* data) {
  auto& s = *reinterpret_cast<SectionState*>(user);
  const char* text = static_cast<const char*>(data);
  if (s.headerPending) {
    Put(s, "\r\n\r\n[%s]\r\n", "\n\n[%s]\n", s.section->name);
    s.headerPending = false;
  }
  ++s.itemsOnLine;
  if (s.toSkip > 0) {
    --s.itemsOnLine;
    --s.toSkip;
    --s.toTake;
    return 1;
  }
  if (s.section->perLine != kAll && s.itemsOnLine > s.section->perLine) {
    Put(s, "\r\n  %s", "\n  %s", text);
    s.itemsOnLine = 1;
  } else {
    Put(s, "  %s", "  %s", text);
  }
  if (s.toTake != kAll) {
    --s.toTake;
    if (s.toTake == 0) return 0;
  }
  return 1;
}

}  // namespace
}  // namespace pixtool_report

std::int32_t WriteCalibrationReport(PXHANDLE log, const char* fileName) {
  using namespace pixtool_report;
  if (ocVerifyType(log, PX_TYPE_DYNAMIC_DATA) == 0) return 0;
  PXHANDLE fileClass = pxInitializeFileClass();
  PXHANDLE file = ocMethodAs<PxFileCreateFn>(fileClass, "mCreate")(fileClass, fileName);
  if (file == nullptr) return 0;
  if (ocMethodAs<PxFileOpFn>(file, "Open")(file) == 0 && ocMethodAs<PxFileOpFn>(file, "OpenNew")(file) == 0) {
    ocDestroy(file);
    return 0;
  }
  ocMethodAs<PxFileOpFn>(file, "Clear")(file);
  for (const Section& section : kSections) {
    SectionState state{file, &section, true, 0, section.skip, section.take};
    ocMethodAs<PxEnumUserDataFn>(log, "EnumUserData")(log, section.name, &OnRecord, reinterpret_cast<PxParam>(&state));
  }
  std::fflush(stdout);
  ocDestroy(file);
  return 1;
}
