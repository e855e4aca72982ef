#pragma once

// CFWritePipe: the exported handle of a write pipe; deletes the pipe (and so
// its filters) with itself.

#include "rastra_cfpipe.h"
#include "rastra_export.h"

class CIWritePipe;

class RASTRA_API CFWritePipe : public CFPipe {
 public:
  // `pipe` is a CIWritePipe.
  explicit CFWritePipe(void* pipe);
  ~CFWritePipe() override;

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Write(CIImageData* line);
  int Flush();
  int Open(int size);
  int Abort();

 private:
  CIWritePipe* Object() const;
};
