// The channel layer: the reading handle reads an image line by line, the
// writing handle writes one. It checks handles, opens and closes the
// channel's byte stream through the output sink, lets the dispatcher call the
// reader or writer of the channel's format type code, converts each written
// line to a pixel kind the writer accepts, and applies the read-side filters.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "channel/ci_channel.h"
#include "channel/ci_dispatch.h"
#include "channel/ci_sinks.h"
#include "rastra_im.h"
#include "rastra_speckle_1pass.h"
#include "filters/rot90fil.h"
#include "filters/rotmfil.h"

CI_MODULE_ID("ci.cpp 1.0");

namespace {

constexpr int kStreamBuffer = 16384;

ci_chan g_chans[2];
// ci_write copies the caller's line here for writers that may change their
// line, so that the caller's bytes stay as they were; the seek scratch line.
ci_buf g_copy;
ci_buf g_scratch;
ci_pixdesc g_last_read{};

int BadHandle() { return ci_err(CI_E_JOB_ID); }

void ClearSlots(ci_chan& chan) {
  chan.slot_a.desc.kind = chan.slot_a.desc.form = chan.slot_a.desc.palkind = 0;
  chan.slot_b.desc.kind = chan.slot_b.desc.form = chan.slot_b.desc.palkind = 0;
  chan.slot_b.length = 0;
}

void FreeEntry(ci_chan& chan) {
  ci_buf_free(chan.slot_a.buf);
  ci_buf_free(chan.slot_b.buf);
  chan.stream = nullptr;
  chan.req = o_i{};
  chan.path.clear();
  chan.lines_done = 0;
  chan.position = 0;
  std::memset(chan.options, 0, sizeof chan.options);
}

bool IsRuns(const ci_pixdesc& d) { return d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS; }

// Read-side filters. Despeckling delays the lines by the speckle size: a
// line read may hand out an earlier one or none (0: read on), and at the end
// of the image (-1) the held lines come out one a call. The line handed out
// has the form of the last line read, in place of the line's buffer.
int Despeckle(ci_rline* line, int result, int level, int parameter, const ci_pixdesc& kept) {
  const uint8_t* in = result > 0 ? line->buffer : nullptr;
  const int n = speckle_line(line->buffer, line->capacity, in, &kept, result > 0 ? result : 0, level, parameter);
  if (n > 0) line->pixdesc = kept;
  return n;
}

// Turns the line stream while reading: right angles through the 90-degree
// module, any other angle through the alignment module, both in place in the
// line's buffer with the descriptor of the last line read. `rows` is the
// image's line count (0 or less: unknown), `width` its width when known.
// A line, the filter's new result (0 while it holds lines back, -1 after the
// last one) or an error.
int Rotate(ci_rline* line, int result, int angle, int rows, int width) {
  const uint8_t* in = result > 0 ? line->buffer : nullptr;
  const int length = result > 0 ? result : 0;
  const ci_pixdesc desc = g_last_read;
  const int lines = rows > 0 ? rows : 0;
  const int turned = angle == ROT90FIL_90 || angle == ROT90FIL_180 || angle == ROT90FIL_270
                         ? rot90fil_line(line->buffer, line->capacity, in, &desc, length, angle, lines, width)
                         : rotmfil_line(line->buffer, line->capacity, in, &desc, length, angle, lines);
  if (turned > 0) line->pixdesc = desc;
  return turned;
}

}  // namespace

ci_chan* ci_channel(int handle) {
  if (handle != CI_HANDLE_READ && handle != CI_HANDLE_WRITE) return nullptr;
  ci_chan& chan = g_chans[handle - 1];
  return chan.req.handle == handle ? &chan : nullptr;
}

// ---------------------------------------------------------------------------

int ci_open(o_i* req) {
  if (!req) return 0;
  const int mode = req->mode;
  if (mode != CI_MODE_READ && mode != CI_MODE_WRITE) {
    req->error = EINVAL;
    return 0;
  }
  ci_chan& chan = g_chans[mode - 1];
  if (chan.req.handle != 0) {
    req->error = ci_err(CI_E_OPENS);
    return 0;
  }
  if (!req->path) {
    req->error = EINVAL;
    return 0;
  }
  std::FILE* stream = nullptr;
  int kind = CI_SINK_FILE;
  if (mode == CI_MODE_WRITE) {
    kind = req->sink;
    if (!ci_sink_kind_valid(kind)) {
      req->error = EINVAL;
      return 0;
    }
    // A writer that goes back in its output cannot write to a printer: it is
    // refused before the printer is opened, so that no job is started.
    if (ci_call_writer_needs_file(req->type) && !ci_sink_is_file(kind)) {
      req->error = ci_err(CI_E_SEEK);
      return 0;
    }
    ci_abort_flag.store(0);
    errno = 0;
    const int nesting = ci_output_state().nesting;
    stream = ci_sink_open(req->path, "w+b", kind, CI_MODE_WRITE);
    if (!stream && kind == CI_SINK_FILE) {
      const int error = errno ? errno : EIO;
      // Within an open printer output the channel was nested into it: it
      // leaves it again, so that the output closes with its own last close.
      if (ci_output_state().nesting > nesting) ci_sink_close(stream, kind, CI_MODE_WRITE);
      req->error = error;
      return 0;
    }
  } else {
    req->sink = CI_SINK_FILE;
    if (access(req->path, F_OK) != 0) {
      req->error = errno;
      return 0;
    }
    stream = ci_sink_open(req->path, "rb", CI_SINK_FILE, CI_MODE_READ);
    if (!stream) {
      req->error = errno ? errno : EIO;
      return 0;
    }
  }
  auto fail = [&](int error) {
    if (mode == CI_MODE_READ) ci_call_free(req->type);
    ci_sink_close(stream, kind, mode);
    req->error = error;
    return 0;
  };
  if (kind == CI_SINK_FILE && stream && std::setvbuf(stream, nullptr, _IOFBF, kStreamBuffer) != 0)
    return fail(ci_err(CI_E_FILE_BUFFER));
  int64_t header = 0;
  if (mode == CI_MODE_READ) {
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || st.st_size <= 0) {
      ci_sink_close(stream, CI_SINK_FILE, CI_MODE_READ);
      req->error = ci_err(CI_E_EMPTY);
      return 0;
    }
    req->file_length = st.st_size;
    const int parsed = ci_call_info(stream, req, 0);
    if (parsed < 0) {
      ci_sink_close(stream, CI_SINK_FILE, CI_MODE_READ);
      req->error = parsed;
      return 0;
    }
    header = parsed;
  }
  ClearSlots(chan);
  req->error = 0;
  req->handle = mode == CI_MODE_READ ? CI_HANDLE_READ : CI_HANDLE_WRITE;
  chan.req = *req;
  chan.path = req->path;
  chan.req.path = chan.path.c_str();
  chan.stream = stream;
  chan.open_time = static_cast<int64_t>(std::time(nullptr));
  chan.lines_done = 0;
  chan.position = header;
  std::memset(chan.options, 0, sizeof chan.options);
  return 1;
}

int ci_read(ci_rline* line) {
  if (!line) return 0;
  ci_chan* chan = ci_channel(line->handle);
  if (!chan || line->handle != CI_HANDLE_READ) {
    line->error = BadHandle();
    return 0;
  }
  line->pixdesc.kind = line->pixdesc.form = line->pixdesc.palkind = 0;
  line->length = 0;
  int32_t* opt = chan->options;
  if (chan->req.type == CI_TYPE_TRANSPARENT)
    opt[CI_OPT_SPECKLE_LEVEL] = opt[CI_OPT_SPECKLE_PARAM] = opt[CI_OPT_ROTATION] = 0;
  ci_io io;
  io.rline = line;
  io.chan = chan;
  int result;
  for (;;) {
    result = ci_call_read(&io);
    if (result > 0) g_last_read = line->pixdesc;
    const int kept = g_last_read.kind;
    if (opt[CI_OPT_SPECKLE_LEVEL] > 0 && kept != CI_KIND_GREY && kept != CI_KIND_COLOUR &&
        (result > 0 || result == -1))
      result = Despeckle(line, result, opt[CI_OPT_SPECKLE_LEVEL], opt[CI_OPT_SPECKLE_PARAM], g_last_read);
    if (result == 0) continue;
    if (opt[CI_OPT_ROTATION] > 0 && (result > 0 || result == -1)) {
      // The lines from the first to the last are read, both included.
      const int rows = opt[CI_OPT_LAST_LINE] != 0 ? opt[CI_OPT_LAST_LINE] - opt[CI_OPT_FIRST_LINE] + 1
                                                  : chan->req.height - opt[CI_OPT_FIRST_LINE];
      const bool cropped = opt[CI_OPT_CROP_LEFT] != 0 || opt[CI_OPT_CROP_RIGHT] != 0;
      result = Rotate(line, result, opt[CI_OPT_ROTATION], rows, cropped ? 0 : chan->req.width);
      if (result == 0) continue;
    }
    break;
  }
  if (result > 0) {
    line->length = result;
    line->error = 0;
    return 1;
  }
  line->error = result;
  return 0;
}

namespace {

// Converts the line in place of its record into `target`, from the buffer
// it points at into `into`.
int ConvertInto(ci_line* line, const ci_pixdesc& target, ci_buf& into) {
  ci_pixdesc out = target;
  const int need = im_convert_size(&out, line->buffer, line->length, &line->pixdesc);
  if (!ci_buf_reserve(into, static_cast<size_t>(need))) return ci_err(CI_E_MEMORY);
  const int n = im_convert(into.data, static_cast<int>(into.size), &out, line->buffer, line->length, &line->pixdesc);
  if (n < 0) return n;
  if (n == 0) return ci_err(CI_E_FORMAT);
  line->pixdesc = out;
  line->length = n;
  line->buffer = into.data;
  return n;
}

// ci_write without restoring the caller's line, which then holds the line
// as the writer received it.
int WriteLine(ci_line* line, ci_chan* chan) {
  if (line->length < 0 || (line->length > 0 && !line->buffer)) return ci_err(CI_E_COMPLEX);
  // The copy: the line's bytes, and the terminator of a run-length line.
  // Conversions never write into their source, so only a writer that may
  // change its line needs one.
  if (!ci_call_writer_reads_only(chan->req.type)) {
    const bool runs = IsRuns(line->pixdesc);
    const int64_t bytes = int64_t{line->length} + (runs ? 1 : 0);
    if (!ci_buf_reserve(g_copy, static_cast<size_t>(bytes > 0 ? bytes : 1))) return ci_err(CI_E_MEMORY);
    if (line->length > 0) std::memcpy(g_copy.data, line->buffer, static_cast<size_t>(line->length));
    if (runs) g_copy.data[line->length] = 0;
    line->buffer = g_copy.data;
  }
  // Conversions go back and forth between slot A and the copy buffer.
  ci_buf* spare = &chan->slot_a.buf;
  auto convert = [&](const ci_pixdesc& target) {
    const int n = ConvertInto(line, target, *spare);
    if (n < 0) return n;
    spare = spare == &chan->slot_a.buf ? &g_copy : &chan->slot_a.buf;
    chan->slot_a.desc = line->pixdesc;
    chan->slot_a.length = line->length;
    return n;
  };
  const ci_flags flags = ci_type_flags(chan->req.type);
  if (line->pixdesc.kind != CI_KIND_RAW && flags.kinds != 0 && line->length > 0) {
    if (!(flags.kinds & line->pixdesc.kind)) {
      ci_pixdesc target{};
      if (flags.kinds & CI_KIND_BILEVEL) {
        target.kind = CI_KIND_BILEVEL;
        target.form = (flags.forms & 2) ? CI_FORM_RUNS : CI_FORM_PACKED;
      }
      if (flags.kinds & CI_KIND_GREY) target = ci_pixdesc{CI_KIND_GREY, 0, 0, {}};
      if (flags.kinds & CI_KIND_COLOUR) target = ci_pixdesc{CI_KIND_COLOUR, 0, 0, {}};
      const int n = convert(target);
      if (n < 0) return n;
    }
    if (line->pixdesc.kind == CI_KIND_BILEVEL && !(flags.forms & line->pixdesc.form)) {
      const int n = convert(ci_pixdesc{CI_KIND_BILEVEL, (flags.forms & 2) ? CI_FORM_RUNS : CI_FORM_PACKED, 0, {}});
      if (n < 0) return n;
    }
    if (line->pixdesc.kind == CI_KIND_COLOUR && line->pixdesc.form == CI_FORM_BGR &&
        line->pixdesc.palkind == CI_PAL_NONE) {
      const int n = convert(ci_pixdesc{CI_KIND_COLOUR, CI_FORM_RGB, 0, {}});
      if (n < 0) return n;
    }
  }
  ci_io io;
  io.line = line;
  io.chan = chan;
  return ci_call_write(&io);
}

}  // namespace

int ci_write(ci_line* line) {
  if (!line) return 0;
  ci_chan* chan = ci_channel(line->handle);
  if (!chan || line->handle != CI_HANDLE_WRITE) {
    line->error = BadHandle();
    return 0;
  }
  const ci_pixdesc desc = line->pixdesc;
  const int32_t length = line->length;
  uint8_t* const buffer = line->buffer;
  const int result = WriteLine(line, chan);
  line->pixdesc = desc;
  line->length = length;
  line->buffer = buffer;
  if (result > 0) {
    line->error = 0;
    return 1;
  }
  line->error = result;
  return 0;
}

int ci_rewind(int handle) {
  ci_chan* chan = ci_channel(handle);
  if (!chan || handle != CI_HANDLE_READ) return BadHandle();
  fseeko(chan->stream, 0, SEEK_SET);
  const int parsed = ci_call_open(chan->req.type, chan->stream);
  chan->lines_done = 0;
  chan->position = parsed > 0 ? parsed : 0;
  im_filters_reset(255);
  return parsed >= 0 ? 0 : parsed;
}

int ci_seek(int handle, int target, int whence) {
  ci_chan* chan = ci_channel(handle);
  if (!chan || handle != CI_HANDLE_READ) return BadHandle();
  if (target < 0) return ci_err(CI_E_SEEK);
  int64_t line;
  switch (whence) {
    case SEEK_SET: line = target; break;
    case SEEK_CUR: line = int64_t{chan->lines_done} + target; break;
    case SEEK_END: line = int64_t{chan->req.height} + target; break;
    default: return ci_err(CI_E_SEEK);
  }
  if (line < 0 || line > INT32_MAX) return ci_err(CI_E_SEEK);
  if (line < chan->lines_done) {
    const int rewound = ci_rewind(handle);
    if (rewound < 0) return rewound;
  }
  // The readers' seek entries may decode skipped lines into this line.
  const int64_t width = chan->req.width > 0 ? chan->req.width : 0;
  if (!ci_buf_reserve(g_scratch, static_cast<size_t>(std::max<int64_t>(131072, width * 6 + 64))))
    return ci_err(CI_E_MEMORY);
  ci_rline scratch{};
  scratch.handle = handle;
  scratch.buffer = g_scratch.data;
  scratch.capacity = static_cast<int32_t>(g_scratch.size);
  ci_io io;
  io.rline = &scratch;
  io.chan = chan;
  const int result = ci_call_seek(&io, static_cast<int>(line));
  return result > 0 ? 0 : result;
}

int ci_close(int handle) {
  ci_chan* chan = ci_channel(handle);
  if (!chan) return BadHandle();
  if (handle == CI_HANDLE_READ) {
    ci_call_free(chan->req.type);
    im_filters_close(255);
    ci_sink_close(chan->stream, CI_SINK_FILE, CI_MODE_READ);
    FreeEntry(*chan);
    return 0;
  }
  int result = 0;
  if (chan->lines_done > 0) {
    ci_line last{};
    last.handle = CI_HANDLE_WRITE;
    last.resolution = chan->req.resolution;
    ci_io io;
    io.line = &last;
    io.chan = chan;
    result = ci_call_write(&io);
  }
  ci_abort_flag.store(0);
  ci_sink_close(chan->stream, chan->req.sink, CI_MODE_WRITE);
  FreeEntry(*chan);
  return result;
}

void ci_set_lines(int lines) {
  if (ci_chan* chan = ci_channel(CI_HANDLE_WRITE)) chan->req.height = lines;
}

void ci_set_width(int width) {
  if (ci_chan* chan = ci_channel(CI_HANDLE_WRITE)) chan->req.width = width > 0 ? width : 0;
}

int ci_chan_options(int handle, int set, int32_t words[9]) {
  ci_chan* chan = ci_channel(handle);
  if (!chan || !words) return BadHandle();
  if (set == 1)
    std::memcpy(chan->options, words, sizeof chan->options);
  else
    std::memcpy(words, chan->options, sizeof chan->options);
  return 0;
}

int ci_copy_line(ci_rline* in, ci_line* out) {
  if (!in || !out || in->handle <= 0 || out->handle <= 0) return BadHandle();
  ci_chan* inChan = ci_channel(in->handle);
  ci_chan* outChan = ci_channel(out->handle);
  if (!inChan || !outChan || in->handle != CI_HANDLE_READ || out->handle != CI_HANDLE_WRITE) return BadHandle();
  if (outChan->lines_done == 0) {
    if (outChan->req.type == CI_TYPE_ROT) ci_rotmem_flag = 1;
    const int32_t* opt = inChan->options;
    outChan->req.width = opt[CI_OPT_CROP_RIGHT] != 0 ? opt[CI_OPT_CROP_RIGHT] - opt[CI_OPT_CROP_LEFT]
                                                     : inChan->req.width - opt[CI_OPT_CROP_LEFT];
    outChan->req.height = opt[CI_OPT_LAST_LINE] != 0 ? opt[CI_OPT_LAST_LINE] - opt[CI_OPT_FIRST_LINE]
                                                     : inChan->req.height - opt[CI_OPT_FIRST_LINE];
  }
  if (ci_read(in) != 1) return in->error;
  ci_line w{};
  w.handle = out->handle;
  w.resolution = inChan->req.resolution;
  w.pixdesc = in->pixdesc;
  w.length = in->length;
  w.buffer = in->buffer;
  const int result = WriteLine(&w, outChan);
  if (result <= 0) return result < 0 ? result : ci_err(CI_E_FORMAT);
  // out receives the line as the writer got it.
  const int64_t bytes = int64_t{w.length} + (IsRuns(w.pixdesc) ? 1 : 0);
  if (!out->buffer || bytes > out->capacity) return ci_err(CI_E_COMPLEX);
  std::memcpy(out->buffer, w.buffer, static_cast<size_t>(w.length));
  if (IsRuns(w.pixdesc)) out->buffer[w.length] = 0;
  out->pixdesc = w.pixdesc;
  out->length = w.length;
  out->resolution = w.resolution;
  out->error = 0;
  return 1;
}

int ci_job_status(int handle, int64_t words[4]) {
  ci_chan* chan = ci_channel(handle);
  if (!chan || !words) return 2;
  const o_i& req = chan->req;
  int64_t consumed = chan->position;
  if (req.type == CI_TYPE_BMP) consumed = std::max<int64_t>(req.file_length - chan->position, 1);
  words[0] = consumed;
  words[1] = chan->lines_done;
  words[2] = (handle == CI_HANDLE_READ && req.file_length > 0) ? consumed * 100 / req.file_length : 0;
  int64_t numerator = 1, denominator = 1;
  switch (req.image_class) {
    case CI_CLASS_BILEVEL: denominator = 8; break;
    case CI_CLASS_COLOUR: numerator = 3; break;
    default: break;
  }
  const int64_t raw = int64_t{req.width} * chan->lines_done * numerator / denominator;
  words[3] = consumed > 0 ? raw / consumed : 1;
  return 0;
}
