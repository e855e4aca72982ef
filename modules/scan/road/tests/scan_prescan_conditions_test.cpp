// Starting a prescan or scan with the paper guide in the extended-thickness
// position.
#include <gtest/gtest.h>

#include "scan_prescan_conditions.h"

namespace {

// Fills a PrescanConditionInput, calls CheckPrescanConditions and checks the two answers, the
// refusal reason and the allowed flag. A refusal for the paper guide sets allowed to 0 by itself;
// without one, the request and the panel's check decide.
TEST(PrescanConditions, ExtendedThicknessRefusesPrescansAndPreSteps) {
  struct Case {
    int generation;
    bool extended;
    int handling;
    bool prescan;
    bool preStep;
    PrescanRefusal refusal;
  };
  // A refusal takes generation 5, the extended position and handling 1 together; the last three
  // rows change one of them each and are allowed. When a prescan and a pre-step are both asked
  // for, the prescan is the reason given.
  const Case cases[] = {
      {5, true, 1, true, false, kRefusedPrescanRequested},
      {5, true, 1, false, true, kRefusedPreStepNeeded},
      {5, true, 1, true, true, kRefusedPrescanRequested},
      {5, true, 1, false, false, kPrescanAllowed},
      {4, true, 1, true, true, kPrescanAllowed},
      {5, true, 0, true, true, kPrescanAllowed},
      {5, false, 1, true, true, kPrescanAllowed},
  };
  for (const Case& c : cases) {
    PrescanConditionInput input;
    input.generation = c.generation;
    input.positionRead = true;
    input.extendedThickness = c.extended;
    input.paperHandlingMethod = c.handling;
    input.prescanRequested = c.prescan;
    input.preStepNeeded = c.preStep;
    const PrescanConditionResult result = CheckPrescanConditions(input);
    EXPECT_EQ(result.refusal, c.refusal) << c.generation << c.extended << c.handling << c.prescan << c.preStep;
    // In the other rows allowed also depends on panelCheck, which this table does not set, so it
    // is checked for refusals only.
    if (c.refusal != kPrescanAllowed) {
      EXPECT_EQ(result.allowed, 0);
    }
  }
}

// One input is changed step by step, so the order of the lines matters: each expectation builds on
// the fields set before it.
TEST(PrescanConditions, OtherwiseThePanelsCheckDecides) {
  PrescanConditionInput input;
  input.generation = 3;
  input.panelCheck = 0;
  EXPECT_EQ(CheckPrescanConditions(input).allowed, 0);
  input.prescanRequested = true;  // position not read: the request counts
  EXPECT_EQ(CheckPrescanConditions(input).allowed, 1);
  input.positionRead = true;      // read and not extended: the panel decides
  EXPECT_EQ(CheckPrescanConditions(input).allowed, 0);
  input.panelCheck = 1;
  EXPECT_EQ(CheckPrescanConditions(input).allowed, 1);
}

}  // namespace
