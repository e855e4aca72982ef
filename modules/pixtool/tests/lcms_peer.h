// littleCMS as the outside peer of the colour tests. It is linked when the
// build finds it (pkg-config lcms2); without it REQUIRE_LCMS2() fails the
// test and names the package to install.
#pragma once

#include <gtest/gtest.h>

#if defined(PIXTOOL_HAVE_LCMS2)
#include <lcms2.h>
#define REQUIRE_LCMS2() \
  do {                  \
  } while (false)
#else
#define REQUIRE_LCMS2()                                                                                   \
  FAIL() << "littleCMS is missing: install liblcms2-dev (scripts/install-deps.sh --tests) and configure " \
            "again"
#endif
