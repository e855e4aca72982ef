#include "scan_prescan_conditions.h"

namespace {

// Scanners from this generation on report their paper guide's position.
constexpr int kFirstGuideReportingGeneration = 5;
// The paper handling that the extended-thickness position blocks.
constexpr int kBlockedHandlingMethod = 1;

}  // namespace

PrescanConditionResult CheckPrescanConditions(const PrescanConditionInput& in) {
  PrescanConditionResult result;
  const bool blocked = in.generation >= kFirstGuideReportingGeneration && in.positionRead && in.extendedThickness &&
                       in.paperHandlingMethod == kBlockedHandlingMethod;
  if (blocked && in.prescanRequested) {
    result.refusal = kRefusedPrescanRequested;
    return result;
  }
  if (blocked && in.preStepNeeded) {
    result.refusal = kRefusedPreStepNeeded;
    return result;
  }
  const int second = in.positionRead ? (in.extendedThickness ? 1 : 0) : (in.prescanRequested ? 1 : 0);
  result.allowed = (in.panelCheck != 0 || second != 0) ? 1 : 0;
  return result;
}
