// Low level of the conversion core: error texts, temporary files, the grow
// buffers and the output sink that every writer goes through (a file, a
// printer queue or a SCSI printer, opened in nested fashion so that a
// job-control header comes first and a trailer last).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "channel/ci_channel.h"
#include "channel/ci_sinks.h"
#include "pf/system_info.h"

// Keeps one shared output state, g_output, through which writers reach a file, a printer queue or
// a SCSI printer with the same calls. ci_prefix_open opens the sink at the first nesting level and
// records how many bytes the header took; ci_fwrite, ci_fseek and ci_ftell then work on positions
// that leave that header out. ci_suffix_close must be called once for each successful open, and
// the last one closes the sink. Growable buffers, temporary files and the mapping from error codes
// to texts stand beside it and do not touch that state.
CI_MODULE_ID("ci_low.cpp 1.0");

// ---------------------------------------------------------------------------
// Grow buffers.

bool ci_buf_reserve(ci_buf& buffer, std::size_t bytes) {
  // A request that already fits changes nothing, so a buffer keeps its largest size until
  // ci_buf_free.
  if (bytes <= buffer.size) return true;
  // Larger sizes are refused, which keeps a buffer's size within what the int lengths of the line
  // functions can hold. Example of the growth below: a 4096-byte buffer asked for 10000 bytes
  // doubles twice, to 16384.
  if (bytes > static_cast<std::size_t>(INT32_MAX)) return false;
  // Grow in steps, so that slowly lengthening lines do not reallocate often.
  std::size_t size = buffer.size < 4096 ? 4096 : buffer.size;
  while (size < bytes) size = size > static_cast<std::size_t>(INT32_MAX) / 2 ? bytes : size * 2;
  // The old bytes are kept by realloc. The result goes into a local first: on failure the old
  // block is still valid and still owned by the buffer, so it must not be overwritten with null.
  void* data = std::realloc(buffer.data, size);
  if (!data) return false;
  buffer.data = static_cast<uint8_t*>(data);
  buffer.size = size;
  return true;
}

// Leaves the buffer in its empty state, so it can be freed again or grown again with
// ci_buf_reserve.
void ci_buf_free(ci_buf& buffer) {
  std::free(buffer.data);
  buffer.data = nullptr;
  buffer.size = 0;
}

// ---------------------------------------------------------------------------
// Error texts.

namespace {

// Indexed by the negated code minus ci_nerr, so the order is fixed: code -(ci_nerr + 5) gives
// "Invalid Tiff Offset". Index 0 is not reached, because ci_errtext requires the negated code to
// be above ci_nerr.
const char* const kCoreTexts[32] = {
    "",
    "Not supported header information",
    "Invalid runlength encoding",
    "Terminate by User",
    "Temporary open file failure",
    "Invalid Tiff Offset",
    "Image width not stable",
    "Exceed maximum of lines",
    "Corrupted image",
    "No ZMK handler",
    "Unknown ZMK handler",
    "File buffer Shortages",
    "Same file",
    "No extension on file",
    "Unknown extension on file",
    "File is Empty",
    "Illegal Job Id",
    "Not Enough Memory for that Operation",
    "Too Many Outstanding Opens",
    "Image Too Complex",
    "Driver Interface Board Not Present",
    "Illegal Seek",
    "No SCSI Device Attached",
    "Disk is Full",
    "Plotter out of Paper",
    "Thermal Printhead Overheat",
    "NO SCSI Board found",
    "Unknown Image Format",
    "Device Offline",
    "",
    "",
    "",
};

struct DwgText {
  int code;
  const char* text;
};
// Searched from front to back by ci_dwg_errtext, so the order does not matter for the result, but
// a code must stay unique to be found.
const DwgText kDwgTexts[] = {
    {1000, "Dwg View Memory Shortage"},
    {2000, "Dwg/Dxf/Hpgl File Open"},
    {2001, "Dwg/Dxf/Hpgl File Read"},
    {2014, "Dwg/Dxf/Hpgl File Format error"},
    {2015, "Dwg Version error"},
    {2016, "Dwg Parameter Out of Range"},
    {2020, "Dwg View Paging error"},
    {2021, "Dwg View Page Lock error"},
    {2022, "No Dwg View pages"},
    {2023, "Dwg View Disk full"},
    {2025, "Dwg File Write"},
    {3001, "Dwg Invalid Function for Object"},
    {10002, "Dwg File or Object already Exists"},
    {10003, "Dwg Does Not Exists"},
    {11000, "Dwg No Shape File Loaded"},
    {12000, "Dwg Entity Data to Big"},
    {12001, "Dwg Preload Error"},
    {13000, "Dwg Unexpected Group Error"},
    {13001, "Dwg Pair Count Error"},
};

// Holds the text ci_errtext returns. The next call overwrites it, so a caller that keeps a message
// has to copy it.
char g_message[256];

}  // namespace

// A text too long for the buffer is cut by snprintf and still terminated. A null buffer or a
// capacity of 0 or less is returned untouched.
char* ci_errfmt(char* buffer, int capacity, const char* text) {
  if (!buffer || capacity <= 0) return buffer;
  if (!text || !*text)
    std::snprintf(buffer, static_cast<size_t>(capacity), "Unknown Error");
  else
    std::snprintf(buffer, static_cast<size_t>(capacity), "Error: %s", text);
  return buffer;
}

const char* ci_dwg_errtext(int code) {
  for (const DwgText& entry : kDwgTexts)
    if (entry.code == code) return entry.text;
  return "Unknown Error";
}

// Splits codes by range: 0 gives an empty text, codes below -ci_nerr give the core's texts for the
// first 31 values and the drawing texts beyond them, and codes from ci_nerr up give an empty text.
// What remains is passed to the C runtime as an errno value.
const char* ci_errtext(int code) {
  if (code == 0) {
    g_message[0] = 0;
    return g_message;
  }
  // Negated in 64 bits, because the negative of the smallest int does not fit an int.
  const int64_t negated = -static_cast<int64_t>(code);
  if (negated > ci_nerr) {
    if (negated < ci_nerr + 32)
      return ci_errfmt(g_message, sizeof g_message, kCoreTexts[negated - ci_nerr]);
    return ci_errfmt(g_message, sizeof g_message,
                     ci_dwg_errtext(negated > INT32_MAX ? 0 : static_cast<int>(negated)));
  }
  if (code >= ci_nerr) {
    g_message[0] = 0;
    return g_message;
  }
  char text[128];
  // This form of strerror_r returns the text's address, which need not be the local array, so the
  // returned pointer is used and not the array.
  const char* runtime = strerror_r(code, text, sizeof text);
  return ci_errfmt(g_message, sizeof g_message, runtime);
}

// ---------------------------------------------------------------------------
// Temporary files: made with mkstemp in the temporary folder, so that the
// name is never guessed and never taken twice.

std::FILE* ci_tmpfile(char* name, int capacity) {
  if (!name || capacity <= 0) return nullptr;
  // Cleared first, so that after a failure ci_tmpclose finds an empty name and removes nothing.
  name[0] = 0;
  char folder[4096];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return nullptr;
  std::string path = std::string(folder, length) + "rastraXXXXXX";
  // Tested before the file is made; otherwise a file could exist whose name the caller cannot
  // receive and so cannot delete.
  if (path.size() + 1 > static_cast<size_t>(capacity)) return nullptr;
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w+b");
  if (!file) {
    // The file exists by now, so both its descriptor and its directory entry have to go.
    close(fd);
    unlink(path.c_str());
    return nullptr;
  }
  std::memcpy(name, path.c_str(), path.size() + 1);
  return file;
}

// Closes before unlinking, then empties the name so that a second call cannot delete a file made
// later under the same name. The stream itself is not cleared and must not be passed again.
void ci_tmpclose(std::FILE* file, char* name) {
  if (file) std::fclose(file);
  if (name && *name) {
    unlink(name);
    name[0] = 0;
  }
}

// ---------------------------------------------------------------------------
// Output sink.

std::atomic<int> ci_abort_flag{0};

namespace {
ci_output g_output;
}  // namespace

ci_output& ci_output_state() { return g_output; }

// Bound to the field itself, so readers see each change of the flag without calling
// ci_output_state.
const int& ci_printer_sink = g_output.unseekable;

void ci_abort() { ci_abort_flag.store(1); }

namespace {

void SetFlags(int kind) {
  g_output.unseekable = (kind == CI_SINK_QUEUE || kind == CI_SINK_SCSI) ? 1 : 0;
  g_output.file = kind == CI_SINK_FILE ? 1 : 0;
}

// The stream given is the output's (printer sinks have none).
bool IsOutput(std::FILE* stream) { return g_output.nesting > 0 && stream == g_output.stream; }

}  // namespace

// Opening for writing restarts the byte count and sets the sink flags. Printer sinks return null
// even when opened, so null means failure for a file sink alone; ci_prefix_open makes that
// distinction.
std::FILE* ci_fopen(const char* path, const char* modeText, int kind, int channelMode) {
  if (!path || !modeText) return nullptr;
  if (channelMode == CI_MODE_WRITE) {
    g_output.kind = kind;
    g_output.total = 0;
    SetFlags(kind);
  }
  switch (kind) {
    case CI_SINK_FILE: return std::fopen(path, modeText);
    case CI_SINK_QUEUE: winprn_open(path); return nullptr;
    case CI_SINK_SCSI: winscsi_open(path); return nullptr;
    default: return nullptr;
  }
}

int ci_fclose(std::FILE* stream, int kind, int channelMode) {
  if (channelMode == CI_MODE_WRITE) {
    g_output.unseekable = 0;
    g_output.file = 0;
  }
  switch (kind) {
    case CI_SINK_FILE: return stream ? std::fclose(stream) : EOF;
    case CI_SINK_QUEUE: return winprn_close();
    case CI_SINK_SCSI: return winscsi_close();
    default: return EOF;
  }
}

bool ci_sink_is_file(int kind) {
  return (g_output.nesting > 0 ? g_output.kind : kind) == CI_SINK_FILE;
}

// Reading bypasses the shared output, so an input can be opened while an output is in use without
// changing its nesting.
std::FILE* ci_sink_open(const char* path, const char* modeText, int kind, int channelMode) {
  if (channelMode == CI_MODE_READ) return ci_fopen(path, modeText, kind, channelMode);
  return ci_prefix_open(path, modeText, kind, channelMode, nullptr, 0);
}

int ci_sink_close(std::FILE* stream, int kind, int channelMode) {
  if (channelMode == CI_MODE_READ) return ci_fclose(stream, kind, channelMode);
  return ci_suffix_close(stream, kind, channelMode, nullptr, 0);
}

// Only the outermost call opens anything; nested calls ignore path and kind, add their prefix to
// the open output and return its stream. A file that fails to open leaves nesting at 0, so that
// call needs no matching close.
std::FILE* ci_prefix_open(const char* path, const char* modeText, int kind, int channelMode, const void* prefix,
                          int64_t prefixLength) {
  if (g_output.nesting == 0) {
    if (!ci_sink_kind_valid(kind)) return nullptr;
    std::FILE* stream = ci_fopen(path, modeText, kind, channelMode);
    if (!stream && kind == CI_SINK_FILE) return nullptr;
    g_output.stream = stream;
  }
  ++g_output.nesting;
  if (prefixLength > 0 && prefix) ci_fwrite(prefix, 1, prefixLength, g_output.stream);
  // Everything written so far counts as header. A printer cannot tell its position, so the byte
  // count stands in; with a 100-byte header in a new file, ci_fseek to 0 later goes to byte 100.
  if (g_output.unseekable || !g_output.stream) {
    g_output.prefix_length = g_output.total;
  } else {
    fseeko(g_output.stream, 0, SEEK_END);
    const off_t end = ftello(g_output.stream);
    g_output.prefix_length = end < 0 ? 0 : end;
  }
  return g_output.stream;
}

int ci_suffix_close(std::FILE* stream, int kind, int channelMode, const void* suffix, int64_t suffixLength) {
  // A close without an open is harmless and reports success.
  if (g_output.nesting <= 0) {
    g_output.nesting = 0;
    return 0;
  }
  // Set again from the stored kind, because ci_fclose in write mode clears the flags even when the
  // nested output stays open.
  if (channelMode == CI_MODE_WRITE) SetFlags(g_output.kind);
  // The suffix goes to the end, even when a writer went back to patch a header.
  if (!g_output.unseekable && g_output.stream) fseeko(g_output.stream, 0, SEEK_END);
  if (suffixLength > 0 && suffix) ci_fwrite(suffix, 1, suffixLength, g_output.stream);
  if (--g_output.nesting > 0) return 0;
  g_output.nesting = 0;
  std::FILE* output = g_output.stream;
  // Cleared before closing, so the state no longer holds a pointer to a closed stream.
  g_output.stream = nullptr;
  return ci_fclose(output, g_output.kind, channelMode);
}

// Closes the sink at whatever nesting depth it stands and writes no suffixes.
void ci_force_close(std::FILE* stream, int kind, int channelMode) {
  if (g_output.nesting > 0) {
    std::FILE* output = g_output.stream;
    g_output.stream = nullptr;
    ci_fclose(output, g_output.kind, channelMode);
  }
  g_output.nesting = 0;
}

int64_t ci_fwrite(const void* bytes, int64_t size, int64_t count, std::FILE* stream) {
  if (size <= 0 || count <= 0) return 0;
  // Counted before the abort test and before the write, so ci_ftell on a printer sink still
  // advances while an aborted job drops its bytes.
  g_output.total += size * count;
  const int kind = g_output.nesting > 0 ? g_output.kind : CI_SINK_FILE;
  // An aborted job drops its bytes; the writer hears what a successful write
  // of its back end would have said.
  if (ci_abort_flag.load()) return kind == CI_SINK_SCSI ? size * count : count;
  switch (kind) {
    case CI_SINK_FILE:
      if (!stream) return 0;
      return static_cast<int64_t>(std::fwrite(bytes, static_cast<size_t>(size), static_cast<size_t>(count), stream));
    case CI_SINK_QUEUE: return winprn_write(bytes, size, count);
    case CI_SINK_SCSI: return winscsi_write(bytes, size, count);
    default: return 0;
  }
}

int ci_fseek(std::FILE* stream, int64_t offset, int whence) {
  if (IsOutput(stream)) {
    // A printer cannot go back; the seek reports success and moves nothing.
    if (g_output.unseekable) return 0;
    switch (whence) {
      // Only absolute positions need the header added; relative and end-based ones are the same
      // with or without it.
      case SEEK_SET: return fseeko(stream, offset + g_output.prefix_length, SEEK_SET);
      case SEEK_CUR:
      case SEEK_END: return fseeko(stream, offset, whence);
      default: return 0;
    }
  }
  if (!stream) return -1;
  return fseeko(stream, offset, whence);
}

int64_t ci_ftell(std::FILE* stream) {
  if (IsOutput(stream)) {
    // The counterpart of the shift in ci_fseek: a position read here can be handed back with
    // SEEK_SET.
    if (g_output.unseekable) return g_output.total - g_output.prefix_length;
    const off_t position = ftello(stream);
    return position < 0 ? position : position - g_output.prefix_length;
  }
  if (!stream) return -1;
  return ftello(stream);
}
