// The worker of a quarter turn: the thread that places the lines of an
// image into the turn's band while the caller's thread goes on taking lines.
//
// A quarter turn hands out nothing before its last line, and placing a line
// (splitting it into bits and transposing them into the band) costs several
// times what taking it from the scanner's ring does. Done on the reading
// thread, that work made the scanner wait. Here the caller copies each line
// into chunks of memory and the worker places them in the order they came;
// the caller waits only when the chunks allowed are all full.
//
// Chunks are handed over in slices, so the worker starts on a chunk before
// it is full; a chunk the worker is done with is used again, so that its
// pages are touched once. Lines are placed one at a time, each with its
// index in the image (0 for the first line added after Start).
//
// One image at a time, driven from one thread: Start, Add..., then Finish
// (every line placed) or Stop (the rest dropped). The place callback runs
// on the worker's thread only, between Start and the return of Finish or
// Stop; what it touches belongs to the worker until then.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "filters/rotfil_lines.h"

namespace rot90fil_worker {

// Places line `index` (`length` bytes); returns 0 or a core error, the first
// of which ends the placing (later lines are dropped) and is Finish's result.
using PlaceLine = std::function<int(const uint8_t* line, int64_t length, int64_t index)>;

class TurnWorker {
 public:
  // The chunk and slice sizes: a chunk large enough to be mapped for huge
  // pages, a slice small enough that the worker follows the caller closely.
  static constexpr int64_t kChunkBytes = int64_t{8} << 20;
  static constexpr int64_t kSliceBytes = int64_t{256} << 10;

  TurnWorker() = default;
  TurnWorker(const TurnWorker&) = delete;
  TurnWorker& operator=(const TurnWorker&) = delete;
  ~TurnWorker() { Stop(); }

  // Starts the thread for an image whose lines are at most `longestLine`
  // bytes, holding at most `mostBytes` of chunks; false (nothing started)
  // when fewer than two chunks fit, or memory or the thread cannot be had.
  bool Start(PlaceLine place, int64_t longestLine, int64_t mostBytes, int64_t chunkBytes = kChunkBytes,
             int64_t sliceBytes = kSliceBytes);
  bool Running() const { return m_thread.joinable(); }

  // Copies a line in, waiting while every chunk allowed holds lines not yet
  // placed; false (nothing added) for a line longer than the longest line
  // given to Start.
  bool Add(const uint8_t* line, int64_t length);

  // Waits until every line added is placed and ends the thread: 0, or the
  // first error of the place callback. Nothing to do (0) when not running.
  int Finish();
  // Ends the thread without placing the lines that still wait.
  void Stop();

  // Bytes of chunks held now (the caller's thread).
  int64_t MemoryHeld() const { return m_chunkBytes * static_cast<int64_t>(m_chunks.size()); }

 private:
  // A record's length field, and the bytes a record of a line takes.
  static constexpr int64_t kRecordHeader = 8;
  static int64_t RecordBytes(int64_t length);

  struct Chunk {
    rotfil::Block block;
    int64_t end = -1;      // where the caller stopped writing it, -1 while it writes
    int64_t consumed = 0;  // how far the worker has placed its lines (under m_mutex)
  };
  struct Slice {
    Chunk* chunk;
    int64_t from, to;
  };

  void Run();
  void Publish(std::unique_lock<std::mutex>& lock);
  Chunk* NextChunk(std::unique_lock<std::mutex>& lock);
  void End();

  PlaceLine m_place;
  int64_t m_longestLine = 0;
  int64_t m_chunkBytes = 0;
  int64_t m_sliceBytes = 0;
  int64_t m_mostChunks = 0;

  // The caller's side: the chunk it writes and how far, and how far of it
  // the worker has been given.
  Chunk* m_writing = nullptr;
  int64_t m_written = 0;
  int64_t m_published = 0;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<Chunk>> m_chunks;  // every chunk (caller's side; under m_mutex)
  std::deque<Slice> m_ready;                     // slices for the worker, in order
  std::vector<Chunk*> m_free;                    // chunks the worker is done with
  bool m_finishing = false;                      // no more slices will come
  bool m_stopping = false;                       // drop what waits
  int m_error = 0;
  std::thread m_thread;
};

}  // namespace rot90fil_worker
