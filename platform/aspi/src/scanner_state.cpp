// The emulated scanner's status and its polls: the status data, and the
// warm-up, load and move that TEST UNIT READY and READ 128 report for as
// many polls as a test set.
#include "scanner_state.h"

namespace pf::aspi::scanner {

namespace {

// Media status values of the status data (byte 1).
constexpr BYTE kMediaLoading = 0x20;
constexpr BYTE kMediaPositioning = 0x22;

}  // namespace

std::vector<BYTE> ScannerState::StatusData() const {
  if (status) return *status;
  std::vector<BYTE> data(16, 0);
  data[0] = 0x01;
  data[1] = hasImage ? 0x01 : 0x00;
  return data;
}

std::vector<BYTE> ScannerState::PollStatus() {
  std::vector<BYTE> data = StatusData();
  if (data.size() < 2) data.resize(2, 0);
  if (warmUpStatus.Take()) data[0] = warmUpMode;
  if (loadStatus.Take())
    data[1] = kMediaLoading;
  else if (positioningStatus.Take())
    data[1] = kMediaPositioning;
  return data;
}

Answer ScannerState::PollUnitReady() {
  if (warmUpUnitReady.Take()) return Answer::Sense(kPowerOnReset, kSenseUnitAttention);
  if (loadUnitReady.Take()) return Answer::Sense(kLoadInProgress, kSenseNotReady);
  if (positioningUnitReady.Take()) return Answer::Sense(kPositioningInProgress, kSenseNotReady);
  return Answer::Good();
}

void ScannerState::StartPositioning(BYTE function) {
  const bool load = function == kLoad || function == kLoadCard || function == kUnloadOrEject;
  loadUnitReady.left = loadStatus.left = load ? loadPolls : 0;
  positioningUnitReady.left = positioningStatus.left = function == kMove ? positioningPolls : 0;
}

std::vector<BYTE> ScannerState::AttributePage(BYTE page) const {
  auto it = pages.find(page);
  return it == pages.end() ? std::vector<BYTE>() : it->second;
}

}  // namespace pf::aspi::scanner
