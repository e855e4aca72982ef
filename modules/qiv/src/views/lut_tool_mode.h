#pragma once

// The LUT tool modes, shared with the feature view's edit modes.
enum LutToolMode : int {
  kToolNone = 0,
  kToolExplode = 1,
  kToolInsert = 2,
  kToolMergeSilent = 3,
  kToolMerge = 4,
  kToolMergeSimilarByFeature = 5,
  kToolMergeSimilar = 6,
  kToolPickLut = 7,
  kToolProtect = 8,
  kToolSelectArea = 9,
  kToolRemove = 10,
  kToolRemoveMinor = 11,
  kToolRemoveSimilar = 12,
};
