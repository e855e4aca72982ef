// Océ plotter writer: the lines go through the common print scale into one
// pending row (black = 1), written once per output row with exactly the row
// length of option word 2: input line n goes to row ci_print_row(n); lines
// that reach one row are merged, and a row the scale skips repeats the one
// before.
//
// The pending row holds the row length or the first line's scaled bytes,
// whichever is more; a later, longer line is cut to the first one's bytes.
// The rows go through the sink, or through a temporary file that is copied
// to it row by row at the close.
#include "printers/oce.h"

#include <algorithm>

#include "channel/ci_dispatch.h"
#include "printers/pending_row.h"
#include "printers/plotter_entry.h"
#include "printers/plotter_spool.h"

CI_MODULE_ID("oce.cpp 1.0");

namespace {

// Option words.
constexpr int kWordRowLength = 1;
constexpr int kWordSpool = 2;

struct Writer : plotter::Job {
  plotter::Spool spool;
  int64_t row_length = 0;  // bytes of every row written
  plotter::PackedRow row;
};

Writer g_oce;

void Release() {
  Writer& w = g_oce;
  w.spool.Close();
  w.row.Free();
  w = Writer{};
}

int Start(ci_io* io) {
  Writer& w = g_oce;
  if (w.StartRaw(io)) return 0;
  const ci_line* line = io->line;
  int32_t* words = ci_options(CI_TYPE_OCE);
  w.row_length = std::max(words[kWordRowLength], 0);
  const int sized = w.row.Start(ci_print_scale(), line->length, w.row_length);
  if (sized < 0) return sized;
  if (words[kWordSpool] == 1 && !w.spool.Open()) words[kWordSpool] = 0;
  w.active = true;
  return 0;
}

// Writes the pending row, to the spool or the output, until `target` rows
// are done.
int Emit(int64_t target) {
  Writer& w = g_oce;
  return w.row.Repeat(target, [&] { return w.spool.Put(w.out, w.row.bytes(), w.row_length); });
}

int Close() {
  Writer& w = g_oce;
  int result = 0;
  if (!w.raw) {
    result = w.row.Last(Emit);
    // The spool is read back in rows of the row length, each written to
    // the output.
    if (result == 0 && w.spool.is_open()) result = w.spool.CopyTo(w.out, w.row.buffer(), w.row_length);
  }
  Release();
  return result < 0 ? result : 0;
}

}  // namespace

int oce_write(ci_io* io) {
  return plotter::write_call(
      g_oce, io, [] { Release(); }, [&] { return Start(io); }, [] { return Close(); },
      [&] { return g_oce.row.Merge(*io->line, io->chan->lines_done, Emit); });
}
