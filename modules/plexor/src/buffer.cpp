// The scan data ring and the line buffer.
#include "plexor_buffer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pf/clock.h"
#include "pf/sync.h"
#include "plexor_internal.h"

namespace {

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// Takes the leading number of the environment variable: " +12x" gives 12. A missing variable, text
// without digits, 0 and negative numbers all give the default of 20.
int GetPlexorBufferCount() {
  constexpr int kDefault = 20;
  const char* text = std::getenv("NUM_PLEXOR_BUFFERS");
  if (!text) return kDefault;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  std::int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // The value is capped after each digit and so can't overflow 64 bits, however many digits
    // follow.
    value = std::min<std::int64_t>(value * 10 + (*text - '0'), INT_MAX);
  }
  if (negative || value < 1) return kDefault;
  return static_cast<int>(value);
}

// A ring guarded by two semaphores: m_room counts free blocks and starts full, m_data counts
// filled ones and starts at 0. m_put is the next block to fill, m_get the oldest filled one, and
// m_inUse tells a full ring from an empty one when the two are equal.
CSScanDataBuffer::CSScanDataBuffer(int count, int blockSize)
    : m_count(count),
      m_blockSize(std::max(blockSize, 0)),
      m_room(count, count, "RoomSem"),
      m_data(0, count, "DataSem"),
      m_lock(CreateMutexA(nullptr, FALSE, nullptr)),
      m_roomEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_emptyEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  m_blocks.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (Block& block : m_blocks) block.data = std::make_unique<unsigned char[]>(m_blockSize);
}

CSScanDataBuffer::~CSScanDataBuffer() {
  CloseHandle(m_lock);
  CloseHandle(m_roomEvent);
  CloseHandle(m_emptyEvent);
}

// Empties the ring and drops the line limit, but keeps the line position and the bytes per line,
// which have setters of their own. A thread that already got through a semaphore finds the change
// in m_inUse once it has the lock.
void CSScanDataBuffer::Reset(eDataType type) {
  PlexorLock lock(m_lock);
  m_put = 0;
  m_get = 0;
  m_inUse.store(0, std::memory_order_relaxed);
  m_lineLimit = 0;
  m_linesWritten = 0;
  m_dataType = type;
  // A pulse releases a thread that is waiting at this moment and leaves the event unsignalled for
  // later waits.
  PulseEvent(m_roomEvent);
  PulseEvent(m_emptyEvent);
  m_room.Reset();
  m_data.Reset();
}

// Run-length lines end in a 0 byte, so the zeros are counted: 05 83 00 04 00 holds two lines.
// Other types have lines of fixed length and a remainder is ignored: 250 bytes at 100 per line
// count as 2. The callers hold m_lock.
int CSScanDataBuffer::GetLineCount(const unsigned char* src, int length) const {
  if (length <= 0) return 0;
  if (m_dataType == dtRunLength) {
    return static_cast<int>(std::count(src, src + length, 0));
  }
  return m_bytesPerLine > 0 ? length / m_bytesPerLine : 0;
}

// The counterpart of GetLineCount: the bytes that the first `lines` lines take. For 05 83 00 04 00
// and one line that is 3. If the data has fewer lines, the whole length is returned.
int CSScanDataBuffer::SetLineCount(int lines, const unsigned char* src, int length) const {
  if (lines <= 0 || length <= 0) return 0;
  if (m_dataType == dtRunLength) {
    for (int i = 0; i < length; ++i) {
      if (src[i] == 0 && --lines == 0) return i + 1;
    }
    return length;
  }
  return ClampToInt(std::min<std::int64_t>(static_cast<std::int64_t>(lines) * m_bytesPerLine, length));
}

void CSScanDataBuffer::IncInput() { m_put = (m_put + 1) % m_count; }

void CSScanDataBuffer::IncOutput() { m_get = (m_get + 1) % m_count; }

int CSScanDataBuffer::Write(const unsigned char* src, int length, eDirection direction,
                            int milliseconds) {
  {
    PlexorLock lock(m_lock);
    // A limit of 0 means none. Once the limit is reached the block is refused with 1 before any
    // wait for room, so the caller can tell the end from a timeout, which gives -1.
    if (m_lineLimit != 0 && m_linesWritten >= m_lineLimit) return 1;
  }
  // The wait comes before the lock, because the reader needs that lock to free a block.
  if (m_room.Wait(static_cast<DWORD>(milliseconds)) != 0) return -1;

  int result = -1;
  {
    PlexorLock lock(m_lock);
    if (m_inUse.load(std::memory_order_relaxed) < m_count) {
      const int lines = GetLineCount(src, length);
      int keep = length;
      if (m_lineLimit != 0) {
        // With a limit of 1000, 990 lines written and a forward block of 20, the first 10 lines
        // are kept and the count becomes 1000. The sum is formed in 64 bits to avoid overflow.
        if (static_cast<std::int64_t>(m_linesWritten) + lines > m_lineLimit) {
          keep = SetLineCount(m_lineLimit - m_linesWritten, src, length);
          m_linesWritten = m_lineLimit;
        } else {
          // A backward block takes lines off the count, though not below 0.
          m_linesWritten = std::max(m_linesWritten + (direction == dirBackward ? -lines : lines), 0);
        }
      }
      Block& block = m_blocks[m_put];
      const int bytes = std::clamp(keep, 0, m_blockSize);
      if (bytes > 0) std::memcpy(block.data.get(), src, static_cast<std::size_t>(bytes));
      block.length = bytes;
      block.type = btData;
      block.direction = direction;
      IncInput();
      m_inUse.fetch_add(1, std::memory_order_relaxed);
      // The position moves by the whole block, also when the limit cut it.
      const std::int64_t moved = direction == dirBackward ? -lines : lines;
      m_linePosition = std::clamp<std::int64_t>(m_linePosition + moved, 0, INT_MAX);
      result = 0;
    }
  }
  if (result == 0) {
    // An earlier "empty" signal no longer holds now that a block has arrived.
    ResetEvent(m_emptyEvent);
    // Released after the block is complete and the lock is free, so a reader that wakes finds
    // valid data and can go ahead at once.
    m_data.Release();
  } else {
    m_room.Release();  // a Reset emptied the ring meanwhile: give the room back
  }
  return result;
}

// The end mark takes a block in the ring like data does, so the reader meets it after everything
// written before it. It returns -1 when no room came free in time.
int CSScanDataBuffer::InsertEOFBuffer() {
  // The reader frees a block within moments while a scan runs; a reader that
  // has gone away must not hold the scanner thread for ever.
  if (m_room.Wait(PF_WAIT_LIMIT_MS) != 0) return -1;
  int result = -1;
  {
    PlexorLock lock(m_lock);
    if (m_inUse.load(std::memory_order_relaxed) < m_count) {
      m_blocks[m_put].type = btEndOfData;  // length and data stay as they were
      IncInput();
      m_inUse.fetch_add(1, std::memory_order_relaxed);
      result = 0;
    }
  }
  if (result == 0) {
    m_data.Release();
  } else {
    m_room.Release();
  }
  return result;
}

// Returns 1 for data, -1 for the end mark and 0 when nothing was taken. Length and direction are
// written for a data block only.
int CSScanDataBuffer::TakeBlock(unsigned char* dst, int size, int* length, eBlockType* type,
                                eDirection* direction, eDataType* dataType, int* bytesPerLine) {
  if (m_data.Wait(kReadTimeout) != 0) {
    // A reader that timed out reports the ring as empty through this event.
    SetEvent(m_emptyEvent);
    return 0;
  }
  int result = 0;
  {
    PlexorLock lock(m_lock);
    if (!lock.Held()) return 0;
    // A Reset between the semaphore and the lock emptied the ring: nothing
    // to hand out, and no end of the scan either.
    if (m_inUse.load(std::memory_order_relaxed) == 0) return 0;
    const Block& block = m_blocks[m_get];
    *type = block.type;
    if (block.type == btData) {
      // A block larger than the destination is cut and the rest is lost, since the block is freed
      // below either way.
      const int bytes = std::clamp(block.length, 0, std::max(size, 0));
      if (bytes > 0) std::memcpy(dst, block.data.get(), static_cast<std::size_t>(bytes));
      *length = bytes;
      *direction = block.direction;
      result = 1;
    } else {
      result = -1;
    }
    // Read under the same lock as the block, so that type and line length belong to the data
    // handed out.
    if (dataType) *dataType = m_dataType;
    if (bytesPerLine) *bytesPerLine = m_bytesPerLine;
    IncOutput();
    m_inUse.fetch_sub(1, std::memory_order_relaxed);
  }
  // The room is given back after m_inUse has dropped; in the other order a writer could pass the
  // semaphore and still find the ring full.
  m_room.Release();
  SetEvent(m_roomEvent);
  return result;
}

int CSScanDataBuffer::Read(unsigned char* dst, int size, int* length, eBlockType* type,
                           eDirection* direction) {
  return TakeBlock(dst, size, length, type, direction, nullptr, nullptr);
}

// The block is copied straight into the line buffer's memory. Initialize relies on m_length and so
// has to follow; when nothing was taken, the line buffer keeps its earlier state.
int CSScanDataBuffer::FillLineBuffer(CSLineBuffer* line) {
  eDataType type = static_cast<eDataType>(0);
  int bytesPerLine = 0;
  const int result = TakeBlock(line->m_data.get(), line->m_bufferSize, &line->m_length,
                               &line->m_flag, &line->m_direction, &type, &bytesPerLine);
  if (result != 0) line->Initialize(type, bytesPerLine);
  return result;
}

void CSScanDataBuffer::SetNumBytesPerLine(int bytesPerLine) {
  PlexorLock lock(m_lock);
  m_bytesPerLine = bytesPerLine;
}

void CSScanDataBuffer::SetLineLimit(int limit, int linesWritten) {
  // Limit and count change under one lock, so Write can't compare a new limit with an old count.
  PlexorLock lock(m_lock);
  m_lineLimit = limit;
  m_linesWritten = linesWritten;
}

int CSScanDataBuffer::GetCurrentLinePosition() const {
  PlexorLock lock(m_lock);
  return m_linePosition;
}

void CSScanDataBuffer::SetCurrentLinePosition(int line) {
  PlexorLock lock(m_lock);
  m_linePosition = std::max(line, 0);
}

// A negative size becomes 0. m_cursor is set from m_data, so m_data has to stay declared before it
// in the class.
CSLineBuffer::CSLineBuffer(int bufferSize)
    : m_data(std::make_unique<unsigned char[]>(static_cast<std::size_t>(std::max(bufferSize, 0)))),
      m_bufferSize(std::max(bufferSize, 0)),
      m_cursor(m_data.get()) {}

CSLineBuffer::~CSLineBuffer() = default;

// Puts the cursor back at the first line of the block. The number of lines is rounded down: 1000
// bytes at 300 per line give 3.
void CSLineBuffer::Initialize(eDataType type, int bytesPerLine) {
  m_dataType = type;
  m_bytesPerLine = bytesPerLine;
  m_cursor = m_data.get();
  m_linesLeft = bytesPerLine > 0 && m_length > 0 ? m_length / bytesPerLine : 0;
  m_lineWidth = 0;
  if (type == dtRunLength) {
    // Bits 0 to 6 of each byte are a run length; the first line's runs add
    // up to the width of every line of the block.
    std::int64_t width = 0;
    // For 05 83 00 the width is 5 + 3 = 8, as bit 7 of 83 is not part of the length.
    for (int i = 0; i < m_length && m_data[i] != 0; ++i) width += m_data[i] & 0x7F;
    m_lineWidth = ClampToInt(width);
  }
}

int CSLineBuffer::GetLine(unsigned char** plane0, unsigned char** plane1, unsigned char** plane2,
                          int* components, int* width) {
  // Returns 0 when the block is used up. The pointers handed out lead into this buffer, so they
  // hold until the next block is filled in.
  if (m_linesLeft <= 0 || m_length <= 0) return 0;
  unsigned char* const line = m_cursor;
  const std::int64_t bytes = m_bytesPerLine;
  int count = 1;
  std::int64_t pixels = 0;
  switch (m_dataType) {
    case dtRunLength: {
      unsigned char* const end = m_data.get() + m_length;
      unsigned char* p = line;
      while (p < end && *p != 0) ++p;
      if (p < end) ++p;  // past the line's 0 byte
      m_cursor = p;
      // Run-length lines differ in length, so their end is found by position, and the count is set
      // to 0 when the cursor reaches the end of the data.
      if (m_cursor >= end) m_linesLeft = 0;
      pixels = m_lineWidth;
      break;
    }
    case dtBitmap: pixels = bytes * 8; break;
    // The three colours alternate byte by byte, so the planes start at bytes 0, 1 and 2 of the
    // same line and a caller steps by 3. A line of 300 bytes has 100 pixels.
    case dtRGB:
      count = 3;
      pixels = bytes / 3;
      break;
    case dtIndexed4: pixels = bytes * 2; break;
    case dtIndexed8:
    case dtGray: pixels = bytes; break;
    // An unknown type leaves before the cursor moves or an output is written.
    default: return 0;
  }
  if (m_dataType != dtRunLength) {
    m_cursor += m_bytesPerLine;
    --m_linesLeft;
  }
  *plane0 = line;
  *plane1 = count == 3 ? line + 1 : line;
  *plane2 = count == 3 ? line + 2 : line;
  *components = count;
  *width = ClampToInt(pixels);
  return 1;
}
