// The packed pending row of the plotter writers: sized once at the first
// line, cleared over the bytes painted before each fresh output row.
#include "printers/pending_row.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "rastra_im.h"

CI_MODULE_ID("pending_row.cpp 1.0");

namespace plotter {
namespace {

// rlc_scale_packed flags: keep the row's contents, set black pixels.
constexpr int kMergeBlackOne = 1;

}  // namespace

int64_t PackedRow::ScaledBytes(int32_t length, int32_t scale) {
  return scale == kUnscaled ? length : (ci_print_row(int64_t{length} * 8, scale) + 7) / 8;
}

int PackedRow::Start(int32_t scale, int32_t first_length, int64_t least, int64_t lead) {
  PendingRow::Start(scale);
  first_length_ = std::max(first_length, 0);
  lead_ = lead;
  used_ = 0;
  room_ = std::max(least, ScaledBytes(first_length_, scale)) + 1;
  if (room_ + lead_ > INT32_MAX) return ci_err(CI_E_COMPLEX);
  const size_t bytes = static_cast<size_t>(room_ + lead_);
  if (!ci_buf_reserve(buffer_, bytes)) return ci_err(CI_E_MEMORY);
  std::memset(buffer_.data, 0, bytes);
  return 0;
}

void PackedRow::Clear() {
  std::memset(bytes(), 0, static_cast<size_t>(used_));
  used_ = 0;
}

int PackedRow::Merge(const ci_line& line, int64_t index, EmitRows emit) {
  const int next = Next(index, emit, [this] { Clear(); });
  if (next < 0) return next;
  const int n = rlc_scale_packed(bytes(), static_cast<int>(room_), line.buffer, std::min(line.length, first_length_),
                                 scale(), kMergeBlackOne);
  if (n < 0) return n;
  used_ = std::max<int64_t>(used_, n);
  return 1;
}

void PackedRow::AvoidEndOfFile(int64_t count) {
  uint8_t* row = bytes();
  std::replace(row, row + std::min(count, room_), kEndOfFileByte, kEndOfFileStand);
}

}  // namespace plotter
