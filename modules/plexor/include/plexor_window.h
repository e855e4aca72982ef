// The scan window of one scanner: 28 numbered window parameters from which
// the SET WINDOW parameter block is built.
//
// Parameter 0 and 1 are the X and Y resolution, 2 sets both, and every
// parameter k from 3 to 27 is stored value k - 1. The block has the standard
// window descriptor and vendor bytes; scanners below generation 5 take 71
// bytes, generation 5 and above 75 (parameters 25 to 27 reach only them).
#pragma once

#include <atomic>

#include "pf/win_types.h"
#include "plexor_export.h"

class PLEXOR_API CSWindowParameters {
 public:
  static constexpr int kParameterCount = 28;
  static constexpr int kBlockCapacity = 100;

  // Every parameter at its default.
  CSWindowParameters();
  CSWindowParameters(const CSWindowParameters&) = delete;
  CSWindowParameters& operator=(const CSWindowParameters&) = delete;

  // Stores a parameter; a number outside 0 to 27 changes nothing. Parameter
  // 10 (reverse image) stores 128 for any non-zero value.
  void Set(int parameter, LONG value);
  // The stored value; -1 for a number outside 0 to 27.
  LONG Get(int parameter) const;

  // Writes the block for a scanner of `generation` into `block`
  // (kBlockCapacity bytes, cleared first) and gives its length.
  int BuildWindowBlock(int generation, BYTE* block) const;
  // 71 below generation 5, 75 from generation 5 on.
  static int WindowBlockLength(int generation);

 private:
  static constexpr int kStored = 27;
  // Written on the client's and the scanner thread, read by the thread that
  // sends SET WINDOW.
  std::atomic<LONG> m_values[kStored];
};
