// The entry steps the plotter writers (Graphtec, Versatec, LTX, CCRF, Océ)
// share: the first line of an image starts the writer, an empty line ends
// the image, a raw image's lines go out as they are and every other line is
// merged into the writer's pending rows.
#pragma once

#include <cstdint>
#include <cstdio>

#include "channel/ci_channel.h"
#include "rastra_ci.h"

namespace plotter {

// What every plotter writer keeps of its job: whether the job is started
// (active: lines are taken until the closing call), whether its image is
// raw bytes that go out as they are, and the channel's output stream.
struct Job {
  bool active = false;
  bool raw = false;
  std::FILE* out = nullptr;

  // The first line's step before the writer's own start: takes the output
  // stream and tells a raw image, which is then started already (true).
  bool StartRaw(const ci_io* io) {
    out = io->chan->stream;
    raw = io->line->pixdesc.kind == CI_KIND_RAW;
    active = raw;
    return raw;
  }
};

// A raw line's bytes through the output sink: the line's length, or error
// CI_E_DISK_FULL (23) on a short write.
inline int raw_line(ci_io* io) {
  const ci_line* line = io->line;
  const int64_t n = ci_fwrite(line->buffer, 1, line->length, io->chan->stream);
  return n == line->length ? line->length : ci_err(CI_E_DISK_FULL);
}

// One call of a plotter writer's entry. The first line of an image releases
// what an image before it left (release()) and starts the writer (start(),
// released again when it fails); with no image started, a line is error CI_E_JOB_ID (16)
// and the closing call does nothing; an empty line answers close(); at
// INT32_MAX lines a line is refused; a line goes out raw (raw_line) when the
// writer says so, else merge(). A first line that fails leaves nothing held.
template <class Writer, class Release, class Start, class Close, class Merge>
int write_call(const Writer& w, ci_io* io, Release release, Start start, Close close, Merge merge) {
  const ci_line* line = io->line;
  const bool first = io->chan->lines_done <= 0;
  if (first) {
    release();
    const int started = start();
    if (started < 0) {
      release();
      return started;
    }
  }
  if (!w.active) return line->length > 0 ? ci_err(CI_E_JOB_ID) : 0;
  if (line->length <= 0) return close();
  if (io->chan->lines_done >= INT32_MAX) return ci_err(CI_E_MAX_LINES);
  const int result = w.raw ? raw_line(io) : merge();
  if (first && result < 0) release();
  return result;
}

}  // namespace plotter
