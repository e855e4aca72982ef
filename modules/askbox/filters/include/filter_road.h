// What the two roads of a re-read share: the logged filters, the
// read-write pipe that applies them, the insertion of the pipe's lines into
// the view engine and the paced progress with its wait cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "askbox_viewer.h"
#include "filter_log.h"
#include "filter_tick_thread.h"
#include "rastra_cfreadwritepipe.h"
#include "vengine_view.h"

class FilterRoad {
 public:
  // Reads the engine's filter log. With `scaleAt100`, a scale record of 100 %
  // is a filter like any other (the temporary-file road); without it, only a
  // scale other than 100 % is.
  FilterRoad(CBxlViewer& viewer, OCHANDLE engine, bool scaleAt100);
  ~FilterRoad();
  FilterRoad(const FilterRoad&) = delete;
  FilterRoad& operator=(const FilterRoad&) = delete;

  bool SpeckleWanted() const { return m_speckle.Wanted(); }
  bool ScaleWanted() const { return m_scaleWanted; }
  bool FilterWanted() const { return SpeckleWanted() || ScaleWanted(); }
  // The logged scale in percent, when a scale record is there.
  bool HasScaleRecord() const { return m_hasScale; }
  std::int32_t ScalePercent() const { return m_scale.percent; }
  // width x percent / 100, truncated, in 64 bits kept to the int range.
  std::int32_t Scaled(std::int32_t size) const;

  // The pipe with the wanted filters: the speckle filter, then the scale
  // filter over `palette`; false when it cannot be made.
  bool MakePipe(CIPalette* palette);
  // The engine's "mResize"; false when the engine keeps its old store.
  bool ResizeEngine(std::int32_t width, std::int32_t height);
  // Opens the pipe for lines of `bufferSize` bytes (when there is one),
  // fetches the engine's "mInsert" and starts the progress ticks.
  void Begin(std::size_t bufferSize);

  // Once per input line: a pending tick sends the progress (y of height)
  // and, the first time, shows the wait cursor.
  void TakeTick(std::int32_t y, std::int32_t height);
  // Inserts one line as it is.
  void Insert(std::int32_t y, std::int32_t width, std::int32_t distance, const std::uint8_t* red,
              const std::uint8_t* green, const std::uint8_t* blue);
  // Writes a line into the pipe and inserts every line the pipe gives back,
  // each with its own width and planes, and with `distance` (below 1: the
  // line's own). False when the pipe refused the line.
  bool Filter(CIImageData* line, std::int32_t distance);
  // Flushes the pipe and inserts what it gives back; false when the flush
  // failed.
  bool Flush(std::int32_t distance);
  // Closes the pipe, restores the cursor, stops the ticks and, when they had
  // started, sends the final progress (100 of 100).
  void End();

 private:
  void Drain(std::int32_t distance);

  CBxlViewer& m_viewer;
  OCHANDLE m_engine;
  SpeckleLogRecord m_speckle;
  ScaleLogRecord m_scale;
  bool m_hasScale = false;
  bool m_scaleWanted = false;
  std::unique_ptr<CFReadWritePipe> m_pipe;
  OcViewInsertFn* m_insert = nullptr;
  std::int32_t m_outputLine = 0;
  FilterTickThread m_ticks;
  bool m_ticking = false;
  bool m_cursorShown = false;
  HCURSOR m_previousCursor = nullptr;
  bool m_ended = false;
};
