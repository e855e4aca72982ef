// The undo history of a colour histogram: a list of snapshots, each a full
// copy of the histogram taken before an edit. The selected item is the
// current position; items behind it are redo steps. Each item holds the
// snapshot's handle (a whole pointer) and the history owns the snapshots.
#include "colorhist_internal.h"

#include "huekit_lut.h"

namespace huekit {
namespace {

ColorHist* snapshotOf(void* item) { return *static_cast<ColorHist**>(item); }

void destroyItem(ListRec* list, void* item) {
  ColorHistDestroy(snapshotOf(item));
  ListItemDestroy(list, item);
}

int clearHistory(ListRec* list) {
  while (void* item = ListGetItem(list, 0)) destroyItem(list, item);
  ListClear(list);
  return 1;
}

int save(ColorHist& h) {
  ListRec* list = h.history;
  ColorHist* snapshot = ColorHistCopyHandle(&h);
  if (!snapshot) return 0;
  if (void* selected = ListGetSelItem(list, 0)) {
    // A save drops the redo steps behind the current position.
    while (void* behind = ListItemGetNext(selected)) destroyItem(list, behind);
  } else {
    clearHistory(list);
  }
  void* item = ListItemAdd(list, sizeof snapshot, &snapshot);
  if (!item) {
    ColorHistDestroy(snapshot);
    return 0;
  }
  ListSelect(list, -1, 0);
  ListItemSelect(item, 1);
  return 1;
}

int undo(ColorHist& h) {
  ListRec* list = h.history;
  void* selected = ListGetSelItem(list, 0);
  if (!selected) return 0;
  ColorHist* snapshot = snapshotOf(selected);
  ColorHistDuplicate(&h, snapshot);
  ListItemSelect(selected, 0);
  if (void* before = ListItemGetPrev(selected)) ListItemSelect(before, 1);
  destroyItem(list, selected);
  return 1;
}

int redo(ColorHist& h) {
  void* selected = ListGetSelItem(h.history, 0);
  if (!selected) return 0;
  void* next = ListItemGetNext(selected);
  if (!next) return 0;
  ListItemSelect(selected, 0);
  ListItemSelect(next, 1);
  ColorHistDuplicate(&h, snapshotOf(next));
  return 1;
}

}  // namespace

int history(ColorHist& h, int operation) {
  if (operation < 0 || operation > COLORHIST_HISTORY_QUERY) return 0;
  if (!ListVerify(h.history)) return 0;
  switch (operation) {
    case COLORHIST_HISTORY_SAVE: return save(h);
    case COLORHIST_HISTORY_UNDO: return undo(h);
    case COLORHIST_HISTORY_REDO: return redo(h);
    case COLORHIST_HISTORY_CLEAR: return clearHistory(h.history);
    default: return ListGetSelItem(h.history, 0) ? 1 : 0;
  }
}

}  // namespace huekit

extern "C" {

int ColorHistHistory(ColorHist* h, int operation) {
  if (!huekit::checked(h)) return 0;
  return huekit::history(*h, operation);
}

int LutHistorySave(ColorHist* h) { return h ? ColorHistHistory(h, COLORHIST_HISTORY_SAVE) : 0; }

int LutHistoryUndo(ColorHist* h) { return h ? ColorHistHistory(h, COLORHIST_HISTORY_UNDO) : 0; }

int LutHistoryCanUndo(ColorHist* h) { return h ? ColorHistHistory(h, COLORHIST_HISTORY_QUERY) : 0; }

}  // extern "C"
