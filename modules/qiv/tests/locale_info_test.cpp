// Locale questions and the units they imply.
#include <gtest/gtest.h>

#include <string>

#include "pf/win_errors.h"
#include "startup/locale_info.h"

namespace {

class LocaleUnits : public testing::Test {
 protected:
  // Puts the setting back to -1 after each test, even one stopped by an ASSERT, so a value forced
  // here does not reach later tests.
  ~LocaleUnits() override { PfSetMeasurementSystemForTesting(-1); }
};

TEST_F(LocaleUnits, MetricGivesMillimetresAndUsUnitsGiveInches) {
  qiv::CLocaleInfo locale;
  PfSetMeasurementSystemForTesting(0);
  EXPECT_EQ(qiv::LocaleUnits(locale), qiv::kUnitMillimetre);
  PfSetMeasurementSystemForTesting(1);
  EXPECT_EQ(qiv::LocaleUnits(locale), qiv::kUnitInch);
  std::string measure;
  // The forced 1 must still be read with user overrides switched off.
  locale.SetNoUserOverride(true);
  ASSERT_TRUE(locale.GetMeasurementSystem(&measure));
  EXPECT_EQ(measure, "1");
  EXPECT_EQ(locale.GetLastError(), 0u);
}

TEST_F(LocaleUnits, AnUnknownQueryKeepsTheSystemErrorUntilTheFlagIsSetAgain) {
  qiv::CLocaleInfo locale;
  std::string text = "untouched";
  // A failed query must leave the caller's string as it was.
  EXPECT_FALSE(locale.GetLocaleString(0x7777, &text));
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(locale.GetLastError(), ERROR_INVALID_FLAGS);
  // Setting the flag clears the stored error, even when the value set is false.
  locale.SetNoUserOverride(false);
  EXPECT_EQ(locale.GetLastError(), 0u);
}

}  // namespace
