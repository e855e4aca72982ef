// Group 4 and one-dimensional decoding of bilevel lines; the CALS header
// parse and the CALS type 1 reader.
#include "codecs/grp4fr.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// Decodes bilevel lines coded with T.6 or T.4 one-dimensional codes into lists of changing
// elements, and serves CALS type 1 images from a file line by line. Bytes pass from memory or a
// file chunk into a 64-bit window, Bits takes codes off its top, and the line decoders turn them
// into positions. A Group 4 decoder swaps each finished line into its reference, from which the
// run bytes for the caller are made. The CALS entries share one header and one reader at file
// level, so grp4fr_open comes first and one image is served at a time.
CI_MODULE_ID("grp4fr 01.00");

namespace {

constexpr int kChunk = 16384;

// Called when the chunk is used up. chunk_offset stays the file offset of chunk[0], which
// g4_source_tell relies on. The read continues at the stream's own position, so whoever moves the
// stream in between must call g4_source_seek. A region_end below 0 sets no limit.
bool more(g4_source& s) {
  if (!s.file) return false;
  s.chunk_offset += s.end - s.chunk;
  s.cur = s.end = s.chunk;
  int64_t n = kChunk;
  if (s.region_end >= 0 && s.region_end - s.chunk_offset < n) n = s.region_end - s.chunk_offset;
  if (n <= 0) return false;
  const size_t got = std::fread(s.chunk, 1, size_t(n), s.file);
  s.end = s.chunk + got;
  return got > 0;
}

// Loads bytes until at least 57 bits are held or the data ends. With eight
// bytes at hand they come in one load; the bits of a byte loaded but not yet
// counted are that byte's own, so loading it again later changes nothing.
inline void refill(g4_source& s) {
  // Mirrored sources take the byte loop below, since each of their bytes must be turned round
  // first.
  if (s.count <= 56 && !s.lsb && s.end - s.cur >= 8) {
    uint64_t word;
    std::memcpy(&word, s.cur, 8);
    s.acc |= __builtin_bswap64(word) >> s.count;
    // Only whole bytes are counted: with 13 bits held, 51 are free, so 6 bytes are taken and count
    // becomes 61. The 3 bits left over in the window belong to the seventh byte, so acc can hold
    // set bits beyond count.
    const int take = (64 - s.count) >> 3;
    s.cur += take;
    s.count += take * 8;
    return;
  }
  while (s.count <= 56) {
    if (s.cur == s.end && !more(s)) return;
    uint8_t b = *s.cur++;
    if (s.lsb) b = ci_bitrev[b];
    s.acc |= uint64_t(b) << (56 - s.count);
    s.count += 8;
  }
}

// Drops n of the bits held, up to all 64 (a shift by 64 is no shift).
inline void consume(g4_source& s, int n) {
  s.acc = n < 64 ? s.acc << n : 0;
  s.count -= n;
}

// The bit state of a source held in locals while a line is decoded (the
// source is written back when the line ends).
class Bits {
 public:
  // While this object lives, the source's own fields are out of date, so nothing may use the
  // source directly. The destructor writes the state back on every way out of a decoder, error
  // returns included.
  explicit Bits(g4_source& src) : s_(src), acc_(src.acc), count_(src.count), cur_(src.cur), end_(src.end) {}
  ~Bits() { store(); }
  Bits(const Bits&) = delete;
  Bits& operator=(const Bits&) = delete;

  // One code: tried in the short table, else in the full one. Its value,
  // -1 when the data ends inside it, -2 for bits that begin no code.
  int code(const ci_fast_entry* shortTable, int shortBits, const ci_fast_entry* table, int bits) {
    if (count_ < bits) refill();
    // The top bits of the window are the table index. An entry with 0 bits means that no code of
    // this length or shorter matches, and the full table decides.
    ci_fast_entry e = shortTable[acc_ >> (64 - shortBits)];
    if (e.bits == 0) {
      e = table[acc_ >> (64 - bits)];
      if (e.bits == 0) return count_ < bits ? -1 : -2;
    }
    // Near the end of the data the index includes bits that are not counted, so a match may be
    // longer than what is really held.
    if (e.bits > count_) return -1;
    acc_ <<= e.bits;
    count_ -= e.bits;
    return e.value;
  }
  int mode() { return code(modeShort_, ci_short_mode_bits, modeFull_, ci_fast_mode_bits); }
  // One run of a colour: 0 with the run, 1 at an end-of-line code, -1 when
  // the data ends, or error 2.
  int run(bool white, int64_t& length) {
    const ci_fast_entry* shortTable = white ? whiteShort_ : blackShort_;
    const ci_fast_entry* table = white ? whiteFull_ : blackFull_;
    const int bits = white ? ci_fast_white_bits : ci_fast_black_bits;
    int64_t sum = 0;
    for (;;) {
      const int v = code(shortTable, white ? ci_short_white_bits : ci_short_black_bits, table, bits);
      if (v == -1) return -1;
      if (v == -2) return ci_err(CI_E_RUNLENGTH);
      if (v == ci_run_eol) return 1;
      sum += v;
      // Make-up codes are multiples of 64 and a terminating code is below 64, so a run of 1000
      // comes as 960, then 40, and the 40 ends the loop.
      if (v < 64) break;
      if (sum > INT32_MAX) sum = INT32_MAX;  // cut at the width anyway
    }
    length = sum;
    return 0;
  }

 private:
  void store() {
    s_.acc = acc_;
    s_.count = count_;
    s_.cur = cur_;
    s_.end = end_;
  }
  void refill() {
    if (count_ > 56) return;
    if (!s_.lsb && end_ - cur_ >= 8) {
      uint64_t word;
      std::memcpy(&word, cur_, 8);
      acc_ |= __builtin_bswap64(word) >> count_;
      const int take = (64 - count_) >> 3;
      cur_ += take;
      count_ += take * 8;
      return;
    }
    // The slow path may load a new chunk, which moves cur and end. The locals are therefore stored
    // first and read back afterwards.
    store();
    ::refill(s_);
    acc_ = s_.acc;
    count_ = s_.count;
    cur_ = s_.cur;
    end_ = s_.end;
  }

  g4_source& s_;
  uint64_t acc_;
  int count_;
  const uint8_t* cur_;
  const uint8_t* end_;
  const ci_fast_entry* const modeShort_ = ci_short_mode();
  const ci_fast_entry* const modeFull_ = ci_fast_mode();
  const ci_fast_entry* const whiteShort_ = ci_short_white();
  const ci_fast_entry* const whiteFull_ = ci_fast_white();
  const ci_fast_entry* const blackShort_ = ci_short_black();
  const ci_fast_entry* const blackFull_ = ci_fast_black();
};

// The margin of 8 covers the next element as well as the 4 entries that g4_line_close needs.
inline bool room(g4_line& line) { return line.count + 8 <= line.capacity || g4_line_reserve(line, line.count + 64); }

}  // namespace

// ---------------------------------------------------------------------------
// Bit source.

int64_t g4_stream_size(std::FILE* file) {
  struct stat st;
  if (!file || fstat(fileno(file), &st) != 0) return -1;
  return int64_t(st.st_size);
}

// The bytes are not copied, so they must outlive the source. Freeing first releases the chunk of
// an earlier use on a file.
void g4_source_memory(g4_source& src, const uint8_t* data, int64_t size, bool lsb) {
  g4_source_free(src);
  src.base = src.cur = data;
  src.end = data + (size > 0 ? size : 0);
  src.lsb = lsb;
}

// Offset and limit are in bytes, and a negative limit means up to the end of the file. A chunk
// from an earlier use is kept and used again.
bool g4_source_file(g4_source& src, std::FILE* file, int64_t offset, int64_t limit, bool lsb) {
  if (!src.chunk) {
    src.chunk = static_cast<uint8_t*>(std::malloc(kChunk));
    if (!src.chunk) return false;
  }
  src.file = file;
  src.lsb = lsb;
  src.base = nullptr;
  src.region_end = limit >= 0 ? offset + limit : -1;
  return g4_source_seek(src, offset * 8);
}

void g4_source_free(g4_source& src) {
  std::free(src.chunk);
  src = g4_source{};
}

// The position of the next unread bit: the bytes loaded less the bits still held. With
// chunk_offset 2048, cur 8 bytes in and 61 bits held, it is 2056 * 8 - 61 = 16387, which is bit 3
// of byte 2048.
int64_t g4_source_tell(const g4_source& src) {
  const int64_t byte = src.file ? src.chunk_offset + (src.cur - src.chunk) : int64_t(src.cur - src.base);
  return byte * 8 - src.count;
}

bool g4_source_seek(g4_source& src, int64_t bit) {
  const int64_t byte = bit / 8;
  // The window must be cleared whole, because refill combines new bytes into it by OR and leftover
  // bits would spoil them.
  src.acc = 0;
  src.count = 0;
  if (src.file) {
    if (std::fseek(src.file, long(byte), SEEK_SET) != 0) return false;
    src.chunk_offset = byte;
    // An empty chunk makes the next call of more() add nothing to the chunk_offset just set.
    src.cur = src.end = src.chunk;
  } else {
    const int64_t size = src.end - src.base;
    src.cur = src.base + (byte < size ? byte : size);
  }
  refill(src);
  // Loading starts at a whole byte and the odd bits are dropped after it: bit 16387 loads from
  // byte 2048 and drops 3.
  const int skip = int(bit % 8);
  if (skip <= src.count) consume(src, skip);
  return true;
}

void g4_source_align(g4_source& src) {
  // At bit 16387 the remainder is 3, so 5 bits are dropped; on a byte boundary the outer remainder
  // makes it 0. Boundaries count from the start of the file or of the memory block.
  const int skip = int((8 - g4_source_tell(src) % 8) % 8);
  if (src.count < skip) refill(src);
  consume(src, skip <= src.count ? skip : src.count);
}

// Looks for 11 or more 0 bits followed by a 1, so fill bits before the code are accepted. Returns
// 0 with the source just behind that 1, or -1 when the data ends first.
int g4_source_find_eol(g4_source& src) {
  int zeros = 0;
  for (;;) {
    if (src.count == 0) {
      refill(src);
      if (src.count == 0) return -1;
    }
    if (src.acc == 0) {  // only 0 bits held
      zeros += src.count;
      consume(src, src.count);
      continue;
    }
    const int z = __builtin_clzll(src.acc);
    // The first 1 found lies beyond the counted bits, in a byte not yet taken. Only the counted
    // zeros are added, and that byte is loaded again by refill.
    if (z >= src.count) {
      zeros += src.count;
      consume(src, src.count);
      continue;
    }
    zeros += z;
    consume(src, z + 1);
    if (zeros >= 11) return 0;
    zeros = 0;
  }
}

// ---------------------------------------------------------------------------
// Line decoders.

int g4_decode_2d(g4_source& src, const g4_line& reference, g4_line& line, int width) {
  // The reference must be closed, with its sentinels, have the same width and be another object
  // than the line, whose positions are overwritten here. Returns 0, -1 when the data or the block
  // ends, or an error. Only a result of 0 leaves a closed line that can serve as the next
  // reference.
  line.width = width < 0 ? 0 : width;
  line.count = 0;
  if (!g4_line_reserve(line, 64)) return ci_err(CI_E_MEMORY);
  Bits bits(src);
  const int32_t* b = reference.pos;
  const int32_t w = line.width;
  int32_t* pos = line.pos;
  int32_t count = 0, capacity = line.capacity;
  // Appends a changing element; one at the last one's place takes both away.
  auto push = [&](int32_t x) {
    // Both branches flip the parity of count, which keeps it in step with the colour: an even
    // count means white at a0.
    if (count > 0 && pos[count - 1] == x)
      --count;
    else
      pos[count++] = x;
  };
  // Starting left of the first pixel lets a reference change at position 0 count as b1.
  int32_t a0 = -1;
  int colour = 0;  // 0 white, 1 black: the colour at a0
  int jb = 0;
  int result = 0;
  while (a0 < w) {
    while (b[jb] <= a0) ++jb;
    // Elements at even indexes change to black, those at odd ones to white, and b1 must change
    // away from the current colour. With the reference 10, 20, 100 and a0 = 12, jb is 1: in black
    // b1 is 20, in white it is 100. The sentinels keep j + 1 inside the array.
    const int j = jb + ((jb & 1) != colour);
    const int32_t b1 = b[j];
    const int32_t b2 = b[j + 1];
    const int mode = bits.mode();
    if (mode == -1 || mode == CI_MODE_EOL) {
      result = -1;
      break;
    }
    if (mode == -2) {
      result = ci_err(CI_E_RUNLENGTH);
      break;
    }
    // One mode adds at most two elements and closing needs four entries. Reserving may move the
    // array, so the local pointer and capacity are read again.
    if (count + 8 > capacity) {
      line.count = count;
      if (!g4_line_reserve(line, int64_t(count) + 64)) return ci_err(CI_E_MEMORY);
      pos = line.pos;
      capacity = line.capacity;
    }
    const int32_t start = a0 < 0 ? 0 : a0;
    if (mode == CI_MODE_PASS) {
      // No element is added and the colour stays, so the current run goes on below b2.
      a0 = b2;
    } else if (mode == CI_MODE_HORIZONTAL) {
      int64_t r1 = 0, r2 = 0;
      result = bits.run(colour == 0, r1);
      if (result == 0) result = bits.run(colour != 0, r2);
      // An end-of-line code is accepted only in place of a mode, not inside a horizontal pair.
      if (result == 1) result = ci_err(CI_E_RUNLENGTH);
      if (result != 0) break;
      // The sums are 64-bit, so a very long run is cut at the width instead of overflowing. After
      // two runs the colour is the same as before.
      const int32_t a1 = int32_t(start + r1 < w ? start + r1 : w);
      const int32_t a2 = int32_t(a1 + r2 < w ? a1 + r2 : w);
      push(a1);
      push(a2);
      a0 = a2;
    } else {
      int32_t a1 = b1 + ci_mode_offset[mode];
      // A change may fall on a0 itself, as an empty run, but not left of it, or the positions
      // would no longer rise.
      if (a1 < start) {
        result = ci_err(CI_E_RUNLENGTH);
        break;
      }
      if (a1 > w) a1 = w;
      push(a1);
      a0 = a1;
      colour ^= 1;
    }
  }
  line.count = count;
  if (result != 0) return result;
  g4_line_close(line);
  return 0;
}

// Returns 0, -1 when the data ends inside the line, or an error. With skipEol, end-of-line codes
// are passed over; without it, one of them ends the line early.
int g4_decode_1d(g4_source& src, g4_line& line, int width, bool skipEol) {
  line.width = width < 0 ? 0 : width;
  line.count = 0;
  if (!g4_line_reserve(line, 64)) return ci_err(CI_E_MEMORY);
  Bits bits(src);
  int32_t x = 0;
  int colour = 0;
  while (x < line.width) {
    int64_t length = 0;
    const int result = bits.run(colour == 0, length);
    if (result == 1) {
      if (skipEol) continue;
      // After a white run of 30 the list holds 30 and the colour is black. The push behind the
      // loop takes that 30 away again, so closing makes the whole line white.
      break;
    }
    if (result != 0) return result;
    if (!room(line)) return ci_err(CI_E_MEMORY);
    x = int32_t(x + length < line.width ? x + length : line.width);
    g4_line_push(line, x);
    colour ^= 1;
  }
  // A line cut short by an end of line is white to its end.
  if (colour != 0) g4_line_push(line, x);
  g4_line_close(line);
  return 0;
}

// T.6 codes the first line against an imaginary white one. The bit source is set up separately.
bool g4_decoder_start(g4_decoder& dec, int width) {
  dec.width = width < 0 ? 0 : width;
  return g4_line_white(dec.reference, dec.width);
}

int g4_decoder_line(g4_decoder& dec) {
  const int result = g4_decode_2d(dec.src, dec.reference, dec.line, dec.width);
  // The old reference's storage becomes the buffer for the next line. After a failure the
  // reference is still the last good line.
  if (result == 0) std::swap(dec.reference, dec.line);
  return result;
}

void g4_decoder_free(g4_decoder& dec) {
  g4_source_free(dec.src);
  g4_line_free(dec.reference);
  g4_line_free(dec.line);
  dec.width = 0;
}

// ---------------------------------------------------------------------------
// Checkpoints.

void g4_checkpoints_store(g4_checkpoints& table, int line, const g4_decoder& dec) {
  const int slot = line / 256;
  if (slot >= table.count) {
    const int count = slot + 16;
    auto* slots = static_cast<g4_checkpoint*>(std::realloc(table.slots, size_t(count) * sizeof(g4_checkpoint)));
    if (!slots) return;  // work on without this checkpoint
    // realloc leaves the added slots uninitialised, and they must read as not stored before the
    // table counts them.
    for (int i = table.count; i < count; ++i) new (&slots[i]) g4_checkpoint();
    table.slots = slots;
    table.count = count;
  }
  g4_checkpoint& cp = table.slots[slot];
  if (cp.stored) return;
  if (!g4_line_copy(cp.reference, dec.reference)) return;
  cp.bit = g4_source_tell(dec.src);
  // Set last, so a slot whose line could not be copied stays unused.
  cp.stored = true;
}

bool g4_checkpoints_restore(const g4_checkpoints& table, int line, g4_decoder& dec) {
  const int slot = line / 256;
  if (slot >= table.count || !table.slots[slot].stored) return false;
  const g4_checkpoint& cp = table.slots[slot];
  if (!g4_line_copy(dec.reference, cp.reference)) return false;
  return g4_source_seek(dec.src, cp.bit);
}

void g4_checkpoints_free(g4_checkpoints& table) {
  for (int i = 0; i < table.count; ++i) g4_line_free(table.slots[i].reference);
  std::free(table.slots);
  table = g4_checkpoints{};
}

// ---------------------------------------------------------------------------
// Group 4 image in a file.

void g4_file_reset(g4_file_reader& r, std::FILE* file, int64_t offset, int width, int height, bool lsb) {
  // Only notes the image; reading starts with the first line or seek. Checkpoints of an earlier
  // image are kept, so g4_file_free must come before the reader is given another one.
  r.dec.src.file = file;
  r.offset = offset;
  r.width = width;
  r.height = height;
  r.lines = 0;
  r.lsb = lsb;
  r.ready = false;
}

namespace {

int fileStart(g4_file_reader& r) {
  if (r.ready) return 0;
  std::FILE* file = r.dec.src.file;
  if (!file || !g4_source_file(r.dec.src, file, r.offset, -1, r.lsb) || !g4_decoder_start(r.dec, r.width))
    return ci_err(CI_E_MEMORY);
  r.lines = 0;
  g4_checkpoints_store(r.checkpoints, 0, r.dec);
  r.ready = true;
  return 0;
}

// The next line of the stated height. Data that ends (or ends its block)
// before the last line is a damaged image, never a shorter one.
int fileNext(g4_file_reader& r) {
  // Here -1 is the regular end of the image, after the stated number of lines.
  if (r.lines >= r.height) return -1;
  const int result = g4_decoder_line(r.dec);
  if (result == -1) return ci_err(CI_E_CORRUPT);
  if (result != 0) return result;
  if (++r.lines % 256 == 0) g4_checkpoints_store(r.checkpoints, r.lines, r.dec);
  return 0;
}

}  // namespace

void g4_runs_desc(ci_pixdesc& desc) {
  std::memset(&desc, 0, sizeof desc);
  desc.kind = CI_KIND_BILEVEL;
  desc.form = CI_FORM_RUNS;
}

int g4_hand_out_line(const g4_decoder& dec, ci_rline* line) {
  // After the step the decoded line is the reference line.
  const int result = g4_line_runs(dec.reference, 0, line->buffer, line->capacity);
  if (result < 0) return result;
  g4_runs_desc(line->pixdesc);
  line->length = result;
  return result;
}

void g4_runs_info(o_i* request, int width, int height, int resolution) {
  request->width = width;
  request->height = height;
  request->resolution = resolution;
  request->res_known = 1;
  request->image_class = CI_CLASS_BILEVEL;
  g4_runs_desc(request->pixdesc);
}

int g4_file_line(g4_file_reader& r, ci_rline* line) {
  if (r.width <= 0) return -1;  // an image without pixels has no lines
  int result = fileStart(r);
  if (result == 0) result = fileNext(r);
  if (result != 0) return result;
  return g4_hand_out_line(r.dec, line);
}

int g4_file_seek(g4_file_reader& r, ci_rline* line, int current, int target) {
  int result = fileStart(r);
  if (result != 0) return result;
  const int block = target / 256 * 256;
  if (r.lines < block && g4_checkpoints_restore(r.checkpoints, block, r.dec)) r.lines = block;
  // Each line is coded against the one before it, so the lines up to the target must be decoded
  // even though they are not handed out.
  while (r.lines < target) {
    result = fileNext(r);
    if (result != 0) return result;
  }
  return 0;
}

void g4_file_free(g4_file_reader& r) {
  g4_decoder_free(r.dec);
  g4_checkpoints_free(r.checkpoints);
  r = g4_file_reader{};
}

// ---------------------------------------------------------------------------
// CALS header.

namespace {

// The value after a key: a whole number in 0..INT32_MAX; false otherwise.
bool number(const char*& p, int32_t& value) {
  while (*p == ' ') ++p;
  // Signs and empty values are refused here, as only spaces may come before the first digit.
  if (*p < '0' || *p > '9') return false;
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however many digits follow;
    // 2147483648 is already refused.
    if (v > INT32_MAX) return false;
  }
  value = int32_t(v);
  return true;
}

}  // namespace

// Returns 0 even when the records do not fit; info.valid tells that, and fields read before the
// mismatch keep their values. Only a read error gives a negative result.
int cals_read_header(std::FILE* file, bool moduleOrder, cals_info& info) {
  static const char* const kFirst[11] = {"srcdocid: ", "dstdocid: ", "txtfilid: ", "figid: ",
                                         "srcgph: ",   "doccls: ",   "rtype: ",    "rorient: ",
                                         "rpelcnt: ",  "rdensty: ",  "notes: "};
  static const char* const kSecond[11] = {"srcdocid: ", "dstdocid: ", "moduleid: ", "didid: ",
                                          "doccls: ",   "specversion: ", "rtype: ", "rorient: ",
                                          "rpelcnt: ",  "rdensty: ",  "notes: "};
  info = cals_info{};
  // The extra byte stays 0, so comparing and number parsing stop at the end of a record.
  char records[11][129];
  std::memset(records, 0, sizeof records);
  size_t got = 0;
  for (auto& record : records) {
    got = std::fread(record, 1, 128, file);
    if (got < 128) break;
  }
  if (std::ferror(file)) return errno ? -errno : ci_err(CI_E_HEADER);
  // The loop stops at the first short record, so the last count is 128 only when all eleven were
  // read whole.
  bool valid = got == 128;
  const char* const* keys = kFirst;
  // The third key decides between the two orders, and the second is tried only if the caller
  // allows it.
  if (std::strncmp(records[2], kFirst[2], std::strlen(kFirst[2])) != 0 && moduleOrder) keys = kSecond;
  for (int i = 0; i < 11 && valid; ++i) {
    const size_t n = std::strlen(keys[i]);
    if (std::strncmp(records[i], keys[i], n) != 0) {
      valid = false;
      break;
    }
    const char* p = records[i] + n;
    if (std::strcmp(keys[i], "rtype: ") == 0) {
      valid = number(p, info.rtype);
    } else if (std::strcmp(keys[i], "rpelcnt: ") == 0) {
      // A value of "001728,002200" gives width 1728 and height 2200. The comma must follow the
      // first number directly.
      valid = number(p, info.width) && *p++ == ',' && number(p, info.height);
    } else if (std::strcmp(keys[i], "rdensty: ") == 0) {
      valid = number(p, info.resolution);
    }
  }
  info.valid = valid;
  // Eleven of the sixteen records were read, so the stream is moved on to where the image data
  // begins.
  std::fseek(file, cals_header_size, SEEK_SET);
  return 0;
}

// ---------------------------------------------------------------------------
// CALS type 1 reader.

namespace {

cals_info g_header;
g4_file_reader g_reader;

}  // namespace

// Returns the header size even for a header that does not fit, so the caller has to ask
// grp4fr_valid before using the image.
int grp4fr_open(std::FILE* file) {
  const int result = cals_read_header(file, true, g_header);
  if (result < 0) return result;
  g4_file_reset(g_reader, file, cals_header_size, g_header.width, g_header.height, false);
  return cals_header_size;
}

// A type 2 header parses as well, but its data is not one plain Group 4 stream, so only type 1 is
// accepted.
int grp4fr_valid() { return g_header.valid && g_header.rtype == 1 ? 1 : 0; }

void grp4fr_info(o_i* request) { g4_runs_info(request, g_header.width, g_header.height, g_header.resolution); }

int grp4fr_line(ci_io* io) { return g4_file_line(g_reader, io->rline); }

int grp4fr_seek(ci_io* io, int current, int target) { return g4_file_seek(g_reader, io->rline, current, target); }

// Also clears the checkpoints, which must not survive into the next image opened.
void grp4fr_free() { g4_file_free(g_reader); }
