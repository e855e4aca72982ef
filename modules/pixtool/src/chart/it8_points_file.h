// The points file of the colour test: a library-wide switch and file name.
// Once a colour test has named the file, every sheet analysis of the process
// writes the chart corners it finds into it (starting the file anew) and
// appends the cell centres it measures.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "log/debug_log.h"

class It8PointsFile {
 public:
  // Names the file and turns the switch on for the rest of the process.
  void SetName(const char* name);
  // Forgets the name and turns the switch off, as in a new process.
  void Reset();
  bool Enabled() const;
  // Empties the named file and writes `text` into it; nothing while the switch is off.
  void Start(const char* text);
  // Appends `text` to the file begun by the last Start (before any Start, the
  // first append starts the file anew).
  void Append(const char* text);

 private:
  mutable std::mutex mutex_;
  std::string name_;
  bool enabled_ = false;
  // A log over the named file: its first write empties the file.
  std::optional<DebugLog> file_;
};

// The library's one points file.
It8PointsFile& PixtoolIt8PointsFile();
