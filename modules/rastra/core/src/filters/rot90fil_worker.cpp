// The worker of a quarter turn. A chunk holds records, each an 8-byte
// length, the line's bytes and padding to the next multiple of 8.
#include "filters/rot90fil_worker.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace rot90fil_worker {

int64_t TurnWorker::RecordBytes(int64_t length) { return kRecordHeader + (length + 7) / 8 * 8; }

bool TurnWorker::Start(PlaceLine place, int64_t longestLine, int64_t mostBytes, int64_t chunkBytes,
                       int64_t sliceBytes) {
  Stop();
  m_longestLine = std::max<int64_t>(longestLine, 0);
  m_chunkBytes = std::max(chunkBytes, RecordBytes(m_longestLine));
  m_sliceBytes = std::max<int64_t>(sliceBytes, 1);
  m_mostChunks = mostBytes / m_chunkBytes;
  if (m_mostChunks < 2) return false;
  for (int i = 0; i < 2; ++i) {
    auto chunk = std::make_unique<Chunk>();
    if (!chunk->block.Reserve(m_chunkBytes)) {
      m_chunks.clear();
      return false;
    }
    m_chunks.push_back(std::move(chunk));
  }
  m_free.push_back(m_chunks[1].get());
  m_writing = m_chunks[0].get();
  m_written = m_published = 0;
  m_place = std::move(place);
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    End();
    return false;
  }
  return true;
}

bool TurnWorker::Add(const uint8_t* line, int64_t length) {
  if (length < 0 || length > m_longestLine) return false;
  const int64_t need = RecordBytes(length);
  if (m_written + need > m_chunkBytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    Publish(lock);
    m_writing = NextChunk(lock);
    m_written = m_published = 0;
  }
  uint8_t* at = m_writing->block.get() + m_written;
  std::memcpy(at, &length, kRecordHeader);
  if (length > 0) std::memcpy(at + kRecordHeader, line, static_cast<size_t>(length));
  m_written += need;
  if (m_written - m_published >= m_sliceBytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    Publish(lock);
  }
  return true;
}

int TurnWorker::Finish() {
  if (!Running()) return 0;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    Publish(lock);
    m_finishing = true;
  }
  m_changed.notify_all();
  m_thread.join();
  const int error = m_error;
  End();
  return error;
}

void TurnWorker::Stop() {
  if (Running()) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  End();
}

// Gives the worker what the caller wrote since the last slice.
void TurnWorker::Publish(std::unique_lock<std::mutex>&) {
  if (m_written <= m_published) return;
  m_ready.push_back({m_writing, m_published, m_written});
  m_published = m_written;
  m_changed.notify_all();
}

// Leaves the chunk being written (freed at once when the worker has
// placed all of it) and takes a free one, a new one while the limit allows,
// or waits for the worker to free one.
TurnWorker::Chunk* TurnWorker::NextChunk(std::unique_lock<std::mutex>& lock) {
  m_writing->end = m_written;
  if (m_writing->consumed == m_writing->end) m_free.push_back(m_writing);
  for (;;) {
    if (!m_free.empty()) {
      Chunk* chunk = m_free.back();
      m_free.pop_back();
      chunk->end = -1;
      chunk->consumed = 0;
      return chunk;
    }
    if (static_cast<int64_t>(m_chunks.size()) < m_mostChunks) {
      auto chunk = std::make_unique<Chunk>();
      if (chunk->block.Reserve(m_chunkBytes)) {
        m_chunks.push_back(std::move(chunk));
        return m_chunks.back().get();
      }
      m_mostChunks = static_cast<int64_t>(m_chunks.size());  // no more memory: wait for the worker
    }
    m_changed.wait(lock, [this] { return !m_free.empty(); });
  }
}

void TurnWorker::Run() {
  int64_t index = 0;
  int error = 0;
  for (;;) {
    Slice slice{};
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_stopping || m_finishing || !m_ready.empty(); });
      if (m_stopping || m_ready.empty()) return;
      slice = m_ready.front();
      m_ready.pop_front();
    }
    // After an error the slices are still taken, so that their chunks come
    // free for a caller that may be waiting for one.
    const uint8_t* data = slice.chunk->block.get();
    for (int64_t at = slice.from; at < slice.to && error == 0;) {
      int64_t length = 0;
      std::memcpy(&length, data + at, kRecordHeader);
      const int r = m_place(data + at + kRecordHeader, length, index++);
      if (r < 0) error = r;
      at += RecordBytes(length);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (error != 0 && m_error == 0) m_error = error;
    slice.chunk->consumed = slice.to;
    if (slice.chunk->consumed == slice.chunk->end) {
      m_free.push_back(slice.chunk);
      m_changed.notify_all();
    }
  }
}

// Back to the state before Start (the thread has ended).
void TurnWorker::End() {
  m_place = nullptr;
  m_longestLine = 0;
  m_writing = nullptr;
  m_written = m_published = 0;
  m_ready.clear();
  m_free.clear();
  m_chunks.clear();
  m_finishing = m_stopping = false;
  m_error = 0;
}

}  // namespace rot90fil_worker
