// A bare chain of filters with a queue tail, used outside a pipe: lines go
// in at the head with Put and come out of the tail with Get. A failure is
// also left as the calling thread's last error (GetLastError of the
// platform), as the failing filter's code.
#pragma once

#include "rastra_export.h"
#include "rastra_filtertails.h"
#include "rastra_pipe.h"

class RASTRA_API CIFilterBag : public CIPipe {
 public:
  CIFilterBag();
  ~CIFilterBag() override;

  // The head's Put; the first line sizes the filters (the largest line of
  // its data type and width, times the factors). The result is the head's;
  // the thread's last error is set to the head's code (0 for a line taken
  // or held back).
  int Put(CIImageData* line);
  // The first queued line (the caller deletes both); 0 with the thread's
  // last error CI_ERR_END_OF_DATA (8) when none is queued.
  int Get(unsigned char** buffer, CIImageData** line);
  int LinesReady() const;

 private:
  CIFilterDQTail* Queue() const { return static_cast<CIFilterDQTail*>(GetTail()); }
};
