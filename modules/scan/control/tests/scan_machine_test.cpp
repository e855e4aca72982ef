// The scan machine with scanners of the simulated bus: its neutral flags
// and hooks, the scanner set and list it builds (the stored scanner chosen
// when it is there), the scanner selection, the host's attribute queries
// (date stamps for the date items, time stamps for the time items, the
// texts of scanners before generation 4), the SCSI address, the scan modes,
// and the operator's commands as events, in their order.
#include "scan_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bounded_wait.h"
#include "control_test_support.h"
#include "pf/ui.h"
#include "preferences.h"
#include "scan_events.h"
#include "scan_input_device.h"
#include "scan_states.h"
#include "scanner_bus_fixture.h"
#include "scripted_message_boxes.h"

namespace {

using scan_machine_test::ScannerBusTest;
using scan_machine_test::ScannerPreset;

// A machine that records the events it is sent (without running them) and
// the hooks the commands call, and answers the hooks as scripted.
class CommandRecordingMachine : public CScanMachine {
 public:
  // The command tests compare this whole list, so an event that is missing, extra or out of order
  // fails them. It grows until a test clears it.
  std::vector<std::string> calls;
  // The scripted answers of the two hooks below: 1 lets a scan go on, 0 ends the command right
  // after the hook that gave it.
  int destinationAnswer = 1;
  int confirmAnswer = 1;
  // Borrowed, never deleted here. It stays null until a test points it at preferences of its own.
  CSOPreferences* preferences = nullptr;

  // The base is not called, so an event changes no state and a test's SetCurrentState holds
  // through the whole command. A non-zero parameter adds "+param" to the name; an expected plain
  // "evUIScan" therefore also checks that the parameter was 0.
  int SendEvent(const CXStringEnum& event, intptr_t param) override {
    calls.push_back(std::string(static_cast<const char*>(event)) + (param ? "+param" : ""));
    return 0;
  }
  int SelectDestination() override {
    calls.push_back("SelectDestination");
    return destinationAnswer;
  }
  int ConfirmBatchSettings() override {
    calls.push_back("ConfirmBatchSettings");
    return confirmAnswer;
  }
  // The two batch hooks only leave their names in the list, which shows where they fall relative
  // to the event of the same command.
  void OnBatchScanStarting() override { calls.push_back("OnBatchScanStarting"); }
  void OnBatchScanEnded() override { calls.push_back("OnBatchScanEnded"); }
  CSOPreferences* GetPreferences() override { return preferences; }
};

// Every test gets a machine and a window of its own. The bus, in contrast, is installed for the
// whole process, which is why Build puts up a new one each time.
class ScanMachineTest : public ScannerBusTest {
 protected:
  void SetUp() override {
    // Without WS_VISIBLE the window stays hidden; it is there to own the handle that scanner
    // notifications are posted to. A failed fatal assertion in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(window_.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  }
  void TearDown() override {
    // The machine goes first, while the bus fixture and the window it was given still exist.
    machine_.reset();
    ScannerBusTest::TearDown();
    window_.DestroyWindow();
  }
  // Emulated scanners at adapter 0 and `targets`; the machine finds them.
  // The bus is rescanned, so the machine sees this bus and no earlier one.
  int Build(const std::vector<int>& targets, ScannerPreset preset = ScannerPreset::Gen4Colour) {
    auto bus = std::make_shared<pf::aspi::Bus>();
    bus->AddAdapter("sparrow");
    // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function that
    // returns a value. The callers put the ASSERT around the returned count instead.
    for (int target : targets) EXPECT_TRUE(bus->Attach(0, target, std::make_shared<pf::aspi::EmulatedScanner>(preset)));
    pf::aspi::InstallBus(bus);
    const int count = machine_->BuildScannerSet(&window_, 1);
    EXPECT_EQ(machine_->HasRealScanner(), 1) << "the scanners of the simulated bus were not found";
    return count;
  }
  // Needs a successful Build before it, as the current scanner is null until then. It is looked up
  // at each call because a rebuild replaces the scanners, so a pointer kept from before a Build
  // must not be used after it.
  CSScannerInterface* Current() const { return machine_->GetCurrentScanner()->GetScanner(); }

  CWnd window_;
  std::unique_ptr<CommandRecordingMachine> machine_ = std::make_unique<CommandRecordingMachine>();
};

TEST(ScanMachineFlags, StartNeutralAndKeepWhatIsSet) {
  CommandRecordingMachine machine;
  // Not every neutral value is zero: the destination starts at 36, the length counts as unknown,
  // and the base's batch confirmation agrees with 1.
  EXPECT_EQ(machine.GetDestination(), 36);
  EXPECT_EQ(machine.GetCurrentScanner(), nullptr);
  EXPECT_EQ(machine.GetScannerList(), nullptr);
  EXPECT_EQ(machine.GetScanInputDevice(), nullptr);
  EXPECT_EQ(machine.HasRealScanner(), 0);
  EXPECT_EQ(machine.GetPanelScanMode(), 0);
  EXPECT_EQ(machine.IsLengthUnknown(), 1);
  // The qualified call goes to the base's own hook. An unqualified one would reach the recording
  // override, which answers 1 here and would hide the base's 0.
  EXPECT_EQ(machine.CScanMachine::SelectDestination(), 0);
  EXPECT_EQ(machine.GetUnit(), 0);
  EXPECT_EQ(machine.CScanMachine::GetPreferences(), nullptr);
  EXPECT_EQ(machine.CScanMachine::ConfirmBatchSettings(), 1);
  EXPECT_EQ(machine.IsColorScanMode(), 0);
  EXPECT_EQ(machine.IsGraytoneScanMode(), 0);
  EXPECT_EQ(machine.IsBlackWhiteMode(), 0);
  // With no current scanner the queries have nothing to ask, so they must come back with 0 or an
  // empty text, and the setup must return 0 without a sheet.
  EXPECT_EQ(machine.GetScannerHandle(), 0);
  EXPECT_EQ(machine.GetScannerInfoText(kScanInfoScannerName), "");
  EXPECT_EQ(machine.GetScannerNumber(kScanInfoScannerGeneration), 0);
  EXPECT_EQ(machine.RunScannerSetup(), 0);

  struct Flag {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  // Some setters also return the value, which is checked inside their lambdas. Where two getters
  // report the same flag, the lambda gives -999 if they disagree, a number that matches none of
  // the values tried below.
  const Flag flags[] = {
      {"rotation", [&](int v) { machine.SetRotation(v); }, [&] { return machine.GetRotation(); }},
      {"alignment angle", [&](int v) { machine.SetAlignmentAngle(v); }, [&] { return machine.GetAlignmentAngle(); }},
      {"alignment on", [&](int v) { machine.SetAlignmentOn(v); }, [&] { return machine.IsAlignmentOn(); }},
      {"alignment measured", [&](int v) { machine.SetAlignmentMeasured(v); },
       [&] { return machine.IsAlignmentMeasured(); }},
      {"invert", [&](int v) { machine.SetInvert(v); }, [&] { return machine.GetInvert(); }},
      {"mirror", [&](int v) { machine.SetMirror(v); }, [&] { return machine.GetMirror(); }},
      {"black-and-white point mode", [&](int v) { EXPECT_EQ(machine.SetBlackWhitePointMode(v), v); },
       [&] { return machine.IsBlackWhitePointMode(); }},
      {"scan window", [&](int v) { EXPECT_EQ(machine.SetScanWindow(v), v); },
       [&] { return machine.IsScanWindowOn() == machine.GetScanWindow() ? machine.GetScanWindow() : -999; }},
      {"batch scan", [&](int v) { machine.SetBatchScan(v); },
       [&] { return machine.IsBatchScanOn() == machine.GetBatchScan() ? machine.GetBatchScan() : -999; }},
  };
  for (const Flag& flag : flags) {
    EXPECT_EQ(flag.get(), 0) << flag.name;
    // The order matters: 1 leaves the starting value, -45000 shows that the number is kept whole
    // (not turned into 0 or 1, nor cut to 16 bits, whose lowest value is -32768), and the last 0
    // shows that a flag can be taken back.
    for (int value : {1, -45000, 0}) {
      flag.set(value);
      EXPECT_EQ(flag.get(), value) << flag.name;
    }
  }
  machine.SetDestination(99);
  EXPECT_EQ(machine.GetDestination(), 99);
}

// Without a scanner of the buses no command is sent, whatever it is.
TEST(ScanMachineFlags, WithoutAScannerCommandsDoNothing) {
  CommandRecordingMachine machine;
  // With batch mode on, a scan would start with ConfirmBatchSettings. The empty list at the end
  // shows that the missing scanner is noticed before any hook is called.
  machine.SetBatchScan(1);
  // Even the unknown commands 0 and 7 give 0 here; with a scanner present they give -1, as
  // CommandsBecomeEventsInOrder checks.
  for (int command : {0, 1, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(machine.RunScanCommand(command), 0) << command;
  EXPECT_TRUE(machine.calls.empty());
}

TEST_F(ScanMachineTest, BuildsTheSetAndTheListWithTheInputDeviceAndCallback) {
  ASSERT_EQ(Build({1, 3, 4}), 3);
  CScannerList* list = machine_->GetScannerList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->CurrentIndex(), 0);
  // The list, the machine and the holder must name the very same entry, so the pointers are
  // compared and not just the addresses on the bus.
  EXPECT_EQ(machine_->GetCurrentScanner(), list->Get(0));
  EXPECT_EQ(machine_->GetHolder().GetCurrentItem(), list->Get(0));
  EXPECT_EQ(machine_->HasRealScanner(), 1);
  EXPECT_EQ(machine_->GetCurrentState().Id(), stWarmingUp.Id());
  ASSERT_NE(machine_->GetInputDevice(), nullptr);
  EXPECT_EQ(machine_->GetScanInputDevice(), static_cast<CSIScanInputDevice*>(machine_->GetInputDevice()));
  for (int i = 0; i < 3; ++i) {
    CSScannerInterface* scanner = list->Get(i)->GetScanner();
    // The list's entries wrap the scanners of the set in the same order; they are not second
    // objects for the same device.
    EXPECT_EQ(scanner, (*machine_->GetScannerSet())[i]) << i;
    EXPECT_EQ(scanner->GetScanInputDevice(), machine_->GetScanInputDevice()) << i;
    // This includes the current scanner: its information was read while building, yet it is left
    // closed.
    EXPECT_EQ(scanner->IsScannerOpened(), 0) << i;
  }
  // The current scanner read its information and was prepared: its option
  // sets exist and its notifications reach the control's window.
  EXPECT_TRUE(list->Get(0)->OptionSetsCreated());
  // The notification is posted and may arrive after BuildScannerSet has returned, so the queue is
  // polled. The filter takes this one message and leaves others in the queue. PeekMessage sees
  // only windows of the calling thread, so the wait has to run on the thread that made the window.
  MSG msg{};
  EXPECT_TRUE(suite_test::WaitUntil("a scanner notification posted to the window", [&] {
    return ::PeekMessageA(&msg, window_.m_hWnd, kScannerNotification, kScannerNotification, PM_REMOVE) != 0;
  }));
}

TEST_F(ScanMachineTest, ARebuiltSetReplacesEverything) {
  ASSERT_EQ(Build({1, 3}), 2);
  // Moves the selection off the first scanner; otherwise the index 0 after the rebuild would not
  // show that it was reset.
  ASSERT_EQ(machine_->GetScannerList()->Select(1), 1);
  ASSERT_EQ(Build({2}), 1);
  ASSERT_NE(machine_->GetScannerList(), nullptr);
  EXPECT_EQ(machine_->GetScannerList()->Count(), 1);
  EXPECT_EQ(machine_->GetScannerList()->CurrentIndex(), 0);
  EXPECT_EQ(machine_->GetHolder().GetCurrentItem(), machine_->GetScannerList()->Get(0));
  EXPECT_EQ(Current()->GetScanInputDevice(), machine_->GetScanInputDevice());
  // The address is that of target 2, which is only on the second bus, so no scanner of the first
  // set can have answered.
  EXPECT_EQ(machine_->GetScannerHandle(), static_cast<int>(PackScannerId(0, 2)));
}

// Without a window to post to the scanners are found and prepared all the
// same, and their notifications go nowhere.
TEST_F(ScanMachineTest, WithoutAWindowNoCallbackIsRegistered) {
  // The bus is put up by hand because Build hands the fixture's window to the machine.
  auto bus = std::make_shared<pf::aspi::Bus>();
  bus->AddAdapter("sparrow");
  ASSERT_TRUE(bus->Attach(0, 4, std::make_shared<pf::aspi::EmulatedScanner>(ScannerPreset::Gen4Colour)));
  pf::aspi::InstallBus(bus);
  ASSERT_EQ(machine_->BuildScannerSet(nullptr, 1), 1);
  EXPECT_EQ(machine_->HasRealScanner(), 1);
  EXPECT_TRUE(machine_->GetCurrentScanner()->OptionSetsCreated());
  // A command the scanner thread runs and reports.
  Current()->Initialize();
  EXPECT_EQ(machine_->GetScannerHandle(), static_cast<int>(PackScannerId(0, 4)));
}

// The stored "Current scanner ID" picks the scanner among several; one that
// matches none keeps the first.
TEST_F(ScanMachineTest, TheStoredScannerIsCurrentWhenItIsThere) {
  struct Case {
    const char* what;
    std::vector<int> targets;
    std::uint32_t stored;
    int current;
  };
  // A match needs adapter and target together: the scanner at target 3 of adapter 0 is not taken
  // for a stored (2, 3), and the first one stays current.
  const Case cases[] = {
      {"two scanners, the second stored", {1, 3}, PackScannerId(0, 3), 1},
      {"two scanners, an unmatched address stored", {1, 3}, PackScannerId(0, 6), 0},
      {"two scanners, another adapter stored", {1, 3}, PackScannerId(2, 3), 0},
      {"two scanners, nothing stored", {1, 3}, 0, 0},
      {"one scanner, another stored", {4}, PackScannerId(0, 5), 0},
  };
  CSOPreferences preferences;
  machine_->preferences = &preferences;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before Build, because the choice is made while the set is built. With {1, 3} and (0, 3)
    // stored, index 1 becomes current and the address query gives target 3.
    preferences.m_nCurrentScannerId = static_cast<int>(c.stored);
    ASSERT_EQ(Build(c.targets), static_cast<int>(c.targets.size()));
    EXPECT_EQ(machine_->GetScannerList()->CurrentIndex(), c.current);
    EXPECT_EQ(machine_->GetCurrentScanner(), machine_->GetScannerList()->Get(c.current));
    EXPECT_EQ(machine_->GetScannerHandle(), static_cast<int>(PackScannerId(0, c.targets[c.current])));
  }
}

// Selecting closes the old scanner, goes back to warming up and leaves the
// new one closed; selecting the current one changes nothing.
TEST_F(ScanMachineTest, SelectingAnotherScanner) {
  ASSERT_EQ(Build({1, 3}), 2);
  CScannerList* list = machine_->GetScannerList();
  // The first scanner is opened and the state set to ready so that both effects of a change can be
  // seen: the scanner closing and the state going back to warming up.
  ASSERT_EQ(Current()->OpenScanner(), 0);
  machine_->SetCurrentState(stReady);
  // The entry is already current, so this must neither close the scanner nor restart the warm-up.
  machine_->SelectScanner(list->Get(0));
  EXPECT_EQ(machine_->GetCurrentState().Id(), stReady.Id());
  EXPECT_EQ(Current()->IsScannerOpened(), 1);
  machine_->SelectScanner(list->Get(1));
  EXPECT_EQ(list->Get(0)->GetScanner()->IsScannerOpened(), 0);
  EXPECT_EQ(list->Get(1)->GetScanner()->IsScannerOpened(), 0);
  EXPECT_EQ(machine_->GetCurrentScanner(), list->Get(1));
  EXPECT_EQ(machine_->GetHolder().GetCurrentItem(), list->Get(1));
  EXPECT_EQ(machine_->GetCurrentState().Id(), stWarmingUp.Id());
  // The newly chosen scanner was prepared although it is closed again, so its option sets can be
  // used at once.
  EXPECT_TRUE(list->Get(1)->OptionSetsCreated());
}

// A scan holding its scanner open keeps it open while the host asks for
// the address.
TEST_F(ScanMachineTest, TheAddressQueryLeavesAnOpenScannerOpen) {
  ASSERT_EQ(Build({5}), 1);
  // Asked first with the scanner closed, then with it open: the query has to leave the scanner as
  // it found it, and the address is the same both times.
  EXPECT_EQ(machine_->GetScannerHandle(), static_cast<int>(PackScannerId(0, 5)));
  EXPECT_EQ(Current()->IsScannerOpened(), 0);
  ASSERT_EQ(Current()->OpenScanner(), 0);
  EXPECT_EQ(machine_->GetScannerHandle(), static_cast<int>(PackScannerId(0, 5)));
  EXPECT_EQ(Current()->IsScannerOpened(), 1);
}

// Each text item gives its own attribute: the date items the date stamp,
// the time items the time stamp.
TEST_F(ScanMachineTest, InfoTextsOfAGeneration4Scanner) {
  ASSERT_EQ(Build({2}, ScannerPreset::Gen4Colour), 1);
  CSScannerInterface* scanner = Current();
  // Below generation 4 the FPGA and EPC items give fixed texts instead of attributes, and the
  // comparison below would not hold.
  ASSERT_GE(scanner->GetAttribute(naGeneration), 4);
  struct Item {
    int id;
    const CSStringAttribute* attribute;
  };
  const Item items[] = {
      {kScanInfoScannerName, &saProductId},           {kScanInfoFirmwareRelease, &saFirmwareRelease},
      {kScanInfoFirmwareRevision, &saFirmwareRevision}, {kScanInfoFirmwareDate, &saFirmwareDateStamp},
      {kScanInfoFirmwareTime, &saFirmwareTimeStamp},  {kScanInfoBootCodeRevision, &saBootCodeRevision},
      {kScanInfoBootCodeDate, &saBootCodeDateStamp},  {kScanInfoBootCodeTime, &saBootCodeTimeStamp},
      {kScanInfoDspRevision, &saDSPRevision},         {kScanInfoHardwareRevision, &saHardwareRevision},
      {kScanInfoFpgaRevision, &saFPGARevision},       {kScanInfoFpgaDate, &saFPGADateStamp},
      {kScanInfoFpgaTime, &saFPGATimeStamp},          {kScanInfoEpcRevision, &saEPCRevision},
  };
  for (const Item& item : items) {
    // The scanner may have no value for an attribute and return null; the machine must then give
    // an empty text, so null is turned into "" before the comparison.
    const char* expected = scanner->GetAttribute(*item.attribute);
    EXPECT_EQ(std::string(machine_->GetScannerInfoText(item.id)), std::string(expected ? expected : "")) << item.id;
  }
  EXPECT_STRNE(scanner->GetAttribute(saBootCodeDateStamp), scanner->GetAttribute(saBootCodeTimeStamp))
      << "the emulator's stamps must differ for the date and time items to be told apart";
  for (int id : {0, 18, 33, 36, -1}) EXPECT_EQ(std::string(machine_->GetScannerInfoText(id)), "") << id;
}

// The generation-3 scanner the set drives is the aperture-card scanner.
TEST_F(ScanMachineTest, InfoOfAGeneration3ScannerHasNoFpgaOrEpc) {
  ASSERT_EQ(Build({2}, ScannerPreset::ApertureCard), 1);
  ASSERT_LT(Current()->GetAttribute(naGeneration), 4);
  // The three FPGA items give four zeros, but the EPC item below gives a single one. They are
  // texts a host receives, so the difference counts.
  EXPECT_EQ(std::string(machine_->GetScannerInfoText(kScanInfoFpgaRevision)), "0000");
  EXPECT_EQ(std::string(machine_->GetScannerInfoText(kScanInfoFpgaDate)), "0000");
  EXPECT_EQ(std::string(machine_->GetScannerInfoText(kScanInfoFpgaTime)), "0000");
  EXPECT_EQ(std::string(machine_->GetScannerInfoText(kScanInfoEpcRevision)), "0");
  // Only the FPGA and EPC items are replaced; the name still comes from the scanner itself.
  EXPECT_EQ(std::string(machine_->GetScannerInfoText(kScanInfoScannerName)), Current()->GetAttribute(saProductId));
}

TEST_F(ScanMachineTest, NumbersOfEachKindOfScanner) {
  struct Case {
    ScannerPreset preset;
    int type;
    int colour;
    int generation;
  };
  // A colour of -1 means that no fixed number is expected, and the machine's answer is compared
  // with the scanner's attribute alone.
  const Case cases[] = {
      {ScannerPreset::Gen4Colour, 0, 1, 4},
      {ScannerPreset::Gen5, 0, -1, 5},
      {ScannerPreset::ApertureCard, 2, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    ASSERT_EQ(Build({2}, c.preset), 1);
    CSScannerInterface* scanner = Current();
    // Checked twice: against the attribute, to show that each item asks for the right one, and
    // below against fixed numbers, to show that the emulated scanner is the kind the case means.
    EXPECT_EQ(machine_->GetScannerNumber(kScanInfoScannerType), scanner->GetAttribute(naType));
    EXPECT_EQ(machine_->GetScannerNumber(kScanInfoScannerIsColor), scanner->GetAttribute(naColorSupport));
    EXPECT_EQ(machine_->GetScannerNumber(kScanInfoScannerGeneration), scanner->GetAttribute(naGeneration));
    EXPECT_EQ(machine_->GetScannerNumber(kScanInfoScannerType), c.type);
    if (c.colour >= 0) {
      EXPECT_EQ(machine_->GetScannerNumber(kScanInfoScannerIsColor), c.colour);
    }
    if (c.generation >= 0) {
      EXPECT_EQ(machine_->GetScannerNumber(kScanInfoScannerGeneration), c.generation);
    }
    for (int id : {0, 19, 32, 36}) EXPECT_EQ(machine_->GetScannerNumber(id), 0) << id;
  }
}

// The scan mode of the applied option set decides colour, grey and
// bilevel.
TEST_F(ScanMachineTest, ScanModeQueriesFollowTheAppliedOptionSet) {
  ASSERT_EQ(Build({2}, ScannerPreset::Gen4Colour), 1);
  // Fetched once for all the cases, which works because none of them rebuilds the set.
  CScannerEntry* entry = machine_->GetCurrentScanner();
  struct Case {
    const char* what;
    std::function<void()> apply;
    int colour, grey, bilevel;
  };
  // In each row exactly one query answers 1. Indexed scans count as colour, and both the threshold
  // and the adaptive photo sets count as bilevel.
  const Case cases[] = {
      {"rgb", [&] { Current()->ApplyOptionSet(entry->GetRGBOptionSet()); }, 1, 0, 0},
      {"indexed", [&] { Current()->ApplyOptionSet(entry->GetRGBIndexedOptionSet()); }, 1, 0, 0},
      {"grey", [&] { Current()->ApplyOptionSet(entry->GetGraytoneOptionSet()); }, 0, 1, 0},
      {"threshold", [&] { Current()->ApplyOptionSet(entry->GetBWThresholdOptionSet()); }, 0, 0, 1},
      {"adaptive photo", [&] { Current()->ApplyOptionSet(entry->GetBWAdaptivePhotoOptionSet()); }, 0, 0, 1},
  };
  // One scanner runs through all the rows, so an answer kept from the previous option set would
  // show up in the next row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_EQ(machine_->IsColorScanMode(), c.colour);
    EXPECT_EQ(machine_->IsGraytoneScanMode(), c.grey);
    EXPECT_EQ(machine_->IsBlackWhiteMode(), c.bilevel);
  }
}

// The commands' events and hooks in their order, by state and batch mode.
TEST_F(ScanMachineTest, CommandsBecomeEventsInOrder) {
  ASSERT_EQ(Build({2}), 1);
  struct Case {
    const char* what;
    int command;
    const CXStringEnumData* state;
    int batch;
    int destination;
    int confirm;
    std::vector<std::string> calls;
    int opened;
  };
  // The batch row has the destination refused and still scans, since a batch asks
  // ConfirmBatchSettings and never SelectDestination. Going forward, a scan sends evUIStop before
  // it asks for the destination, so the stop stands even when the operator then refuses. Stop ends
  // the batch only between sheets: in the ready state OnBatchScanEnded comes before evUIStop,
  // while scanning evUIStop comes alone.
  const Case cases[] = {
      {"scan", kScanMethodScan, &stReady, 0, 1, 1, {"SelectDestination", "evUIScan"}, 1},
      {"scan, destination refused", kScanMethodScan, &stReady, 0, 0, 1, {"SelectDestination"}, 0},
      {"scan while going forward stops first", kScanMethodScan, &stForward, 0, 0, 1,
       {"evUIStop", "SelectDestination"}, 0},
      {"batch scan", kScanMethodScan, &stReady, 1, 0, 1,
       {"ConfirmBatchSettings", "OnBatchScanStarting", "evBatchScan"}, 1},
      {"batch scan, settings cancelled", kScanMethodScan, &stReady, 1, 1, 0, {"ConfirmBatchSettings"}, 0},
      {"forward", kScanMethodForward, &stReady, 0, 1, 1, {"evUIForward"}, 1},
      {"backward", kScanMethodBackward, &stForward, 0, 1, 1, {"evUIBackward"}, 0},
      {"halt", kScanMethodHalt, &stForward, 0, 1, 1, {"evUIHalt"}, 0},
      {"eject", kScanMethodEject, &stReady, 0, 1, 1, {"evUIEject"}, 0},
      {"stop", kScanMethodStop, &stScanning, 0, 1, 1, {"evUIStop"}, 0},
      {"stop between batch sheets ends the batch", kScanMethodStop, &stReady, 1, 1, 1,
       {"OnBatchScanEnded", "evUIStop"}, 0},
      {"stop of a batch while a sheet is scanned", kScanMethodStop, &stScanning, 1, 1, 1, {"evUIStop"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closed before each case, so the last check tells whether this command opened the scanner. Of
    // these rows only the scans that go through and forward open it.
    Current()->CloseScanner();
    machine_->calls.clear();
    machine_->SetCurrentState(*c.state);
    machine_->SetBatchScan(c.batch);
    machine_->destinationAnswer = c.destination;
    machine_->confirmAnswer = c.confirm;
    EXPECT_EQ(machine_->RunScanCommand(c.command), 0);
    EXPECT_EQ(machine_->calls, c.calls);
    EXPECT_EQ(Current()->IsScannerOpened(), c.opened);
  }
  // With a scanner present an unknown command is told apart by -1; the known ones above return 0
  // even when the operator refuses.
  for (int command : {0, 7, -1}) EXPECT_EQ(machine_->RunScanCommand(command), -1) << command;
}

// A scanner that cannot be opened (another opener holds it) is reported to
// the operator and no event is sent.
TEST_F(ScanMachineTest, AScannerThatCannotBeOpenedIsReported) {
  ASSERT_EQ(Build({2}), 1);
  machine_->SetCurrentState(stReady);
  // A second set on the same bus reaches the same emulated scanner through objects of its own.
  // Opening it here first is what makes the machine's own attempt fail.
  CSScannerSet otherOpener(0);
  ASSERT_GE(otherOpener.Length(), 1);
  ASSERT_EQ(otherOpener[0]->OpenScanner(), 0);
  // Has to stand before the commands, since it catches the boxes they raise.
  suite_test::ScriptedMessageBoxes boxes;
  for (int command : {kScanMethodScan, kScanMethodForward}) {
    machine_->calls.clear();
    EXPECT_EQ(machine_->RunScanCommand(command), 0);
    // A scan asks for the destination before it tries to open the scanner, so that hook is still
    // in the list. Forward has no hook before opening and leaves the list empty.
    EXPECT_EQ(machine_->calls, command == kScanMethodScan ? std::vector<std::string>{"SelectDestination"}
                                                           : std::vector<std::string>{});
    EXPECT_EQ(Current()->IsScannerOpened(), 0);
  }
  // One box for each of the two commands, so the failure is reported once and not repeated.
  ASSERT_EQ(boxes.Count(), 2);
  EXPECT_NE(boxes.boxes[0].text.find("cannot be opened"), std::string::npos) << boxes.boxes[0].text;
  // The low four bits of a message box type hold its buttons; the mask leaves the icon out of the
  // comparison.
  EXPECT_EQ(boxes.boxes[0].type & 0xF, static_cast<UINT>(MB_OK));
  EXPECT_EQ(otherOpener[0]->CloseScanner(), 0);
  // Free again, the scanner opens for the next command.
  machine_->calls.clear();
  EXPECT_EQ(machine_->RunScanCommand(kScanMethodForward), 0);
  EXPECT_EQ(machine_->calls, std::vector<std::string>{"evUIForward"});
  // Still the two boxes from before: the command that succeeded reported nothing.
  EXPECT_EQ(boxes.Count(), 2);
}

// The setup sheet's row that chooses the scanner (a combo box).
constexpr int kSheetScannerRow = 100;

// The operator picks a scanner in the setup sheet and ends it: only another
// scanner taken with OK becomes current (and the machine warms it up).
TEST_F(ScanMachineTest, TheSetupSheetMakesTheChosenScannerCurrent) {
  struct Case {
    const char* what;
    int choose;
    int button;
    int result;
    int current;
  };
  const Case cases[] = {
      {"another scanner, OK", 1, IDOK, 1, 1},
      {"another scanner, Cancel", 1, IDCANCEL, 0, 0},
      {"the same scanner, OK", 0, IDOK, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, because the first one makes scanner 1 current and the next must
    // start from index 0 again.
    ASSERT_EQ(Build({1, 3}), 2);
    // Ready is set after Build, which leaves the machine warming up; otherwise the last check
    // could not tell whether the sheet restarted the warm-up.
    machine_->SetCurrentState(stReady);
    // No case expects -2, so a result that was never assigned cannot pass for an answer of the
    // sheet.
    int result = -2;
    const bool driven = control_test::DriveModal(
        "the scanner setup sheet",
        [&](HWND active) {
          HWND row = active ? ::GetDlgItem(active, kSheetScannerRow) : nullptr;
          // False as long as no active window has the row, so nothing is sent before the sheet is
          // up.
          if (!row) return false;
          EXPECT_EQ(::SendMessageA(row, CB_GETCOUNT, 0, 0), 2);
          // CB_SETCURSEL does not make a combo box notify its parent, so CBN_SELCHANGE is sent by
          // hand as a click would cause it. The button is posted and not sent, so this function
          // returns before the sheet handles it and closes.
          EXPECT_EQ(::SendMessageA(row, CB_GETCURSEL, 0, 0), 0);
          ::SendMessageA(row, CB_SETCURSEL, c.choose, 0);
          ::SendMessageA(active, WM_COMMAND, MAKEWPARAM(kSheetScannerRow, CBN_SELCHANGE), reinterpret_cast<LPARAM>(row));
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
          return true;
        },
        [&] { result = machine_->RunScannerSetup(); });
    ASSERT_TRUE(driven) << "the sheet was not shown";
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(machine_->GetScannerList()->CurrentIndex(), c.current);
    EXPECT_EQ(machine_->GetCurrentScanner(), machine_->GetScannerList()->Get(c.current));
    // Only a change of scanner goes back to warming up. Cancel, or OK with the same scanner,
    // leaves the ready state as it was.
    EXPECT_EQ(machine_->GetCurrentState().Id(), c.result ? stWarmingUp.Id() : stReady.Id());
  }
}

}  // namespace
