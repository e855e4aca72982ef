// One stage of a line pipeline. A pipe owns a chain of filters that ends in
// a tail; every line enters the chain at the head through Put, each filter
// transforms it and hands the result to the next filter, and the tail
// queues the line or writes it to an output device. A filter may pass on
// zero, one or several lines for each line it receives, and may hold lines
// back until the pipe flushes it.
//
// The one rule of Put, for every filter:
//   1                             the line was taken (passed on, or held
//                                 back and passed on later);
//   0 with error CI_ERR_NONE (0)  the line was held back and nothing went
//                                 wrong (delay lines, top borders, lines
//                                 past a fitted height);
//   0 with a code                 the filter, or one further down the
//                                 chain, failed; the code is the failing
//                                 object's.
//
// Calling order (the pipes keep to it):
//   1. the pipe links the filters (SetNext); the last one added is the head;
//   2. on the first line every filter from the head to the tail gets
//      Initialize(line buffer size), which allocates the line buffer and
//      ends in Open;
//   3. each line: the head's Put;
//   4. flush: Process on each filter from the head to the tail until it
//      returns 0;
//   5. abort: Abort on each filter from the head to the tail until it
//      returns nonzero.
//
// The line a filter passes on points into memory the filter owns (usually
// its line buffer) and is valid only during the call; the incoming line is
// never changed in place.
#pragma once

#include <memory>

#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_imagedata.h"
#include "rastra_palette.h"

class RASTRA_API CIFilter : public CIErrorStatus {
 public:
  // The palette is not owned and may be null.
  explicit CIFilter(CIPalette* palette = nullptr);
  CIFilter(const CIFilter&) = delete;
  CIFilter& operator=(const CIFilter&) = delete;
  // Frees the line buffer.
  virtual ~CIFilter();

  // Base: hands the line unchanged to the next filter (PutNext).
  virtual int Put(CIImageData* line);
  // Called by the flush: nonzero while this call passed a held-back line
  // on, 0 when nothing is left. Base: 0.
  virtual int Process();
  // Called by the abort until it returns nonzero. Base: one Process; 1 when
  // it returned 0 (the filter is drained), else 0.
  virtual int Abort();
  // Stores the size (a negative size counts as 0), replaces the line
  // buffer by one of that many bytes, then calls Open.
  virtual void Initialize(int size);
  // Base: 1. Filters over process-wide state of a core module reset it here.
  virtual int Open();
  // How much wider than an incoming line of `width` pixels an outgoing line
  // can be. Base: 1.0.
  virtual double GetHorizScalingFactor(int width);
  // The data type of the lines passed on for incoming lines of `dataType`.
  // Base: the same.
  virtual int GetOutputDataType(int dataType);

  CIPalette* GetPalette() const { return m_palette; }
  void SetPalette(CIPalette* palette) { m_palette = palette; }
  CIFilter* GetNext() const { return m_next; }
  CIFilter* GetPrevious() const { return m_previous; }
  // Links `next` behind this filter (its previous pointer becomes this);
  // null unlinks. The pipes link their chains with it; a test links a
  // filter to a capturing tail with it.
  void SetNext(CIFilter* next);
  // Detaches this filter from its previous neighbour (the head's state).
  void ClearPrevious() { m_previous = nullptr; }

  // The line buffer as Initialize left it: its size in bytes and the
  // buffer (null before Initialize).
  int GetLineBufferSize() const { return m_lineBufferSize; }

 protected:
  unsigned char* GetLineBuffer() const { return m_lineBuffer.get(); }

  // Hands `line` to the next filter's Put and returns its result; on 0 the
  // next filter's code (0 for a held line) becomes this filter's. Without a
  // next filter: 0 with error CI_ERR_PIPE (10).
  int PutNext(CIImageData* line);
  // The pixel width of a line of `length` bytes: run-length (1) the sum of
  // the runs of the run-length line in the filter's own line buffer up to
  // its 0 byte (the length is not used); packed (2) length x 8; 4-bit
  // indexes (64, 512) length x 2; any other length / distance (0 for a
  // distance below 1).
  int GetPixelWidth(int length, int dataType, int distance);

  // The result of a Put that holds its line back: error CI_ERR_NONE (0), returns 0.
  int HoldBack();
  // The result of a failing operation: `code` becomes the last error,
  // returns 0.
  int Fail(CIErrorCode code);
  // The result of an operation whose core module returned the negative
  // code `coreCode`: error CI_ERR_WRITE (7) when the core reports a full disk, else CI_ERR_LIBC (3); the
  // core's text goes to the debugger output with `what` in front. Returns 0.
  int FailFromCore(int coreCode, const char* what);

 private:
  CIFilter* m_previous = nullptr;
  CIFilter* m_next = nullptr;
  CIPalette* m_palette = nullptr;
  int m_lineBufferSize = 0;
  std::unique_ptr<unsigned char[]> m_lineBuffer;
};
