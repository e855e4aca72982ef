#include <gtest/gtest.h>

#include "edit_rules.h"

namespace {

TEST(EditIntRules, CharactersAndRange) {
  struct Case {
    const char* text;
    int minimum;
    bool valid;
  };
  const Case cases[] = {
      {"", 0, true},   {"0255", 0, true}, {"-", 0, false},  {"-", -10, true}, {"-5", -10, true},
      {"1-", -10, false}, {"--1", -10, false}, {"12a", 0, false}, {"1.5", 0, false}, {" 1", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(basekit::IntCharactersValid(c.text, c.minimum), c.valid) << c.text;

  EXPECT_TRUE(basekit::IntTextInRange("255", 0, 255));
  EXPECT_FALSE(basekit::IntTextInRange("300", 0, 255));
  EXPECT_FALSE(basekit::IntTextInRange("-11", -10, 10));
  EXPECT_TRUE(basekit::IntTextInRange("", 0, 255)) << "no digits read as 0";
  EXPECT_FALSE(basekit::IntTextInRange("99999999999", 0, 2147483647 - 1)) << "held at the int range";
}

}  // namespace
