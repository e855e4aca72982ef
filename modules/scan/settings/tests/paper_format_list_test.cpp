// The paper format list: standard formats by scanner type, the stored
// offsets, codes and the operator's formats, and the lookups of the page.
#include <gtest/gtest.h>

#include <string>

#include "basekit_ini.h"
#include "paper_format_list.h"

namespace {

// A list reading and writing below a settings key of the test's own.
class PaperFormatListTest : public ::testing::Test {
 protected:
  // The running test's name is part of the key, which keeps the tests' settings apart. Two ini
  // objects share that key: one serves the list, the other stays in the "Paper Formats" section so
  // that a test can plant and inspect raw values.
  void SetUp() override {
    const std::string key =
        std::string("Software\\PaperFormatTest\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_store.SetMainSection(key.c_str());
    m_stored.SetMainSection(key.c_str());
    m_stored.SetSection("Paper Formats");
    m_list.SetInitialization(&m_store);
  }

  // The scanner type has to be set before Initialize, which picks the standard formats by it.
  // Calling Read again replaces the formats instead of adding to them.
  void Read(int scannerType) {
    m_list.SetScannerType(scannerType);
    m_list.Initialize("");
  }
  void Write() { m_list.WriteToIniFile(""); }

  // Sizes are stored in 1/1200 inch, so 12000 by 24000 is a sheet of 10 by 20 inches.
  void StoreUser(int number, int id, double reduction) {
    const CString prefix = Prefix(number);
    m_stored.WriteValue(prefix + "W", 12000.0);
    m_stored.WriteValue(prefix + "H", 24000.0);
    m_stored.WriteValue(prefix + "Red. Factor", reduction);
    m_stored.WriteValue(prefix + "ID", id);
    m_stored.WriteValue(prefix + "Name", "Own");
  }
  // The number is padded to three digits and followed by a blank, so number 1 and "W" give "User
  // defined papersize 001 W".
  static CString Prefix(int number) {
    CString prefix;
    prefix.Format("User defined papersize %03d ", number);
    return prefix;
  }
  // The default text makes an absent key distinguishable from one stored empty.
  CString StoredText(const char* name) {
    CString text;
    m_stored.ReadValue(name, "<missing>", text);
    return text;
  }
  // Starts at -1, a factor no test expects, so a value that was not filled in shows up.
  double Reduction(int id) {
    CXValue x, y, width, length;
    double reduction = -1.0;
    m_list.GetFormatById(id, x, y, width, length, reduction);
    return reduction;
  }

  CXIni m_store;
  CXIni m_stored;
  CPaperFormatList m_list;
};

TEST_F(PaperFormatListTest, TheScannerTypeChoosesTheStandardFormats) {
  struct Case {
    int type;
    int count;
    int firstId;
  };
  // The two groups of standard ids adjoin: 26 formats from id 0, then 23 from id 26. The A3 type
  // has no formats, so position 0 yields the id -1.
  for (const Case& c : {Case{kWideFormatScanner, 26, 0}, Case{kApertureCardScanner, 23, 26}, Case{kA3Scanner, 0, -1}}) {
    Read(c.type);
    EXPECT_EQ(m_list.GetFormatCount(), c.count) << "type " << c.type;
    EXPECT_EQ(m_list.GetIdAt(0), c.firstId) << "type " << c.type;
  }
  Read(kWideFormatScanner);
  CString name;
  int user = -1;
  int portrait = -1;
  EXPECT_EQ(m_list.GetFormatInfo(m_list.FindIndexById(6), name, user, portrait), 1);
  EXPECT_STREQ(name, "A3 portrait");
  EXPECT_EQ(user, 0);
  CXValue x, y, width, length;
  double reduction = 0.0;
  m_list.GetFormatById(6, x, y, width, length, reduction);
  EXPECT_DOUBLE_EQ(width.GetMM(), 297.0);
  EXPECT_DOUBLE_EQ(length.GetMM(), 420.0);
  EXPECT_EQ(width.GetResolution(), 1);
  EXPECT_EQ(reduction, 1.0);
  // With nothing stored, ids for the operator's formats begin at 1000.
  EXPECT_EQ(m_list.GetNextId(), 1000);
}

TEST_F(PaperFormatListTest, AStoredSizeCodeReplacesTheTablesOnlyWhenNotEmpty) {
  // An empty stored code counts as none, and the built-in "3" stands.
  m_stored.WriteValue("Standard papersize 031 Sizecode", "");
  Read(kApertureCardScanner);
  CString code;
  m_list.GetSizeCodeAt(m_list.FindIndexById(31), code);
  EXPECT_STREQ(code, "3");

  m_stored.WriteValue("Standard papersize 031 Sizecode", "Q7");
  m_stored.WriteValue("Standard papersize 031 X", 2400.0);
  Read(kApertureCardScanner);
  m_list.GetSizeCodeAt(m_list.FindIndexById(31), code);
  EXPECT_STREQ(code, "Q7");
  EXPECT_EQ(m_list.HasSizeCode("Q7"), 1);
  // Size codes are compared with regard to case.
  EXPECT_EQ(m_list.HasSizeCode("q7"), 0);
  CXValue x, y, width, length;
  double reduction = 0.0;
  m_list.GetFormatById(31, x, y, width, length, reduction);
  EXPECT_EQ(x.GetUnit(), CXValue::Inch1200);
  // The stored 2400 is in 1/1200 inch and therefore 2 inches.
  EXPECT_DOUBLE_EQ(x.GetInch(), 2.0);
  EXPECT_EQ(reduction, 15.0);
}

// The operator's ids begin at 1000, so the stored format with id 999 is skipped. The other one
// follows the 26 standard formats, at index 26.
TEST_F(PaperFormatListTest, OnlyStoredFormatsWithAnOwnIdAreLoaded) {
  m_stored.WriteValue("Number of user defined paper formats", 2);
  StoreUser(0, 999, 1.0);
  StoreUser(1, 1000, 1.0);
  Read(kWideFormatScanner);
  ASSERT_EQ(m_list.GetFormatCount(), 27);
  EXPECT_EQ(m_list.FindIndexById(999), -1);
  const int index = m_list.FindIndexById(1000);
  ASSERT_EQ(index, 26);
  CString name;
  int user = 0;
  int portrait = 0;
  m_list.GetFormatInfo(index, name, user, portrait);
  EXPECT_EQ(user, 1);
  EXPECT_STREQ(name, "Own");
  CXValue x, y, width, length;
  double reduction = 0.0;
  m_list.GetFormatAt(index, x, y, width, length, reduction);
  EXPECT_DOUBLE_EQ(width.GetInch(), 10.0);
  EXPECT_DOUBLE_EQ(length.GetInch(), 20.0);
}

// For aperture cards the factor is held between 5 and 40: 0, -3 and "nan" become 5, and 50 becomes
// 40. On the wide format scanner 0 and "inf" become 1, while 2.5 is kept.
TEST_F(PaperFormatListTest, AStoredReductionFactorIsOneTheListCanDivideBy) {
  struct Case {
    int scannerType;
    const char* stored;
    double read;
  };
  const Case cases[] = {{kApertureCardScanner, "0", 5.0},  {kApertureCardScanner, "50", 40.0},
                        {kApertureCardScanner, "-3", 5.0}, {kApertureCardScanner, "nan", 5.0},
                        {kApertureCardScanner, "20", 20.0}, {kWideFormatScanner, "0", 1.0},
                        {kWideFormatScanner, "inf", 1.0},  {kWideFormatScanner, "2.5", 2.5}};
  m_stored.WriteValue("Number of user defined paper formats", 1);
  StoreUser(0, 1000, 1.0);
  for (const Case& c : cases) {
    // Written as text, since "nan" and "inf" have to reach the reader's own number conversion.
    m_stored.WriteValue("User defined papersize 000 Red. Factor", c.stored);
    Read(c.scannerType);
    EXPECT_EQ(Reduction(1000), c.read) << c.stored << " on type " << c.scannerType;
  }
}

// The count claims over two billion formats but none is stored, so the reader must not try them
// all. The A3 type adds no standard formats, which leaves the expected count at 0.
TEST_F(PaperFormatListTest, ADamagedCountDoesNotHoldTheReader) {
  m_stored.WriteValue("Number of user defined paper formats", 2147483647);
  Read(kA3Scanner);
  EXPECT_EQ(m_list.GetFormatCount(), 0);
}

TEST_F(PaperFormatListTest, WritingAfterADeletionWritesOneNumberFewer) {
  // Nothing is read first, so the list holds no standard formats and the two added ones are
  // numbered 000 and 001.
  m_list.SetScannerType(kApertureCardScanner);
  m_list.AddFormat(10.0, 20.0, 0.5, 0.25, 16.0, CXValue::Inch, 1000, "First", "F", 1);
  m_list.AddFormat(100.0, 200.0, 0.0, 0.0, 24.0, CXValue::Millimetre, 1001, "Second", "S", 1);
  m_list.SetNextId(1002);
  Write();
  EXPECT_STREQ(StoredText("Number of user defined paper formats"), "2");
  EXPECT_STREQ(StoredText("User defined papersize 001 Name"), "Second");
  // 100 mm are 4724.4 units of 1/1200 inch, stored rounded to a whole number; the offset of 0.5
  // inch gives exactly 600.
  EXPECT_STREQ(StoredText("User defined papersize 001 W"), "4724.000000");
  EXPECT_STREQ(StoredText("User defined papersize 000 X"), "600.000000");

  // Clear empties the list but not the settings. The next write puts "Second" at number 000 and
  // lowers the count to 1, while the old entry 001 stays in the store. The next id remains 1002.
  m_list.Clear();
  m_list.AddFormat(100.0, 200.0, 0.0, 0.0, 24.0, CXValue::Millimetre, 1001, "Second", "S", 1);
  Write();
  EXPECT_STREQ(StoredText("Number of user defined paper formats"), "1");
  EXPECT_STREQ(StoredText("User defined papersize 000 Name"), "Second");
  EXPECT_STREQ(StoredText("User defined papersize 001 Name"), "Second");
  EXPECT_STREQ(StoredText("Next unique paper format ID"), "1002");
}

TEST_F(PaperFormatListTest, TheListComesBackFromTheSettings) {
  Read(kApertureCardScanner);
  CXValue x, y, width, length;
  double reduction = 0.0;
  const int index = m_list.FindIndexById(35);
  m_list.GetFormatAt(index, x, y, width, length, reduction);
  // Changes the offsets and size code of a standard format and keeps its size, to show that such
  // changes are stored along with the operator's formats.
  m_list.UpdateFormat(index, width, length, CXValue(3.0, CXValue::Millimetre, 1), CXValue(1.5, CXValue::Inch, 1),
                      reduction, 35, "A-1", "AX", 0);
  m_list.AddFormat(8.0, 9.0, 1.0, 2.0, 21.2, CXValue::Inch, 1003, "Own card", "O", 1);
  m_list.SetNextId(1004);
  Write();

  // A second list shares nothing with the first but the settings, so what it returns must have
  // been written there.
  CPaperFormatList reread;
  reread.SetInitialization(&m_store);
  reread.SetScannerType(kApertureCardScanner);
  reread.Initialize("");
  // The 23 standard formats for aperture cards and the one added.
  ASSERT_EQ(reread.GetFormatCount(), 24);
  EXPECT_EQ(reread.GetNextId(), 1004);
  CString code;
  reread.GetSizeCodeAt(reread.FindIndexById(35), code);
  EXPECT_STREQ(code, "AX");
  reread.GetFormatById(35, x, y, width, length, reduction);
  EXPECT_EQ(x.To1200(), 142);  // 3 mm, rounded to 1/1200 inch
  EXPECT_EQ(y.To1200(), 1800);
  reread.GetFormatById(1003, x, y, width, length, reduction);
  // 8 inches times 1200; the length of 9 inches gives 10800 and the x offset of 1 inch gives 1200.
  EXPECT_EQ(width.To1200(), 9600);
  EXPECT_EQ(length.To1200(), 10800);
  EXPECT_EQ(x.To1200(), 1200);
  // Not rounded on the way through the settings: the factor must come back as exactly 21.2.
  EXPECT_EQ(reduction, 21.2);
  reread.GetSizeCodeAt(reread.FindIndexById(1003), code);
  EXPECT_STREQ(code, "O");
}

// The search also converts the passed width to 1/1200 inch in place, so 8.5 inches comes back as
// 10200.
TEST_F(PaperFormatListTest, TheClosestWidthIsTheEarliestOfItsSeriesAndOrientation) {
  Read(kWideFormatScanner);
  CXValue letter(8.5, CXValue::Inch, 0);
  EXPECT_EQ(m_list.FindClosestByWidth(letter, 0, 1), 18);
  EXPECT_EQ(letter.GetUnit(), CXValue::Inch1200);
  EXPECT_EQ(letter.To1200(), 10200);
  CXValue wide(300.0, CXValue::Millimetre, 0);
  // 300 mm lies nearest to the 297 mm of A3 portrait, which has id 6.
  EXPECT_EQ(m_list.FindClosestByWidth(wide, 1, 1), 6);
  CXValue huge(5000.0, CXValue::Millimetre, 0);
  // There is no upper limit on the distance: 5000 mm still finds a format.
  EXPECT_EQ(m_list.FindClosestByWidth(huge, 1, 0), 1);
  Read(kA3Scanner);
  // An empty list has no nearest format and yields -1.
  EXPECT_EQ(m_list.FindClosestByWidth(wide, 1, 1), -1);
}

TEST_F(PaperFormatListTest, ACopyKeepsEveryValueAndARemovalTakesOneFormat) {
  Read(kWideFormatScanner);
  m_list.AddFormat(100.0, 200.0, 1.0, 2.0, 1.0, CXValue::Millimetre, 1000, "Own", "Z", 1);
  m_list.SetNextId(1001);
  CPaperFormatList copy;
  copy.CopyFormatsFrom(m_list);
  ASSERT_EQ(copy.GetFormatCount(), m_list.GetFormatCount());
  EXPECT_EQ(copy.GetNextId(), 1001);
  EXPECT_EQ(copy.GetScannerType(), kWideFormatScanner);
  // The series and orientation flags travel too: the nearest-width search
  // finds the same format.
  CXValue letter(8.5, CXValue::Inch, 0);
  EXPECT_EQ(copy.FindClosestByWidth(letter, 0, 1), 18);
  EXPECT_EQ(copy.HasSizeCode("Z"), 1);

  const int own = copy.FindIndexById(1000);
  // A removal returns the number of formats left; an index one past the end returns -1 and removes
  // nothing.
  EXPECT_EQ(copy.RemoveFormatAt(own), m_list.GetFormatCount() - 1);
  EXPECT_EQ(copy.FindIndexById(1000), -1);
  EXPECT_EQ(copy.RemoveFormatAt(copy.GetFormatCount()), -1);
  EXPECT_EQ(m_list.FindIndexById(1000), own) << "the copy is a list of its own";
}

TEST_F(PaperFormatListTest, ASizeCodeSelectsByItsLeadingCharacters) {
  Read(kApertureCardScanner);
  // The scanned text may be longer than the code: "3XYZ" begins with "3", the code of format 31.
  EXPECT_EQ(m_list.FindIdBySizeCode("3XYZ", nullptr), 31);
  EXPECT_EQ(m_list.FindIdBySizeCode("E", nullptr), 44);
  EXPECT_EQ(m_list.FindIdBySizeCode("Z", nullptr), -1);
  // The second text is tried when the first finds nothing: "Z" fails, then "A" gives 35.
  EXPECT_EQ(m_list.FindIdBySizeCode("Z", "A"), 35);
  EXPECT_EQ(m_list.FindIdBySizeCode("Z", "Y"), -1);
  EXPECT_EQ(m_list.FindIdBySizeCode("", nullptr), -1);

  CPaperFormatList own;
  own.AddFormat(1.0, 1.0, 0.0, 0.0, 16.0, CXValue::Inch, 1000, "B", "B", 1);
  own.AddFormat(1.0, 1.0, 0.0, 0.0, 16.0, CXValue::Inch, 1001, "BZ1", "BZ1", 1);
  own.AddFormat(1.0, 1.0, 0.0, 0.0, 16.0, CXValue::Inch, 1002, "BY", "BY", 1);
  own.AddFormat(1.0, 1.0, 0.0, 0.0, 16.0, CXValue::Inch, 1003, "B again", "B", 1);
  // Two characters beat one; a later whole-code match of the same length
  // takes over, a partial one does not.
  EXPECT_EQ(own.FindIdBySizeCode("BZ", nullptr), 1001);
  // "BQ" shares one character with all four codes. The two plain "B" codes match as a whole, and
  // the later of them wins.
  EXPECT_EQ(own.FindIdBySizeCode("BQ", nullptr), 1003);
  // "BY7" shares two characters with "BY", which beats the single one of the others.
  EXPECT_EQ(own.FindIdBySizeCode("BY7", nullptr), 1002);
}

// A value between two ratios goes up to the next one, so 15.1 becomes 16 and 37.5 becomes 40.
// Below the smallest ratio the result is 7.5, above the largest it is 40.
TEST(PaperFormatReduction, TheNextStandardRatioIsTaken) {
  struct Case {
    double value;
    double ratio;
  };
  for (const Case& c : {Case{15.0, 15.0}, Case{15.1, 16.0}, Case{41.0, 40.0}, Case{0.0, 7.5}, Case{21.0, 21.2},
                        Case{37.5, 40.0}}) {
    EXPECT_EQ(CPaperFormatList::StandardReduction(c.value), c.ratio) << c.value;
  }
}

TEST(PaperFormat, ANewFormatIsAHundredMillimetresSquare) {
  CPaperFormat format("Sheet");
  CXValue width, length, x, y;
  format.GetSize(width, length);
  format.GetOffset(x, y);
  EXPECT_EQ(width.GetUnit(), CXValue::Millimetre);
  EXPECT_DOUBLE_EQ(width.GetMM(), 100.0);
  EXPECT_DOUBLE_EQ(length.GetMM(), 100.0);
  EXPECT_EQ(width.GetResolution(), 1);
  EXPECT_DOUBLE_EQ(x.GetMM(), 0.0);
  EXPECT_STREQ(format.GetName(), "Sheet");
  EXPECT_EQ(format.GetReductionFactor(), 1.0);
  // A negative id is refused with 0 and the old id stays; an accepted one returns 1.
  EXPECT_EQ(format.SetId(-1), 0);
  EXPECT_EQ(format.GetId(), 0);
  EXPECT_EQ(format.SetId(1200), 1);
  EXPECT_EQ(format.GetId(), 1200);
}

}  // namespace
