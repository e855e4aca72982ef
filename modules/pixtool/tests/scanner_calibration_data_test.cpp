// What the calibration object writes into the emulated scanner and reads
// back: black and white point records, the grey-tone state and the
// colour-space matrices with their fixed-point coefficients.
#include "scanner/scanner_calibration_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cc_system.h"
#include "multicam_object_fixture.h"
#include "scanner/scanner_messages.h"

namespace {

using multicam_test::MulticamObjectTest;
using pf::aspi::MulticamCommand;
using pf::aspi::MulticamFault;
using Bytes = std::vector<std::uint8_t>;

// Coefficients travel with the high byte first.
Bytes Pair(std::uint8_t high, std::uint8_t low) { return {high, low}; }

// Fills a 3 by 3 matrix in the order of the array, row by row: values[2] is read back as element
// (0, 2).
MatHolder MatrixOf(const std::array<double, 9>& values) {
  MatHolder matrix(MatCreate(3, 3));
  MatFromArray(matrix.get(), values.data());
  return matrix;
}

TEST(MatrixCoefficients, WrittenValuesAreLimitedAndTruncated) {
  // A coefficient is a signed 16-bit number of 1/256ths, limited to -2 up to 511/256. So 2.5
  // becomes 0x01FF and -3.0 becomes 0xFE00. Fractions are cut towards zero: 0.999 * 256 = 255.74
  // gives 255, and -0.999 gives -255, which is 0xFF01; rounding down would give 0xFF00.
  const struct {
    double value;
    Bytes bytes;
  } cases[] = {
      {1.0, Pair(0x01, 0x00)},   {-0.5, Pair(0xFF, 0x80)},   {2.5, Pair(0x01, 0xFF)},
      {-3.0, Pair(0xFE, 0x00)},  {0.999, Pair(0x00, 0xFF)},  {-0.999, Pair(0xFF, 0x01)},
      {1e300, Pair(0x01, 0xFF)}, {-1e300, Pair(0xFE, 0x00)}, {0.0, Pair(0x00, 0x00)},
  };
  for (const auto& c : cases) {
    Bytes bytes(2, 0xEE);
    ASSERT_TRUE(EncodeMatrixCoefficient(c.value, bytes.data())) << c.value;
    EXPECT_EQ(bytes, c.bytes) << c.value;
  }
  // An infinity is refused and not limited, unlike a large finite value such as 1e300. The 0xEE
  // marks must survive the refusal.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    Bytes bytes(2, 0xEE);
    EXPECT_FALSE(EncodeMatrixCoefficient(bad, bytes.data()));
    EXPECT_EQ(bytes, Pair(0xEE, 0xEE)) << "nothing stored";
  }
}

TEST(MatrixCoefficients, ReadValuesAreNotLimited) {
  const std::uint8_t largest[] = {0x7F, 0xFF};
  const std::uint8_t smallest[] = {0x80, 0x00};
  const std::uint8_t minusHalf[] = {0xFF, 0x80};
  // 0x7FFF is 32767 / 256 = 127.99609375 and 0x8000 is -32768 / 256 = -128, so decoding covers the
  // full 16-bit range and does not apply the limits used for writing.
  EXPECT_EQ(DecodeMatrixCoefficient(largest), 127.99609375);
  EXPECT_EQ(DecodeMatrixCoefficient(smallest), -128.0);
  EXPECT_EQ(DecodeMatrixCoefficient(minusHalf), -0.5);
}

TEST(BlackWhitePoints, RecordOfTheThirdCamera) {
  // The record has 19 bytes: six pairs of 0 and 0xFF, six zeros, and the camera's index counted
  // from 0, so the third camera is 2.
  const BlackWhitePointsRecord record = MakeBlackWhitePointsRecord(2);
  EXPECT_EQ(Bytes(record.begin(), record.end()),
            (Bytes{0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 2}));
}

using ScannerDataTest = MulticamObjectTest;

TEST_F(ScannerDataTest, EveryCameraGetsItsRecordThroughTheColourCalibrationChild) {
  // The records go out by way of the child object, so without one the call fails before any
  // command reaches the scanner.
  EXPECT_EQ(ScannerStoreGraytoneCalibration(object), 0) << "no child yet";
  EXPECT_TRUE(scanner->CommandLog().empty());

  PXHANDLE cls = pxInitializeCCSystemClass();
  PXHANDLE child = ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
  ASSERT_NE(child, nullptr);
  Data().colorCalibration = child;
  ASSERT_EQ(ScannerStoreGraytoneCalibration(object), 1);
  for (int camera = 0; camera < 3; ++camera) {
    const BlackWhitePointsRecord expected = MakeBlackWhitePointsRecord(static_cast<std::uint8_t>(camera));
    EXPECT_EQ(scanner->BlackWhiteRecord(camera), Bytes(expected.begin(), expected.end())) << camera;
  }
  // The child counts cameras from 1 while the records count from 0, so after the record of index 2
  // its current camera is 3.
  EXPECT_EQ(ocMethodAs<PxCcIntFn>(child, "GetCurrentCamera")(child), 3) << "the last camera stays current";

  // The fault refuses a single command, so the first record already fails and the whole call
  // reports it.
  scanner->SetFault(MulticamCommand::WriteBlackWhite, MulticamFault::Refuse, 1);
  EXPECT_EQ(ScannerStoreGraytoneCalibration(object), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
  EXPECT_EQ(texts.back(), "Err_oxScan_WriteColorBlackAndWhitePoints");
  ocDestroy(child);
}

TEST_F(ScannerDataTest, UnadjustSendsEachChangeOnce) {
  // Restoring when nothing was undone and passing an unknown mode both answer 1 without a command;
  // the log checked below contains just the one UnAdjust.
  EXPECT_EQ(ScannerUnadjust(object, kUnadjustRestore, 1), 1) << "not unadjusted: nothing to restore";
  EXPECT_EQ(ScannerUnadjust(object, kUnadjustUndo, 0), 1);
  EXPECT_EQ(ScannerUnadjust(object, 5, 1), 1);
  // The query answers with the mark itself, 1 while unadjusted and 0 after a restore, and sends
  // nothing.
  EXPECT_EQ(ScannerUnadjust(object, kUnadjustQuery, 0), 1);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_UNADJUST) << "a query stops at the entry";
  EXPECT_EQ(scanner->CommandLog(), std::vector<MulticamCommand>{MulticamCommand::UnAdjust});
  EXPECT_TRUE(scanner->Unadjusted());

  // The keep flag picks the command that ends the unadjusted state: 1 saves the grey-tone values,
  // 0 ignores them.
  const struct {
    std::int32_t keep;
    MulticamCommand command;
  } restores[] = {{1, MulticamCommand::SaveGreyToneValues}, {0, MulticamCommand::IgnoreGreyToneValues}};
  for (const auto& r : restores) {
    // On the first pass the object is still unadjusted from above, and undoing again answers 1 all
    // the same. The log is cleared after this step so that it holds just what the restores send:
    // one command for two calls.
    ASSERT_EQ(ScannerUnadjust(object, kUnadjustUndo, 0), 1);
    scanner->ClearLog();
    EXPECT_EQ(ScannerUnadjust(object, kUnadjustRestore, r.keep), 1);
    EXPECT_EQ(ScannerUnadjust(object, kUnadjustRestore, r.keep), 1);
    EXPECT_EQ(scanner->CommandLog(), std::vector<MulticamCommand>{r.command});
    EXPECT_EQ(ScannerUnadjust(object, kUnadjustQuery, 0), 0);
    EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_UNADJUST);
  }
}

TEST_F(ScannerDataTest, ARefusedUnadjustKeepsTheMark) {
  scanner->SetFault(MulticamCommand::UnAdjust, MulticamFault::Refuse, 1);
  EXPECT_EQ(ScannerUnadjust(object, kUnadjustUndo, 0), 0);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
  EXPECT_EQ(texts, std::vector<std::string>{"Err_oxScan_UnAdjust"});
  // The mark follows the scanner's answer. A refused undo leaves it at 0, and a refused restore
  // further down leaves it at 1, so the object's state matches the scanner's and the call can be
  // tried again.
  EXPECT_EQ(Data().unadjusted, 0);

  ASSERT_EQ(ScannerUnadjust(object, kUnadjustUndo, 0), 1);
  // A successful call clears the error left by the refused one.
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_NONE);
  scanner->SetFault(MulticamCommand::IgnoreGreyToneValues, MulticamFault::Refuse, 1);
  EXPECT_EQ(ScannerUnadjust(object, kUnadjustRestore, 0), 0);
  EXPECT_EQ(texts.back(), "Err_oxScan_IgnoreGraytoneCalibrationValues");
  EXPECT_EQ(Data().unadjusted, 1);
}

TEST_F(ScannerDataTest, WrittenMatrixKeepsTheOtherValues) {
  std::array<BYTE, 54> before = scanner->Matrices();
  // The block has 54 bytes, of which the first 18 are the nine coefficients the object writes. The
  // other 36 get their own index as value, so that any loss or shift would show.
  for (std::size_t i = 18; i < 54; ++i) before[i] = static_cast<BYTE>(i);
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(0, before.data(), 54), OX_OK);

  MatHolder matrix = MatrixOf({1.0, -0.5, 2.5, -3.0, 0.999, 0.0, 0.25, -2.0, 1.99609375});
  ASSERT_EQ(ScannerWriteMatrix(object, matrix.get()), 1);
  const std::array<BYTE, 54> after = scanner->Matrices();
  // Besides the limited and truncated values, 0.25 is 64 / 256 = 0x0040, -2.0 is exactly the lower
  // limit 0xFE00, and 1.99609375 exactly the upper one, 0x01FF.
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 18), (Bytes{0x01, 0x00, 0xFF, 0x80, 0x01, 0xFF, 0xFE, 0x00, 0x00, 0xFF,
                                                             0x00, 0x00, 0x00, 0x40, 0xFE, 0x00, 0x01, 0xFF}));
  // The scanner takes the block as a whole, so the write must carry these bytes along unchanged.
  EXPECT_EQ(Bytes(after.begin() + 18, after.end()), Bytes(before.begin() + 18, before.end()));

  MatHolder read(MatCreate(3, 3));
  ASSERT_EQ(ScannerReadMatrix(object, read.get()), 1);
  // What comes back is the value as stored: 2.5 was limited to 511/256, and 0.999 was truncated to
  // 255/256.
  EXPECT_EQ(MatGet(read.get(), 0, 2), 1.99609375) << "the limited value";
  EXPECT_EQ(MatGet(read.get(), 1, 1), 255.0 / 256.0);
}

TEST_F(ScannerDataTest, ANonFiniteCoefficientRefusesTheWrite) {
  const std::array<BYTE, 54> before = scanner->Matrices();
  for (double bad : {std::nan(""), HUGE_VAL}) {
    // The bad value stands in the middle, after four good ones, so the check has to finish before
    // anything is sent; otherwise part of a matrix could reach the scanner.
    MatHolder matrix = MatrixOf({1, 0, 0, 0, bad, 0, 0, 0, 1});
    EXPECT_EQ(ScannerWriteMatrix(object, matrix.get()), 0);
  }
  EXPECT_TRUE(scanner->CommandLog().empty()) << "nothing sent";
  EXPECT_EQ(scanner->Matrices(), before);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
}

TEST_F(ScannerDataTest, ReadMatrixIsNotLimited) {
  std::array<BYTE, 54> block{};
  // Bytes 8 and 9 belong to the fifth coefficient, element (1, 1). They are written through the
  // library directly, because ScannerWriteMatrix would limit the value.
  block[8] = 0x7F;
  block[9] = 0xFF;
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(0, block.data(), 54), OX_OK);
  MatHolder read(MatCreate(3, 3));
  ASSERT_EQ(ScannerReadMatrix(object, read.get()), 1);
  EXPECT_EQ(MatGet(read.get(), 1, 1), 127.99609375);

  scanner->SetFault(MulticamCommand::ReadMatrices, MulticamFault::Refuse, 1);
  EXPECT_EQ(ScannerReadMatrix(object, read.get()), 0);
  EXPECT_EQ(texts.back(), "Err_oxScan_ReadColorSpaceMatrices");
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
}

TEST_F(ScannerDataTest, ResetSavesTheMatrixOnceAndRestoreWritesItBack) {
  std::array<BYTE, 54> original = scanner->Matrices();
  // 0x0080 is 128 / 256 = 0.5, a value that is stored exactly and differs from the 1.0 of the
  // identity, so a saved copy can be told from a reset one.
  original[0] = 0x00;
  original[1] = 0x80;  // 0.5
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(0, original.data(), 54), OX_OK);

  ASSERT_EQ(ScannerResetMatrix(object), 1);
  ASSERT_NE(Data().savedColorMatrix, nullptr);
  EXPECT_EQ(MatGet(static_cast<Mat*>(Data().savedColorMatrix), 0, 0), 0.5);
  EXPECT_EQ(scanner->Matrices(), pf::aspi::EmulatedMulticamScanner::IdentityMatrices());
  EXPECT_EQ(ScannerPrintMatrix(object), 0) << "a saved matrix is held";

  scanner->ClearLog();
  // A second reset has to be refused while a matrix is held: it would read the identity back from
  // the scanner and save that over the original.
  EXPECT_EQ(ScannerResetMatrix(object), 0);
  EXPECT_TRUE(scanner->CommandLog().empty());

  ASSERT_EQ(ScannerRestoreMatrix(object), 1);
  // The field is emptied after the write succeeded, which allows the next reset and makes a second
  // restore answer 0.
  EXPECT_EQ(Data().savedColorMatrix, nullptr);
  EXPECT_EQ(scanner->Matrices(), original);
  EXPECT_EQ(ScannerRestoreMatrix(object), 0) << "nothing held";
}

TEST_F(ScannerDataTest, AFailedRestoreKeepsTheSavedMatrixForAnotherTry) {
  const std::array<BYTE, 54> original = scanner->Matrices();
  std::array<BYTE, 54> changed = original;
  changed[2] = 0x00;
  changed[3] = 0x40;  // 0.25
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(0, changed.data(), 54), OX_OK);
  ASSERT_EQ(ScannerResetMatrix(object), 1);
  // Set after the reset, so that the one refused write is the restore's own and not the reset's.
  scanner->SetFault(MulticamCommand::WriteMatrices, MulticamFault::Refuse, 1);
  EXPECT_EQ(ScannerRestoreMatrix(object), 0);
  // The saved matrix is the sole copy of the original while the scanner holds the identity.
  // Dropping it on a failed write would make the second try below impossible.
  EXPECT_NE(Data().savedColorMatrix, nullptr);
  EXPECT_EQ(scanner->Matrices(), pf::aspi::EmulatedMulticamScanner::IdentityMatrices());
  EXPECT_EQ(ScannerRestoreMatrix(object), 1);
  EXPECT_EQ(scanner->Matrices(), changed);

  ASSERT_EQ(ScannerResetMatrix(object), 1);
  scanner->ClearLog();
  // Drops the saved matrix without a command, so the scanner stays at the identity matrix and the
  // original can no longer be restored.
  ScannerForgetSavedMatrix(object);
  EXPECT_EQ(Data().savedColorMatrix, nullptr);
  EXPECT_TRUE(scanner->CommandLog().empty());
}

TEST_F(ScannerDataTest, AFailedResetHoldsNothing) {
  scanner->SetFault(MulticamCommand::WriteMatrices, MulticamFault::Refuse, 1);
  EXPECT_EQ(ScannerResetMatrix(object), 0);
  // The scanner kept its matrix, so nothing may stay saved; a matrix left in the field would make
  // later resets answer 0.
  EXPECT_EQ(Data().savedColorMatrix, nullptr);
  EXPECT_EQ(texts.back(), "Err_oxScan_WriteColorSpaceMatrices");
}

TEST_F(ScannerDataTest, PrintSendsEveryCoefficient) {
  ASSERT_EQ(ScannerPrintMatrix(object), 1);
  // One heading and nine coefficients, row by row: element (r, c) is text 1 + 3 * r + c, so (2, 2)
  // is text 9.
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts[0], "oxScan_ReadColorSpaceMatrices");
  EXPECT_EQ(texts[1], "  M[0,0]: 1.000000");
  EXPECT_EQ(texts[2], "  M[0,1]: 0.000000");
  EXPECT_EQ(texts[9], "  M[2,2]: 1.000000");
}

TEST_F(ScannerDataTest, MessagesAreCutAndGoToTheMonitorWithoutACallback) {
  // Without the text callback that the fixture installs, messages take the other way, through the
  // monitor.
  Data().message = nullptr;
  // Static, because a lambda without captures is needed for the plain function pointer and can
  // still reach a static. It is cleared since it keeps its content when the test is repeated in
  // one process.
  static std::vector<std::string> seen;
  seen.clear();
  Data().monitor = [](PXHANDLE, std::int32_t code, PxParam parameter, PxParam) -> std::int32_t {
    if (code == kMonitorMessage) seen.push_back(reinterpret_cast<const char*>(parameter));
    return 0;
  };
  ScannerMessage(object, "%s", std::string(600, 'x').c_str());
  ASSERT_EQ(seen.size(), 1u);
  // The buffer's last place is needed for the terminator, so one character less than its size
  // arrives.
  EXPECT_EQ(seen[0], std::string(kScannerMessageSize - 1, 'x'));
}

}  // namespace
