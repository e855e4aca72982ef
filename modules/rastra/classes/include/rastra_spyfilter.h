// A filter that lets a caller watch the lines that pass (the scan control
// feeds its preview with it): the callback sees every line and, once at the
// flush, the end of the image.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CISpyFilter : public CIFilter {
 public:
  using Callback = void (*)(void* user, CIImageData* line, int end);

  CISpyFilter(void* user, Callback callback, CIPalette* palette = nullptr);

  // Calls the callback with (user, line, 0) when one is set, then passes
  // the line on; returns the next filter's result (its code on failure).
  int Put(CIImageData* line) override;
  // The first call after Open: the callback with (user, null, 1). Always
  // returns 0 (nothing is held back).
  int Process() override;
  // A new image: its end is reported again.
  int Open() override;

 private:
  void* m_user;
  Callback m_callback;
  bool m_endReported = false;
};
