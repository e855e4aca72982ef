// The pictures of the option pages: a page created in its host is shown,
// the host sized to the page, and its picture saved and checked.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pf/afxwin.h"
#include "views_test_support.h"
#include "window_picture.h"

namespace page_picture {

// Shows the created `page` in `host` (the host takes the page's size) and
// saves the page's picture as `name`; the picture must show the page's
// controls (more than two colours). The page stays for further checks.
inline void SaveShownPagePicture(CWnd& page, CWnd& host, const std::string& name) {
  page.ShowWindow(SW_SHOW);
  RECT area{};
  ::GetWindowRect(page.m_hWnd, &area);
  ::MoveWindow(host.m_hWnd, 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
  ::ShowWindow(host.m_hWnd, SW_SHOW);
  views_test::PumpPending();
  const WindowPictureFacts facts = SaveWindowPicture(page.m_hWnd, name.c_str());
  EXPECT_TRUE(facts.taken) << name;
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << name << ": the page shows its controls";
}

}  // namespace page_picture
