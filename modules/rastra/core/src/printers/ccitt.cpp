// CCITT line encoder of the printer drivers.
#include "printers/ccitt.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <new>

#include "channel/ci_channel.h"
#include "codecs/grp4.h"
#include "rastra_im.h"

// Codes image lines one at a time into one- or two-dimensional facsimile bits and hands the
// completed bytes to the caller. ccitt_encode brings each line into bilevel run form, sets up the
// work state on the first one, then codes the line whole or cut into tiles; an empty line finishes
// the data and frees the work state. Settings and work state share one global encoder, so only one
// image can be in progress. The settings must be in place before the first line, which fixes the
// width and the tile count.
CI_MODULE_ID("ccitt 02.05");

namespace {

struct Tile {
  g4_bits bits;
  g4_line reference;
};

struct Encoder {
  // Settings.
  int tileWidth = 256;
  int tileHeight = 256;
  int type = 2;
  int tiled = 0;
  int k = 0;
  int eol = 0;
  int eofb = 1;
  // Work state of the image.
  bool active = false;
  int width = 0;
  ci_pixdesc desc{};
  g4_line reference;
  g4_line line;
  g4_line piece;
  g4_bits bits;
  uint8_t* converted = nullptr;
  Tile* tiles = nullptr;
  int tileCount = 0;
} g_enc;

// Type 2 alone selects two-dimensional coding; any other stored value is coded one-dimensionally.
bool twoD() { return g_enc.type == 2; }

// Frees the work state but leaves the settings for the next image. tileCount must match the
// allocated array, because the loop frees each tile's own buffers before the array goes.
void freeAll() {
  Encoder& e = g_enc;
  for (int i = 0; i < e.tileCount; ++i) {
    g4_bits_free(e.tiles[i].bits);
    g4_line_free(e.tiles[i].reference);
  }
  delete[] e.tiles;
  e.tiles = nullptr;
  e.tileCount = 0;
  g4_line_free(e.reference);
  g4_line_free(e.line);
  g4_line_free(e.piece);
  g4_bits_free(e.bits);
  std::free(e.converted);
  e.converted = nullptr;
  e.active = false;
}

// Copies bytes to the caller's buffer.
struct Output {
  uint8_t* out;
  int capacity;
  int used = 0;
  bool put(const uint8_t* data, size_t n) {
    // All or nothing: a block that does not fit leaves the buffer untouched. used never exceeds
    // capacity, so the difference is not negative when it is cast.
    if (n > size_t(capacity - used)) return false;
    if (n) std::memcpy(out + used, data, n);
    used += int(n);
    return true;
  }
};

// Converts a line that is not bilevel run-length in the caller's buffer.
int normalise(ci_line* line) {
  if (line->pixdesc.kind == CI_KIND_BILEVEL && line->pixdesc.form == CI_FORM_RUNS) return 0;
  ci_pixdesc target{};
  target.kind = CI_KIND_BILEVEL;
  target.form = CI_FORM_RUNS;
  const int need = im_convert_size(&target, line->buffer, line->length, &line->pixdesc);
  if (need <= 0) return need < 0 ? need : ci_err(CI_E_FORMAT);
  auto* tmp = static_cast<uint8_t*>(std::realloc(g_enc.converted, size_t(need)));
  // A failed realloc leaves the old block in place, still owned by g_enc.converted.
  if (!tmp) return ci_err(CI_E_MEMORY);
  g_enc.converted = tmp;
  const int n = im_convert(tmp, need, &target, line->buffer, line->length, &line->pixdesc);
  if (n <= 0) return n < 0 ? n : ci_err(CI_E_FORMAT);
  // The byte after the n converted ones is copied too, so a result of 100 bytes needs a capacity
  // of 101.
  if (n + 1 > line->capacity) return ci_err(CI_E_COMPLEX);
  std::memcpy(line->buffer, tmp, size_t(n) + 1);
  line->length = n;
  line->pixdesc.kind = CI_KIND_BILEVEL;
  line->pixdesc.form = CI_FORM_RUNS;
  line->pixdesc.palkind = CI_PAL_NONE;
  return 0;
}

int start(const ci_line* line) {
  Encoder& e = g_enc;
  e.width = im_width_line(line);
  e.desc = line->pixdesc;
  e.bits.size = 0;
  e.bits.pending = 0;
  if (!g4_line_white(e.reference, e.width)) return ci_err(CI_E_MEMORY);
  if (e.tiled) {
    if (e.tileWidth <= 0 || e.tileHeight <= 0) return ci_err(CI_E_FORMAT);
    // Rounds up so that a tile also covers a partial right edge: width 1000 with tiles of 256
    // gives 1255 / 256 = 4.
    e.tileCount = int((int64_t(e.width) + e.tileWidth - 1) / e.tileWidth);
    e.tiles = new (std::nothrow) Tile[size_t(e.tileCount)];
    if (!e.tiles) {
      // freeAll loops up to tileCount, so it must be 0 while there is no array.
      e.tileCount = 0;
      return ci_err(CI_E_MEMORY);
    }
    for (int i = 0; i < e.tileCount; ++i)
      if (!g4_line_white(e.tiles[i].reference, e.tileWidth)) return ci_err(CI_E_MEMORY);
  }
  e.active = true;
  return 0;
}

// End of an untiled 2-D block: the end of facsimile block when asked for,
// and zero fill.
bool blockEnd() {
  Encoder& e = g_enc;
  if (!g4_bits_reserve(e.bits, 8)) return false;
  if (e.eofb) {
    g4_put(e.bits, ci_eol);
    g4_put(e.bits, ci_eol);
  }
  g4_bits_align(e.bits);
  return true;
}

int untiledLine(const ci_line* line, int index, Output& out) {
  Encoder& e = g_enc;
  if (!g4_line_from_runs(e.line, line->buffer, line->length, e.width)) return ci_err(CI_E_MEMORY);
  if (twoD()) {
    if (index > 0 && e.k > 0 && index % e.k == 0) {
      if (!blockEnd() || !g4_line_white(e.reference, e.width)) return ci_err(CI_E_MEMORY);
    }
    if (!g4_encode_2d(e.bits, e.reference, e.line, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
    // The line just coded is the reference for the next one; the old reference's storage is reused
    // for the next line's runs.
    std::swap(e.reference, e.line);
    // The incomplete last byte waits for the next line.
    return out.put(e.bits.data, g4_bits_take(e.bits)) ? 0 : ci_err(CI_E_COMPLEX);
  }
  // Every 1-D line starts on a byte boundary.
  e.bits.size = 0;
  e.bits.pending = 0;
  if (!g4_encode_1d(e.bits, e.line, G4_LONG_2560) || !g4_bits_reserve(e.bits, 4)) return ci_err(CI_E_MEMORY);
  if (e.eol) g4_put(e.bits, ci_eol);
  g4_bits_align(e.bits);
  return out.put(e.bits.data, g4_bits_take(e.bits)) ? 0 : ci_err(CI_E_COMPLEX);
}

// Codes one line (or a white line when `runs` is null) into the tiles.
int tiledLine(const uint8_t* runs, int length) {
  Encoder& e = g_enc;
  const bool ok = runs ? g4_line_from_runs(e.line, runs, length, e.width) : g4_line_white(e.line, e.width);
  if (!ok) return ci_err(CI_E_MEMORY);
  // Nothing goes out here: the bits gather in each tile until flushTiles sends them.
  for (int t = 0; t < e.tileCount; ++t) {
    Tile& tile = e.tiles[t];
    // The last tile may reach past the line: at width 1000, tile 3 covers columns 768 to 1023.
    if (!g4_line_slice(e.piece, e.line, t * e.tileWidth, e.tileWidth)) return ci_err(CI_E_MEMORY);
    if (twoD()) {
      if (!g4_encode_2d(tile.bits, tile.reference, e.piece, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
      std::swap(tile.reference, e.piece);
    } else {
      if (!g4_encode_1d(tile.bits, e.piece, G4_LONG_2560)) return ci_err(CI_E_MEMORY);
      g4_bits_align(tile.bits);
    }
  }
  return 0;
}

// A row of tiles is complete: each 2-D tile ends with the end of facsimile
// block; the tiles' bytes go out one after the other; every tile starts again.
int flushTiles(Output& out) {
  Encoder& e = g_enc;
  for (int t = 0; t < e.tileCount; ++t) {
    Tile& tile = e.tiles[t];
    // Depends on the coding type alone; the eofb setting applies only to untiled blocks.
    if (twoD() && !g4_encode_eofb(tile.bits)) return ci_err(CI_E_MEMORY);
    g4_bits_align(tile.bits);
    if (!out.put(tile.bits.data, g4_bits_take(tile.bits))) return ci_err(CI_E_COMPLEX);
    tile.bits.pending = 0;
    if (!g4_line_white(tile.reference, e.tileWidth)) return ci_err(CI_E_MEMORY);
  }
  return 0;
}

}  // namespace

void ccitt_setup(int tileWidth, int tileHeight, int type, int tiled, int k, int eol, int eofb) {
  Encoder& e = g_enc;
  e.tileWidth = tileWidth;
  e.tileHeight = tileHeight;
  e.type = type;
  e.tiled = tiled;
  e.k = k;
  e.eol = eol;
  e.eofb = eofb;
}

int ccitt_encode(uint8_t* out, int capacity, ci_line* line, int index) {
  Encoder& e = g_enc;
  Output o{out, capacity > 0 ? capacity : 0};
  const bool closing = line == nullptr || line->length <= 0 || line->buffer == nullptr;
  int result = 0;
  if (closing) {
    if (!e.active) return 0;
    if (e.tiled) {
      if (e.tileHeight > 0 && index % e.tileHeight != 0) {
        for (int i = index; result == 0 && i % e.tileHeight != 0; ++i) result = tiledLine(nullptr, 0);
        if (result == 0) result = flushTiles(o);
      }
    } else if (twoD()) {
      // Completes the partial byte held back by the last line.
      if (!blockEnd()) result = ci_err(CI_E_MEMORY);
      if (result == 0 && !o.put(e.bits.data, g4_bits_take(e.bits))) result = ci_err(CI_E_COMPLEX);
    }
    freeAll();
    return result < 0 ? result : o.used;
  }

  result = normalise(line);
  // Index 0 starts over even while an image is open, which is then dropped without its ending.
  // freeAll may release the converted line here because normalise has already copied it to the
  // caller's buffer.
  if (result == 0 && (!e.active || index <= 0)) {
    freeAll();
    result = start(line);
  }
  if (result == 0) {
    if (!e.tiled) {
      result = untiledLine(line, index, o);
    } else {
      result = tiledLine(line->buffer, line->length);
      if (result == 0 && e.tileHeight > 0 && (index + 1) % e.tileHeight == 0) result = flushTiles(o);
    }
  }
  if (result < 0) {
    // Clears active as well, so the next line starts a new image whatever its index.
    freeAll();
    return result;
  }
  return o.used;
}
