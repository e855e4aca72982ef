/*
 * Carries lines from a source through the logged filters into the engine's "mInsert". The
 * constructor reads the log once, and the pipe and the sizes work from that copy. The calls go in
 * order: MakePipe, ResizeEngine where needed, Begin, then TakeTick with Insert or Filter for each
 * line, Flush when filtering, and End. Begin must come before lines are inserted because it
 * fetches the insert method.
 */
#include "filter_road.h"

#include <algorithm>

#include "pf/ui.h"
#include "rastra_cfspecklefilter.h"
#include "rastra_facade.h"

FilterRoad::FilterRoad(CBxlViewer& viewer, OCHANDLE engine, bool scaleAt100) : m_viewer(viewer), m_engine(engine) {
  OCHANDLE log = FindFilterLog(engine);
  SpeckleLogRecord speckle;
  if (ReadSpeckleRecord(log, &speckle)) m_speckle = speckle;
  ScaleLogRecord scale;
  m_hasScale = ReadScaleRecord(log, &scale);
  if (m_hasScale) m_scale = scale;
  // With a record of 100 percent this is true for the temporary-file road and false for the file
  // road; without a record it is false for both.
  m_scaleWanted = m_hasScale && (scaleAt100 || m_scale.percent != 100);
}

FilterRoad::~FilterRoad() {
  // Covers the roads' early returns; before Begin no ticks run, so no final progress is sent then.
  if (!m_ended) End();
}

std::int32_t FilterRoad::Scaled(std::int32_t size) const {
  // The product needs 64 bits: 30000000 at 1000 percent passes through 30000000000 before it
  // becomes 300000000. Division truncates, so 1001 at 33 percent gives 330.
  const std::int64_t scaled = static_cast<std::int64_t>(size) * m_scale.percent / 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, INT32_MIN, INT32_MAX));
}

bool FilterRoad::MakePipe(CIPalette* palette) {
  m_pipe.reset(rastra::CreateReadWritePipe(nullptr));
  if (!m_pipe) return false;
  if (SpeckleWanted()) {
    CFSpeckleFilter* handle = nullptr;
    if (!m_pipe->AddSpeckleFilter(&handle) || !handle) {
      delete handle;
      return false;
    }
    // The setter takes one byte, so an unclamped 300 would arrive as 44.
    handle->SetSpeckleSize(static_cast<unsigned char>(std::clamp(m_speckle.size, 0, 255)));
    handle->EnableDespeckling(m_speckle.despeckle);
    handle->EnableHoleFilling(m_speckle.holeFilling);
    delete handle;
  }
  if (ScaleWanted() && !m_pipe->AddScaleFilter(m_scale.percent, m_scale.percent, palette, nullptr)) return false;
  return true;
}

bool FilterRoad::ResizeEngine(std::int32_t width, std::int32_t height) {
  return ocMethodAs<OcViewIntPairFn>(m_engine, "mResize")(m_engine, width, height) != 0;
}

void FilterRoad::Begin(std::size_t bufferSize) {
  m_ticking = m_ticks.Start();
  if (m_pipe) m_pipe->Open(static_cast<int>(std::min<std::size_t>(bufferSize, INT32_MAX)));
  m_insert = ocMethodAs<OcViewInsertFn>(m_engine, "mInsert");
}

void FilterRoad::TakeTick(std::int32_t y, std::int32_t height) {
  if (!m_ticks.TakeTick()) return;
  m_viewer.SendFilterProgress(y, height);
  if (!m_cursorShown) {
    // Saved on the first tick only; a second save would record the wait cursor as the one to
    // restore.
    m_previousCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    m_cursorShown = true;
  }
}

void FilterRoad::Insert(std::int32_t y, std::int32_t width, std::int32_t distance, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
  m_insert(m_engine, y, width, distance, red, green, blue);
}

bool FilterRoad::Filter(CIImageData* line, std::int32_t distance) {
  const bool written = m_pipe->Write(line) != 0;
  // Drained even when the write was refused, so lines already finished still reach the engine.
  Drain(distance);
  return written;
}

bool FilterRoad::Flush(std::int32_t distance) {
  const bool flushed = m_pipe->Flush() != 0;
  Drain(distance);
  return flushed;
}

void FilterRoad::Drain(std::int32_t distance) {
  unsigned char* buffer = nullptr;
  CIImageData* line = nullptr;
  while (m_pipe->Read(&buffer, &line) == 1 && line) {
    // Output rows have their own counter because they do not match input rows: 100 rows at 50
    // percent should come out as about 50. The buffer and line from each read belong to this loop.
    m_insert(m_engine, m_outputLine++, line->GetWidth(), distance > 0 ? distance : line->GetDistance(), &line->R(),
             &line->G(), &line->B());
    delete[] buffer;
    delete line;
  }
}

void FilterRoad::End() {
  m_ended = true;
  if (m_pipe) {
    m_pipe->Close();
    m_pipe.reset();
  }
  if (m_cursorShown) ::SetCursor(m_previousCursor);
  m_cursorShown = false;
  m_ticks.Stop();
  if (m_ticking) m_viewer.SendFilterProgress(100, 100);
  m_ticking = false;
}
