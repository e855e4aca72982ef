// Insertion into the list of worst patches.
#include "colour/worst_patches.h"

#include <utility>

void WorstPatches::Insert(std::int32_t index, double difference) {
  Entry carried{index, difference};
  for (Entry& entry : entries_) {
    if (entry.difference < carried.difference) std::swap(entry, carried);
  }
}
