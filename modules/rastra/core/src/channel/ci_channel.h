// The channel records shared by the modules of the conversion core: the
// module mark, the grow buffers, the channel entries with their option
// block and conversion slots, and what a reader or writer entry receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rastra_ci.h"

// Marks a source module with its file name and version. Each mark has a
// name of its own, so that sources compiled together in one batch keep
// theirs.
#define CI_MODULE_ID_NAME2(line) kModuleId##line
#define CI_MODULE_ID_NAME(line) CI_MODULE_ID_NAME2(line)
#define CI_MODULE_ID(text) \
  [[maybe_unused]] __attribute__((used)) static const char CI_MODULE_ID_NAME(__COUNTER__)[] = "@(#)" text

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

// The width a writer states in its header for an image whose lines hold
// `linePixels` pixels (before any padding the format adds): the open
// request's width when the caller set it and the line holds that many pixels
// (packed bilevel lines end on a whole byte, so they may hold a few more),
// else the line's pixels. A converted image so keeps its source's size.
inline int64_t ci_image_width(const ci_io* io, int64_t linePixels) {
  const int64_t asked = io != nullptr && io->chan != nullptr ? io->chan->req.width : 0;
  return asked > 0 && asked <= linePixels ? asked : linePixels;
}

// The channel of a handle when it is open as that handle, else null.
ci_chan* ci_channel(int handle);
