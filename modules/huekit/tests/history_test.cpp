// The undo history of a colour histogram.
#include "huekit_test_util.h"

using namespace huekit_test;

namespace {

// Drives the undo history by comparing whole-state snapshots: a test edits a histogram, takes
// stateOf, saves, edits again and expects undo to bring the earlier State back. Each edit within a
// test uses another step, so that the states being compared differ in pixel counts, entry colours
// and locks. Step 2, for example, counts 2 pixels of (20, 20, 30), sets entry 2 to (2, 2, 2) and
// locks it.
void edit(ColorHist* h, int step) {
  addPixels(h, 10 * step, 20, 30, step);
  putEntry(h, step, step, step, step);
  ColorHistLockIndex(h, step, 1);
}

}  // namespace

TEST(ColorHistHistory, SaveEditUndoRestoresTheSavedState) {
  Hist h;
  edit(h, 1);
  const State saved = stateOf(h);
  EXPECT_EQ(LutHistorySave(h), 1);
  EXPECT_EQ(LutHistoryCanUndo(h), 1);
  edit(h, 2);
  // At 2 bits per channel stateOf reads 1 << 6 = 64 cells, so the bit counts must come back along
  // with the map for the states to match.
  ColorHistSetRgbBitCount(h, 2, 2, 2);
  ColorHistSetCurSelect(h, 33);
  ASSERT_NE(stateOf(h), saved);
  EXPECT_EQ(LutHistoryUndo(h), 1);
  EXPECT_EQ(stateOf(h), saved);  // bits and current entry included
  EXPECT_EQ(LutHistoryCanUndo(h), 0);
  // With the only snapshot used up, undo returns 0 and must leave the state alone.
  EXPECT_EQ(LutHistoryUndo(h), 0);
  EXPECT_EQ(stateOf(h), saved);
}

TEST(ColorHistHistory, TwoSavesTwoUndos) {
  Hist h;
  edit(h, 1);
  const State first = stateOf(h);
  LutHistorySave(h);
  edit(h, 2);
  const State second = stateOf(h);
  LutHistorySave(h);
  edit(h, 3);
  EXPECT_EQ(LutHistoryUndo(h), 1);
  EXPECT_EQ(stateOf(h), second);
  EXPECT_EQ(LutHistoryCanUndo(h), 1);
  EXPECT_EQ(LutHistoryUndo(h), 1);
  EXPECT_EQ(stateOf(h), first);
  EXPECT_EQ(LutHistoryCanUndo(h), 0);
}

TEST(ColorHistHistory, SavingAfterAnUndoContinuesFromThere) {
  Hist h;
  edit(h, 1);
  const State first = stateOf(h);
  LutHistorySave(h);
  edit(h, 2);
  LutHistorySave(h);
  edit(h, 3);
  LutHistoryUndo(h);  // back at the second save
  edit(h, 4);
  const State fourth = stateOf(h);
  LutHistorySave(h);
  edit(h, 5);
  LutHistoryUndo(h);
  EXPECT_EQ(stateOf(h), fourth);
  LutHistoryUndo(h);
  EXPECT_EQ(stateOf(h), first);  // the second snapshot was restored once and dropped
  EXPECT_EQ(LutHistoryCanUndo(h), 0);
}

TEST(ColorHistHistory, UndoOnAFreshHistogramChangesNothing) {
  Hist h;
  edit(h, 4);
  const State before = stateOf(h);
  EXPECT_EQ(ColorHistHistory(h, COLORHIST_HISTORY_UNDO), 0);
  EXPECT_EQ(ColorHistHistory(h, COLORHIST_HISTORY_REDO), 0);
  EXPECT_EQ(stateOf(h), before);
}

TEST(ColorHistHistory, OperationsAndNullHandles) {
  Hist h;
  EXPECT_EQ(ColorHistHistory(h, 5), 0);
  EXPECT_EQ(ColorHistHistory(h, -1), 0);
  EXPECT_EQ(LutHistoryUndo(nullptr), 0);
  EXPECT_EQ(LutHistorySave(nullptr), 0);
  EXPECT_EQ(LutHistoryCanUndo(nullptr), 0);
  LutHistorySave(h);
  LutHistorySave(h);
  // Two snapshots are held, yet the query answers 1: it is a yes or no, not a count.
  EXPECT_EQ(ColorHistHistory(h, COLORHIST_HISTORY_QUERY), 1);
  EXPECT_EQ(ColorHistHistory(h, COLORHIST_HISTORY_CLEAR), 1);
  EXPECT_EQ(ColorHistHistory(h, COLORHIST_HISTORY_QUERY), 0);
}

TEST(ColorHistHistory, SnapshotsAreRecordsOfTheirOwn) {
  Hist h;
  edit(h, 1);
  LutHistorySave(h);
  // The histogram's own id and state survive an undo; destroying it with
  // snapshots left frees them (the leak checker watches this test).
  const DWORD id = ColorHistGetId(h);
  edit(h, 2);
  LutHistorySave(h);
  // Undo uses up the second snapshot, so the first is still held when Hist destroys the histogram.
  LutHistoryUndo(h);
  EXPECT_EQ(ColorHistGetId(h), id);
  EXPECT_EQ(ColorHistFromId(id), h.get());
}
