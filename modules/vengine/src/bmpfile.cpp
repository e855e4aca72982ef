// ocBmpFileClass: Windows bitmap files read and written row by row over a
// file object child. Headers are read and written byte by byte as
// little-endian fields; nothing is read or written as a structure, so the
// layout of this process's types never reaches the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "class_table.h"
#include "vengine_bitmap.h"
#include "vengine_bmpfile.h"
#include "vengine_palette.h"
#include "vengine_sys.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kLargestHeader = 124;
constexpr std::uint64_t kLargestRow = 0x80000000u;      // 2^31 bytes
constexpr std::uint64_t kLargestFile = 0xffffffffu;     // the header's 32-bit file size
constexpr std::int32_t kModeClosed = 0, kModeWriting = 1, kModeReading = 2;

struct BmpRecord {
  // Run-length rows are decoded into this 1-bit bitmap of one row (a child).
  OCHANDLE rlcBitmap;
  std::uint8_t* rlcRow;
  OcBmInsertRLCFn* insertRLC;
  std::uint32_t magic;
  std::int32_t type;
  std::uint32_t rowSize;
  std::int32_t writePaletteCount;
  std::int32_t paletteCount;
  // The file header's fields.
  std::uint32_t fileSize;
  std::uint16_t reserved1, reserved2;
  std::uint32_t offset;
  // The information header's fields.
  std::uint32_t headerSize;
  std::int32_t width, height;
  std::uint16_t planes, bitCount;
  std::uint32_t compression, imageSize;
  std::int32_t xPerMetre, yPerMetre;
  std::uint32_t coloursUsed, coloursImportant;
  // Colour table: blue, green, red, reserved.
  std::uint8_t colours[256 * 4];
  OCHANDLE file;
  std::int32_t mode;
  std::int32_t infoValid;
  std::int32_t rows;  // rows of the image being read
  std::int32_t currentLine, lineStep;
  std::int32_t rowsLeft;  // rows still to read
  OcFileReadFn* read;
  OcFileWriteFn* write;
  std::uint8_t* row;           // one row, owned; null while closed
  // Reading: rows read ahead from the file in one call, owned; null while
  // closed, or when a row alone is as large as a block.
  std::uint8_t* block;
  std::uint32_t blockRows;     // rows the block holds
  std::uint32_t blockFull;     // rows of the last read that the file held whole
  std::uint32_t blockNext;     // the next of those to hand out
  std::uint32_t blockPartial;  // bytes of the row the last read ended in
  std::int32_t blockShort;     // the last read ended before its rows did
};

BmpRecord* rec(OCHANDLE object) {
  if (ocGetType(object) != OC_TYPE_BMPFILE || ocGetDataSize(object) < sizeof(BmpRecord)) return nullptr;
  BmpRecord* r = static_cast<BmpRecord*>(ocGetData(object));
  return r && r->magic == OC_TYPE_BMPFILE ? r : nullptr;
}

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Bytes of one stored row, rows padded to four bytes; 64 bits so that no
// width overflows it.
std::uint64_t rowBytes(std::int32_t width, std::uint32_t bits) {
  return (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
}

// Data type and colour-table entries of a bit count; type 0 for others.
std::int32_t typeOfBits(std::uint32_t bits, std::int32_t* entries) {
  switch (bits) {
    case 1: *entries = 2; return OCBMP_1BIT;
    case 4: *entries = 16; return OCBMP_4BIT;
    case 8: *entries = 256; return OCBMP_8BIT;
    case 16: *entries = 0; return OCBMP_16BIT;
    case 24: *entries = 0; return OCBMP_24BIT;
    case 32: *entries = 0; return OCBMP_32BIT;
    default: *entries = 0; return OCBMP_UNKNOWN;
  }
}

// Rows are read ahead in blocks of about this many bytes: one call of the
// file object for many rows.
constexpr std::uint32_t kReadBlockBytes = 1u << 20;

void freeRow(BmpRecord* r) {
  std::free(r->row);
  r->row = nullptr;
  std::free(r->block);
  r->block = nullptr;
  r->blockRows = r->blockFull = r->blockNext = r->blockPartial = 0;
  r->blockShort = 0;
}

// The block of rows read ahead, for an image of `rows` rows: none when a
// row fills a block alone. False when it cannot be had.
bool allocBlock(BmpRecord* r, std::int32_t rows) {
  const std::uint32_t perBlock = r->rowSize ? kReadBlockBytes / r->rowSize : 0;
  const std::uint32_t n = perBlock < static_cast<std::uint32_t>(rows) ? perBlock : static_cast<std::uint32_t>(rows);
  if (n < 2) return true;
  r->block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(n) * r->rowSize));
  r->blockRows = n;
  return r->block != nullptr;
}

// The next row of the image and whether the file held all of it: from the
// block, read again when its rows are used up, as many rows as the block
// holds and the image has left. The row a short read ended in fails, with
// the bytes the file had (in the row buffer), as a read of that row alone
// would; so does every row after it.
std::uint8_t* nextRow(BmpRecord* r, std::int32_t* ok) {
  if (!r->block) {
    *ok = r->read(r->file, r->rowSize, r->row) == r->rowSize ? 1 : 0;
    return r->row;
  }
  if (r->blockNext == r->blockFull && !r->blockShort) {
    const std::uint32_t rows =
        r->rowsLeft < static_cast<std::int32_t>(r->blockRows) ? static_cast<std::uint32_t>(r->rowsLeft) : r->blockRows;
    const std::uint32_t want = rows * r->rowSize;
    const std::uint32_t got = r->read(r->file, want, r->block);
    r->blockFull = got / r->rowSize;
    r->blockPartial = got % r->rowSize;
    r->blockNext = 0;
    r->blockShort = got < want ? 1 : 0;
  }
  if (r->blockNext < r->blockFull) {
    *ok = 1;
    return r->block + static_cast<std::size_t>(r->blockNext++) * r->rowSize;
  }
  std::memcpy(r->row, r->block + static_cast<std::size_t>(r->blockFull) * r->rowSize, r->blockPartial);
  r->blockFull = r->blockNext = r->blockPartial = 0;
  r->blockShort = 0;
  *ok = 0;
  return r->row;
}

bool allocRow(BmpRecord* r) {
  // At least a word, so that a type-0 row still has an address to report.
  r->row = static_cast<std::uint8_t*>(std::calloc(r->rowSize > 4 ? r->rowSize : 4, 1));
  return r->row != nullptr;
}

bool readBytes(BmpRecord* r, std::uint32_t count, void* buffer) {
  return ocMethodAs<OcFileReadFn>(r->file, "mRead")(r->file, count, buffer) == count;
}

bool seek(BmpRecord* r, std::int64_t position) {
  return ocMethodAs<OcFileSetPointerFn>(r->file, "mSetPointer")(r->file, 0, position) == 1;
}

bool writeHeaders(BmpRecord* r) {
  std::uint8_t h[kFileHeaderSize + kInfoHeaderSize] = {};
  const std::uint32_t rows =
      r->height < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(r->height)) : static_cast<std::uint32_t>(r->height);
  r->offset = static_cast<std::uint32_t>(r->writePaletteCount) * 4 + kFileHeaderSize + kInfoHeaderSize;
  r->fileSize = static_cast<std::uint32_t>(static_cast<std::uint64_t>(rows) * r->rowSize + r->offset);
  r->headerSize = kInfoHeaderSize;
  r->planes = 1;
  r->compression = 0;
  r->imageSize = 0;
  r->xPerMetre = r->yPerMetre = OCBMP_PIXELS_PER_METRE;
  r->coloursUsed = r->coloursImportant = 0;
  h[0] = 'B';
  h[1] = 'M';
  put32(h + 2, r->fileSize);
  put16(h + 6, r->reserved1);
  put16(h + 8, r->reserved2);
  put32(h + 10, r->offset);
  std::uint8_t* i = h + kFileHeaderSize;
  put32(i + 0, r->headerSize);
  put32(i + 4, static_cast<std::uint32_t>(r->width));
  put32(i + 8, static_cast<std::uint32_t>(r->height));
  put16(i + 12, r->planes);
  put16(i + 14, r->bitCount);
  put32(i + 16, r->compression);
  put32(i + 20, r->imageSize);
  put32(i + 24, static_cast<std::uint32_t>(r->xPerMetre));
  put32(i + 28, static_cast<std::uint32_t>(r->yPerMetre));
  put32(i + 32, r->coloursUsed);
  put32(i + 36, r->coloursImportant);
  auto write = ocMethodAs<OcFileWriteFn>(r->file, "mWrite");
  return seek(r, 0) && write(r->file, sizeof h, h) == 1 &&
         write(r->file, static_cast<std::uint32_t>(r->writePaletteCount) * 4, r->colours) == 1;
}

// Finds the children of a fresh copy (the byte copy still names the
// source's) and leaves the copy closed with no row buffer of its own yet.
void adoptCopiedChildren(OCHANDLE object, BmpRecord* r) {
  r->file = nullptr;
  r->rlcBitmap = nullptr;
  r->rlcRow = nullptr;
  r->insertRLC = nullptr;
  for (OCHANDLE c = ocFind(object, OCF_FIRST_CHILD, OCF_ENABLED | OCF_DISABLED | OCF_VISIBLE | OCF_HIDDEN); c;
       c = ocFind(c, OCF_NEXT, OCF_ENABLED | OCF_DISABLED | OCF_VISIBLE | OCF_HIDDEN)) {
    if (ocGetType(c) == OC_TYPE_FILE && !r->file) r->file = c;
    if (ocGetType(c) == OC_TYPE_BITMAP1 && !r->rlcBitmap) r->rlcBitmap = c;
  }
  if (r->rlcBitmap) {
    r->rlcRow = ocMethodAs<OcBmScanlineFn>(r->rlcBitmap, "mScanline")(r->rlcBitmap, 0);
    r->insertRLC = ocMethodAs<OcBmInsertRLCFn>(r->rlcBitmap, "mInsertRLC");
  }
}

std::int32_t Notify(OCHANDLE object, std::uint32_t code, OCPARAM) {
  BmpRecord* r = rec(object);
  if (!r) return 0;
  if (code == OCN_DESTROYING) {
    freeRow(r);
    ocMethodAs<OcFileActionFn>(r->file, "mClose")(r->file);
  } else if (code == OCN_COPIED) {
    // A copy is closed: the source keeps its open file, its row buffer and
    // its place in the file.
    r->row = nullptr;
    r->block = nullptr;
    r->mode = kModeClosed;
    r->read = nullptr;
    r->write = nullptr;
    adoptCopiedChildren(object, r);
  }
  return 1;
}

OCHANDLE Create(OCHANDLE cls, const char* name) {
  OCHANDLE file = ocCreateFile(name);
  if (!file) return nullptr;
  BmpRecord* init = static_cast<BmpRecord*>(std::calloc(1, sizeof(BmpRecord)));
  if (!init) {
    ocDestroy(file);
    return nullptr;
  }
  init->magic = OC_TYPE_BMPFILE;
  init->file = file;
  init->lineStep = -1;
  OCHANDLE object = ocCreate(ocGetClass(cls), sizeof(BmpRecord), init);
  std::free(init);
  if (!object || ocLinkAsChild(object, file) != 1) {
    ocDestroy(object);
    ocDestroy(file);
    return nullptr;
  }
  return object;
}

// Parses the headers after a "BM" file header; false for what is refused.
bool readHeaders(BmpRecord* r) {
  std::uint8_t fh[kFileHeaderSize];
  if (!seek(r, 0) || !readBytes(r, sizeof fh, fh) || fh[0] != 'B' || fh[1] != 'M') return false;
  r->fileSize = get32(fh + 2);
  r->reserved1 = get16(fh + 6);
  r->reserved2 = get16(fh + 8);
  r->offset = get32(fh + 10);

  std::uint8_t ih[kLargestHeader];
  if (!readBytes(r, 4, ih)) return false;
  const std::uint32_t size = get32(ih);
  if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return false;
  if (!readBytes(r, size - 4, ih + 4)) return false;
  const std::int32_t width = static_cast<std::int32_t>(get32(ih + 4));
  const std::int32_t height = static_cast<std::int32_t>(get32(ih + 8));
  const std::uint16_t bits = get16(ih + 14);
  const std::uint32_t compression = get32(ih + 16);
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;

  // Bit fields follow a 40-byte header; the larger headers hold them.
  std::uint32_t tableStart = kFileHeaderSize + size;
  if (compression == 3) {
    std::uint8_t masks[12];
    if (size >= 52) {
      std::memcpy(masks, ih + 40, sizeof masks);
    } else {
      if (!readBytes(r, sizeof masks, masks)) return false;
      tableStart += sizeof masks;
    }
    const std::uint32_t red = get32(masks), green = get32(masks + 4), blue = get32(masks + 8);
    const bool raw16 = bits == 16 && red == 0x7c00 && green == 0x03e0 && blue == 0x001f;
    const bool raw32 = bits == 32 && red == 0xff0000 && green == 0xff00 && blue == 0xff;
    if (!raw16 && !raw32) return false;
  } else if (compression != 0) {
    return false;
  }
  if (r->offset < tableStart) return false;

  std::int32_t entries = 0;
  const std::int32_t type = typeOfBits(bits, &entries);
  const std::uint64_t stride = type == OCBMP_UNKNOWN ? 0 : rowBytes(width, bits);
  if (stride > kLargestRow) return false;
  const std::int32_t rows = height < 0 ? -height : height;

  // The whole image must be in the file.
  if (stride) {
    const std::uint64_t end = r->offset + stride * static_cast<std::uint64_t>(rows);
    std::uint8_t last;
    if (!seek(r, static_cast<std::int64_t>(end - 1)) || !readBytes(r, 1, &last)) return false;
  }

  // The colour table: what lies between the headers and the pixel data, at
  // most the entries of the bit count (and of the colours-used field when it
  // names fewer); entries the file lacks keep their values.
  std::uint64_t inFile = (r->offset - tableStart) / 4;
  if (inFile > static_cast<std::uint64_t>(entries)) inFile = static_cast<std::uint64_t>(entries);
  const std::uint32_t used = get32(ih + 32);
  if (used && used < inFile) inFile = used;
  if (inFile) {
    if (!seek(r, tableStart) || !readBytes(r, static_cast<std::uint32_t>(inFile * 4), r->colours)) return false;
  }
  if (!seek(r, r->offset)) return false;

  r->headerSize = size;
  r->width = width;
  r->height = height;
  r->planes = get16(ih + 12);
  r->bitCount = bits;
  r->compression = compression;
  r->imageSize = get32(ih + 20);
  r->xPerMetre = static_cast<std::int32_t>(get32(ih + 24));
  r->yPerMetre = static_cast<std::int32_t>(get32(ih + 28));
  r->coloursUsed = used;
  r->coloursImportant = get32(ih + 36);
  r->type = type;
  r->paletteCount = entries;
  r->rowSize = static_cast<std::uint32_t>(stride);
  r->rows = rows;
  r->rowsLeft = rows;
  if (height < 0) {
    r->currentLine = -1;
    r->lineStep = 1;
  } else {
    r->currentLine = rows;
    r->lineStep = -1;
  }
  return true;
}

std::int32_t Open(OCHANDLE object, std::int32_t read) {
  BmpRecord* r = rec(object);
  if (!r || !r->file || r->mode != kModeClosed) return 0;
  if (read) {
    if (ocMethodAs<OcFileActionFn>(r->file, "mOpen")(r->file) != 1) return 0;
    if (!readHeaders(r) || !allocRow(r) || !allocBlock(r, r->rows)) {
      freeRow(r);
      ocMethodAs<OcFileActionFn>(r->file, "mClose")(r->file);
      r->infoValid = 0;
      r->type = OCBMP_UNKNOWN;
      return 0;
    }
    r->infoValid = 1;
    r->read = ocMethodAs<OcFileReadFn>(r->file, "mRead");
    r->mode = kModeReading;
    return 1;
  }
  if (!r->infoValid || r->type < OCBMP_RLC || r->type > OCBMP_32BIT) return 0;
  if (ocMethodAs<OcFileActionFn>(r->file, "mOpen")(r->file) != 1) return 0;
  // A new image starts with no rows, whatever a file read before held.
  r->height = 0;
  if (ocMethodAs<OcFileActionFn>(r->file, "mClear")(r->file) != 1 || !writeHeaders(r) || !allocRow(r)) {
    freeRow(r);
    ocMethodAs<OcFileActionFn>(r->file, "mClose")(r->file);
    return 0;
  }
  r->write = ocMethodAs<OcFileWriteFn>(r->file, "mWrite");
  r->mode = kModeWriting;
  return 1;
}

std::int32_t Close(OCHANDLE object) {
  BmpRecord* r = rec(object);
  if (!r) return 0;
  const bool wasWriting = r->mode == kModeWriting;
  const bool wasOpen = r->mode != kModeClosed;
  r->read = nullptr;
  r->write = nullptr;
  freeRow(r);
  bool ok = true;
  if (wasWriting) ok = writeHeaders(r);
  if (wasOpen && ocMethodAs<OcFileActionFn>(r->file, "mClose")(r->file) != 1) ok = false;
  r->mode = kModeClosed;
  return wasOpen && ok ? 1 : 0;
}

std::int32_t Insert(OCHANDLE object, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                    const std::uint8_t* green, const std::uint8_t* blue) {
  BmpRecord* r = rec(object);
  if (!r || !r->infoValid || r->mode != kModeWriting || !r->write || !r->row) return 0;
  if (r->type != OCBMP_RLC && count <= 0) return 0;
  if (!red) return 0;
  // The header's file size is 32 bits: no row may take the file past it.
  // The file's position is where the row goes (beyond 32 bits it cannot
  // even be told).
  std::uint32_t at = 0;
  if (ocMethodAs<OcFileGetPointerFn>(r->file, "mGetPointer")(r->file, &at) != 1 ||
      static_cast<std::uint64_t>(at) + r->rowSize > kLargestFile)
    return 0;
  const std::int32_t m = count < r->width ? count : r->width;
  // Each row stands alone: a short row leaves no pixels of the one before.
  std::memset(r->row, 0, r->rowSize);
  switch (r->type) {
    case OCBMP_RLC: {
      if (!r->rlcRow || !r->insertRLC) return 0;
      std::memset(r->rlcRow, 0, r->rowSize);
      if (r->insertRLC(r->rlcBitmap, 0, 0, 0, 0, red) != 1) return 0;
      std::memcpy(r->row, r->rlcRow, r->rowSize);
      break;
    }
    case OCBMP_1BIT:
      std::memcpy(r->row, red, (static_cast<std::size_t>(m) + 7) / 8);
      break;
    case OCBMP_8BIT:
      for (std::int32_t x = 0; x < m; ++x) r->row[x] = red[static_cast<std::ptrdiff_t>(x) * step];
      break;
    case OCBMP_24BIT:
    case OCBMP_32BIT: {
      if (!green || !blue) return 0;
      const std::size_t size = r->type == OCBMP_24BIT ? 3 : 4;
      for (std::int32_t x = 0; x < m; ++x) {
        std::uint8_t* p = r->row + static_cast<std::size_t>(x) * size;
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * step;
        p[0] = blue[at];
        p[1] = green[at];
        p[2] = red[at];
      }
      break;
    }
    default:
      return 0;
  }
  if (r->write(r->file, r->rowSize, r->row) != 1) return 0;
  --r->height;
  return 1;
}

std::int32_t Export(OCHANDLE object, std::int32_t* line, std::int32_t* width, std::int32_t* step,
                    std::uint8_t** red, std::uint8_t** green, std::uint8_t** blue) {
  BmpRecord* r = rec(object);
  if (!r || !r->infoValid || r->mode != kModeReading || !r->read || !r->row) return 0;
  // Past the last row there is no image left to read.
  if (r->rowsLeft <= 0) return 0;
  std::int32_t ok = 1;
  std::int32_t w = r->width, s = 1;
  std::uint8_t* row = r->row;
  if (r->type != OCBMP_UNKNOWN) row = nextRow(r, &ok);
  std::uint8_t* rp = row;
  std::uint8_t* gp = row;
  std::uint8_t* bp = row;
  switch (r->type) {
    case OCBMP_16BIT: s = 2; break;
    case OCBMP_24BIT: s = 3; break;
    case OCBMP_32BIT: s = 4; break;
    case OCBMP_UNKNOWN: w = 0; s = 0; break;
    default: break;
  }
  if (r->type == OCBMP_24BIT || r->type == OCBMP_32BIT) {
    rp = row + 2;
    gp = row + 1;
  }
  --r->rowsLeft;
  r->currentLine += r->lineStep;
  if (line) *line = r->currentLine;
  if (width) *width = w;
  if (step) *step = s;
  if (red) *red = rp;
  if (green) *green = gp;
  if (blue) *blue = bp;
  return ok;
}

std::int32_t GetInfo(OCHANDLE object, std::int32_t* type, std::int32_t* width, std::int32_t* height) {
  BmpRecord* r = rec(object);
  if (!r || r->mode == kModeClosed) return 0;
  if (type) *type = r->type;
  if (width) *width = r->width;
  if (height) *height = r->mode == kModeReading ? r->rows : r->height;
  return 1;
}

std::int32_t SetInfo(OCHANDLE object, std::int32_t width, std::int32_t type) {
  BmpRecord* r = rec(object);
  if (!r || r->mode != kModeClosed || width <= 0) return 0;
  std::uint32_t bits;
  std::int32_t palette = r->writePaletteCount;
  switch (type) {
    case OCBMP_RLC:
    case OCBMP_1BIT: bits = 1; palette = 2; break;
    case OCBMP_8BIT: bits = 8; palette = 256; break;
    case OCBMP_24BIT: bits = 24; break;
    case OCBMP_32BIT: bits = 32; break;
    default: return 0;  // 4 and 16 bits are read, never written
  }
  const std::uint64_t stride = rowBytes(width, bits);
  if (stride > kLargestRow) return 0;
  if (r->rlcBitmap) {
    ocDestroy(r->rlcBitmap);
    r->rlcBitmap = nullptr;
    r->rlcRow = nullptr;
    r->insertRLC = nullptr;
  }
  if (type == OCBMP_RLC) {
    OCHANDLE cls = ocInitBitmap1BppClass();
    OCHANDLE bitmap = ocMethodAs<OcBmCreateFn>(cls, "mCreate")(cls, width, 1);
    if (!bitmap) return 0;
    if (ocLinkAsChild(object, bitmap) != 1) {
      ocDestroy(bitmap);
      return 0;
    }
    r = rec(object);
    r->rlcBitmap = bitmap;
    r->rlcRow = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline")(bitmap, 0);
    r->insertRLC = ocMethodAs<OcBmInsertRLCFn>(bitmap, "mInsertRLC");
  }
  r->bitCount = static_cast<std::uint16_t>(bits);
  r->rowSize = static_cast<std::uint32_t>(stride);
  r->writePaletteCount = palette;
  r->width = width;
  r->type = type;
  r->infoValid = 1;
  return 1;
}

std::int32_t GetPalette(OCHANDLE object, std::int32_t* count, std::int32_t* step, std::uint8_t** red,
                        std::uint8_t** green, std::uint8_t** blue) {
  BmpRecord* r = rec(object);
  if (!r) return 0;
  if (count) *count = r->paletteCount;
  if (step) *step = 4;
  if (red) *red = r->colours + 2;
  if (green) *green = r->colours + 1;
  if (blue) *blue = r->colours;
  return 1;
}

std::int32_t SetPalette(OCHANDLE object, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
  BmpRecord* r = rec(object);
  if (!r || count < 0 || count > 256) return 0;
  if (count > 0 && (!red || !green || !blue)) return 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * step;
    r->colours[i * 4] = blue[at];
    r->colours[i * 4 + 1] = green[at];
    r->colours[i * 4 + 2] = red[at];
  }
  r->paletteCount = count;
  return 1;
}

std::int32_t SetPaletteHandle(OCHANDLE object, OCHANDLE palette) {
  BmpRecord* r = rec(object);
  if (!r || !palette || ocGetType(palette) != OC_TYPE_PALETTE) return 0;
  auto get = ocMethodAs<OcPaletteGetRGBFn>(palette, "mGetIndexRGB");
  const std::int32_t n = r->writePaletteCount < 256 ? r->writePaletteCount : 256;
  for (std::int32_t i = 0; i < n; ++i)
    get(palette, i, &r->colours[i * 4 + 2], &r->colours[i * 4 + 1], &r->colours[i * 4]);
  r->paletteCount = n;
  return 1;
}

std::int32_t GetName(OCHANDLE object, char* buffer, std::int32_t size) {
  BmpRecord* r = rec(object);
  if (!r) return 0;
  return ocMethodAs<OcFileGetNameFn>(r->file, "mGetName")(r->file, size, buffer);
}

std::int32_t SetName(OCHANDLE object, const char* name) {
  BmpRecord* r = rec(object);
  if (!r) return 0;
  return ocMethodAs<OcFileSetNameFn>(r->file, "mSetName")(r->file, name);
}

std::int32_t GetResolution(OCHANDLE object, double* perMetre) {
  BmpRecord* r = rec(object);
  if (!r || !perMetre) return 0;
  *perMetre = r->xPerMetre;
  return 1;
}

std::int32_t GetBitCount(OCHANDLE object, std::int32_t* bitCount) {
  BmpRecord* r = rec(object);
  if (!r || !bitCount) return 0;
  *bitCount = r->bitCount;
  return 1;
}

std::int32_t GetDimension(OCHANDLE object, std::int32_t* width, std::int32_t* height) {
  BmpRecord* r = rec(object);
  if (!r) return 0;
  if (width) *width = r->width;
  if (height) *height = r->height;
  return 1;
}

}  // namespace

OCHANDLE ocInitBmpFileClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", Create),
      ocMethodRow("mOpen", Open),
      ocMethodRow("mClose", Close),
      ocMethodRow("mInsert", Insert),
      ocMethodRow("mExport", Export),
      ocMethodRow("mGetInfo", GetInfo),
      ocMethodRow("mSetInfo", SetInfo),
      ocMethodRow("mGetPalette", GetPalette),
      ocMethodRow("mSetPalette", SetPalette),
      ocMethodRow("mSetPaletteHandle", SetPaletteHandle),
      ocMethodRow("mGetName", GetName),
      ocMethodRow("mSetName", SetName),
      ocMethodRow("mGetResolution", GetResolution),
      ocMethodRow("mGetBitCount", GetBitCount),
      ocMethodRow("mGetDimension", GetDimension),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocBmpFileClass", OC_TYPE_BMPFILE, kMethods);
}

OCHANDLE ocCreateBmpFile(const char* name) {
  OCHANDLE cls = ocInitBmpFileClass();
  return ocMethodAs<OcBmpCreateFn>(cls, "mCreate")(cls, name);
}
