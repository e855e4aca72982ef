// The format side of the conversion core: the dispatcher that turns a
// channel's format type code into calls of that format's reader and writer
// entries (ci_call), the format table's rewritable row and the drivers'
// option stores (ci_data), and the writers of the core's own share.
#pragma once

#include <cstdio>

#include "channel/ci_channel.h"
#include "rastra_ci.h"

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
// The writer of the type goes back in its output (to complete its header, to
// turn its rows or to read its file back), so it works on a file only; the
// channel layer refuses it any other output.
bool ci_call_writer_needs_file(int type);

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
// Puts every option store and the table back to the values at load.
void ci_data_reset();

// The common print scale of the printer and plotter writers: word 1 of the
// option type CI_TYPE_PRINT_COMMON, 10000 for 100 %. A word of 0 or less
// states no scale and is taken as 100 %, as every writer takes it.
inline int32_t ci_print_scale() {
  const int32_t scale = ci_options(CI_TYPE_PRINT_COMMON)[0];
  return scale > 0 ? scale : 10000;
}
// The output row of input line `index` at `scale` (10000 = 100 %), and so
// the scaled size of `index` pixels or lines: (index x scale / 1000 + 5) / 10,
// truncating, in 64 bits so that no line of a long image wraps.
inline int64_t ci_print_row(int64_t index, int64_t scale) { return (index * scale / 1000 + 5) / 10; }

// ---------------------------------------------------------------------------
// Writers of this share of the core.

int bxldf_write(ci_io* io, int height);
