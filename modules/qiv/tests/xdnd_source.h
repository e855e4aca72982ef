// Files dropped on a program's window by another X client, as a file
// manager drops them: the XDND protocol (version 5) spoken from a window of
// this process, the names offered as "text/uri-list" and handed over through
// the XdndSelection when the target asks for them.
#pragma once

#include <string>
#include <vector>

namespace qiv_road {

// Drops `paths` (absolute) on the top-level X window `target` of `display`
// (":91") at the screen point (x, y), waiting at most `limitMs` for the
// target's answers. Empty when the target took the drop and said it
// finished; else what went wrong.
std::string DropFilesByXdnd(const std::string& display, unsigned long target, int x, int y,
                            const std::vector<std::string>& paths, int limitMs);

}  // namespace qiv_road
