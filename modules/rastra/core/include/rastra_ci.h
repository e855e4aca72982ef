// The procedural conversion core of rastra: one reading and one writing
// channel, the format table, driver options, error texts, temporary files,
// the output sink and the job-control languages.
//
// The core keeps its channels, options and output as module state: one image
// is read and one written at a time in a process, and no call may run on two
// threads at once, except ci_abort, which only sets a flag.
//
// Results are 32-bit integers. Error codes come in two signs, and callers
// tell them apart by the sign:
// - a runtime error number (errno) is kept positive: ci_open stores it in
//   the request's error when the file is missing, cannot be opened or made,
//   or the request is invalid (EINVAL);
// - an error N of the core's own table is ci_err(N) = -(ci_nerr + N),
//   negative: in the request's error of ci_open (an unknown or damaged file,
//   a busy channel), in a line's error and as the result of the other calls;
//   -1 in a line's error means the end of the image. A writer may pass a
//   failed system call on as its negated errno in a line's error.
// 0 is no error. ci_errtext gives the text of a core code and of a positive
// runtime error number.
#pragma once

#include <cstdint>
#include <cstdio>

#include "rastra_export.h"

// The number of runtime error messages (the last errno of Linux plus one);
// core error N is -(ci_nerr + N) whatever the runtime in use.
inline constexpr int ci_nerr = 134;
constexpr int ci_err(int n) { return -(ci_nerr + n); }

// Core error numbers (N); ci_err(N) is the code.
enum ci_error_number : int {
  CI_E_HEADER = 1,          // "Not supported header information"
  CI_E_RUNLENGTH = 2,       // "Invalid runlength encoding"
  CI_E_USER = 3,            // "Terminate by User"
  CI_E_TMPFILE = 4,         // "Temporary open file failure"
  CI_E_TIFF_OFFSET = 5,     // "Invalid Tiff Offset"
  CI_E_WIDTH = 6,           // "Image width not stable"
  CI_E_MAX_LINES = 7,       // "Exceed maximum of lines"
  CI_E_CORRUPT = 8,         // "Corrupted image"
  CI_E_FILE_BUFFER = 11,    // "File buffer Shortages"
  CI_E_EMPTY = 15,          // "File is Empty"
  CI_E_JOB_ID = 16,         // "Illegal Job Id"
  CI_E_MEMORY = 17,         // "Not Enough Memory for that Operation"
  CI_E_OPENS = 18,          // "Too Many Outstanding Opens"
  CI_E_COMPLEX = 19,        // "Image Too Complex" (also: a line does not fit its buffer)
  CI_E_SEEK = 21,           // "Illegal Seek" (also: a file-only writer opened on a printer)
  CI_E_DISK_FULL = 23,      // "Disk is Full"
  CI_E_FORMAT = 27,         // "Unknown Image Format"
  CI_E_OFFLINE = 28,        // "Device Offline"
};

// Format type codes: the rows of the format table (o_i.type, the option
// blocks of ci_ioctl, the table accessors). Each name follows its row's name;
// rows that share a name are told apart by what they hold. Rows 38 to 47,
// 66 to 68 and 70 to 79 are empty and have no name.
enum ci_type_code : int32_t {
  CI_TYPE_PCX = 0,              // "Pcx": PC Paintbrush
  CI_TYPE_IMG_CM = 1,           // "ImgCM"
  CI_TYPE_IMG_CC = 2,           // "ImgCC"
  CI_TYPE_IMG_GEM = 3,          // "ImgGEM"
  CI_TYPE_RLC = 4,              // "Rlc"
  CI_TYPE_SCN = 5,              // "Scn"
  CI_TYPE_RNL = 6,              // "Rnl": GTX run records
  CI_TYPE_EPS = 7,              // "Eps"
  CI_TYPE_CUT = 8,              // "Cut"
  CI_TYPE_DXF = 9,              // "Dxf": trace output
  CI_TYPE_DXB = 10,             // "Dxb": trace output
  CI_TYPE_CAL = 11,             // "Cal": CALS type 1
  CI_TYPE_HRF = 12,             // "Hrf"
  CI_TYPE_IG4 = 13,             // "Ig4"
  CI_TYPE_RLE = 14,             // "Rle"
  CI_TYPE_CIT = 15,             // "Cit"
  CI_TYPE_VIF = 16,             // "Vif"
  CI_TYPE_GR4 = 17,             // "Gr4": read as TIFF
  CI_TYPE_PICT = 18,            // "Pict"
  CI_TYPE_RST = 19,             // "Rst"
  CI_TYPE_IGS = 20,             // "Igs"
  CI_TYPE_TIFF = 21,            // "Tiff": the TIFF writer and reader
  CI_TYPE_GTX_G4 = 22,          // "GtxG4": GTX, Group 4 coded
  CI_TYPE_TIFF_WW = 23,         // "TiffWW": read as TIFF
  CI_TYPE_GTX_G3 = 24,          // "GtxG3": GTX, Group 3 coded
  CI_TYPE_FAX = 25,             // "Fax"
  CI_TYPE_TIFF_FAX = 26,        // "Tiff": the fax TIFF, bilevel only
  CI_TYPE_PCX_PAGES = 27,       // "Pcx": bilevel pages of fax size, ".p00" on
  CI_TYPE_PRO_RLC = 28,         // "ProRlc"
  CI_TYPE_RAS = 29,             // "Ras": Sun raster
  CI_TYPE_BXL_DEBUG = 30,       // "BxlDebug": the debug dump
  CI_TYPE_TRANSPARENT = 31,     // "Transparent": raw blocks
  CI_TYPE_WPF = 32,             // "Wpf"
  CI_TYPE_BMP = 33,             // "Bmp": Windows bitmap
  CI_TYPE_RIF = 34,             // "Rif": tiled CALS (type 2, or type 1 by option)
  CI_TYPE_HPGL_DRAWING = 35,    // "Hpgl": a plotter drawing, named only
  CI_TYPE_JPEG = 36,            // "JPEG"
  CI_TYPE_JEDMICS = 37,         // "JEDMICS"
  CI_TYPE_HPGL_PLOTTER = 48,    // "Hpgl": the pen plotter writer
  CI_TYPE_PCL = 49,             // "Pcl"
  CI_TYPE_GRAPHTEC = 50,        // "Graphtec"
  CI_TYPE_VERSATEC = 51,        // "Versatec"
  CI_TYPE_LTX = 52,             // "Ltx"
  CI_TYPE_CCRF = 53,            // "Ccrf"
  CI_TYPE_JDL = 54,             // "Jdl"
  CI_TYPE_SCANMATE = 55,        // "ScanMate"
  CI_TYPE_ATLANTEC = 56,        // "Atlantec"
  CI_TYPE_ZMKP = 57,            // "Zmkp"
  CI_TYPE_OCE = 58,             // "Oc\x82"
  CI_TYPE_RTL = 59,             // "Rtl"
  CI_TYPE_TIFF_PRINT = 60,      // "TiffPrint"
  CI_TYPE_WINMAC = 61,          // "WinMac": takes every line, writes nothing
  CI_TYPE_CALS_PLOT = 62,       // "CalsPlot"
  CI_TYPE_RLC_ZMK = 63,         // "RLC": ".zmk" files
  CI_TYPE_XEROX_150 = 64,       // "Xerox150"
  CI_TYPE_XEROX_XPRESS = 65,    // "XeroxXpress"
  CI_TYPE_ROT = 69,             // "Rot": the rotation spool
  CI_TYPE_ASCII = 80,           // "Ascii"
  // Not a row: the option block of the words common to the print writers
  // (word 0 the scale in ten-thousandths).
  CI_TYPE_PRINT_COMMON = 256,
};

// Modes of a channel (o_i.mode) and the handle each gives (o_i.handle).
enum : int32_t {
  CI_MODE_READ = 1,
  CI_MODE_WRITE = 2,
  CI_HANDLE_READ = 1,
  CI_HANDLE_WRITE = 2,
};

// Sink kinds of the output (o_i.sink and the sink calls).
enum ci_sink_kind : int32_t {
  CI_SINK_FILE = 0,
  CI_SINK_QUEUE = 2,    // a printer queue of the spooler, as a raw document
  CI_SINK_SCSI = 5,     // a SCSI printer
};

// Image classes of a read image (o_i.image_class).
enum : int32_t {
  CI_CLASS_GREY = 0,
  CI_CLASS_BILEVEL = 1,
  CI_CLASS_COLOUR = 2,
};

// Pixel kinds, bilevel forms and palette kinds of a descriptor.
enum : int32_t {
  CI_KIND_NONE = 0,
  CI_KIND_BILEVEL = 1,
  CI_KIND_GREY = 2,
  CI_KIND_COLOUR = 4,
  CI_KIND_RAW = 8,
  CI_FORM_PACKED = 1,  // bilevel: 8 pixels a byte, first in the MSB, 1 = white
  CI_FORM_RUNS = 2,    // bilevel: one byte a run, bit 7 white, 0 byte ends the line
  CI_FORM_RGB = 4,     // colour: red, green, blue
  CI_FORM_BGR = 8,     // colour: blue, green, red (any form other than 4 reads so)
  CI_PAL_NONE = 0,
  CI_PAL_16 = 1,       // two 4-bit indexes a byte, high nibble first
  CI_PAL_256 = 2,      // one index a byte
};

// Pixel descriptor of a line or an image. For grey descriptors the palette
// holds a 256-byte value table in its first 256 bytes; for colour ones 256
// entries of three bytes in the descriptor's component order.
struct ci_pixdesc {
  int32_t kind;
  int32_t form;
  int32_t palkind;
  uint8_t palette[256][3];
};

// Open request of a channel and, for reading, its result.
struct o_i {
  const char* path;      // file name, or printer name for the queue and SCSI sinks
  int32_t type;          // format type code (CI_TYPE_...), 0 to 80
  int32_t mode;          // CI_MODE_READ or CI_MODE_WRITE
  int32_t sink;          // CI_SINK_... (CI_SINK_FILE for reading); see ci_open
  int32_t rotation;      // handed to the rotation spool writer (CI_TYPE_ROT)
  int32_t handle;        // out: CI_HANDLE_READ or CI_HANDLE_WRITE
  int32_t error;         // out: 0 or an error code
  int32_t width;         // pixels (reading: from the reader)
  int32_t height;        // lines (writing: the lines that will come)
  int32_t resolution;    // dots per inch (reading: 300 when the file states none)
  int32_t res_known;     // 1 when the file states a resolution
  int32_t image_class;   // reading: CI_CLASS_...
  int64_t file_length;   // reading: bytes
  ci_pixdesc pixdesc;    // reading: the image's descriptor with its palette
};

// A line for reading. The reader writes at most `capacity` bytes into the
// caller's buffer; a line that does not fit fails with ci_err(CI_E_COMPLEX).
struct ci_rline {
  int32_t handle;
  ci_pixdesc pixdesc;
  int32_t length;        // bytes; a run-length line without its terminator
  uint8_t* buffer;
  int32_t error;         // 0, -1 at the end of the image, or an error code
  int32_t capacity;      // bytes the buffer holds
};

// A line for writing. `capacity` is read only where a call writes into the
// buffer (the target line of ci_copy_line and of the im_*_line operations).
struct ci_line {
  int32_t handle;
  int32_t resolution;    // dots per inch; a writer takes its first line's as the image's
  ci_pixdesc pixdesc;
  int32_t length;
  uint8_t* buffer;
  int32_t error;
  int32_t capacity;
};

// A driver option block: the format type code and its option words.
struct ci_ioctl_cmd {
  int32_t type;
  int32_t words[22];
};
static_assert(sizeof(ci_ioctl_cmd) == 92, "option blocks are copied as 92-byte blocks");

// Which way ci_ioctl copies an option block.
enum ci_ioctl_direction : int {
  CI_IOCTL_GET = 0,  // the driver's option words into the block
  CI_IOCTL_SET = 1,  // the block's words into the driver's option words
};

// One capability group of a job-control record.
struct ci_ctrl_group {
  int32_t supported;     // capability bits
  int32_t minimum;
  int32_t maximum;
  int32_t mode;          // what to send (bits or a choice, by group)
  int32_t value;
};

// The job-name group: as a capability group, with the name's text as value.
struct ci_ctrl_name {
  int32_t supported;
  int32_t minimum;
  int32_t maximum;       // longest name the language takes
  int32_t mode;          // bit 1: send a job name
  const char* name;      // null or empty: "IMAGE"
};

// The print quality a job-control record asks for (ci_ctrl.quality.mode).
enum ci_ctrl_quality : int32_t {
  CI_CTRL_QUALITY_NONE = 0,  // nothing asked: the printer's own
  CI_CTRL_QUALITY_DRAFT = 1,
  CI_CTRL_QUALITY_NORMAL = 2,
  CI_CTRL_QUALITY_HIGH = 4,
};

// Job-control record of the control languages.
struct ci_ctrl {
  int32_t reserved0;     // 0
  int32_t reserved1;     // 4
  int32_t language;      // 0 none, 1 HP PJL, 2 Calcomp device control, 3 copies escape, 4 Xerox PJL
  ci_ctrl_group resolution;  // mode bit 1: send the value (dpi)
  ci_ctrl_group copies;      // mode 1 copies, 2 sets; value the count
  ci_ctrl_group media;       // mode 1 numbered source, 2 manual feed, 4 automatic; value the source
  ci_ctrl_group quality;     // mode: CI_CTRL_QUALITY_... (1 draft, 2 normal, 4 high)
  ci_ctrl_group area;        // mode bit 1: inked area only
  ci_ctrl_name jobname;
};
using ci_ctrl_options = ci_ctrl;

// The two words of a format table row.
struct ci_flags {
  int32_t kinds;  // pixel kinds the writer accepts: CI_KIND_BILEVEL, _GREY, _COLOUR bits
  int32_t forms;  // bilevel forms: CI_FORM_PACKED, CI_FORM_RUNS bits
};

// ---------------------------------------------------------------------------
// Channels.

// Opens the channel of request->mode: 1 with request->handle set, or 0 with
// request->error. The writers that go back in their output (to complete
// their header, to turn their rows or to read their file back: PCX, WPF,
// VIF, RLC, ProRLC, RST, SCN, HRF, DXF, DXB, Sun raster, BMP, JPEG, CALS,
// the GTX run records, GTX Group 3 and 4, tiled CALS, Zmkp, the rotation
// spool, CUT, PICT, the GEM, CAD Camera and Eyestar IMG files, Gr4, TiffWW,
// fax and fax TIFF, JEDMICS C4, Image Systems IG4 and IGS, Intergraph CIT
// and RLE) write to files only;
// on a printer queue or a SCSI printer, or inside a printer output that a
// job-control header opened, their channel is refused with ci_err(CI_E_SEEK)
// before the printer is opened.
RASTRA_API int ci_open(o_i* request);
RASTRA_API int ci_read(ci_rline* line);
RASTRA_API int ci_write(ci_line* line);
RASTRA_API int ci_seek(int handle, int line, int whence);
RASTRA_API int ci_close(int handle);
// Copies the option words of block->type between the block and the
// driver's store, the way `direction` says; the handle is not used. 0, or -1
// for a type code without option words.
RASTRA_API int ci_ioctl(int handle, ci_ioctl_direction direction, ci_ioctl_cmd* block);
RASTRA_API void ci_set_lines(int lines);
// Stores the image's width in pixels into the writing channel's request (as
// a caller may set it in the open request): the width the writers state,
// which packed bilevel lines, ending on a whole byte, may exceed. Takes
// effect before the first line is written.
RASTRA_API void ci_set_width(int width);
RASTRA_API void ci_abort();
RASTRA_API int ci_rewind(int handle);
// set 1 copies the nine words in (crop left, crop right, first line, last
// line, mirror, invert, despeckle parameter, despeckle level, rotation),
// anything else copies them out.
RASTRA_API int ci_chan_options(int handle, int set, int32_t words[9]);
// Reads the next line of in.handle and writes it to out.handle; out receives
// the line as the writer got it (at most out.capacity bytes). 1, or an error.
RASTRA_API int ci_copy_line(ci_rline* in, ci_line* out);
// Progress: bytes consumed, lines done, percentage of the file (reading),
// compression ratio. 0; the number of channels when none has the handle.
RASTRA_API int ci_job_status(int handle, int64_t words[4]);

// While a printer queue or a SCSI printer is the open output (it cannot be
// rewound, so writers work in one pass), 1; else 0.
RASTRA_API extern const int& ci_printer_sink;

// ---------------------------------------------------------------------------
// Format table and recognition.

RASTRA_API const char* ci_type_name(int code);
RASTRA_API const char* ci_type_ext(int code);
RASTRA_API const char* ci_type_pattern(int code);
RASTRA_API ci_flags ci_type_flags(int code);
RASTRA_API int ci_filetype(const char* path);
RASTRA_API int ci_recognize(const char* path);
RASTRA_API int ci_probe_file(const char* path, int code);
RASTRA_API int ci_plot_fit(int code, int width, int height);
RASTRA_API int ci_plot_scale(int code, int sourceResolution, int value);
RASTRA_API int ci_plot_res(int code, int variant);

// ---------------------------------------------------------------------------
// Error texts and temporary files.

// The message of a code, in one buffer that the next call overwrites.
RASTRA_API const char* ci_errtext(int code);
// "Error: <text>" into buffer (capacity bytes), or "Unknown Error" for a
// missing or empty text; returns buffer.
RASTRA_API char* ci_errfmt(char* buffer, int capacity, const char* text);
RASTRA_API const char* ci_dwg_errtext(int code);
// A new temporary file opened "w+b" in the temporary folder; its name goes
// into name (capacity bytes), empty when no file could be made.
RASTRA_API std::FILE* ci_tmpfile(char* name, int capacity);
RASTRA_API void ci_tmpclose(std::FILE* file, char* name);

// ---------------------------------------------------------------------------
// Output sink. Kinds: CI_SINK_...; the stream is null for the printer queue
// and the SCSI printer. channelMode is the channel's CI_MODE_....

RASTRA_API std::FILE* ci_sink_open(const char* path, const char* modeText, int kind, int channelMode);
RASTRA_API int ci_sink_close(std::FILE* stream, int kind, int channelMode);
RASTRA_API std::FILE* ci_prefix_open(const char* path, const char* modeText, int kind, int channelMode,
                                     const void* prefix, int64_t prefixLength);
RASTRA_API int ci_suffix_close(std::FILE* stream, int kind, int channelMode, const void* suffix,
                               int64_t suffixLength);
RASTRA_API void ci_force_close(std::FILE* stream, int kind, int channelMode);
RASTRA_API std::FILE* ci_fopen(const char* path, const char* modeText, int kind, int channelMode);
RASTRA_API int ci_fclose(std::FILE* stream, int kind, int channelMode);
RASTRA_API int64_t ci_fwrite(const void* bytes, int64_t size, int64_t count, std::FILE* stream);
RASTRA_API int ci_fseek(std::FILE* stream, int64_t offset, int whence);
RASTRA_API int64_t ci_ftell(std::FILE* stream);

// ---------------------------------------------------------------------------
// Job control.

RASTRA_API ci_ctrl* ci_ctrl_defaults(ci_ctrl* record);
RASTRA_API std::FILE* ci_ctrl_open(const char* path, int kind, ci_ctrl* record);
// 1 when this call closed the output, else 0.
RASTRA_API unsigned ci_ctrl_close(std::FILE* stream, int kind, ci_ctrl* record);
RASTRA_API void ci_ctrl_abort(std::FILE* stream, int kind);
RASTRA_API ci_ctrl* plotctrl_defaults(ci_ctrl* record);
// The header or trailer text of the record's language into buffer (capacity
// bytes, NUL-terminated). Its length, or ci_err(CI_E_COMPLEX) when it does not
// fit (nothing written).
RASTRA_API int plotctrl_header(char* buffer, int capacity, const ci_ctrl* record);
RASTRA_API int plotctrl_trailer(char* buffer, int capacity, const ci_ctrl* record);

// ---------------------------------------------------------------------------
// SCSI printers: the 16-character product identification of the first
// (first = 1) or next SCSI printer into name (17 bytes); 0, or -1 when there
// is none.
RASTRA_API int ci_scsi_printer(char* name, int first);
