// Whether a prescan or scan may start while the paper guide of a scanner of
// generation 5 or later stands in the extended-thickness position, where no
// prescan can run.
#pragma once

// The message that refuses the start (0: none).
enum PrescanRefusal : int {
  kPrescanAllowed = 0,
  kRefusedPrescanRequested = 2221,  // a prescan was asked for
  kRefusedPreStepNeeded = 2222,     // the scan needs a measuring pre-step
};

struct PrescanConditionInput {
  int generation = 0;
  bool positionRead = false;           // the paper guide's position was read
  bool extendedThickness = false;      // it stands in the extended-thickness position
  int paperHandlingMethod = 0;
  bool prescanRequested = false;
  // Black-and-white point mode, alignment to measure, the panel's prescan
  // or the paper size from the edges.
  bool preStepNeeded = false;
  int panelCheck = 1;                  // the scan panel's own check of the request
};

struct PrescanConditionResult {
  int allowed = 0;
  PrescanRefusal refusal = kPrescanAllowed;
};

PrescanConditionResult CheckPrescanConditions(const PrescanConditionInput& input);
