// The window tree: parents and children, owners, the z-order of siblings,
// enumeration of windows and the search for a window by class and text.
#include <algorithm>

#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

// The caller holds the registry mutex for as long as it uses the list, because the reference
// points straight into the parent or the registry. A child whose parent is gone gets a static
// vector instead, since a reference cannot be null.
std::vector<HWND>& SiblingsLocked(Window& w) {
  if (w.IsChild()) {
    auto parent = FindLocked(w.parent);
    static std::vector<HWND> none;
    if (!parent) return none;
    return parent->children;
  }
  return Registry().topLevels;
}

void RemoveFrom(std::vector<HWND>& list, HWND hwnd) {
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// The window is taken out before insertAfter is looked up, so the position found is valid for the
// shortened list. With siblings [A, B, C], placing A after B gives [B, C] and then [B, A, C]. The
// front of the list is the top, and an insertAfter that is not a sibling puts the window there
// too.
void PlaceInZOrderLocked(Window& w, HWND insertAfter) {
  std::vector<HWND>& siblings = SiblingsLocked(w);
  RemoveFrom(siblings, w.hwnd);
  auto at = siblings.begin();
  if (insertAfter == HWND_BOTTOM) {
    at = siblings.end();
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    if (insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
    at = siblings.begin();
  } else {
    auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
    at = it == siblings.end() ? siblings.begin() : it + 1;
  }
  siblings.insert(at, w.hwnd);
  if (w.IsChild()) {
    if (auto p = FindLocked(w.parent)) p->zOrderChanged = true;
  }
  w.zOrderChanged = true;
}

// Climbs from the window through its parents, so a window is not its own descendant. The climb
// ends at the first window that is not a child; owners play no part.
bool IsDescendantLocked(HWND ancestor, HWND window) {
  auto w = FindLocked(window);
  while (w && w->IsChild()) {
    if (w->parent == ancestor) return true;
    w = FindLocked(w->parent);
  }
  return false;
}

void CollectDescendants(const Window& w, std::vector<HWND>& out) {
  for (HWND child : w.children) {
    out.push_back(child);
    if (auto c = FindLocked(child)) CollectDescendants(*c, out);
  }
}

}  // namespace pf_ui

using namespace pf_ui;

BOOL IsChild(HWND parent, HWND window) {
  Lock lock(Registry().mutex);
  return IsDescendantLocked(parent, window) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  auto w = Find(window);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  if (w->IsChild()) return w->parent;
  // The owner is reported for pop-ups alone; another top-level window gives null here even when it
  // has an owner.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND window, UINT flags) {
  auto w = Find(window);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  switch (flags) {
    case GA_PARENT: return w->IsChild() ? w->parent : kDesktop;
    case GA_ROOT:
    case GA_ROOTOWNER: {
      auto top = w;
      while (top->IsChild()) {
        auto p = FindLocked(top->parent);
        if (!p) break;
        top = p;
      }
      // The owner chain is followed from the root already found, so a control in an owned dialog
      // leads to the window that owns the dialog.
      if (flags == GA_ROOTOWNER) {
        while (top->owner) {
          auto o = FindLocked(top->owner);
          if (!o) break;
          top = o;
        }
      }
      return top->hwnd;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND window, UINT command) {
  auto w = Find(window);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  const std::vector<HWND>& siblings = SiblingsLocked(*w);
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  if (!window || window == kDesktop) {
    Lock lock(Registry().mutex);
    return Registry().topLevels.empty() ? nullptr : Registry().topLevels.front();
  }
  return GetWindow(window, GW_CHILD);
}

HWND GetDesktopWindow() { return kDesktop; }

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> all;
  {
    Lock lock(Registry().mutex);
    if (!parent || parent == kDesktop) {
      for (HWND top : Registry().topLevels) {
        all.push_back(top);
        if (auto t = FindLocked(top)) CollectDescendants(*t, all);
      }
    } else if (auto w = FindLocked(parent)) {
      CollectDescendants(*w, all);
    }
  }
  // The callbacks run on a snapshot and without the mutex, so they may create, reorder or destroy
  // windows; IsWindow skips handles that died in the meantime. A callback that returns FALSE ends
  // the walk, yet the result stays TRUE.
  for (HWND hwnd : all) {
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) break;
  }
  return TRUE;
}
