#pragma once

// CFReadWritePipe: the exported handle of a read-write pipe; deletes the
// pipe (and so its filters) with itself.

#include "rastra_cfpipe.h"
#include "rastra_export.h"

class CIReadWritePipe;

class RASTRA_API CFReadWritePipe : public CFPipe {
 public:
  // `pipe` is a CIReadWritePipe.
  explicit CFReadWritePipe(void* pipe);
  ~CFReadWritePipe() override;

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Read(unsigned char** buffer, CIImageData** line);
  int Write(CIImageData* line);
  int Flush();
  int LinesReady();
  int Open(int size);
  int Close();
  int Abort();

 private:
  CIReadWritePipe* Object() const;
};
