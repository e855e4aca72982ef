// The gamma table.
#include "plexor_gamma.h"

#include <cstdint>
#include <cstring>
#include <new>

// Holds an optional 8-bit curve and resamples it to the length a caller asks for. Without a curve,
// m_data is null, m_size is 0 and reading yields a linear ramp. Copying goes through the setter or
// the reset, so it raises the target's m_changed by the same rules instead of taking over the
// source's flag.
CSGammaTable::CSGammaTable() = default;

CSGammaTable::CSGammaTable(const CSGammaTable& other) { *this = other; }

CSGammaTable& CSGammaTable::operator=(const CSGammaTable& other) {
  if (this == &other) return *this;
  if (other.m_data) {
    SetGammaTable(other.m_data.get(), other.m_size);
  } else {
    Reset();
  }
  return *this;
}

CSGammaTable::~CSGammaTable() = default;

void CSGammaTable::Reset() {
  m_data.reset();
  m_size = 0;
  m_changed = 1;
}

void CSGammaTable::SetGammaTable(const unsigned char* data, int length) {
  // Setting an identical table again leaves m_changed as it was.
  if (m_data && m_size == length && length > 0 &&
      std::memcmp(m_data.get(), data, static_cast<std::size_t>(length)) == 0) {
    return;
  }
  m_data.reset();
  // Cleared before the allocation, so a failed one leaves a consistent empty table.
  m_size = 0;
  m_changed = 1;
  if (length <= 0) return;
  m_data.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(length)]);
  if (!m_data) return;
  std::memcpy(m_data.get(), data, static_cast<std::size_t>(length));
  m_size = length;
}

void CSGammaTable::GetGammaTable(unsigned char* buffer, int length) const {
  if (length <= 0) return;
  if (!m_data) {
    // A single entry would make the ramp below divide by length - 1 = 0.
    if (length == 1) {
      buffer[0] = 255;
      return;
    }
    for (int i = 0; i < length; ++i) {
      buffer[i] = static_cast<unsigned char>(static_cast<std::int64_t>(i) * 255 / (length - 1));
    }
    return;
  }

  const int n = m_size;
  const unsigned char* d = m_data.get();
  const int step = length / n;
  if (step == 0) {
    // A curve longer than the table: take every (n / length)-th point.
    for (int i = 0; i < length; ++i) {
      // With n = 1024 and length = 256 this picks points 0, 4, 8 and so on.
      buffer[i] = d[static_cast<std::int64_t>(i) * n / length];
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < step; ++j) {
      int value = d[k];
      // The last point has no successor to interpolate towards, so its value is held for the whole
      // step.
      if (k < n - 1) {
        // From 10 to 20 with step 4 the entries are 10, 12, 15, 17; the next point supplies the
        // 20.
        value = static_cast<int>(d[k] + static_cast<std::int64_t>(d[k + 1] - d[k]) * j / step);
      }
      buffer[k * step + j] = static_cast<unsigned char>(value);
    }
  }
  // Entries after the last whole step take the curve's last value.
  for (int i = n * step; i < length; ++i) buffer[i] = d[n - 1];
}
