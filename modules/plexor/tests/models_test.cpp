// The six scanner models: their modes, filters, option handling and the
// lock between the client's and the scanner thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "modelcore.h"
#include "plexor_bus_fixture.h"
#include "plexor_models.h"
#include "plexor_test_support.h"

namespace {

using namespace plexor_test;

using Factory = CSScannerInterface* (*)(int);

TEST(ModelsTest, ModesAndFilters) {
  const struct {
    Factory factory;
    std::vector<int> modes;
    std::vector<int> blur;
    bool sharpen;
    LONG generationMode;
  } cases[] = {
      {Create4GBWFastScanner, {1, 2, 4, 5, 6}, {}, false, gmBelowGeneration5},
      {Create4GBWScanner, {1, 3, 6}, {}, false, gmBelowGeneration5},
      {Create4GColorFastScanner, {1, 2, 4, 5, 6, 7, 8}, {6, 7, 8}, false, gmBelowGeneration5},
      {Create4GColorScanner, {1, 3, 6, 7, 8}, {6, 7, 8}, false, gmBelowGeneration5},
      {CreateAcsScanner, {1, 3, 6}, {}, false, gmBelowGeneration5},
      {CreateFerroxScanner, {1, 2, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true, gmFromGeneration5},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CSScannerInterface> model(c.factory(0));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsSimulated()) << "device 0 of a factory is the simulated scanner";
    EXPECT_STREQ(model->GetAttribute(saProductId), "Demo");
    for (int mode = 0; mode <= 9; ++mode) {
      const auto m = static_cast<eScanMode>(mode);
      const bool listed = std::find(c.modes.begin(), c.modes.end(), mode) != c.modes.end();
      EXPECT_EQ(model->IsScanModeSupported(m), listed ? 1 : 0) << model->GetAttribute(naGeneration) << " mode " << mode;
      const bool blur = std::find(c.blur.begin(), c.blur.end(), mode) != c.blur.end();
      EXPECT_EQ(model->IsBlurFilterAvailable(m), blur ? 1 : 0) << "mode " << mode;
      EXPECT_EQ(model->IsSharpenFilterAvailable(m), c.sharpen ? 1 : 0);
    }
    EXPECT_EQ(model->GetWindowParm(wpGenerationMode), c.generationMode);
    EXPECT_EQ(model->GetCurrentScanMode(), smNone);
  }
}

TEST(ModelsTest, FactoriesBuildRealScannersOnOtherHandles) {
  std::unique_ptr<CSScannerInterface> model(Create4GBWScanner(9));
  EXPECT_FALSE(model->IsSimulated());
  EXPECT_EQ(model->IsScannerOpened(), 0);
  EXPECT_NE(dynamic_cast<CS4GBWScanner*>(model.get()), nullptr);
  std::unique_ptr<CSScannerInterface> ferrox(CreateFerroxScanner(0));
  EXPECT_NE(dynamic_cast<CS5GScanner*>(ferrox.get()), nullptr);
}

// A mode the model does not offer: no set, nothing taken, nothing pending.
TEST(ModelsTest, UnofferedModesTakeNothing) {
  std::unique_ptr<CSScannerInterface> bwFast(Create4GBWFastScanner(0));
  CSRGBOptionSet* rgb = reinterpret_cast<CSRGBOptionSet*>(1);
  EXPECT_EQ(bwFast->CreateOptionSet(&rgb), 0);
  EXPECT_EQ(rgb, nullptr);
  CSRGBOptionSet client;
  EXPECT_EQ(bwFast->SetRGBOptions(&client), 0);
  EXPECT_EQ(bwFast->ApplyScanModeAdjustments(0), 0) << "nothing pending";
  CSBWAdaptiveBSOptionSet* bs = nullptr;
  EXPECT_EQ(bwFast->CreateOptionSet(&bs), 0);
  EXPECT_EQ(bwFast->SetBWThresholdOptions(nullptr), 0);

  // Applying an RGB set to a black-and-white model writes nothing for it.
  bwFast->SetWindowParm(wpColorOutput, 77);
  EXPECT_EQ(bwFast->ApplyOptionSet(&client), 0);
  bwFast->ApplyScanModeWindow(0, 0);
  EXPECT_EQ(bwFast->GetWindowParm(wpColorOutput), 77);
  EXPECT_EQ(bwFast->GetWindowParm(wpBitsPerPixel), bppBilevel);
}

// The adjustments run only while a taken set is pending; a window pass
// writes everything and clears the mark.
TEST(ModelsTest, AdjustmentsOnlyWhilePending) {
  std::unique_ptr<CSScannerInterface> model(Create4GColorScanner(0));
  CSBWThresholdOptionSet* set = nullptr;
  ASSERT_EQ(model->CreateOptionSet(&set), 1);
  std::unique_ptr<CSBWThresholdOptionSet> owned(set);
  set->SetThreshold(40);
  ASSERT_EQ(model->ApplyOptionSet(set), 1);
  model->ApplyScanModeWindow(0, 0);
  EXPECT_EQ(model->GetWindowParm(wpThreshold), 40);
  EXPECT_EQ(model->ApplyScanModeAdjustments(0), 0);

  set->SetThreshold(41);
  ASSERT_EQ(model->ApplyOptionSet(set), 1);
  EXPECT_EQ(model->ApplyScanModeAdjustments(0), 1);
  EXPECT_EQ(model->GetWindowParm(wpThreshold), 41);
  EXPECT_EQ(model->ApplyScanModeAdjustments(0), 0);
}

class FerroxTest : public BusTest {};

TEST_F(FerroxTest, AdaptiveSetsOnlyWhereTheScannerOffersThem) {
  auto device = AddScanner(3, ScannerPreset::Gen5);
  std::vector<BYTE> c1 = device->InquiryPage(0xC1);
  c1[51] = 0, c1[52] = 0, c1[53] = 0, c1[54] = 2;  // naThresholdModeSupport 2
  device->SetInquiryPage(0xC1, c1);
  OpenLibrary();
  CSScannerInterface* ferrox = OpenModel(3, PlexorModel::Ferrox);
  ASSERT_EQ(ferrox->GetAttribute(naThresholdModeSupport), 2);

  CSBWAdaptiveOptionSet* adaptive = nullptr;
  ASSERT_EQ(ferrox->CreateOptionSet(&adaptive), 1);
  std::unique_ptr<CSBWAdaptiveOptionSet> owned(adaptive);
  EXPECT_EQ(adaptive->AdaptiveBase, 0);
  EXPECT_EQ(adaptive->AdaptiveLevel.GetMin(), -3);

  auto* sentinel = reinterpret_cast<CSBWAdaptiveGrayOptionSet*>(8);
  CSBWAdaptiveGrayOptionSet* grey = sentinel;
  EXPECT_EQ(ferrox->CreateOptionSet(&grey), 0);
  EXPECT_EQ(grey, sentinel) << "the caller's pointer is left alone";
  CSBWAdaptivePhotoOptionSet* photo = nullptr;
  EXPECT_EQ(ferrox->CreateOptionSet(&photo), 0);
  EXPECT_EQ(photo, nullptr);
}

// The card scanner maps grey data through the client's curve itself, and
// only in grey-tone mode.
TEST(AcsScannerTest, GreyCurveAppliesToGreyDataOnly) {
  std::unique_ptr<CSScannerInterface> model(CreateAcsScanner(0));
  auto* card = dynamic_cast<CSAcsScanner*>(model.get());
  ASSERT_NE(card, nullptr);
  CSGraytoneOptionSet grey;
  std::vector<unsigned char> inverse(256);
  for (int i = 0; i < 256; ++i) inverse[static_cast<std::size_t>(i)] = static_cast<unsigned char>(255 - i);
  grey.SetGammaTable(inverse.data(), 256);
  ASSERT_EQ(card->ApplyOptionSet(&grey), 1);

  std::vector<unsigned char> data = {0, 1, 100, 255};
  card->PreprocessScanData(data.data(), 4, 0);
  EXPECT_EQ(data, (std::vector<unsigned char>{255, 254, 155, 0}));

  CSBWThresholdOptionSet threshold;
  card->ApplyOptionSet(&threshold);
  data = {0, 1, 100, 255};
  card->PreprocessScanData(data.data(), 4, 0);
  EXPECT_EQ(data, (std::vector<unsigned char>{0, 1, 100, 255}));

  // Grey tone has no adjustment pass on the card scanner.
  EXPECT_EQ(card->ApplyOptionSet(&grey), 1);
  EXPECT_EQ(card->ApplyScanModeAdjustments(0), 1);
}

// The client's thread takes sets while the scanner thread applies them: the
// model's lock keeps the LUT that is being sent from being freed under the
// transfer (the sanitizer build sees any such use).
class ModelLockTest : public BusTest {};

TEST_F(ModelLockTest, TakeAndApplyFromTwoThreads) {
  AddScanner(3, ScannerPreset::Gen4ColourFast);
  OpenLibrary();
  CSScannerInterface* model = OpenModel(3, PlexorModel::ColorFast4G);
  CSRGBIndexedOptionSet set;
  std::vector<unsigned char> lut(32768, 3);
  set.SetLUT(lut.data(), 32768, 256);
  ASSERT_EQ(model->ApplyOptionSet(&set), 1);
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  TestThread scanner("the scanner thread's passes", [&] {
    while (!stop) {
      model->ApplyScanModeWindow(0, 0);
      model->ApplyScanModeAdjustments(0);
      ++passes;
    }
  });
  // The client takes sets until both sides have made their share of passes.
  int taken = 0;
  WaitUntil("200 sets taken and 20 passes of the scanner thread", [&] {
    lut[0] = static_cast<unsigned char>(taken++);
    set.SetLUT(lut.data(), 32768, 256);
    EXPECT_EQ(model->ApplyOptionSet(&set), 1);
    return taken >= 200 && passes >= 20;
  });
  stop = true;
  scanner.Join();
}

}  // namespace
