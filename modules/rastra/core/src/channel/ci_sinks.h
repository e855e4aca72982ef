// The output side of the conversion core: the state of the shared output
// (ci_low), the texts of the job-control languages that frame it
// (plotctrl), and the printer queue (winprn) and SCSI printer (winscsi) back
// ends of the sinks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rastra_ci.h"

// ---------------------------------------------------------------------------
// Output state (ci_low).

struct ci_output {
  std::FILE* stream = nullptr;
  int nesting = 0;
  int64_t prefix_length = 0;
  int64_t total = 0;
  int kind = 0;
  int unseekable = 0;
  int file = 0;
};
ci_output& ci_output_state();
extern std::atomic<int> ci_abort_flag;

// Sink kinds that can be opened.
constexpr bool ci_sink_kind_valid(int kind) {
  return kind == CI_SINK_FILE || kind == CI_SINK_QUEUE || kind == CI_SINK_SCSI;
}
// A channel opened on a sink of this kind would write to a file: the kind's
// own output, or the output that is open already (a job-control header
// opened it), whose kind the channel then takes.
bool ci_sink_is_file(int kind);

// The header and trailer texts of a control language.
std::string plotctrl_header_text(const ci_ctrl* record);
std::string plotctrl_trailer_text(const ci_ctrl* record);

// ---------------------------------------------------------------------------
// Printer queue (winprn) and SCSI printer (winscsi).

const char* winprn_docname(const char* name);
int winprn_open(const char* printer);
int64_t winprn_write(const void* bytes, int64_t size, int64_t count);
int winprn_close();

int winscsi_open(const char* name);
int64_t winscsi_write(const void* bytes, int64_t size, int64_t count);
int winscsi_close();
int winscsi_ready();
int winscsi_inquiry(uint8_t* buffer, int length);
int winscsi_inquiry_page(uint8_t* buffer, int length, int page);
int winscsi_format(uint8_t* bytes, int formatCode, int length);
int winscsi_print(uint8_t* bytes, int length);
int winscsi_stop();
