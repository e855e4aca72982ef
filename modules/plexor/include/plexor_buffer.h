// The ring of scan data blocks between a scanner and its client, and the
// line buffer in which the client walks one block line by line.
//
// One writer (the scanner thread's data pump) and one reader (the client's
// read thread). "RoomSem" counts free blocks and "DataSem" filled blocks;
// the semaphores are always taken before the lock and released after it,
// and the lock is held only for index and copy work. The room event is set
// after every read and the empty event after every read that found nothing,
// so the scanner thread can wait for the reader without polling. Every block
// is allocated once, at construction; writes and reads copy one block and
// allocate nothing.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "pf/win_types.h"
#include "plexor_export.h"
#include "plexor_thread.h"
#include "plexor_vocabulary.h"

class CSLineBuffer;

class PLEXOR_API CSScanDataBuffer {
 public:
  // How long Read waits for a filled block.
  static constexpr DWORD kReadTimeout = 100;
  // Bytes per line until the data pump sets them.
  static constexpr int kDefaultBytesPerLine = 100;

  CSScanDataBuffer(int count, int blockSize);
  virtual ~CSScanDataBuffer();
  CSScanDataBuffer(const CSScanDataBuffer&) = delete;
  CSScanDataBuffer& operator=(const CSScanDataBuffer&) = delete;

  // Empties the ring for a new scan of data type `type`: indexes, blocks in
  // use, line limit and lines written to 0; wakes a waiter of the room and
  // the empty event; both semaphores back to their initial counts. The
  // current line position stays.
  void Reset(eDataType type);

  // Stores one block: 0 stored, 1 nothing stored because the line limit is
  // reached, -1 no free block within `milliseconds`. A block longer than a
  // ring block is cut; with a line limit only the lines up to the limit are
  // kept.
  int Write(const unsigned char* src, int length, eDirection direction, int milliseconds);
  // Stores the end-of-data block: 0 stored, -1 no free block.
  int InsertEOFBuffer();
  // Takes the oldest block: 1 a data block (copied into dst, cut to `size`;
  // *length = the bytes copied), -1 the end block (length and direction left
  // untouched), 0 nothing within kReadTimeout (then the empty event is set).
  int Read(unsigned char* dst, int size, int* length, eBlockType* type, eDirection* direction);
  // Read into the line buffer's storage; on a nonzero result the line buffer
  // is set up with the data type and bytes per line of the ring.
  int FillLineBuffer(CSLineBuffer* line);

  void SetNumBytesPerLine(int bytesPerLine);
  // 0: no limit; otherwise writes stop after `limit` lines.
  void SetLineLimit(int limit, int linesWritten);
  int GetCurrentLinePosition() const;
  void SetCurrentLinePosition(int line);
  HANDLE GetRoomEventHandle() const { return m_roomEvent; }
  HANDLE GetEmptyEventHandle() const { return m_emptyEvent; }
  // A snapshot, read without the lock.
  int GetNumBuffersInUse() const { return m_inUse.load(std::memory_order_relaxed); }
  int GetNumBuffers() const { return m_count; }
  int GetBlockSize() const { return m_blockSize; }

 protected:
  // Lines in a block: the 0 bytes of run-length data, otherwise whole lines
  // of the bytes per line (0 when that is not positive).
  int GetLineCount(const unsigned char* src, int length) const;
  // The bytes that hold the first `lines` lines of a block.
  int SetLineCount(int lines, const unsigned char* src, int length) const;
  void IncInput();
  void IncOutput();

 private:
  struct Block {
    std::unique_ptr<unsigned char[]> data;
    int length = 0;
    eBlockType type = btData;
    eDirection direction = dirForward;
  };

  int TakeBlock(unsigned char* dst, int size, int* length, eBlockType* type,
                eDirection* direction, eDataType* dataType, int* bytesPerLine);

  const int m_count;
  const int m_blockSize;
  CSSemaphore m_room;
  CSSemaphore m_data;
  HANDLE m_lock;
  HANDLE m_roomEvent;
  HANDLE m_emptyEvent;
  std::vector<Block> m_blocks;
  // Guarded by m_lock (m_inUse is also read without it).
  int m_put = 0;
  int m_get = 0;
  std::atomic<int> m_inUse{0};
  int m_bytesPerLine = kDefaultBytesPerLine;
  int m_linePosition = 0;
  int m_lineLimit = 0;
  int m_linesWritten = 0;
  eDataType m_dataType = static_cast<eDataType>(0);
};

// One block in the client's hands.
class PLEXOR_API CSLineBuffer {
 public:
  explicit CSLineBuffer(int bufferSize);
  ~CSLineBuffer();
  CSLineBuffer(const CSLineBuffer&) = delete;
  CSLineBuffer& operator=(const CSLineBuffer&) = delete;

  // Starts handing out the lines of the block now held. For run-length data
  // the pixel count of the first line is the width of every line.
  void Initialize(eDataType type, int bytesPerLine);
  // The next line: planes 0 to 2 (all the same but for RGB, whose components
  // are interleaved one byte apart), the components per pixel and the width
  // in pixels. 1 a line was handed out, 0 no more lines (also for a data type
  // the library does not produce).
  int GetLine(unsigned char** plane0, unsigned char** plane1, unsigned char** plane2,
              int* components, int* width);

  int GetBufferSize() const { return m_bufferSize; }
  eDirection GetDirection() const { return m_direction; }
  eBlockType GetFlag() const { return m_flag; }
  eDataType GetPlexorDataType() const { return m_dataType; }
  int GetLength() const { return m_length; }

 private:
  friend class CSScanDataBuffer;

  std::unique_ptr<unsigned char[]> m_data;
  int m_bufferSize;
  unsigned char* m_cursor;
  int m_length = 0;
  eBlockType m_flag = btData;
  eDirection m_direction = dirForward;
  eDataType m_dataType = static_cast<eDataType>(0);
  int m_bytesPerLine = 0;
  int m_linesLeft = 0;
  int m_lineWidth = 0;
};

