// The scan machine's states.
#include "scan_states.h"

#include <array>

#include "constant_by_id.h"

// Each constant holds an id, its name and a word of flag bits. The state machine packs id and
// flags into one state word, and the queries test the flags there, so changing a bit here changes
// their answers without any change to their code. The ids are also written as plain numbers in the
// group table, so renumbering a state means changing both places.
const CXStringEnumData stWarmingUp(0, "stWarmingUp", 0x44);
const CXStringEnumData stWarmingUpScan(1, "stWarmingUpScan", 0x20);
const CXStringEnumData stWarmingUpPrescan(2, "stWarmingUpPrescan", 0x20);
const CXStringEnumData stGetInitialInfo(3, "stGetInitialInfo", 0x00);
const CXStringEnumData stGetInitialInfoAndScan(4, "stGetInitialInfoAndScan", 0x00);
const CXStringEnumData stGetInitialInfoAndPrescan(5, "stGetInitialInfoAndPrescan", 0x00);
// Differs from stBeforeReady (0x44) by the added bit 0x80, which only this state and
// stWaitingForUser carry.
const CXStringEnumData stReady(6, "stReady", 0xC4);
const CXStringEnumData stBeforeReady(7, "stBeforeReady", 0x44);
const CXStringEnumData stBeforeReadyPrescan(8, "stBeforeReadyPrescan", 0x00);
const CXStringEnumData stBeforeReadyScan(9, "stBeforeReadyScan", 0x00);
const CXStringEnumData stBeforeReadyBatchScan(10, "stBeforeReadyBatchScan", 0x20);
// Id 11 belongs to no state, so from here on a state's id is no longer its position in kStates.
// Other gaps follow, such as 16 and 29.
const CXStringEnumData stPrepareToScan(12, "stPrepareToScan", 0x20);
const CXStringEnumData stWaitScan(13, "stWaitScan", 0x20);
const CXStringEnumData stPrepareToPrescan(14, "stPrepareToPrescan", 0x20);
const CXStringEnumData stWaitPrescan(15, "stWaitPrescan", 0x20);
const CXStringEnumData stWaitAutoScan(17, "stWaitAutoScan", 0x20);
const CXStringEnumData stInitPreScan(18, "stInitPreScan", 0x21);
const CXStringEnumData stInitScan(19, "stInitScan", 0x21);
const CXStringEnumData stFirstLineReadScan(20, "stFirstLineReadScan", 0x21);
const CXStringEnumData stFirstLineReadPreScan(21, "stFirstLineReadPreScan", 0x21);
// Forward and backward are not mirror images in their flags: 0x7B and 0x37 share 0x33, then this
// state adds 0x48 and stBackward adds 0x04.
const CXStringEnumData stForward(22, "stForward", 0x7B);
const CXStringEnumData stBackward(23, "stBackward", 0x37);
const CXStringEnumData stWaitBackward(24, "stWaitBackward", 0x21);
const CXStringEnumData stWaitForward(25, "stWaitForward", 0x21);
const CXStringEnumData stForwardMoving(26, "stForwardMoving", 0x20);
const CXStringEnumData stHaltForward(27, "stHaltForward", 0x25);
// One of just three states with bit 0x10, next to stForward and stBackward. It also has a group of
// its own, apart from the other halt states.
const CXStringEnumData stHaltForwardDoForward(28, "stHaltForwardDoForward", 0x31);
const CXStringEnumData stHaltForwardRestart(30, "stHaltForwardRestart", 0x21);
const CXStringEnumData stHaltForwardWaitForStart(31, "stHaltForwardWaitForStart", 0x20);
const CXStringEnumData stHaltWaitForStartThenStop(32, "stHaltWaitForStartThenStop", 0x00);
const CXStringEnumData stHaltWaitForStartThenForward(33, "stHaltWaitForStartThenForward", 0x20);
const CXStringEnumData stScanning(34, "stScanning", 0x23);
const CXStringEnumData stPrescanStoppedLoadingPaper(35, "stPrescanStoppedLoadingPaper", 0x00);
const CXStringEnumData stPrescanStoppedEjecting(36, "stPrescanStoppedEjecting", 0x00);
const CXStringEnumData stScanStoppedLoadingPaper(37, "stScanStoppedLoadingPaper", 0x00);
const CXStringEnumData stNoMoreScanDataUnLoad(38, "stNoMoreScanDataUnLoad", 0x00);
const CXStringEnumData stWaitReadingScanData(39, "stWaitReadingScanData", 0x21);
const CXStringEnumData stNoMoreDataToWaitForUnLoad(40, "stNoMoreDataToWaitForUnLoad", 0x00);
const CXStringEnumData stScanCompleted(41, "stScanCompleted", 0x00);
// The ids jump from 41 to 46; 42 to 45 belong to no state.
const CXStringEnumData stScsiErrorDisplay(46, "stScsiErrorDisplay", 0x00);
const CXStringEnumData stScsiError(47, "stScsiError", 0x00);
// This word and that of stGoBackward share 0x21 and differ in one bit each, 0x08 here and 0x04
// there, as they do between stForward and stBackward.
const CXStringEnumData stGoForward(48, "stGoForward", 0x29);
const CXStringEnumData stGoBackward(49, "stGoBackward", 0x25);
const CXStringEnumData stGoHaltForward(50, "stGoHaltForward", 0x21);
// Holds 0x04 and 0x08 together but lacks 0x01, so a test of one bit can put this state with the
// moving ones while a test of another keeps it apart.
const CXStringEnumData stWaitingForUser(52, "stWaitingForUser", 0xEE);
const CXStringEnumData stRestoreWndContinueForward(53, "stRestoreWndContinueForward", 0x01);
const CXStringEnumData stRestoreWndContinueBackward(54, "stRestoreWndContinueBackward", 0x01);
const CXStringEnumData stStoppedInHaltScan(55, "stStoppedInHaltScan", 0x00);
const CXStringEnumData stEjectedInHaltScan(56, "stEjectedInHaltScan", 0x00);
// Unlike the two stRestoreWndContinue states (0x01) it has no flags, and its group is stGrScan
// where theirs is stGrHalt.
const CXStringEnumData stRestoreWndStartScan(57, "stRestoreWndStartScan", 0x00);
const CXStringEnumData stAutoScanning(58, "stAutoScanning", 0x01);
const CXStringEnumData stBeforeAutoScanCompleted(59, "stBeforeAutoScanCompleted", 0x00);
const CXStringEnumData stAutoScanCompleted(60, "stAutoScanCompleted", 0x00);
const CXStringEnumData stAutoScanStoppedLoadingPaper(61, "stAutoScanStoppedLoadingPaper", 0x00);
const CXStringEnumData stPrescanEndedStartScan(63, "stPrescanEndedStartScan", 0x00);
const CXStringEnumData stBatchScanCheck(64, "stBatchScanCheck", 0x00);
const CXStringEnumData stReadyBatchScan(65, "stReadyBatchScan", 0x20);
const CXStringEnumData stBatchScanWaitEject(66, "stBatchScanWaitEject", 0x20);
const CXStringEnumData stPrescanHasReachedTop(67, "stPrescanHasReachedTop", 0x20);
const CXStringEnumData stPrescanHasReachedBottom(68, "stPrescanHasReachedBottom", 0x20);
const CXStringEnumData stLoadThenForward(69, "stLoadThenForward", 0x20);
const CXStringEnumData stContinueForwardFromTop(71, "stContinueForwardFromTop", 0x20);
const CXStringEnumData stSetACSPaperSizeAndPrescan(72, "stSetACSPaperSizeAndPrescan", 0x20);
// The highest id in use is 73. State ids have to stay below 256, because the state machine builds
// its transition key from them and drops a transition whose id does not fit.
const CXStringEnumData stSetACSPaperSizeAndScan(73, "stSetACSPaperSizeAndScan", 0x20);

namespace {

// Holds each state once, in rising id order, for 64 entries. Index and id agree only up to 10:
// stPrepareToScan has id 12 but stands at index 11, and the last entry has index 63 and id 73. A
// new state needs its constant, its row here and a larger size, and a row in the group table
// unless it is to count as stGrUnknown.
constexpr std::array<const CXStringEnumData*, 64> kStates = {
    &stWarmingUp,
    &stWarmingUpScan,
    &stWarmingUpPrescan,
    &stGetInitialInfo,
    &stGetInitialInfoAndScan,
    &stGetInitialInfoAndPrescan,
    &stReady,
    &stBeforeReady,
    &stBeforeReadyPrescan,
    &stBeforeReadyScan,
    &stBeforeReadyBatchScan,
    &stPrepareToScan,
    &stWaitScan,
    &stPrepareToPrescan,
    &stWaitPrescan,
    &stWaitAutoScan,
    &stInitPreScan,
    &stInitScan,
    &stFirstLineReadScan,
    &stFirstLineReadPreScan,
    &stForward,
    &stBackward,
    &stWaitBackward,
    &stWaitForward,
    &stForwardMoving,
    &stHaltForward,
    &stHaltForwardDoForward,
    &stHaltForwardRestart,
    &stHaltForwardWaitForStart,
    &stHaltWaitForStartThenStop,
    &stHaltWaitForStartThenForward,
    &stScanning,
    &stPrescanStoppedLoadingPaper,
    &stPrescanStoppedEjecting,
    &stScanStoppedLoadingPaper,
    &stNoMoreScanDataUnLoad,
    &stWaitReadingScanData,
    &stNoMoreDataToWaitForUnLoad,
    &stScanCompleted,
    &stScsiErrorDisplay,
    &stScsiError,
    &stGoForward,
    &stGoBackward,
    &stGoHaltForward,
    &stWaitingForUser,
    &stRestoreWndContinueForward,
    &stRestoreWndContinueBackward,
    &stStoppedInHaltScan,
    &stEjectedInHaltScan,
    &stRestoreWndStartScan,
    &stAutoScanning,
    &stBeforeAutoScanCompleted,
    &stAutoScanCompleted,
    &stAutoScanStoppedLoadingPaper,
    &stPrescanEndedStartScan,
    &stBatchScanCheck,
    &stReadyBatchScan,
    &stBatchScanWaitEject,
    &stPrescanHasReachedTop,
    &stPrescanHasReachedBottom,
    &stLoadThenForward,
    &stContinueForwardFromTop,
    &stSetACSPaperSizeAndPrescan,
    &stSetACSPaperSizeAndScan,
};

}  // namespace

// Gives the states in table order. A caller that wants a certain state must compare ids rather
// than index the span, since the ids have gaps.
std::span<const CXStringEnumData* const> ScanStates() { return kStates; }

// Goes by the id and not by the position: id 12 means stPrepareToScan, though kStates[12] is
// stWaitScan.
const CXStringEnumData* FindScanState(int id) { return FindConstantById<CXStringEnumData>(kStates, id); }
