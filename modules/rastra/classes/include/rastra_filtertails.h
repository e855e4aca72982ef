// The two fixed tails of the pipes: CIFilterDQTail queues the lines that
// reach it for a caller to take (read and read-write pipes, the filter
// bag); CIFilterODTail writes them to an output device (write pipes).
#pragma once

#include <deque>

#include "rastra_export.h"
#include "rastra_filter.h"
#include "rastra_imagedata.h"
#include "rastra_outputdevice.h"

class RASTRA_API CIFilterDQTail : public CIFilter {
 public:
  CIFilterDQTail();
  // Deletes every line still queued.
  ~CIFilterDQTail() override;

  // Queues a copy of `line`: a new CIImageData over a new[] buffer that
  // holds the line's bytes (for separate planes the three planes one after
  // the other). 1; 0 with error CI_ERR_PIPE (10) without a line.
  int Put(CIImageData* line) override;
  // Takes the first queued line: `line` the record and `buffer` its bytes
  // (the lowest address, what GetBuffer gives); from then on the caller
  // owns both and deletes them (delete and delete[]). 0 with error CI_ERR_END_OF_DATA (8) when
  // nothing is queued.
  virtual int Get(CIImageData** line, unsigned char** buffer);
  int LinesReady() const { return static_cast<int>(m_queue.size()); }
  // Deletes every queued line.
  void Discard();

 private:
  std::deque<CIImageData*> m_queue;
};

class RASTRA_API CIFilterODTail : public CIFilter {
 public:
  // The device is not owned; the tail's palette is the device's.
  explicit CIFilterODTail(CIOutputDevice* output);

  // Writes the line to the device; 0 with the device's code when it
  // refuses it (0 with error CI_ERR_PIPE (10) without a device or a line).
  int Put(CIImageData* line) override;
  // Cancels the device; 1.
  int Abort() override;
  CIOutputDevice* GetOutputDevice() const { return m_output; }

 private:
  CIOutputDevice* m_output;
};
