#include <gtest/gtest.h>

#include <string>

#include "rastra_app.h"
#include "rastra_ctrlfmt.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;

class StartupPrintingTest : public FreshRegistry {};

// The control languages come with rastra_Initialize, in their order.
TEST_F(StartupPrintingTest, InitializeMakesTheFourControlFormats) {
  rastra_Initialize("\\Software\\Bxl\\Qiv");
  CICtrlFmtMgr* controls = rastra_GetApp()->GetCtrlFmtMgr();
  ASSERT_NE(controls, nullptr);
  const struct {
    const char* title;
    int language;
  } expected[] = {{"NONE", 0}, {"HP PJL", 1}, {"Calcomp CDCL", 2}, {"Xerox PJL", 4}};
  ASSERT_EQ(controls->GetContainer()->size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    auto* format = dynamic_cast<CIStdCtrlFmt*>((*controls->GetContainer())[i]);
    ASSERT_NE(format, nullptr) << "format " << i;
    EXPECT_STREQ(format->GetTitle(), expected[i].title);
    EXPECT_EQ(format->GetLanguage(), expected[i].language);
  }
  // A second call makes nothing new.
  rastra_Initialize("Software\\Other");
  EXPECT_EQ(rastra_GetApp()->GetCtrlFmtMgr(), controls);
}

}  // namespace
