#pragma once

// CFReadPipe: the exported handle of a read pipe; deletes the pipe (and so
// its filters) with itself.

#include "rastra_cfpipe.h"
#include "rastra_export.h"

class CIReadPipe;

class RASTRA_API CFReadPipe : public CFPipe {
 public:
  // `pipe` is a CIReadPipe.
  explicit CFReadPipe(void* pipe);
  ~CFReadPipe() override;

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int Read(unsigned char** buffer, CIImageData** line);
  int Open();
  int Close();
  int Abort();

 private:
  CIReadPipe* Object() const;
};
