// Writes what a view engine shows to an opened output device of the image
// library, line by line at the scale the device asks for, through every
// filter the view has switched on. The viewport is saved before and
// restored after; the scale is left to the caller's hooks to announce.
#pragma once

#include <functional>

#include "tool_polyline.h"
#include "vengine_core.h"

class CFOutputDevice;

class ViewWriter {
 public:
  enum class Result {
    kWritten,  // every line reached the device
    kStopped,  // the host asked to stop
    kFailed,   // a render, move or write failed, or nothing could be written
  };
  struct Hooks {
    // Brings the view to 1:1; false when it could not.
    std::function<bool()> scaleToOne;
    // The area to write in place of the whole image, in window pixels;
    // false when the whole image is written.
    std::function<bool(ToolExtent&)> area;
    // Before line `done` (1-based) of `lines` is written, about every one
    // per cent of the lines and at the first; true stops the writing. Once
    // more at the end with `stopPreset` true.
    std::function<bool(int done, int lines, bool stopPreset)> progress;
    // After the viewport was restored.
    std::function<void()> finished;
  };

  ViewWriter(OCHANDLE engine, Hooks hooks) : m_engine(engine), m_hooks(std::move(hooks)) {}
  Result Write(CFOutputDevice& device);

 private:
  bool Extent(ToolExtent& extent);
  Result WriteLines(CFOutputDevice& device);

  OCHANDLE m_engine;
  Hooks m_hooks;
  int m_done = 0;
  int m_lines = 0;
};
