// The scanner list on the simulated bus: adding, selecting by index and by
// SCSI address, the current entry that a bad index leaves alone, the start
// selection that opens no scanner when there is only one, and the option
// sets that a second preparation keeps.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "bounded_wait.h"
#include "scanner_bus_fixture.h"
#include "scanner_list.h"

namespace {

using scan_machine_test::ScannerBusTest;
using scan_machine_test::ScannerPreset;

class CountingCallback : public CSCallback {
 public:
  void Notify(CXStringEnum notification) override {
    if (notification.Id() == NOTIFY_READY.Id()) ++ready;
  }
  std::atomic<int> ready{0};
};

class ScannerListTest : public ScannerBusTest {
 protected:
  // Scanners at adapter 0 and the given targets, each added to the list.
  void AddScanners(const std::vector<int>& targets, ScannerPreset preset = ScannerPreset::Gen4Colour) {
    FindScanners(targets, preset);
    ASSERT_EQ(set_->Length(), static_cast<int>(targets.size()));
    for (int i = 0; i < set_->Length(); ++i) EXPECT_EQ(list_.Add((*set_)[i], &callback_), i);
  }

  void TearDown() override {
    list_.RemoveAll();
    ScannerBusTest::TearDown();
  }

  CountingCallback callback_;
  CScannerList list_;
};

TEST_F(ScannerListTest, AnEmptyListHasNoCurrentEntry) {
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(list_.CurrentIndex(), -1);
  EXPECT_EQ(list_.Select(0), 0);
  EXPECT_EQ(list_.Get(-1), nullptr);
  EXPECT_EQ(list_.Get(0), nullptr);
  EXPECT_EQ(list_.SelectByScsiAddress(0, 0), 0);
  EXPECT_EQ(SelectStartScanner(list_, PackScannerId(0, 3)), 0);
  EXPECT_EQ(list_.CurrentIndex(), -1);
}

TEST_F(ScannerListTest, AddRegistersTheCallbackAndMakesTheNewEntryCurrent) {
  AddScanners({1, 3, 4});
  ASSERT_EQ(list_.Count(), 3);
  EXPECT_EQ(list_.CurrentIndex(), 2);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(list_.Get(i), nullptr);
    EXPECT_EQ(list_.Get(i)->GetScanner(), (*set_)[i]) << i;
  }
  // The registered callback hears the scanner's readiness.
  list_.Get(0)->Prepare();
  ASSERT_TRUE(suite_test::WaitUntil("the first scanner's readiness", [&] { return callback_.ready > 0; }));
}

// An index outside the list fails and leaves the current entry; Get gives
// the current entry for it.
TEST_F(ScannerListTest, SelectAndGetByIndex) {
  AddScanners({1, 3, 4});
  struct Step {
    int index;
    int selected;
    int currentAfter;
  };
  const Step steps[] = {{1, 1, 1}, {3, 0, 1}, {-1, 0, 1}, {0, 1, 0}, {-2, 0, 0}, {2, 1, 2}, {100, 0, 2}};
  for (const Step& step : steps) {
    EXPECT_EQ(list_.Select(step.index), step.selected) << step.index;
    EXPECT_EQ(list_.CurrentIndex(), step.currentAfter) << step.index;
    const int got = step.selected ? step.index : step.currentAfter;
    EXPECT_EQ(list_.Get(step.index), list_.Get(got)) << step.index;
    EXPECT_EQ(list_.Get(-1), list_.Get(step.currentAfter)) << step.index;
  }
  EXPECT_EQ(list_.Get(list_.Count()), list_.Get(2));
}

TEST_F(ScannerListTest, RemoveAllLeavesNoCurrentEntry) {
  AddScanners({1, 3});
  list_.RemoveAll();
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(list_.CurrentIndex(), -1);
  EXPECT_EQ(list_.Get(-1), nullptr);
  EXPECT_EQ(list_.Select(0), 0);
}

// Every scanner is held open before the selection: one that the selection
// asks for its address is closed afterwards, one it never opened stays open.
TEST_F(ScannerListTest, StartSelectionProbesOnlyWhenThereIsAChoice) {
  struct Case {
    const char* what;
    std::vector<int> targets;
    std::uint32_t stored;
    int current;
    std::vector<bool> probed;
  };
  const Case cases[] = {
      {"one scanner, another address stored", {3}, PackScannerId(0, 5), 0, {false}},
      {"one scanner, its own address stored", {3}, PackScannerId(0, 3), 0, {false}},
      {"two scanners, nothing stored", {1, 3}, 0, 0, {false, false}},
      {"two scanners, the second stored", {1, 3}, PackScannerId(0, 3), 1, {true, true}},
      {"two scanners, the first stored", {1, 3}, PackScannerId(0, 1), 0, {true, false}},
      {"two scanners, a moved one stored", {1, 3}, PackScannerId(0, 6), 0, {true, true}},
      {"two scanners, another adapter stored", {1, 3}, PackScannerId(1, 3), 0, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_.RemoveAll();
    AddScanners(c.targets);
    for (int i = 0; i < list_.Count(); ++i) ASSERT_EQ(list_.Get(i)->GetScanner()->OpenScanner(), 0);
    EXPECT_EQ(SelectStartScanner(list_, c.stored), 1);
    EXPECT_EQ(list_.CurrentIndex(), c.current);
    for (int i = 0; i < list_.Count(); ++i)
      EXPECT_EQ(list_.Get(i)->GetScanner()->IsScannerOpened(), c.probed[i] ? 0 : 1) << "scanner " << i;
  }
}

TEST_F(ScannerListTest, SelectByScsiAddressWithoutMatchKeepsTheCurrentEntry) {
  AddScanners({1, 3});
  ASSERT_EQ(list_.Select(1), 1);
  EXPECT_EQ(list_.SelectByScsiAddress(0, 7), 0);
  EXPECT_EQ(list_.CurrentIndex(), 1);
  EXPECT_EQ(list_.SelectByScsiAddress(0, 1), 1);
  EXPECT_EQ(list_.CurrentIndex(), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(list_.Get(i)->GetScanner()->IsScannerOpened(), 0) << i;
}

TEST(ScannerId, PacksHostAdapterAboveTarget) {
  EXPECT_EQ(PackScannerId(0, 3), 0x00000003u);
  EXPECT_EQ(PackScannerId(2, 5), 0x00020005u);
}

TEST_F(ScannerListTest, OptionSetsAreMadeAtTheFirstPreparationOnly) {
  AddScanners({3});
  CScannerEntry* entry = list_.Get(-1);
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->OptionSetsCreated());
  EXPECT_EQ(entry->GetBWThresholdOptionSet(), nullptr);
  EXPECT_EQ(entry->GetRGBOptionSet(), nullptr);

  entry->Prepare();
  ASSERT_TRUE(suite_test::WaitUntil("the first readiness", [&] { return callback_.ready == 1; }));
  EXPECT_TRUE(entry->OptionSetsCreated());
  CSBWThresholdOptionSet* threshold = entry->GetBWThresholdOptionSet();
  CSRGBOptionSet* rgb = entry->GetRGBOptionSet();
  ASSERT_NE(threshold, nullptr);
  ASSERT_NE(entry->GetGraytoneOptionSet(), nullptr);
  ASSERT_NE(rgb, nullptr);
  ASSERT_NE(entry->GetRGBIndexedOptionSet(), nullptr);
  const CXRestricted<int>& limits = threshold->GetThreshold();
  const int chosen = limits.GetValue() == limits.GetMin() ? limits.GetMin() + 1 : limits.GetMin();
  threshold->SetThreshold(chosen);
  ASSERT_EQ(threshold->GetThreshold().GetValue(), chosen);

  // The scanner is initialised again; the sets and the operator's value stay.
  entry->Prepare();
  ASSERT_TRUE(suite_test::WaitUntil("the second readiness", [&] { return callback_.ready == 2; }));
  EXPECT_EQ(entry->GetBWThresholdOptionSet(), threshold);
  EXPECT_EQ(entry->GetRGBOptionSet(), rgb);
  EXPECT_EQ(threshold->GetThreshold().GetValue(), chosen);
}

// A black-and-white scanner offers no colour or grey sets; they stay null.
TEST_F(ScannerListTest, ModesTheScannerLacksKeepNoSet) {
  AddScanners({2}, ScannerPreset::Gen4Bw);
  CScannerEntry* entry = list_.Get(-1);
  ASSERT_NE(entry, nullptr);
  entry->Prepare();
  EXPECT_TRUE(entry->OptionSetsCreated());
  EXPECT_NE(entry->GetBWThresholdOptionSet(), nullptr);
  EXPECT_EQ(entry->GetRGBOptionSet(), nullptr);
  EXPECT_EQ(entry->GetRGBIndexedOptionSet(), nullptr);
  ASSERT_TRUE(suite_test::WaitUntil("the scanner's readiness", [&] { return callback_.ready == 1; }));
}

}  // namespace
