// The viewer's availability flags: one vengine flag set of 144 bits, two per
// method id (2 x id: the command can be used now; 2 x id + 1: the command is
// on now), and the rules by which attaching and detaching an image and a
// change of tool set them.
#pragma once

#include <cstdint>

#include "vengine_core.h"
#include "vengine_sys.h"

class MethodFlags {
 public:
  static constexpr std::int32_t kBits = 144;

  MethodFlags();
  ~MethodFlags();
  MethodFlags(const MethodFlags&) = delete;
  MethodFlags& operator=(const MethodFlags&) = delete;

  // With state < 0 the bit (1 or 0); otherwise sets it to state != 0 and
  // answers 1, or 0 for an id without bits (outside 0 to 71).
  std::int32_t Available(std::int32_t id, std::int32_t state = -1);
  std::int32_t Activated(std::int32_t id, std::int32_t state = -1);

  // The bits of an attached image: those of every image, then those of the
  // view engine's input type (3 or 4 palette and grey, 6 or 7 colour, any
  // other bilevel).
  void ApplyAttached(std::int32_t inputType);
  // The bits of no image.
  void ApplyDetached();
  // A change of tool: the tools' active bits and "View crop" cleared.
  void ApplyToolChange();

 private:
  std::int32_t Bit(std::int32_t bit, std::int32_t state);

  OCHANDLE m_flags = nullptr;
  OcFlagsGetFn* m_get;
  OcFlagsSetFn* m_set;
};
