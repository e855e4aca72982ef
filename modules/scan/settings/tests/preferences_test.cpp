// The preferences record: defaults, the stored key order, the prescan
// lengths that follow the unit, and their clamps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "basekit_ini.h"
#include "preferences.h"
#include "temp_folder.h"

namespace {

// A record on an INI file of its own.
class PreferencesRecord : public ::testing::Test {
 protected:
  // The record reads and writes through the store it is given here, so the file is set on the
  // store first.
  PreferencesRecord() {
    store.SetIniFile(file.c_str());
    record.SetInitialization(&store);
  }
  // Stores `value` under `key` of the preferences' section.
  void Store(const char* key, const char* value) {
    // A CXIni of its own keeps the section choice away from the fixture's store. Call this before
    // Read, which is when the record takes its values from the file.
    CXIni other;
    other.SetIniFile(file.c_str());
    other.SetSection(CSOPreferences::kSection);
    ASSERT_TRUE(other.WriteValue(key, value));
  }
  // The keys of the file in their order.
  std::vector<std::string> StoredKeys() const {
    std::vector<std::string> keys;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      // Lines without an equals sign, such as the section header, are skipped. The key is the text
      // before the first one: "Log DPI=yes" gives "Log DPI".
      const auto equals = line.find('=');
      if (equals != std::string::npos) keys.push_back(line.substr(0, equals));
    }
    return keys;
  }

  // The order of these members matters: the file name is built from the folder, and the record
  // points to the store. Destruction runs backwards, so the folder outlives everything that uses a
  // file in it.
  suite_test::TempFolder folder{"preferences"};
  std::string file = folder.path() + "/scan.ini";
  CXIni store;
  CSOPreferences record;
};

// Before Read the unit is unset and the log file name is empty; "Batch.log" and the other defaults
// appear only through reading, even from a file that does not exist yet.
TEST_F(PreferencesRecord, FreshReadGivesTheDefaults) {
  EXPECT_EQ(record.GetUnit(), kPreferencesUnitUnset);
  EXPECT_TRUE(record.m_strLogFile.IsEmpty());
  record.Read();
  EXPECT_EQ(record.m_nShowDetailView, 1);
  EXPECT_EQ(record.m_nPaperPosition, kPaperCentre);
  EXPECT_EQ(record.m_nScanSpeed, 0);
  EXPECT_EQ(record.m_nLogPaperSize, 0);
  EXPECT_EQ(record.m_nLogScanAdjustments, 1);
  EXPECT_EQ(record.m_nBatchFileCountFrom, 1);
  EXPECT_EQ(record.m_nHistogramPrescanResolution, 100);
  EXPECT_STREQ(static_cast<const char*>(record.m_strLogFile), "Batch.log");
  EXPECT_STREQ(static_cast<const char*>(record.m_strAcsFileTemplate), "Image.bmp");
  EXPECT_STREQ(static_cast<const char*>(record.m_strAcsFileExtension), "bmp");
  EXPECT_TRUE(record.m_strBatchFileName.IsEmpty());
  // Read before a unit was set: the inch default.
  EXPECT_EQ(record.m_nAlignmentPrescanLength, 4);
  EXPECT_EQ(record.m_nPaperSizePrescanLength, 4);
}

// The unit must be set before Read, because it selects the default: 100 in millimetres, against 4
// when no unit was set.
TEST_F(PreferencesRecord, PrescanLengthDefaultFollowsTheUnitAtReading) {
  record.SetUnit(kUnitMillimetre);
  record.Read();
  EXPECT_EQ(record.m_nAlignmentPrescanLength, 100);
  EXPECT_EQ(record.m_nPaperSizePrescanLength, 100);
}

TEST_F(PreferencesRecord, NotANumberReadsAsZero) {
  Store("Log DPI", "yes");
  record.Read();
  EXPECT_EQ(record.m_nLogDpi, 0);
}

TEST_F(PreferencesRecord, WritesEveryKeyInItsOrderAndReadsItBack) {
  record.Read();
  record.m_nScanSpeed = 55;
  record.m_strLastScanFile = "scan 1.tif";
  // The value is 65536 + 4 = 65540, or 0x10004. It needs more than 16 bits, so a store that cut it
  // to a short would return 4.
  record.m_nCurrentScannerId = (1 << 16) | 4;
  record.Write();
  // The whole list is compared, so a key that is added, dropped, renamed or moved fails the test.
  // A renamed key would also no longer be found in files written earlier.
  const std::vector<std::string> expected = {
      "Show detail view", "Show overview", "Default scan file", "Paper position", "Scan speed", "Log DPI",
      "Log paper size", "Log image format", "Log file name", "Log file size", "Log Hollerith codes",
      "Log scan mode", "Log scan adjustments", "Log file format", "Alignment prescan length",
      "Paper size detection prescan length", "Histogram prescan resolution", "Index prescan resolution",
      "Prescan mode", "Last scan file", "Log to file", "Log file", "Overwrite existing files",
      "Batch file naming method", "Batch file image format", "Batch file count from", "Batch file name",
      "Logarithmic B/W point histogram", "Current scanner ID", "Aperture card type",
      "ACS batch scan filename template", "ACS batch scan file format", "ACS batch scan file format extension"};
  EXPECT_EQ(StoredKeys(), expected);

  // A second record on the same store shows that the values come from the file and not from the
  // memory of the first.
  CSOPreferences again;
  again.SetInitialization(&store);
  again.Read();
  EXPECT_EQ(again.m_nScanSpeed, 55);
  EXPECT_STREQ(static_cast<const char*>(again.m_strLastScanFile), "scan 1.tif");
  EXPECT_EQ(again.m_nCurrentScannerId, 0x10004);
}

struct UnitChange {
  int unitBefore;
  int lengthBefore;
  int newUnit;
  int lengthAfter;
};

class PreferencesUnitChange : public ::testing::TestWithParam<UnitChange> {};

TEST_P(PreferencesUnitChange, ConvertsBothLengths) {
  const UnitChange change = GetParam();
  CSOPreferences record;
  // The starting unit is set before the lengths, so this call cannot convert them; only the second
  // SetUnit acts on the values of the row.
  record.SetUnit(change.unitBefore);
  record.m_nAlignmentPrescanLength = change.lengthBefore;
  record.m_nPaperSizePrescanLength = change.lengthBefore;
  record.SetUnit(change.newUnit);
  EXPECT_EQ(record.GetUnit(), change.newUnit);
  EXPECT_EQ(record.m_nAlignmentPrescanLength, change.lengthAfter);
  EXPECT_EQ(record.m_nPaperSizePrescanLength, change.lengthAfter);
}

// A conversion happens only between inches and millimetres, and only when the number does not
// already fit the new unit. The result is held to the new unit's range: 5000 mm would be 196
// inches and ends at 10. Without a conversion nothing is clamped, which is why 100 inches stay 100
// when the unit does not change.
INSTANTIATE_TEST_SUITE_P(
    Lengths, PreferencesUnitChange,
    ::testing::Values(
        // 4 inches are 101.6 mm, truncated.
        UnitChange{kPreferencesUnitUnset, 4, kUnitMillimetre, 101},
        // 0 inches are 0 mm, raised to the millimetre minimum.
        UnitChange{kUnitInch, 0, kUnitMillimetre, 25},
        // 25 mm and more are taken as millimetres already.
        UnitChange{kUnitInch, 30, kUnitMillimetre, 30},
        // 100 mm are 3.9 inches, 250 mm are 9.8 inches, truncated.
        UnitChange{kUnitMillimetre, 100, kUnitInch, 3},
        UnitChange{kUnitMillimetre, 250, kUnitInch, 9},
        // 10 inches and less are taken as inches already.
        UnitChange{kUnitMillimetre, 10, kUnitInch, 10},
        // 5000 mm are far above the inch maximum.
        UnitChange{kUnitMillimetre, 5000, kUnitInch, 10},
        // The same unit, or another id: no conversion.
        UnitChange{kUnitInch, 100, kUnitInch, 100},
        UnitChange{kUnitMillimetre, 4, kUnitScannerUnits, 4}));

struct ClampCase {
  int unit;
  int stored;
  int clamped;
};

class PreferencesClamp : public ::testing::TestWithParam<ClampCase> {};

// The lengths are written straight into the members, which accept any number; the range is applied
// by the getters. The rows show 25 to 250 for millimetres and 1 to 10 for inches.
TEST_P(PreferencesClamp, GettersClampToTheUnitsRange) {
  const ClampCase c = GetParam();
  CSOPreferences record;
  record.SetUnit(c.unit);
  record.m_nAlignmentPrescanLength = c.stored;
  record.m_nPaperSizePrescanLength = c.stored;
  EXPECT_EQ(record.GetAlignmentPrescanLength(), c.clamped);
  EXPECT_EQ(record.GetPaperSizePrescanLength(), c.clamped);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PreferencesClamp,
                         ::testing::Values(ClampCase{kUnitMillimetre, 300, 250},
                                           ClampCase{kUnitMillimetre, 10, 25},
                                           ClampCase{kUnitMillimetre, 120, 120},
                                           ClampCase{kUnitInch, 0, 1},
                                           ClampCase{kUnitInch, 11, 10},
                                           ClampCase{kPreferencesUnitUnset, 7, 7}));

}  // namespace
