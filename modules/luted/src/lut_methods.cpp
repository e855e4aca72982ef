/*
 * Keeps the fixed table of LUT edit methods and answers questions about it by name or id. The
 * constructor fills one row per id in id order, which lets Find go straight to the row. Queries
 * pass a scope filter, and a row outside the scope is answered like an unknown one, with 0. The
 * setters take no scope and ignore an unknown id. A method must be made available before it can be
 * activated.
 */
#include "lut_methods.h"

#include <strings.h>

// The place of a name in the array is its method id, so names and ids must be changed together. A
// name left out would leave a null pointer at the end, which strcasecmp must not be given.
CLutMethodList::CLutMethodList() {
  static const char* const kNames[kLutEditMethodCount] = {"Unknown",
                                                          "Protect Color",
                                                          "Pick Color",
                                                          "Merge Color",
                                                          "Merge Similar Colors",
                                                          "Insert Color",
                                                          "Explode Color",
                                                          "Remove Color",
                                                          "Remove Similar Colors",
                                                          "Remove Minor Colors",
                                                          "Apply Function",
                                                          "Undo Last Change",
                                                          "Sort By Palette Index",
                                                          "Sort By Pixel Count",
                                                          "Sort By HSV",
                                                          "Sort By RGB",
                                                          "Create New LUT",
                                                          "Save LUT",
                                                          "Open LUT",
                                                          "Close LUT",
                                                          "Setup",
                                                          "Import Color",
                                                          "Internal function",
                                                          "Internal function",
                                                          "Internal function"};
  for (int id = 0; id < kLutEditMethodCount; ++id) {
    const bool internal = id >= kLutEditInternalLoaded;
    // Only Setup starts available; the others wait for SetAvailable. Ids from
    // kLutEditInternalLoaded upward start as internal.
    Add(kNames[id], id, internal ? 0 : 1, id == kLutEditSetup ? 1 : 0);
  }
}

void CLutMethodList::Add(const char* name, int id, int isPublic, int available) {
  if (m_count >= kLutEditMethodCount) return;
  CLutMethod& row = m_rows[m_count++];
  row.name = name;
  row.id = id;
  row.activated = 0;
  row.available = available;
  row.isPublic = isPublic;
}

bool CLutMethodList::PassesScope(const CLutMethod& row, int scope) {
  switch (scope) {
    case kLutScopeAll: return true;
    case kLutScopePublic: return row.isPublic != 0;
    case kLutScopeInternal: return row.isPublic == 0;
    // An unknown scope matches no row, so each query made with it answers 0.
    default: return false;
  }
}

const CLutMethod* CLutMethodList::Find(int id) const {
  // The direct hit: id 5 is expected in row 5. The scan below covers a table whose rows are not in
  // id order.
  if (id >= 0 && id < m_count && m_rows[id].id == id) return &m_rows[id];
  for (int i = 0; i < m_count; ++i)
    if (m_rows[i].id == id) return &m_rows[i];
  return nullptr;
}

CLutMethod* CLutMethodList::Find(int id) {
  // Reuses the const search. Casting the const away is allowed because this overload runs only on
  // a list that is not const.
  return const_cast<CLutMethod*>(static_cast<const CLutMethodList*>(this)->Find(id));
}

// Ignores case and takes the first match, so the shared name "Internal function" yields the lowest
// id within the scope. The answer 0 is also the id of "Unknown", so a caller cannot tell that name
// from one not found.
int CLutMethodList::TranslateMethod(const char* name, int scope) const {
  if (!name) return 0;
  for (int i = 0; i < m_count; ++i)
    if (PassesScope(m_rows[i], scope) && strcasecmp(m_rows[i].name, name) == 0) return m_rows[i].id;
  return 0;
}

int CLutMethodList::IsMethodAvailable(int id, int scope) const {
  const CLutMethod* row = Find(id);
  return row && PassesScope(*row, scope) ? row->available : 0;
}

int CLutMethodList::IsMethodActivated(int id, int scope) const {
  const CLutMethod* row = Find(id);
  return row && PassesScope(*row, scope) ? row->activated : 0;
}

void CLutMethodList::SetAvailable(int id, int flag) {
  if (CLutMethod* row = Find(id)) row->available = flag;
}

void CLutMethodList::SetPublic(int id, int flag) {
  if (CLutMethod* row = Find(id)) row->isPublic = flag;
}

void CLutMethodList::SetActivated(int id, int flag) {
  // Activating an unavailable method stores 0 instead, and other nonzero flags are stored as 1.
  // Availability is tested only at this moment, so it has to be set first.
  if (CLutMethod* row = Find(id)) row->activated = (flag && row->available) ? 1 : 0;
}
