// CalComp compressed raster (CCRF) stream encoder: the text job header, the
// binary commands and the image lines compressed in units of 8, 16 or 32
// bits. One encoder per process (module state); its output is kept in a
// 4096-byte buffer and written to the plot file when the buffer is full and
// where the calls below say so.
//
// Stream layout: the text header (once per stream, before its first plot),
// then commands, each the byte 0, a command code and its operands:
//   0 end of stream, 1 start of image (number, image code), 2 end of image,
//   3 end of plot, 4 units per line (number), 5 skip lines (number),
//   6 transfer mode (6 or 8), 7 plot parameter, 8 unit size (8, 16, 32),
//   9 data kind (0 for kind 1, 2 for kind 2), 10 plot flag, 12 plot type.
// Numbers are 16 bits, high byte first (8-bit mode), or two 6-bit digits
// (6-bit mode, where every byte after the text header is sent plus 0x20).
// Image data (8-bit mode only), units most significant byte first: h (1 to
// 127) and a unit: the unit h times; 128 + k (2 to 127) and k units: k
// literal units; 0, (n >> 8) | 0x80, n & 0xFF and a unit: a repeat of n
// units (128 to 0x7FFF).
#pragma once

#include <cstdint>
#include <cstdio>

// Results of the encoder calls.
enum ccrf_result : int {
  CCRF_OK = 0,
  CCRF_BAD_MODE = 1,  // transfer mode other than 6 or 8; for ccrf_line: not in 8-bit mode
  CCRF_BAD_UNIT = 2,  // unit size other than 8, 16 or 32
  CCRF_BAD_FLAG = 3,  // plot flag other than 0 or 1
  CCRF_BAD_KIND = 4,  // data kind other than 1 or 2
  CCRF_BAD_TYPE = 5,  // plot type other than 0 to 3
};

// Where the encoder's blocks go: `count` bytes for `file`; the bytes taken.
using ccrf_put_fn = int64_t (*)(const void* bytes, int64_t count, std::FILE* file);

// Back to the state at load: no plot, no image, nothing buffered, the text
// header still to come, the copy count 1, the runtime's write, no write
// failure recorded. A job that starts over calls it first, so that nothing
// of an abandoned one reaches its file.
void ccrf_reset();
// The write function of the blocks (null: the runtime's write on the file).
void ccrf_set_put(ccrf_put_fn put);
// The copy count of the next text header: a count above 1 adds the line
// "COPIES(n)" with the count's decimal digits.
void ccrf_set_copies(int copies);
// 1 when a block was not taken whole since the last ccrf_reset (the error
// stays), else 0.
int ccrf_write_failed();

// Ends a plot that is still open, writes the text header when the stream
// has none yet and sends commands 6, 10, 8, 4, 9, 12 and 7 in this order,
// checking each argument before its command: the first invalid one ends
// the call with its result, after the commands before it. `reserved` is
// not used (callers pass 0).
int ccrf_begin_plot(std::FILE* file, int mode, int unitBits, int unitsPerLine, int kind, int flag, int parameter,
                    int type, int reserved);
// Sends command 1: with a length above 0 the number length / 400 and the
// image code of the type's table, else 0 and the code type - 5 (types 5 and
// up), type - 1 (1 to 4) or 0. Writes the buffer.
int ccrf_begin_image(int type, int64_t length);
// Compresses `count` units (of the plot's unit size, most significant byte
// first) into the stream; the run pending at the end stays open for the next
// line. CCRF_BAD_MODE, sending nothing, outside 8-bit mode.
int ccrf_line(const uint8_t* units, int count);
// Ends the pending run and sends command 5 for `lines` blank lines (none
// for a negative count), in steps the number holds: 65535 lines in 8-bit,
// 4095 in 6-bit mode.
int ccrf_skip_lines(int64_t lines);
// Ends the pending run, sends command 2 and writes the buffer.
int ccrf_end_image();
// Ends the pending run, sends command 2 when an image is open, then 3, and
// writes the buffer.
int ccrf_end_plot();
// Ends the pending run and an open plot, sends command 0 and writes the
// buffer; the next plot writes the text header again.
int ccrf_end();
