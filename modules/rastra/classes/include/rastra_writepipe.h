// The write pipe: takes lines from its caller and pushes them through its
// filters into an output device (batch print, batch convert). The caller
// keeps the lines it writes. It has no close of its own: the caller flushes
// it when no more lines come and closes the output device.
#pragma once

#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_filtertails.h"
#include "rastra_outputdevice.h"
#include "rastra_pipe.h"

class RASTRA_API CIWritePipe : public CIPipe, public CIErrorStatus {
 public:
  // Into `output` (not owned), through an output tail.
  CIWritePipe(CIOutputDevice* output, CIPalette* palette);
  ~CIWritePipe() override;

  // `size`: the bytes of the largest line that will be written (the input
  // device's GetMaxBufferSize()). 1.
  int Open(int size);
  // The first write sizes the filters. Passes the line to the head: 1 when
  // it was taken (passed on or held back by a filter), 0 with the failing
  // object's code (the output device's when it refused the line).
  virtual int Write(CIImageData* line);
  // The size given to Open times the filters' factors.
  int GetMaxBufferSize(int width) override;

 protected:
  // A flush that failed (a full disk behind a filter that held the lines
  // back) is this pipe's last error.
  void OnFlushFailed(int code) override { SetLastError(static_cast<CIErrorCode>(code)); }

 private:
  int m_size = 0;
};
