// The read-write pipe: takes lines from its caller and queues the finished
// ones for the caller to take back (the image dialogs' filters over the
// viewer's image). The caller keeps the lines it writes; each line it
// reads is a new[] buffer and a new CIImageData that it deletes.
#pragma once

#include "rastra_errorstatus.h"
#include "rastra_export.h"
#include "rastra_filtertails.h"
#include "rastra_pipe.h"

class RASTRA_API CIReadWritePipe : public CIPipe, public CIErrorStatus {
 public:
  explicit CIReadWritePipe(CIPalette* palette);
  ~CIReadWritePipe() override;

  // `size`: the bytes of the largest line that will be written. 1.
  int Open(int size);
  // As the write pipe's: 1 when the line was taken, 0 with the code of the
  // filter that failed.
  int Write(CIImageData* line);
  // The first queued line; 0 with no error set when none is queued.
  int Read(unsigned char** buffer, CIImageData** line);
  int LinesReady() const;
  // Aborts, flushes and deletes every queued line. 1.
  int Close();
  // (size given to Open + 10) times the filters' factors.
  int GetMaxBufferSize(int width) override;

 protected:
  // Flushes and deletes every queued line without aborting.
  void Reset();
  // A flush that failed (a full disk behind a filter that held the lines
  // back) is this pipe's last error.
  void OnFlushFailed(int code) override { SetLastError(static_cast<CIErrorCode>(code)); }

 private:
  CIFilterDQTail* Queue() const { return static_cast<CIFilterDQTail*>(GetTail()); }
  int m_size = 0;
};
