// Finding one of a vocabulary's constants by its id.
#pragma once

#include <span>

template <typename Constant>
const Constant* FindConstantById(std::span<const Constant* const> constants, int id) {
  for (const Constant* constant : constants) {
    if (constant->Id() == id) return constant;
  }
  return nullptr;
}
