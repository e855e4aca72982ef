/*
 * Tests of what start-up makes for printing: the control formats and the profile manager, which
 * come with rastra_Initialize, and the print formats, which InitInstance registers. They work on
 * the one application object behind rastra_GetApp, so each test runs in a fixture that holds a
 * HostSetUpUndone object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host_setup_undone.h"
#include "rastra_app.h"
#include "rastra_ctrlfmt.h"
#include "rastra_printerprofilemanager.h"
#include "rastra_printformat.h"
#include "rastra_printformatregistry.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;

// As a member, hostSetUp_ is built after the FreshRegistry base and destroyed before it, so its
// destructor runs while the base still exists.
class StartupPrintingTest : public FreshRegistry {
  rastra_test::HostSetUpUndone hostSetUp_;
};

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
  // The same pointer shows that the second call returned before making a new manager.
  EXPECT_EQ(rastra_GetApp()->GetCtrlFmtMgr(), controls);
}

// Start-up registers the print formats in their order; the debug format
// "BxlDF" only when "QIV_DEBUG_FORMAT" exists.
TEST_F(StartupPrintingTest, PrintFormatsInTheirOrderTheDebugFormatOnRequest) {
  const char* names[] = {"CALS", "CCRF", "EPS", "JDL", "LTX", "PCL", "RTL", "TIFF Group 4", "Xerox Versatec", "BxlDF"};
  CRastraApp* app = rastra_GetApp();
  // Ending with false leaves the variable unset after the test.
  for (const bool debug : {true, false}) {
    if (debug) {
      // An empty value is enough, because InitInstance only asks whether the variable exists.
      setenv("QIV_DEBUG_FORMAT", "", 1);
    } else {
      unsetenv("QIV_DEBUG_FORMAT");
    }
    // This deletes the previous print format registry, so the pointer has to be fetched again
    // afterwards.
    app->InitInstance();
    CIPrinterFormatRegistry* formats = app->GetPrintFormatRegistry();
    ASSERT_NE(formats, nullptr);
    ASSERT_EQ(formats->GetCount(), debug ? 10 : 9);
    for (int i = 0; i < formats->GetCount(); ++i) EXPECT_STREQ(formats->GetAt(i)->GetShortName(), names[i]) << i;
  }
}

TEST_F(StartupPrintingTest, InitializeMakesTheProfileManager) {
  rastra_Initialize("\\Software\\Bxl\\Qiv");
  CIPrinterProfileManager* profiles = rastra_GetApp()->GetPrinterProfileManager();
  ASSERT_NE(profiles, nullptr);
  EXPECT_NE(profiles->Find("HP DesignJet 2500C"), nullptr);
}

}  // namespace
