// Xerox Xpress SCSI colour printer writer (CI_TYPE_XEROX_XPRESS).
//
// The printer takes four bit planes (cyan, magenta, yellow, black) per output
// line at its own resolution. Every line is screened into the planes; the
// planes are held in a spool file until the printer has accepted a job, then
// streamed through the output sink. The printer is asked for its status
// (INQUIRY page 194) and its rolls (page 193) and is given the job block and
// the roll through PRINT FORMAT, PRINT and STOP PRINT.
//
// Waits for the printer run on the kernel layer's clock (one-second sleeps),
// with the calling thread's window messages dispatched between them; the
// abort flag (ci_abort, set from another thread) ends every wait.
#pragma once

#include <cstdint>

#include "channel/ci_channel.h"

// Option words of the driver (ci_ioctl type 65), by index.
enum : int {
  XPRESS_WORD_RESOLUTION = 0,  // output dots per inch (360)
  XPRESS_WORD_ROLL,            // 0 automatic, 1 to 4 a roll (0)
  XPRESS_WORD_POSITION,        // -1 or 1 centre across the roll, else at its edge (-1)
  XPRESS_WORD_MODE,            // print mode of the job block (8)
};

// Writer entry. `expected` is the number of lines the image will have (the
// open request's height; 0 or less: not known before the closing call).
//
// A line (length above 0) answers 1. While the expected lines are known the
// call also starts the job without blocking (at most one status poll a
// second); a line produced while the printer is not printing goes to the
// spool, which is sent first once it prints.
//
// The empty closing call sets the job up with the lines received when none
// were expected, waits for the printer (up to 900 polls for ready and 180 for
// printing, a second apart), sends the spool and pads a short job with blank
// lines. It answers the result of the last blank line's write (1 when none
// was needed), or an error.
//
// Errors: CI_E_MAX_LINES (7) when the channel has written 2147483647 lines; CI_E_MEMORY (17) when memory is
// short; CI_E_COMPLEX (19) at the first line for an image the printer cannot take (no
// pixels, an output resolution of 0 or less, a print mode outside 16 bits, or
// an output line wider than a SCSI transfer); CI_E_DISK_FULL (23) from the call whose plane
// send or spool append failed, and from every later call of the image (the
// job is stopped); CI_E_OFFLINE (28) from the closing call when the printer never printed
// (the spool is dropped, a job set up is stopped). A line of resolution 0 or
// less is taken at 300 dots per inch.
int xesxprss_write(ci_io* io, int expected);

// The printer commands the writer sends, with the results of scsilink
// (0 success, 2 check condition, negative failures).
struct xesxprss_printer {
  int (*ready)();
  int (*inquiry_page)(uint8_t* buffer, int length, int page);
  int (*format)(uint8_t* bytes, int formatCode, int length);
  int (*print)(uint8_t* bytes, int length);
  int (*stop)();
};

// Tests only: the writer sends its printer commands to `printer` (null: to
// the SCSI printer of the output, the winscsi calls). The plane data always
// goes through the output sink.
void xesxprss_use_printer(const xesxprss_printer* printer);
