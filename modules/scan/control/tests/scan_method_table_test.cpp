// The scan method table as the host uses it: names to ids (first match,
// ASCII case ignored), and the availability and check rules over the
// machine's state, the control's switches and the current scanner; the
// scanner information items and the stamps they read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "length_units.h"
#include "paper_format_list.h"
#include "scan_method_table.h"
#include "scan_mode_id.h"
#include "scan_states.h"

namespace scan_method_table_test {

// The control as the rules see it; each test sets what it needs.
struct FakeConditions : IScanMethodConditions {
  // Starts at ready, the state in which many commands are available, so a test changes only what
  // it is about. CurrentStateWord dereferences the pointer without a check, so it must always
  // point at a state object.
  const CXStringEnumData* state = &stReady;
  bool batch = false;
  // File is the default destination, which is why the case FileIsTheDestination expects a check
  // mark without applying any setting.
  int destination = kScanDestinationFile;
  // Zero means no rotation. The rule cases use 90000 for a quarter turn and -1 for a negative
  // angle, and expect the rotate command to be checked for both, so the test is "not zero" and not
  // "greater than zero".
  int rotation = 0;
  bool align = false;
  bool scanWindow = false;
  bool mirror = false;
  bool invert = false;
  bool roll = false;
  // The panel's mode and the scanner's mode below are separate inputs. The black-and-white point
  // cases vary this one and the backward cases vary scannerMode, so changing one must not be taken
  // to change the other.
  int panelMode = kScanModeBwThreshold;
  bool scanner = true;
  eScanMode scannerMode = smBWThreshold;
  int scannerType = kWideFormatScanner;

  // The id and the flag word come from the same state object in one call, so a rule that looks at
  // both cannot see the id of one state with the flags of another.
  CXStateWord CurrentStateWord() override { return {state->Id(), state->GetData()}; }
  bool IsBatchScanOn() override { return batch; }
  int GetScanDestination() override { return destination; }
  int GetRotation() override { return rotation; }
  bool IsFilterAlignOn() override { return align; }
  bool IsScanWindowOn() override { return scanWindow; }
  bool IsFilterMirrorOn() override { return mirror; }
  bool IsFilterInvertOn() override { return invert; }
  bool IsRollScanning() override { return roll; }
  int GetPanelScanMode() override { return panelMode; }
  bool HasCurrentScanner() override { return scanner; }
  eScanMode GetCurrentScannerScanMode() override { return scannerMode; }
  // Without a scanner the type reads 0 whatever scannerType holds, while GetCurrentScannerScanMode
  // still answers with scannerMode. A case that sets only kNoScanner therefore keeps the
  // black-and-white mode, and the refusal it expects cannot come from the mode.
  int GetCurrentScannerType() override { return scanner ? scannerType : 0; }
};

// Picks the state's own conversion to text for the failure messages. Streaming the pointer itself
// would print an address instead of a name.
const char* NameOf(const CXStringEnumData* state) { return static_cast<const char*>(*state); }

// ---- Names

TEST(ScanMethodTable, HoldsItsFiftyEntriesInTableOrder) {
  const CScanMethodTable table;
  // An ASSERT and not an EXPECT: the rows below index up to position 49, and with another count
  // their failures would only repeat this one.
  ASSERT_EQ(table.GetCount(), 50);
  struct Row {
    int position;
    const char* name;
    int id;
  };
  // A sample across the table. It shows that an id cannot be worked out from a position: position
  // 13 holds id 18 and position 15 holds id 14, while positions 26 and 27 hold 21 and 20, in
  // falling order. Moving an entry breaks its row here even if its id is kept.
  const Row rows[] = {
      {0, "DoScan Scan", 1},           {5, "DoScan Eject", 6},
      {13, "Filter Invert", 18},       {15, "Filter Rotate", 14},
      {18, "Scan Group", 39},          {22, "Unit su", 2000},
      {24, "Unit inch", 2002},         {26, "Info Firmware Revision", 21},
      {27, "Info Firmware Release", 20}, {41, "Info Scanner Generation", 35},
      {42, "Info Scanner Type ESIZE", 0}, {44, "Info Scanner Type ACS", 2},
      {46, "Info Scanner Is Color Yes", 1}, {49, "Scan Data Destination Printer", 38},
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(table.GetAt(row.position).GetName(), row.name) << row.position;
    EXPECT_EQ(table.GetAt(row.position).GetId(), row.id) << row.name;
  }
  // The two positions next to the valid range 0 to 49. GetAt must answer both with a usable
  // "Unknown" entry of id 0, so the reference it returns can be read without a range check by the
  // caller.
  for (int outside : {-1, 50}) {
    EXPECT_STREQ(table.GetAt(outside).GetName(), "Unknown");
    EXPECT_EQ(table.GetAt(outside).GetId(), 0);
  }
}

TEST(ScanMethodTable, EveryNameTranslatesToItsOwnEntry) {
  const CScanMethodTable table;
  std::set<std::string> names;
  for (int i = 0; i < table.GetCount(); ++i) {
    const CScanMethod& method = table.GetAt(i);
    // insert reports false in its second member when the name is already in the set. The set
    // compares case, so two names that differ only in case pass this line and are left to the next
    // one.
    EXPECT_TRUE(names.insert(static_cast<const char*>(method.GetName())).second) << "a second " << method.GetName();
    // Translate stops at the first match and ignores case. If a later entry repeated an earlier
    // name in another case but with a different id, it would get the earlier id back and fail
    // here.
    EXPECT_EQ(table.Translate(method.GetName()), method.GetId()) << method.GetName();
  }
}

TEST(ScanMethodTable, NewEntryIsUnknownZero) {
  // A default-built entry has the same name and id that GetAt gives for a position outside the
  // table.
  const CScanMethod method;
  EXPECT_STREQ(method.GetName(), "Unknown");
  EXPECT_EQ(method.GetId(), 0);
}

struct TranslateCase {
  const char* name;
  int id;
};

class ScanMethodTranslate : public ::testing::TestWithParam<TranslateCase> {};

// Each case builds its own table, so no case depends on what an earlier one looked up.
TEST_P(ScanMethodTranslate, GivesTheIdOfTheFirstMatch) {
  const CScanMethodTable table;
  EXPECT_EQ(table.Translate(GetParam().name), GetParam().id);
}

// Only case is forgiven: a doubled, leading or trailing space, a tab for a space or a missing last
// letter all give 0. That 0 is not proof of a miss, because "Info Scanner Type ESIZE" is a real
// entry whose id is 0. The cases are named by index because the looked-up names hold spaces and
// other characters that a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Names, ScanMethodTranslate,
    ::testing::Values(TranslateCase{"DoScan Scan", 1}, TranslateCase{"doscan scan", 1}, TranslateCase{"DOSCAN SCAN", 1},
                      TranslateCase{"dOsCaN sCaN", 1}, TranslateCase{"DoScan  Scan", 0}, TranslateCase{"DoScan Scan ", 0},
                      TranslateCase{" DoScan Scan", 0}, TranslateCase{"DoScan Sca", 0}, TranslateCase{"", 0},
                      TranslateCase{"Unknown", 0}, TranslateCase{"Info Scanner Type ESIZE", 0},
                      TranslateCase{"Info Scanner Type A3", 1}, TranslateCase{"info scanner type acs", 2},
                      TranslateCase{"UNIT MM", kUnitMillimetre}, TranslateCase{"Unit Inch", kUnitInch},
                      TranslateCase{"Unit su", kUnitScannerUnits}, TranslateCase{"Scanning Stopped", 42},
                      TranslateCase{"Info FPGA Time", 31}, TranslateCase{"scan data destination viewer", 37},
                      // Only ASCII letters fold: a byte above 127 must match as it stands.
                      TranslateCase{"Scan to F\xC3\x8Cle", 0}, TranslateCase{"Scan\tto File", 0}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ScanMethodTable, NoNameTranslatesToZero) {
  const CScanMethodTable table;
  // A null name is answered like an unmatched one, with 0, so Translate has to test the pointer
  // before it compares characters.
  EXPECT_EQ(table.Translate(nullptr), 0);
}

// ---- The ids that are no commands

TEST(ScanMethodRules, IdsThatAreNoCommandsAreNeitherAvailableNorChecked) {
  FakeConditions now;
  // Batch, rotation, the filters, the scan window and the card scanner are all switched on, so an
  // id that wrongly fell into the rule of one of these commands would answer true and show up
  // below.
  now.batch = true;
  now.rotation = 90000;
  now.align = now.scanWindow = now.mirror = now.invert = true;
  now.scannerType = kApertureCardScanner;
  for (const CXStringEnumData* state : ScanStates()) {
    now.state = state;
    // Values from the table such as 0, 39, 42 and the units 2000 to 2002, together with -1, 43 and
    // 1999, which lie next to them. Id 1 cannot be listed: "Info Scanner Type A3" translates to
    // it, but so does "DoScan Scan", and the rules see only the number.
    for (int id : {0, 19, 25, 33, 35, 36, 38, 39, 42, 2000, 2001, 2002, -1, 43, 1999}) {
      EXPECT_FALSE(CScanMethodTable::IsMethodAvailable(id, now)) << id << " in " << NameOf(state);
      EXPECT_FALSE(CScanMethodTable::IsMethodActivated(id, now)) << id << " in " << NameOf(state);
    }
  }
}

// ---- Availability and check state

// What a case changes from the defaults of FakeConditions.
enum class Setting {
  // Leaves the defaults as they are. Each case has two settings, so one that needs a single
  // change, or none, fills the rest with this value.
  kNone,
  kBatch,
  kColourPanel,
  kGreyScanner,
  kRgbScanner,
  kIndexedScanner,
  kCardScanner,
  kNoScanner,
  kRoll,
  kScanDestinationViewer,
  kScanDestinationPrinter,
  kRotation,
  kNegativeRotation,
  kAlign,
  kWindow,
  kMirror,
  kInvert,
};

// The switch has no default branch, so a new Setting without its own case here would leave the
// conditions unchanged and its tests would run on the defaults.
void Apply(Setting setting, FakeConditions& now) {
  switch (setting) {
    case Setting::kNone: break;
    case Setting::kBatch: now.batch = true; break;
    case Setting::kColourPanel: now.panelMode = kScanModeRgbColour; break;
    case Setting::kGreyScanner: now.scannerMode = smGraytone; break;
    case Setting::kRgbScanner: now.scannerMode = smRGB; break;
    case Setting::kIndexedScanner: now.scannerMode = smRGBIndexed; break;
    case Setting::kCardScanner: now.scannerType = kApertureCardScanner; break;
    case Setting::kNoScanner: now.scanner = false; break;
    case Setting::kRoll: now.roll = true; break;
    // The two names are alike but differ in kind. The label is the scoped enumerator of Setting,
    // while the unqualified name on the right is the control's integer constant, since an enum
    // class does not put its names into the surrounding scope.
    case Setting::kScanDestinationViewer: now.destination = kScanDestinationViewer; break;
    case Setting::kScanDestinationPrinter: now.destination = kScanDestinationPrinter; break;
    case Setting::kRotation: now.rotation = 90000; break;
    // The smallest step below zero, to show that the sign of the angle does not matter to the
    // check state.
    case Setting::kNegativeRotation: now.rotation = -1; break;
    case Setting::kAlign: now.align = true; break;
    case Setting::kWindow: now.scanWindow = true; break;
    case Setting::kMirror: now.mirror = true; break;
    case Setting::kInvert: now.invert = true; break;
  }
}

// One row of the rule tables. The text in what becomes part of the test's name, so it must be
// unique within its table and consist of letters and digits only. The state is held by address,
// which lets the tables at namespace scope be set up without reading the state objects.
struct RuleCase {
  const char* what;
  int id;
  const CXStringEnumData* state;
  Setting first;
  Setting second;
  bool expected;
};

// Availability (false) or check state (true) of a case's command.
class ScanMethodRule : public ::testing::TestWithParam<std::tuple<bool, RuleCase>> {};

TEST_P(ScanMethodRule, FollowsTheStateAndTheSwitches) {
  // The bool chooses which of the two rule functions is asked, so one test body serves both
  // tables. c refers into the parameter, which outlives the test body.
  const auto& [checkState, c] = GetParam();
  FakeConditions now;
  now.state = c.state;
  Apply(c.first, now);
  // Applied after the first setting, so it would win if both wrote the same field. The pairs used
  // below, such as the colour panel with batch, touch different fields and their order does not
  // matter.
  Apply(c.second, now);
  const BOOL answer = checkState ? CScanMethodTable::IsMethodActivated(c.id, now)
                                 : CScanMethodTable::IsMethodAvailable(c.id, now);
  // The rules answer with a BOOL, which is an integer. Comparing with FALSE accepts any non-zero
  // answer as true, which a direct comparison with a bool would not.
  EXPECT_EQ(answer != FALSE, c.expected);
}

// Uses only the row's text and leaves out the bool. Both suites may hold the same text, because
// the prefixes Available and Checked already keep their test names apart.
std::string RuleCaseName(const ::testing::TestParamInfo<std::tuple<bool, RuleCase>>& info) {
  return std::string(std::get<1>(info.param).what);
}

// Rows come in groups that differ from an accepted case by one thing. Backward, for example, is
// available in stForward with the default scanner; a grey-tone, RGB or card scanner, or none, in
// that same state turns it off, so the refusal comes from the scanner and not from the flag. A new
// condition in a rule needs both an accepted and a refused row.
const RuleCase kAvailableCases[] = {
    // The six scan commands follow the state's flag word.
    {"ScanWhenReady", kScanMethodScan, &stReady, Setting::kNone, Setting::kNone, true},
    {"ScanNotWhileScanning", kScanMethodScan, &stScanning, Setting::kNone, Setting::kNone, false},
    {"ForwardWhenReady", kScanMethodForward, &stReady, Setting::kNone, Setting::kNone, true},
    {"ForwardNotInForward", kScanMethodForward, &stForward, Setting::kNone, Setting::kNone, false},
    {"HaltInForward", kScanMethodHalt, &stForward, Setting::kNone, Setting::kNone, true},
    {"HaltNotWhenReady", kScanMethodHalt, &stReady, Setting::kNone, Setting::kNone, false},
    {"StopWhileScanning", kScanMethodStop, &stScanning, Setting::kNone, Setting::kNone, true},
    {"StopNotWhenReady", kScanMethodStop, &stReady, Setting::kNone, Setting::kNone, false},
    {"EjectWhenReady", kScanMethodEject, &stReady, Setting::kNone, Setting::kNone, true},
    {"EjectNotInForward", kScanMethodEject, &stForward, Setting::kNone, Setting::kNone, false},
    // Backward: the flag, then the scanner's mode and type.
    {"BackwardInForward", kScanMethodBackward, &stForward, Setting::kNone, Setting::kNone, true},
    {"BackwardWaitingForUser", kScanMethodBackward, &stWaitingForUser, Setting::kNone, Setting::kNone, true},
    {"BackwardNotWhenReady", kScanMethodBackward, &stReady, Setting::kNone, Setting::kNone, false},
    {"BackwardNotInGreyTone", kScanMethodBackward, &stForward, Setting::kGreyScanner, Setting::kNone, false},
    {"BackwardNotInRgb", kScanMethodBackward, &stForward, Setting::kRgbScanner, Setting::kNone, false},
    {"BackwardNotInIndexed", kScanMethodBackward, &stWaitingForUser, Setting::kIndexedScanner, Setting::kNone, false},
    {"BackwardNotOnCardScanner", kScanMethodBackward, &stForward, Setting::kCardScanner, Setting::kNone, false},
    {"BackwardNotWithoutScanner", kScanMethodBackward, &stForward, Setting::kNoScanner, Setting::kNone, false},
    // The black-and-white point dialog: RGB colour on the panel, no batch, ready.
    {"BwPointInColourWhenReady", kScanMethodBlackWhitePointSetup, &stReady, Setting::kColourPanel, Setting::kNone,
     true},
    {"BwPointNotInBlackAndWhite", kScanMethodBlackWhitePointSetup, &stReady, Setting::kNone, Setting::kNone, false},
    {"BwPointNotInBatch", kScanMethodBlackWhitePointSetup, &stReady, Setting::kColourPanel, Setting::kBatch, false},
    {"BwPointNotInForward", kScanMethodBlackWhitePointSetup, &stForward, Setting::kColourPanel, Setting::kNone, false},
    // Scanner setup: ready or before ready.
    {"SetupWhenReady", kScanMethodScannerSetup, &stReady, Setting::kNone, Setting::kNone, true},
    {"SetupBeforeReady", kScanMethodScannerSetup, &stBeforeReady, Setting::kNone, Setting::kNone, true},
    {"SetupWarmingUp", kScanMethodScannerSetup, &stWarmingUp, Setting::kNone, Setting::kNone, true},
    {"SetupNotWhileScanning", kScanMethodScannerSetup, &stScanning, Setting::kNone, Setting::kNone, false},
    // Aperture card setup: the scanner type alone, in any state.
    {"CardSetupWhileScanning", kScanMethodApertureCardSetup, &stScanning, Setting::kCardScanner, Setting::kNone, true},
    {"CardSetupOnScsiError", kScanMethodApertureCardSetup, &stScsiError, Setting::kCardScanner, Setting::kNone, true},
    {"CardSetupNotOnWideScanner", kScanMethodApertureCardSetup, &stReady, Setting::kNone, Setting::kNone, false},
    {"CardSetupNotWithoutScanner", kScanMethodApertureCardSetup, &stReady, Setting::kNoScanner, Setting::kNone, false},
    // The switches of stGrReady; a batch leaves the destinations available.
    {"BatchWhenReady", kScanMethodBatchScan, &stReady, Setting::kNone, Setting::kNone, true},
    {"BatchNotInHaltIdle", kScanMethodBatchScan, &stWaitingForUser, Setting::kNone, Setting::kNone, false},
    {"FileInBatchWhenReady", kScanMethodScanToFile, &stReady, Setting::kBatch, Setting::kNone, true},
    {"ViewerWhenCompleted", kScanMethodScanToViewer, &stScanCompleted, Setting::kNone, Setting::kNone, true},
    {"PrinterNotBeforeReady", kScanMethodScanToPrinter, &stBeforeReady, Setting::kNone, Setting::kNone, false},
    {"AlignWhenReady", kScanMethodFilterAlign, &stReady, Setting::kNone, Setting::kNone, true},
    {"MirrorNotWhileScanning", kScanMethodFilterMirror, &stScanning, Setting::kNone, Setting::kNone, false},
    {"InvertWhenReady", kScanMethodFilterInvert, &stReady, Setting::kNone, Setting::kNone, true},
    // Rotation: ready and not scanning with an open paper length.
    {"RotateWhenReady", kScanMethodFilterRotate, &stReady, Setting::kNone, Setting::kNone, true},
    {"RotateNotInRollScanning", kScanMethodFilterRotate, &stReady, Setting::kRoll, Setting::kNone, false},
    {"RotateNotInForward", kScanMethodFilterRotate, &stForward, Setting::kNone, Setting::kNone, false},
    // The selection window: halted and waiting, no batch.
    {"WindowWhileWaitingForUser", kScanMethodScanWindow, &stWaitingForUser, Setting::kNone, Setting::kNone, true},
    {"WindowNotInBatch", kScanMethodScanWindow, &stWaitingForUser, Setting::kBatch, Setting::kNone, false},
    {"WindowNotWhenReady", kScanMethodScanWindow, &stReady, Setting::kNone, Setting::kNone, false},
    {"WindowNotInHalt", kScanMethodScanWindow, &stHaltForward, Setting::kNone, Setting::kNone, false},
};

// Values(false) holds a single value, so Combine yields each row once, paired with false, and the
// test asks IsMethodAvailable.
INSTANTIATE_TEST_SUITE_P(Available, ScanMethodRule,
                         ::testing::Combine(::testing::Values(false), ::testing::ValuesIn(kAvailableCases)),
                         RuleCaseName);

// The check state does not follow availability. WindowOn expects a check mark in stReady, where
// WindowNotWhenReady above expects the command to be unavailable, and AlignOn expects one during a
// scan. In a batch the file destination is the reverse: available, but not checked.
const RuleCase kCheckCases[] = {
    // The scan commands by state group.
    {"ScanWhileScanning", kScanMethodScan, &stScanning, Setting::kNone, Setting::kNone, true},
    {"ScanBeforeScan", kScanMethodScan, &stWaitScan, Setting::kNone, Setting::kNone, true},
    {"ScanBeforeReadyScan", kScanMethodScan, &stBeforeReadyScan, Setting::kNone, Setting::kNone, true},
    {"ScanNotWhenReady", kScanMethodScan, &stReady, Setting::kNone, Setting::kNone, false},
    {"ForwardInForward", kScanMethodForward, &stForward, Setting::kNone, Setting::kNone, true},
    {"ForwardBeforePrescan", kScanMethodForward, &stWaitPrescan, Setting::kNone, Setting::kNone, true},
    {"ForwardBeforeReadyPrescan", kScanMethodForward, &stBeforeReadyPrescan, Setting::kNone, Setting::kNone, true},
    {"ForwardHaltButStartForward", kScanMethodForward, &stHaltForwardDoForward, Setting::kNone, Setting::kNone, true},
    {"ForwardNotInBackward", kScanMethodForward, &stBackward, Setting::kNone, Setting::kNone, false},
    {"BackwardInBackward", kScanMethodBackward, &stBackward, Setting::kNone, Setting::kNone, true},
    {"BackwardNotInForward", kScanMethodBackward, &stForward, Setting::kNone, Setting::kNone, false},
    {"HaltInHalt", kScanMethodHalt, &stHaltForward, Setting::kNone, Setting::kNone, true},
    {"HaltInHaltIdle", kScanMethodHalt, &stWaitingForUser, Setting::kNone, Setting::kNone, true},
    {"HaltNotInForward", kScanMethodHalt, &stForward, Setting::kNone, Setting::kNone, false},
    // Stop, eject and the dialogs are never checked.
    {"StopNeverWhileScanning", kScanMethodStop, &stScanning, Setting::kNone, Setting::kNone, false},
    {"EjectNever", kScanMethodEject, &stReady, Setting::kNone, Setting::kNone, false},
    {"ScannerSetupNever", kScanMethodScannerSetup, &stReady, Setting::kNone, Setting::kNone, false},
    // Batch and the destinations: a batch checks itself, not the destination.
    {"BatchOn", kScanMethodBatchScan, &stReady, Setting::kBatch, Setting::kNone, true},
    {"BatchOff", kScanMethodBatchScan, &stReady, Setting::kNone, Setting::kNone, false},
    {"FileIsTheDestination", kScanMethodScanToFile, &stReady, Setting::kNone, Setting::kNone, true},
    {"FileNotInBatch", kScanMethodScanToFile, &stReady, Setting::kBatch, Setting::kNone, false},
    {"FileNotWhenViewer", kScanMethodScanToFile, &stReady, Setting::kScanDestinationViewer, Setting::kNone, false},
    {"ViewerIsTheDestination", kScanMethodScanToViewer, &stScanning, Setting::kScanDestinationViewer, Setting::kNone, true},
    {"PrinterIsTheDestination", kScanMethodScanToPrinter, &stReady, Setting::kScanDestinationPrinter, Setting::kNone, true},
    {"PrinterNotInBatch", kScanMethodScanToPrinter, &stReady, Setting::kScanDestinationPrinter, Setting::kBatch, false},
    // The filters.
    {"RotateAtNinety", kScanMethodFilterRotate, &stReady, Setting::kRotation, Setting::kNone, true},
    {"RotateNegative", kScanMethodFilterRotate, &stReady, Setting::kNegativeRotation, Setting::kNone, true},
    {"RotateAtZero", kScanMethodFilterRotate, &stReady, Setting::kNone, Setting::kNone, false},
    {"AlignOn", kScanMethodFilterAlign, &stScanning, Setting::kAlign, Setting::kNone, true},
    {"AlignOff", kScanMethodFilterAlign, &stReady, Setting::kNone, Setting::kNone, false},
    {"WindowOn", kScanMethodScanWindow, &stReady, Setting::kWindow, Setting::kNone, true},
    {"MirrorOn", kScanMethodFilterMirror, &stReady, Setting::kMirror, Setting::kNone, true},
    {"MirrorOffWithInvertOn", kScanMethodFilterMirror, &stReady, Setting::kInvert, Setting::kNone, false},
    {"InvertOn", kScanMethodFilterInvert, &stReady, Setting::kInvert, Setting::kNone, true},
};

// The same test body as for the availability table; the true in each pair makes it ask
// IsMethodActivated instead.
INSTANTIATE_TEST_SUITE_P(Checked, ScanMethodRule,
                         ::testing::Combine(::testing::Values(true), ::testing::ValuesIn(kCheckCases)), RuleCaseName);

// Backward is gated by the scanner only where the state allows it at all:
// in every state without the flag it stays unavailable whatever the scanner.
TEST(ScanMethodRules, BackwardFollowsTheFlagInEveryStateForABlackAndWhiteScanner) {
  // The defaults give a black-and-white threshold mode on a wide-format scanner that is present,
  // so the scanner's conditions for backward are met and the flag alone decides the answer.
  FakeConditions now;
  for (const CXStringEnumData* state : ScanStates()) {
    now.state = state;
    // The expected answer is read from the state's own flag word and not from a list, so a state
    // added to ScanStates() is covered without a change here. By the rows above, the bit is set
    // for stForward and stWaitingForUser and clear for stReady.
    const bool flag = (state->GetData() & kStateBackward) != 0;
    EXPECT_EQ(CScanMethodTable::IsMethodAvailable(kScanMethodBackward, now) != FALSE, flag) << NameOf(state);
  }
}

// The rules read the control anew on every call.
TEST(ScanMethodRules, AnswerFromTheValuesAtTheMomentOfTheCall) {
  FakeConditions now;
  now.state = &stReady;
  // The starting point must be true, or the two refusals that follow would prove nothing about the
  // values changed in between.
  EXPECT_TRUE(CScanMethodTable::IsMethodAvailable(kScanMethodFilterRotate, now));
  now.roll = true;
  EXPECT_FALSE(CScanMethodTable::IsMethodAvailable(kScanMethodFilterRotate, now));
  // Roll scanning is switched off again before the state changes, so the last refusal can come
  // only from stScanning.
  now.roll = false;
  now.state = &stScanning;
  EXPECT_FALSE(CScanMethodTable::IsMethodAvailable(kScanMethodFilterRotate, now));
}

// ---- Scanner information items

struct InfoCase {
  int id;
  // The attribute is identified by its id, so the test does not depend on which attribute object
  // the item refers to.
  int attributeId;
  const char* olderText;  // null: every generation
};

TEST(ScanInfoTextItems, EachItemReadsTheAttributeItsNameSays) {
  // Built inside the test because GetId() has to be called on the attribute objects. At namespace
  // scope those calls could run before the attributes, defined elsewhere, are constructed; the
  // rule tables above avoid this by taking addresses only.
  const InfoCase cases[] = {
      {kScanInfoScannerName, saProductId.GetId(), nullptr},
      {kScanInfoFirmwareRelease, saFirmwareRelease.GetId(), nullptr},
      {kScanInfoFirmwareRevision, saFirmwareRevision.GetId(), nullptr},
      {kScanInfoFirmwareDate, saFirmwareDateStamp.GetId(), nullptr},
      {kScanInfoFirmwareTime, saFirmwareTimeStamp.GetId(), nullptr},
      {kScanInfoBootCodeRevision, saBootCodeRevision.GetId(), nullptr},
      // The Date items give the date stamp and the Time items the time
      // stamp, for the boot code and the FPGA as for the firmware.
      {kScanInfoBootCodeDate, saBootCodeDateStamp.GetId(), nullptr},
      {kScanInfoBootCodeTime, saBootCodeTimeStamp.GetId(), nullptr},
      {kScanInfoDspRevision, saDSPRevision.GetId(), nullptr},
      {kScanInfoHardwareRevision, saHardwareRevision.GetId(), nullptr},
      {kScanInfoFpgaRevision, saFPGARevision.GetId(), "0000"},
      {kScanInfoFpgaDate, saFPGADateStamp.GetId(), "0000"},
      {kScanInfoFpgaTime, saFPGATimeStamp.GetId(), "0000"},
      {kScanInfoEpcRevision, saEPCRevision.GetId(), "0"},
  };
  for (const InfoCase& c : cases) {
    const ScanInfoTextItem* item = FindScanInfoTextItem(c.id);
    // Stops the whole test, because the lines after it read through the pointer.
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_EQ(item->id, c.id);
    EXPECT_EQ(item->attribute.GetId(), c.attributeId) << c.id << " reads " << item->attribute.GetName();
    // A null text and an empty one are different answers: null marks an item with no replacement
    // text for older generations. The FPGA items must carry "0000" and the EPC revision "0",
    // compared by characters and not by address.
    if (c.olderText == nullptr) {
      EXPECT_EQ(item->olderGenerationText, nullptr) << c.id;
    } else {
      EXPECT_STREQ(item->olderGenerationText, c.olderText) << c.id;
    }
  }
  // Ids without a text item give null, so a caller must test the result before use. Being an
  // information item is not enough: 35 is "Info Scanner Generation", yet it has no entry here.
  for (int id : {0, 18, 33, 35, 36, 2001}) EXPECT_EQ(FindScanInfoTextItem(id), nullptr) << id;
}

TEST(ScanInfoTextItems, DateItemsReadDateStampsAndTimeItemsTimeStamps) {
  const CScanMethodTable table;
  for (const char* name : {"Info Firmware Date", "Info Boot Code Date", "Info FPGA Date"}) {
    // Goes the way from name to id to item, where the test above starts from the id constants. A
    // misspelt name would translate to 0, for which there is no item, and end at the ASSERT below.
    const ScanInfoTextItem* item = FindScanInfoTextItem(table.Translate(name));
    ASSERT_NE(item, nullptr) << name;
    // Looks at the attribute's name and not its id, so a date item tied to a time stamp fails even
    // if the table of expected ids above had the same mix-up.
    EXPECT_NE(std::string(item->attribute.GetName()).find("DateStamp"), std::string::npos) << name;
  }
  for (const char* name : {"Info Firmware Time", "Info Boot Code Time", "Info FPGA Time"}) {
    // "Info FPGA Time", for example, translates to 31, and the item found under that id must read
    // an attribute with "TimeStamp" in its name. With the date loop above, this fails if a date
    // and time pair is exchanged.
    const ScanInfoTextItem* item = FindScanInfoTextItem(table.Translate(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_NE(std::string(item->attribute.GetName()).find("TimeStamp"), std::string::npos) << name;
  }
}

}  // namespace scan_method_table_test
