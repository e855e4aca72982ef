// The table of the LUT edit methods by which a host drives a LUT view: each
// row has a name, an id, and the flags activated, available and public.
// Hosts address rows by name (TranslateMethod) and ask their state by id.
#pragma once

#include "pf/cstring.h"

// Method ids, one per row of the table, in row order.
enum LutMethodId : int {
  kLutEditUnknown = 0,
  kLutEditProtectColor = 1,
  kLutEditPickColor = 2,
  kLutEditMergeColor = 3,
  kLutEditMergeSimilar = 4,
  kLutEditInsertColor = 5,
  kLutEditExplodeColor = 6,
  kLutEditRemoveColor = 7,
  kLutEditRemoveSimilar = 8,
  kLutEditRemoveMinor = 9,
  kLutEditApplyFunction = 10,
  kLutEditUndo = 11,
  kLutEditSortByIndex = 12,
  kLutEditSortByCount = 13,
  kLutEditSortByHsv = 14,
  kLutEditSortByRgb = 15,
  kLutEditCreate = 16,
  kLutEditSave = 17,
  kLutEditOpen = 18,
  kLutEditClose = 19,
  kLutEditSetup = 20,
  kLutEditImportColor = 21,
  kLutEditInternalLoaded = 22,
  kLutEditInternalQuantised = 23,
  kLutEditInternalCurrent = 24,
  kLutEditMethodCount = 25,
};

// Which rows a lookup sees.
enum LutMethodScope : int {
  kLutScopeAll = 0,
  kLutScopePublic = 1,
  kLutScopeInternal = 2,
};

struct CLutMethod {
  CString name;
  int id = 0;
  int activated = 0;
  int available = 0;
  int isPublic = 0;
};

class CLutMethodList {
 public:
  // Filled with the 25 rows in id order; only Setup is available.
  CLutMethodList();

  // The id of the first row whose name equals `name` without regard to case
  // and that passes the scope; 0 when none does.
  int TranslateMethod(const char* name, int scope) const;
  // The row's flag; 0 when no row has the id or the row fails the scope.
  int IsMethodAvailable(int id, int scope) const;
  int IsMethodActivated(int id, int scope) const;

  void SetAvailable(int id, int flag);
  void SetPublic(int id, int flag);
  // Stores 1 only when flag is nonzero and the row is available, else 0.
  void SetActivated(int id, int flag);

  int GetCount() const { return m_count; }

 private:
  void Add(const char* name, int id, int isPublic, int available);
  // The row at position id when it carries the id, else the first row that
  // does; null when none.
  CLutMethod* Find(int id);
  const CLutMethod* Find(int id) const;
  static bool PassesScope(const CLutMethod& row, int scope);

  CLutMethod m_rows[kLutEditMethodCount];
  int m_count = 0;
};
