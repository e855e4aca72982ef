// Reduced levels of a 1-bit or 8-bit line store: copies of its pixels at
// 1/2, 1/4, 1/8, ... of its width and height, so that a strongly reduced view
// reads a small level instead of walking the whole store for every sample.
//
// Level L's pixel (i, j) is formed from the 2 x 2 pixels (2i .. 2i + 1,
// 2j .. 2j + 1) of level L - 1 (level 0 being the store itself):
//  - 1 bit: the pixel is clear when any of the four is clear, set only when
//    all four are set. A clear bit is the ink of a bilevel image (it draws
//    as palette entry 0; a set bit draws white), so a line one pixel thin
//    stays black in every level instead of fading into the paper;
//  - 8 bits: the mean of the four bytes, rounded half up:
//    (a + b + c + d + 2) / 4. The bytes are palette indexes, so the mean is
//    a grey only when the palette is a grey ramp: the store marks its levels
//    unusable while its palette is anything else.
// Where the 2 x 2 block hangs over the right or bottom edge (odd sizes) the
// pixels that exist are used alone: the AND of those, or their rounded mean.
//
// The levels cover the rows the store holds (up to its end line), not its
// whole capacity: a store that grows row by row (a budget store, mostly
// empty while its image arrives) has levels of the rows it has, and a row
// past the end line never takes part in a level pixel. Each level's block is
// reserved for the store's capacity but only the rows held are ever
// written, so the memory they take follows the rows held.
//
// Levels are made when a view first asks for them (down to the level it
// asks for) from the store's present rows, and are then kept up: every row
// stored afterwards is carried down through every level made, and so is a
// move of the end line, so a level always equals the rule applied to the
// store as it is, whatever the order in which rows arrive. All levels
// together take less than a third of the bytes of the rows held. One lock
// guards the levels: storing a row, making a level and sampling a level each
// hold it, so a drawing thread may read the levels while a loading thread
// adds rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vengine_store {

// A block of pixel rows: a store's buffer or one of its levels. Given to the
// levels, `rows` is the rows the store holds.
struct PixelPlane {
  const std::uint8_t* data = nullptr;
  std::size_t stride = 0;
  std::int64_t width = 0, rows = 0;
};

class ReducedLevels {
 public:
  static constexpr int kMaxLevel = 30;

  // Levels of a store of `depth` bits (1 or 8), `width` columns and room
  // for `capacity` rows.
  ReducedLevels(int depth, std::int64_t width, std::int64_t capacity);
  ~ReducedLevels();
  ReducedLevels(const ReducedLevels&) = delete;
  ReducedLevels& operator=(const ReducedLevels&) = delete;

  // The deepest level there can be: the one where the store has shrunk to a
  // single column or row.
  int DeepestLevel() const { return deepest_; }

  // Carries row `row` of the store (`base`, its rows those held) down
  // through the levels made, and with it a change of the rows held.
  void RowStored(const PixelPlane& base, std::int64_t row);
  // Remakes every level made from the whole store (after the store was
  // filled at once).
  void StoreChanged(const PixelPlane& base);
  // Whether the levels may stand for the store; unusable levels are freed.
  void SetUsable(bool usable);

  // Calls use(plane) with level `level` (1 .. DeepestLevel()), making the
  // levels down to it first, while holding the lock. False (and use is not
  // called) when the levels are unusable or cannot be had.
  template <class Use>
  bool WithLevel(const PixelPlane& base, int level, Use&& use) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!MakeLevels(base, level)) return false;
    use(Plane(level));
    return true;
  }

  // Bytes of the rows of the levels made: those over the rows held.
  std::size_t Bytes();

 private:
  struct Level {
    std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    std::size_t reserved = 0;  // the block's bytes: rows for the store's capacity
    std::int64_t width = 0;
  };

  bool MakeLevels(const PixelPlane& base, int level);
  void FreeLevels();
  // Rows of level `level` over the rows held.
  std::int64_t Rows(int level) const;
  PixelPlane Plane(int level) const;
  // Forms row `row` of level `level` from the level above it (`source`).
  void FormRow(int level, const PixelPlane& source, std::int64_t row);
  // Forms, in every level made, the rows that store rows first .. last
  // (inclusive, rows held) reach.
  void FormStoreRows(const PixelPlane& base, std::int64_t first, std::int64_t last);
  // Follows a change of the rows held since the levels last saw the store:
  // the rows that came or went, and the last row before them, whose 2 x 2
  // blocks changed.
  void FollowHeldRows(const PixelPlane& base);

  std::mutex lock_;
  const int depth_;
  int deepest_ = 0;
  int made_ = 0;
  bool usable_ = true;
  std::int64_t held_ = 0;        // store rows the levels made stand for
  Level levels_[kMaxLevel + 1];  // [0] unused: level 0 is the store
};

}  // namespace vengine_store
