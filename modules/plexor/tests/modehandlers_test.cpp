// The scan-mode handlers as the models run them: option sets with the
// scanner's limits, the mode's window, and the downloads to the emulated
// scanners.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modehandlers.h"
#include "modelcore.h"
#include "plexor_bus_fixture.h"

namespace {

using namespace plexor_test;

// SCSI operation code of SEND. Byte 2 of such a command is the data type, by which the tests tell
// the downloads apart: 3 for the curves, 250 for the black and white point, 1 for the LUT.
constexpr BYTE kSend = 0x2A;

// The ramp a gamma table without a curve expands to, worked out here independently for comparison.
// At least two entries are needed, since n - 1 is the divisor.
std::vector<BYTE> Ramp(int n) {
  std::vector<BYTE> ramp(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<BYTE>(i * 255 / (n - 1));
  return ramp;
}

class ModeHandlerTest : public BusTest {
 protected:
  CSScannerInterface* Open(int target, PlexorModel model) { return OpenModel(target, model); }
  template <class Set>
  std::unique_ptr<Set> Create(CSScannerInterface* scanner) {
    Set* set = nullptr;
    EXPECT_EQ(scanner->CreateOptionSet(&set), 1);
    return std::unique_ptr<Set>(set);
  }
};

// A colour scanner scans black and white with identity curves: the three
// ramps go out with every bilevel window.
TEST_F(ModeHandlerTest, ThresholdOnAColourScannerSendsIdentityCurves) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);
  auto set = Create<CSBWThresholdOptionSet>(scanner);
  EXPECT_EQ(set->GetThreshold().GetValue(), 151);
  EXPECT_EQ(set->GetThreshold().GetMax(), 255);
  ASSERT_EQ(set->SetThreshold(90), 1);
  ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
  // Taking the set and sending it are separate steps. The log is cleared between them, so the
  // single SEND counted below belongs to ApplyScanModeWindow.
  device->ClearLog();
  scanner->ApplyScanModeWindow(0, 0);

  std::vector<BYTE> ramps;
  for (int i = 0; i < 3; ++i) {
    const std::vector<BYTE> ramp = Ramp(512);
    ramps.insert(ramps.end(), ramp.begin(), ramp.end());
  }
  // The three curves travel in one download of 3 * 512 = 1536 bytes, not one for each colour.
  EXPECT_EQ(device->Sent(3, 0), ramps);
  EXPECT_EQ(device->LogOf(kSend).size(), 1u);
  EXPECT_EQ(scanner->GetWindowParm(wpThreshold), 90);
  const struct {
    int parameter;
    LONG value;
  } window[] = {{wpCompression, wcRunLength},   {wpImageComposition, icBilevel},
                {wpBitsPerPixel, bppBilevel},    {wpFeatureGray, wsOff},
                {wpAdaptiveThreshold, wsOff},    {wpAdaptiveLevel, 0},
                {wpBackgroundLevel, 0},          {wpAdaptiveKind, akNone},
                {wpGenerationMode, gmBelowGeneration5}, {wpLineLimit, 5000}};
  for (const auto& w : window) EXPECT_EQ(scanner->GetWindowParm(w.parameter), w.value) << w.parameter;
}

// Sharpen of the bilevel sets: -1 to 1 where the scanner sharpens at all;
// generation 4 never writes it.
TEST_F(ModeHandlerTest, BilevelSharpenLimits) {
  auto sharpening = AddScanner(3, ScannerPreset::Gen4Colour);
  std::vector<BYTE> c1 = sharpening->InquiryPage(0xC1);
  // Bytes 55 and 56 of page 0xC1 are the sharpen limits as signed bytes: 0xFE is -2, so the
  // scanner offers -2 to 2 and the bilevel set narrows that to -1 to 1.
  c1[55] = 0xFE;
  c1[56] = 2;
  sharpening->SetInquiryPage(0xC1, c1);
  auto plain = AddScanner(4, ScannerPreset::Gen4Colour);
  // Limits of 0 and 0 mean no sharpening. The bilevel range must then stay 0 to 0 and not become
  // -1 to 1.
  c1[55] = 0;
  c1[56] = 0;
  plain->SetInquiryPage(0xC1, c1);
  OpenLibrary();

  CSScannerInterface* a = Open(3, PlexorModel::Color4G);
  auto set = Create<CSBWThresholdOptionSet>(a);
  EXPECT_EQ(set->GetSharpen().GetMin(), -1);
  EXPECT_EQ(set->GetSharpen().GetMax(), 1);
  auto grey = Create<CSGraytoneOptionSet>(a);
  EXPECT_EQ(grey->GetSharpen().GetMin(), -2) << "only the bilevel modes narrow it";

  CSScannerInterface* b = Open(4, PlexorModel::Color4G);
  auto none = Create<CSBWThresholdOptionSet>(b);
  EXPECT_EQ(none->GetSharpen().GetMin(), 0);
  EXPECT_EQ(none->GetSharpen().GetMax(), 0);
  // 77 is outside the set's range, so finding it again afterwards proves that neither step wrote
  // the parameter.
  b->SetWindowParm(wpSharpen, 77);
  b->ApplyOptionSet(none.get());
  b->ApplyScanModeWindow(0, 0);
  EXPECT_EQ(b->GetWindowParm(wpSharpen), 77);
}

TEST_F(ModeHandlerTest, AdaptiveLevelByGeneration) {
  AddScanner(3, ScannerPreset::Gen4ColourFast);
  AddScanner(4, ScannerPreset::Gen5);
  OpenLibrary();
  // The same level 2 ends up in different parameters. Below generation 5 it becomes 15 in
  // wpAdaptiveLevel with the adaptive threshold on; from generation 5 it goes unchanged into
  // wpAdaptiveLevel5 with a kind, and the older parameters are off.
  const struct {
    int target;
    PlexorModel model;
    std::vector<std::pair<int, LONG>> window;
  } cases[] = {
      {3,
       PlexorModel::ColorFast4G,
       {{wpAdaptiveLevel, 15},
        {wpGenerationMode, gmBelowGeneration5},
        {wpAdaptiveThreshold, wsOn},
        {wpCompression, wcRunLength},
        {wpBitsPerPixel, bppBilevel}}},
      {4,
       PlexorModel::Ferrox,
       {{wpAdaptiveKind, akGray},
        {wpAdaptiveLevel5, 2},
        {wpGenerationMode, gmFromGeneration5},
        {wpAdaptiveThreshold, wsOff},
        {wpAdaptiveLevel, 0}}},
  };
  for (const auto& c : cases) {
    CSScannerInterface* scanner = Open(c.target, c.model);
    auto set = Create<CSBWAdaptiveGrayOptionSet>(scanner);
    ASSERT_EQ(set->IsAdaptiveLevelAllowed(2), 1);
    set->AdaptiveLevel = 2;
    ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
    scanner->ApplyScanModeWindow(0, 0);
    for (const auto& [parameter, value] : c.window)
      EXPECT_EQ(scanner->GetWindowParm(parameter), value) << "target " << c.target << " parameter " << parameter;
  }
}

TEST_F(ModeHandlerTest, BackgroundSuppressionDefaults) {
  AddScanner(2, ScannerPreset::ApertureCard);
  AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  const struct {
    int target;
    PlexorModel model;
    LONG level, background, maxLevel;
  } cases[] = {{2, PlexorModel::Acs, 30, 7, 60}, {3, PlexorModel::Color4G, 10, 0, 40}};
  // No level is set on the option set, so the window shows the defaults: 30 and 7 for the card
  // scanner, 10 and 0 for the colour scanner.
  for (const auto& c : cases) {
    CSScannerInterface* scanner = Open(c.target, c.model);
    auto set = Create<CSBWAdaptiveBSOptionSet>(scanner);
    EXPECT_EQ(set->AdaptiveLevel.GetMax(), c.maxLevel);
    EXPECT_EQ(set->GetBackgroundLevel().GetMax(), 18);
    ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
    // The adjustments alone already put both levels into the window; the window call further down
    // must keep the adaptive level.
    EXPECT_EQ(scanner->ApplyScanModeAdjustments(0), 1);
    EXPECT_EQ(scanner->GetWindowParm(wpAdaptiveLevel), c.level);
    EXPECT_EQ(scanner->GetWindowParm(wpBackgroundLevel), c.background);
    scanner->ApplyScanModeWindow(1, 0);
    EXPECT_EQ(scanner->GetWindowParm(wpAdaptiveLevel), c.level);
    EXPECT_EQ(scanner->GetWindowParm(wpAdaptiveThreshold), wsOn);
  }
}

TEST(ColourMatrixTest, SaturationMovesEachRowTowardItsMean) {
  std::vector<BYTE> block(54, 0);
  // Entries are two bytes, high byte first, so entries 0, 4 and 8 of the 3 x 3 matrix start at
  // bytes 0, 8 and 16, and 0x01 there makes 256.
  for (int i = 0; i < 3; ++i) block[static_cast<std::size_t>(8 * i)] = 0x01;  // 256 on the diagonal
  std::vector<BYTE> grey = block;
  // At saturation 0 each entry becomes its row's mean: (256 + 0 + 0) / 3 is 85, or 0x0055.
  SaturateColourMatrix(grey.data(), 0.0);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(grey[static_cast<std::size_t>(2 * i)], 0x00);
    EXPECT_EQ(grey[static_cast<std::size_t>(2 * i + 1)], 0x55);
  }
  std::vector<BYTE> same = block;
  SaturateColourMatrix(same.data(), 1.0);
  EXPECT_EQ(same, block);
  std::vector<BYTE> wild = block;
  // A huge factor drives the entries out of the 16-bit range. They must stop at 0x7FFF and at the
  // lowest negative value; wrapping round would flip their sign.
  SaturateColourMatrix(wild.data(), 1e9);
  EXPECT_EQ(wild[0], 0x7F);
  EXPECT_EQ(wild[1], 0xFF);
  EXPECT_EQ(wild[2], 0x80) << "an off-diagonal entry far below the range";
}

TEST_F(ModeHandlerTest, RgbSaturationPointsAndCurves) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);
  auto set = Create<CSRGBOptionSet>(scanner);
  set->SetSaturation(0.0);
  set->BlackPoint[0] = 3;
  set->WhitePoint[2] = 200;
  // Only red gets a curve, and a falling one, so it can be told apart in the download from the
  // rising ramps that stand in for green and blue.
  std::vector<BYTE> red(256, 0);
  for (int i = 0; i < 256; ++i) red[static_cast<std::size_t>(i)] = static_cast<BYTE>(255 - i);
  set->SetRedGammaTable(red.data(), 256);
  ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
  scanner->ApplyScanModeWindow(0, 0);

  const std::vector<BYTE> matrix = device->BufferContents(7);
  ASSERT_EQ(matrix.size(), 54u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(matrix[static_cast<std::size_t>(2 * i + 1)], 0x55) << i;
  // Only the first 18 bytes are the matrix. The handler has to read the block before writing it,
  // because the other 36 bytes go back as the scanner held them.
  for (int i = 18; i < 54; ++i) EXPECT_EQ(matrix[static_cast<std::size_t>(i)], i) << "passed through";
  // The white point comes first, then the black point, each as red, green, blue: the 200 set for
  // blue is the third byte and the 3 set for red the fourth.
  EXPECT_EQ(device->Sent(250, 0), (std::vector<BYTE>{255, 255, 200, 3, 0, 0}));
  const std::vector<BYTE> curves = device->Sent(3, 0);
  ASSERT_EQ(curves.size(), 3u * 512);
  EXPECT_EQ(curves[0], 255);
  EXPECT_EQ(curves[512], 0);
  EXPECT_EQ(curves[1023], 255);
  EXPECT_EQ(scanner->GetWindowParm(wpImageComposition), icRGB);
  EXPECT_EQ(scanner->GetWindowParm(wpBitsPerPixel), bppRGB);
  EXPECT_EQ(scanner->GetWindowParm(wpColorOutput), coRGB);

  // The point went out once; the same set applied again does not send it.
  device->ClearLog();
  ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
  scanner->ApplyScanModeWindow(0, 0);
  // Only the point is ruled out here; other downloads may still go out with the second window.
  for (const auto& c : device->LogOf(kSend)) EXPECT_NE(c.cdb[2], 250);
}

// A download the scanner refused keeps its mark and goes out again.
TEST_F(ModeHandlerTest, AFailedDownloadIsSentAgain) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);
  auto set = Create<CSRGBOptionSet>(scanner);
  const std::vector<BYTE> curve(256, 40);
  set->SetRedGammaTable(curve.data(), 256);
  set->SetGreenGammaTable(curve.data(), 256);
  set->SetBlueGammaTable(curve.data(), 256);

  // The log keeps refused commands too and is not cleared between the steps, so the counts below
  // add up: 1, then 2, then still 2.
  auto gammaSends = [&] {
    int n = 0;
    for (const auto& c : device->LogOf(kSend)) n += c.cdb[2] == 3 ? 1 : 0;
    return n;
  };
  const Answer refused = Answer::Sense(0x2600, pf::aspi::kSenseIllegalRequest);
  // The answer waits for the next SEND, which is the curves.
  device->Queue(kSend, refused);
  ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
  // A refused download does not make the call fail; it still returns 1, and the repeat on the next
  // call is the only sign of the refusal.
  EXPECT_EQ(scanner->ApplyScanModeAdjustments(0), 1);
  EXPECT_EQ(gammaSends(), 1);
  ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
  EXPECT_EQ(scanner->ApplyScanModeAdjustments(0), 1);
  EXPECT_EQ(gammaSends(), 2) << "the refused curves are sent again";
  ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
  EXPECT_EQ(scanner->ApplyScanModeAdjustments(0), 1);
  EXPECT_EQ(gammaSends(), 2) << "taken curves are not";

  // The black and white point and the LUT of an indexed scan likewise.
  auto indexed = Create<CSRGBIndexedOptionSet>(scanner);
  const std::vector<BYTE> lut(32768, 5);
  indexed->SetLUT(lut.data(), 32768, 200);
  ASSERT_EQ(scanner->ApplyOptionSet(indexed.get()), 1);
  device->ClearLog();
  // Answers are used in the order they are queued, so these three lines must follow the order in
  // which the window sends its downloads.
  device->Queue(kSend, Answer::Good());  // the curves
  device->Queue(kSend, refused);         // the point
  device->Queue(kSend, refused);         // the LUT
  scanner->ApplyScanModeWindow(0, 0);
  scanner->ApplyScanModeWindow(0, 0);
  scanner->ApplyScanModeWindow(0, 0);
  std::vector<int> types;
  for (const auto& c : device->LogOf(kSend)) types.push_back(c.cdb[2]);
  // The first call sends all three, and the second repeats the refused point and LUT. The third
  // sends the curves alone: in this mode they go out with each window, while the other two stop
  // once taken.
  EXPECT_EQ(types, (std::vector<int>{3, 250, 1, 3, 250, 1, 3}));
  EXPECT_EQ(device->Sent(1, 16), lut);
}

// The LUT goes out once per take: a client that applies its set before each
// scan sends it each time.
TEST_F(ModeHandlerTest, LutIsSentOncePerTake) {
  auto device = AddScanner(3, ScannerPreset::Gen4Colour);
  OpenLibrary();
  CSScannerInterface* scanner = Open(3, PlexorModel::Color4G);
  auto set = Create<CSRGBIndexedOptionSet>(scanner);
  const std::vector<BYTE> lut(32768, 7);
  set->SetLUT(lut.data(), 32768, 256);
  auto lutSends = [&] {
    int n = 0;
    for (const auto& c : device->LogOf(kSend)) n += c.cdb[2] == 1 ? 1 : 0;
    return n;
  };
  for (int scan = 0; scan < 2; ++scan) {
    ASSERT_EQ(scanner->ApplyOptionSet(set.get()), 1);
    scanner->ApplyScanModeWindow(0, 0);
  }
  EXPECT_EQ(lutSends(), 2);
  // A window without a new ApplyOptionSet does not send the LUT again, so the count stays at 2.
  scanner->ApplyScanModeWindow(0, 0);
  EXPECT_EQ(lutSends(), 2);
  EXPECT_EQ(set->GetLUTSize(), 32768) << "the client's set keeps its LUT";
}

TEST_F(ModeHandlerTest, GreyToneCurves) {
  auto colour = AddScanner(3, ScannerPreset::Gen4Colour);
  auto bw = AddScanner(4, ScannerPreset::Gen4Bw);
  OpenLibrary();
  std::vector<BYTE> curve(256);
  for (int i = 0; i < 256; ++i) curve[static_cast<std::size_t>(i)] = static_cast<BYTE>(i / 2);

  CSScannerInterface* a = Open(3, PlexorModel::Color4G);
  auto grey = Create<CSGraytoneOptionSet>(a);
  grey->SetGammaTable(curve.data(), 256);
  grey->SetBlur(3);
  ASSERT_EQ(a->ApplyOptionSet(grey.get()), 1);
  a->ApplyScanModeWindow(0, 0);
  const std::vector<BYTE> three = colour->Sent(3, 0);
  ASSERT_EQ(three.size(), 3u * 512);
  // 1023 and 1535 are the last entries of the second and third curve. Both end on the grey curve's
  // 255 / 2 = 127, so the one curve is repeated for each colour.
  EXPECT_EQ(three[1023], 127);
  EXPECT_EQ(three[1535], 127);
  EXPECT_EQ(a->GetWindowParm(wpBlur), 3) << "blur on a colour scanner's grey tone";
  EXPECT_EQ(a->GetWindowParm(wpImageComposition), icGray);
  EXPECT_EQ(a->GetWindowParm(wpFeatureGray), wsOff);

  CSScannerInterface* b = Open(4, PlexorModel::BW4G);
  auto bwGrey = Create<CSGraytoneOptionSet>(b);
  bwGrey->SetGammaTable(curve.data(), 256);
  ASSERT_EQ(b->ApplyOptionSet(bwGrey.get()), 1);
  b->ApplyScanModeWindow(0, 0);
  // The black-and-white scanner gets the 256 points as they are, neither stretched to 512 entries
  // nor repeated three times.
  EXPECT_EQ(bw->Sent(1, 32), curve) << "to the feature RAM";
  EXPECT_EQ(b->GetWindowParm(wpFeatureGray), wsOn);
  EXPECT_EQ(b->GetWindowParm(wpImageComposition), icGray);
  EXPECT_EQ(b->GetWindowParm(wpBlur), 1) << "no blur on a black-and-white scanner";
}

}  // namespace
