// The pipe base: a chain of filters that ends in a fixed tail. Filters are
// added in front of the head, so they see each line in the reverse order of
// adding; the pipe owns every filter of its chain, the tail included, and
// deletes them from the head on.
//
// The line buffer size every filter gets is computed once, on the first
// line, from a base size (the input device's largest line for a read pipe,
// the size given to Open for the others) times each filter's horizontal
// scaling factor for that line's width, factors below 1 counting as 1,
// rounded to the nearest byte and kept to kMaxLineBufferSize.
//
// A pipe is used by one thread at a time and takes no locks.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"
#include "rastra_palette.h"

class RASTRA_API CIPipe {
 public:
  // The largest line buffer a pipe gives its filters; a line that would
  // need more fails in the filter that builds it, with a code.
  static constexpr int kMaxLineBufferSize = 1 << 28;

  // The pipe owns `tail`; the palette is not owned and may be null.
  CIPipe(CIFilter* tail, CIPalette* palette);
  CIPipe(const CIPipe&) = delete;
  CIPipe& operator=(const CIPipe&) = delete;
  // Deletes every filter from the head to the tail.
  virtual ~CIPipe();

  // Abort on each filter from the head to the tail until it returns
  // nonzero (before the filters were sized only the tail's). 1.
  virtual int Abort();
  // `dataType` passed through every filter's GetOutputDataType, head first.
  virtual int GetOutputDataType(int dataType);
  // The line buffer size the filters get for a first line of `width`
  // pixels; -1 in the base.
  virtual int GetMaxBufferSize(int width);

  // The pipe takes `filter` and makes it the head. 1, or 0 for null.
  int AddFilter(CIFilter* filter);
  // Process on each filter from the head to the tail until it returns 0,
  // so that held lines move down the chain to the tail. Nothing before the
  // filters were sized (no line has entered). 1 when every held line went
  // on; 0 when a filter was left with a failure code (anything but 0 and
  // the end of data 8) -- a full disk behind a rotation shows here, since
  // the rotated lines are written only now -- and then OnFlushFailed has
  // been told the first such code.
  int Flush();

  CIFilter* GetHead() const { return m_head; }
  CIFilter* GetTail() const { return m_tail; }
  CIPalette* GetPalette() const { return m_palette; }
  int GetFilterCount() const { return m_count; }
  // The size given to every filter's Initialize; 0 before the first line.
  int GetLineBufferSize() const { return m_lineBufferSize; }

 protected:
  // base x the product of the factors (each at least 1) for `width`, after
  // every filter without a palette got the pipe's; rounded and kept to
  // 0..kMaxLineBufferSize. A factor that is not a finite number counts as
  // 1.
  int ScaledBufferSize(double base, int width);
  // Initialize(size) on every filter from the head to the tail; the
  // filters count as sized from then on.
  void InitializeFilters(int size);
  bool FiltersSized() const { return m_sized; }
  // The next line of the chain must size the filters again.
  void RequireSizing() { m_sized = false; }
  // A flush left `code` in a filter; the pipes with an error status keep it.
  virtual void OnFlushFailed(int code) {}

  // The flush a step at a time, for a pipe that hands out the flushed lines
  // while later ones are still held: BeginFlush, then FlushStep until it
  // answers false. The filters see the calls of Flush in the same order;
  // only the caller's takings come between them. Flush itself is these
  // steps run to the end.
  void BeginFlush();
  // One Process call of the flush begun: true when the flush goes on, false
  // when every filter is done (with its result then as Flush's: 1, or 0
  // after OnFlushFailed) or no flush runs.
  bool FlushStep(int* result = nullptr);

 private:
  int m_count = 0;
  CIFilter* m_head;
  CIFilter* m_tail;
  CIPalette* m_palette;
  int m_lineBufferSize = 0;
  bool m_sized = false;
  CIFilter* m_flushing = nullptr;  // the filter the flush begun is at
  bool m_flushRuns = false;
  int m_flushFailure = 0;
};
