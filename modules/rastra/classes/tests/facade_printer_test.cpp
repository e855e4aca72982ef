/*
 * Checks how the facade hands out printer handles and what those handles pass on. A printer comes
 * either from the default name stored in the registry or from a name given with a format number,
 * and the factory answers null when it has none to give. The tests stand on a fresh registry, so
 * settings written by one do not decide another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "rastra_cfprinter.h"
#include "rastra_facade.h"
#include "settings_test_support.h"

namespace {

using rastra_settings_test::FreshRegistry;
using rastra_settings_test::RegistryText;
using rastra_settings_test::SetRegistryText;

const std::string kOptions = "Software\\bxl\\qiv\\rastra\\PrintOptions";

class FacadePrinterTest : public FreshRegistry {};

TEST_F(FacadePrinterTest, DefaultPrinterOnlyWhenOneIsStored) {
  EXPECT_EQ(rastra::CreatePrinter(), nullptr);
  char name[] = "Plotter 1";
  rastra::SetDefaultPrinter(name);
  EXPECT_EQ(RegistryText(kOptions, "Device"), "Plotter 1");
  std::unique_ptr<CFPrinter> printer(rastra::CreatePrinter());
  ASSERT_NE(printer, nullptr);
  EXPECT_STREQ(printer->GetTitle(), "Plotter 1");
}

TEST_F(FacadePrinterTest, NamedPrinterOnlyForTheXeroxVersatecFormat) {
  char name[] = "Plotter 1";
  std::unique_ptr<CFPrinter> printer(rastra::CreatePrinter(name, 36));
  ASSERT_NE(printer, nullptr);
  EXPECT_STREQ(printer->GetTitle(), "Plotter 1");
  // Both neighbours of 36 are tried along with 0 and -1, so a range test in place of an exact
  // match would show up here.
  for (int format : {0, 35, 37, -1}) EXPECT_EQ(rastra::CreatePrinter(name, format), nullptr) << format;
  EXPECT_EQ(rastra::CreatePrinter(nullptr, 36), nullptr);
}

TEST_F(FacadePrinterTest, HandleForwardsTheProfileTitleWithTheBufferSize) {
  // The setting is stored under the printer's own name, before the printer of that name is made.
  SetRegistryText(kOptions + "\\Printers\\Plotter 1", "UseWindowsDriver", "0");
  char name[] = "Plotter 1";
  std::unique_ptr<CFPrinter> printer(rastra::CreatePrinter(name, 36));
  ASSERT_NE(printer, nullptr);
  char title[] = "STD01";
  printer->SetPrinterProfileTitle(title);
  // The "#" is a marker: it must still be there after the refused call, which proves that a buffer
  // too small is left untouched.
  char buffer[8] = "#";
  // "STD01" needs six bytes with its end byte, so a size of 5 is refused and the full 8 are
  // enough.
  EXPECT_EQ(printer->GetPrinterProfileTitle(buffer, 5), 0);
  EXPECT_STREQ(buffer, "#");
  EXPECT_EQ(printer->GetPrinterProfileTitle(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "STD01");
}

TEST_F(FacadePrinterTest, HandleMakesTheDriverDeviceInAHandle) {
  setenv("PF_SPOOL_RECORD", std::getenv("TMP") ? std::getenv("TMP") : "/tmp", 1);
  char name[] = "Plotter 1";
  std::unique_ptr<CFPrinter> printer(rastra::CreatePrinter(name, 36));
  ASSERT_NE(printer, nullptr);
  printer->SetMediaSource(1);
  std::unique_ptr<CFOutputDevice> device(printer->CreateOutputDevice(2, 0));
  EXPECT_NE(device, nullptr);
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // follow.
  unsetenv("PF_SPOOL_RECORD");
}

}  // namespace
