// What the fixtures of the option pages' tests hold alike: time on a manual
// clock, so that a page's quiet times pass when the test says, and the
// notify window that records what a page announces.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "pf/afxwin.h"
#include "pf/clock.h"
#include "so_page_basic.h"
#include "views_test_support.h"

namespace page_test {

class PageFixture : public ::testing::Test {
 protected:
  // Lets `milliseconds` pass and handles what comes due.
  void Advance(ULONGLONG milliseconds) {
    clock_.Advance(milliseconds);
    views_test::PumpPending();
  }
  // How often a page announced a change of its values.
  size_t Changes() const { return owner_.Of(kPageValuesChanged).size(); }
  // Destroys `page`'s window, if it has one, as the test ends.
  static void DestroyPage(CWnd& page) {
    if (page.GetSafeHwnd()) page.DestroyWindow();
    views_test::PumpPending();
  }

  PfManualClock clock_{5000};
  views_test::RecordingOwner owner_;
};

}  // namespace page_test
