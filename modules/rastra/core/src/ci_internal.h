// Internal records and calls shared by the modules of the conversion core:
// the channel entries, the dispatcher, the driver option stores, the output
// state and the device back ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rastra_ci.h"
#include "rastra_im.h"

// Marks a source module with its file name and version.
#define CI_MODULE_ID(text) \
  [[maybe_unused]] __attribute__((used)) static const char kModuleId[] = "@(#)" text

// A byte buffer that grows to the longest line it is asked to hold and is
// never shrunk while its channel is open, so that lines are not allocated one
// by one.
struct ci_buf {
  uint8_t* data = nullptr;
  std::size_t size = 0;
};
// Makes room for `bytes`; false when memory is short (the buffer is kept).
bool ci_buf_reserve(ci_buf& buffer, std::size_t bytes);
void ci_buf_free(ci_buf& buffer);

// A conversion slot of a channel: a descriptor, a length and a work buffer.
struct ci_slot {
  ci_pixdesc desc;
  int32_t length;
  ci_buf buf;
};

// Indexes of a channel's option block.
enum : int {
  CI_OPT_CROP_LEFT = 0,
  CI_OPT_CROP_RIGHT,
  CI_OPT_FIRST_LINE,
  CI_OPT_LAST_LINE,
  CI_OPT_MIRROR,
  CI_OPT_INVERT,
  CI_OPT_SPECKLE_PARAM,
  CI_OPT_SPECKLE_LEVEL,
  CI_OPT_ROTATION,
  CI_OPT_COUNT
};

// One channel: entry 0 reads (CI_HANDLE_READ), entry 1 writes (CI_HANDLE_WRITE).
struct ci_chan {
  std::FILE* stream = nullptr;  // none for the printer-queue and SCSI sinks
  std::string path;             // the request's path, whole
  int64_t open_time = 0;        // seconds
  int64_t position = 0;         // stream position after the header or the last line
  int32_t lines_done = 0;
  o_i req{};                    // the completed request; req.handle 0 = free
  int32_t options[CI_OPT_COUNT] = {};
  ci_slot slot_a{};             // ci_write converts into it
  ci_slot slot_b{};             // work line of the printer-language drivers
};

// What every reader and writer entry receives: the line (rline for a
// reader, line for a writer) and the channel.
struct ci_io {
  ci_rline* rline = nullptr;
  ci_line* line = nullptr;
  ci_chan* chan = nullptr;
};

// The channel of a handle when it is open as that handle, else null.
ci_chan* ci_channel(int handle);

// Shared line buffers of the readers (index 0 and 1), grown on demand; null
// when memory is short.
uint8_t* ci_shared_buffer(int index, std::size_t bytes);

// Module copy of the last line descriptor that the reading channel produced,
// for the read-side filters.
const ci_pixdesc& ci_last_read_desc();

// ---------------------------------------------------------------------------
// Dispatcher (ci_call).

int ci_call_open(int type, std::FILE* stream);
int ci_call_valid(int type);
int ci_call_probe(int type, std::FILE* stream);
int ci_call_info(std::FILE* stream, o_i* request, int freeFlag);
int ci_call_read(ci_io* io);
int ci_call_seek(ci_io* io, int target);
void ci_call_free(int type);
int ci_call_write(ci_io* io);
// The writer of the type only reads the line it is given, so ci_write may
// hand it the caller's bytes without copying them first. Writers that change
// their line in place (converting or expanding it) must not be listed.
bool ci_call_writer_reads_only(int type);

// Rotation spool in memory strips (1) or in a file (0); ci_copy_line sets it
// for a rotation spool output.
extern int ci_rotmem_flag;

// Stand-in readers and writers for format codes whose modules are not part
// of a test program's build: a family plugged in for a code is used before
// the code's own entries. Tests only.
struct ci_standin {
  int (*open)(std::FILE* stream) = nullptr;
  int (*valid)() = nullptr;
  void (*info)(o_i* request) = nullptr;
  int (*line)(ci_io* io) = nullptr;
  int (*seek)(ci_io* io, int linesDone, int target) = nullptr;
  void (*free)() = nullptr;
  int (*write)(ci_io* io, int height) = nullptr;
};
void ci_call_standin(int type, const ci_standin* family);

// ---------------------------------------------------------------------------
// Format table and option stores (ci_data).

inline constexpr int ci_type_count = 81;
// Rewrites the row of the TIFF type after its options were set.
void ci_type_set_flags(int code, ci_flags flags);
// The option words of a type's driver as stored (null: the type keeps none).
int32_t* ci_options(int type);
int ci_options_count(int type);
// Puts every option store and the table back to the values at load.
void ci_data_reset();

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

// ---------------------------------------------------------------------------
// Writers of this share of the core.

int bxldf_write(ci_io* io, int height);
