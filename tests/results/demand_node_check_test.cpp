// The demand-node check: the running minimum over the sprinkler pressures, the raise of near
// sprinklers, the prompt and every ReturnStatus outcome.
#include <gtest/gtest.h>

#include <vector>

#include "driver/results_stage.h"
#include "support/run_fixture.h"

namespace vork {
namespace {

using testing::RunFixture;

constexpr float kDesignPressure = 10.0f;
constexpr float kElevation = 2.0f;

// Sprinklers on nodes 3, 5, 7, ... at the given pressures, each on a row of its own, with a
// row without a sprinkler at a low pressure in between that the check must pass over.
void FillSprinklers(Run& run, const std::vector<float>& pressures) {
  run.params.ElementCount = 10;
  run.net.Elements = ElementTable(20);
  NetworkValues& v = run.net.Values;
  v.CalcMode = 1;
  v.DesignNode = 12;
  v.DesignPressure = kDesignPressure;
  int row = 0;
  for (size_t i = 0; i < pressures.size(); ++i) {
    ElementTable& t = run.net.Elements;
    ++row;
    t.At(row, 1) = 3.0f + 2.0f * static_cast<float>(i);
    t.At(row, 3) = 5.6f;
    t.At(row, 7) = kElevation;
    t.At(row, 11) = pressures[i];
    t.At(row, 6) = kElevation + pressures[i];
    ++row;
    t.At(row, 1) = 4.0f + 2.0f * static_cast<float>(i);
    t.At(row, 11) = 1.0f;  // no sprinkler on this row
  }
  v.RowCount = static_cast<int16_t>(row);
}

float SprinklerPressure(const Run& run, size_t i) {
  return run.net.Elements.At(static_cast<int>(2 * i + 1), 11);
}
float SprinklerHead(const Run& run, size_t i) {
  return run.net.Elements.At(static_cast<int>(2 * i + 1), 6);
}

struct ScanCase {
  const char* what;
  std::vector<float> pressures;
  int16_t reported;          // node number, 0 for none
  std::vector<float> after;  // column 11 of the sprinkler rows afterwards
};

TEST(DemandNodeCheck, KeepsARunningMinimumAndRaisesNearSprinklers) {
  const ScanCase cases[] = {
      {"0.5 then 0.8 below", {9.5f, 9.2f}, 5, {9.5f, 9.2f}},
      {"0.8 then 0.5 below", {9.2f, 9.5f}, 3, {9.2f, 9.5f}},
      {"0.3 then 0.305 below", {9.7f, 9.695f}, 3, {9.7f, 9.7f}},
      {"0.005 below", {9.995f}, 0, {kDesignPressure}},
      {"at and above the design pressure", {10.0f, 12.0f}, 0, {10.0f, 12.0f}},
  };
  for (const ScanCase& c : cases) {
    RunFixture f;
    FillSprinklers(f.run, c.pressures);
    f.keys.Type('R');  // asks for the recalculation when prompted
    CheckDemandNode(f.run);
    EXPECT_EQ(f.run.ReturnStatus, c.reported != 0 ? c.reported : -12) << c.what;
    EXPECT_EQ(f.keys.waits(), c.reported != 0 ? 1 : 0) << c.what;
    for (size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(SprinklerPressure(f.run, i), c.after[i]) << c.what << " sprinkler " << i;
      EXPECT_EQ(SprinklerHead(f.run, i), kElevation + c.after[i]) << c.what << " sprinkler " << i;
    }
    EXPECT_EQ(f.run.net.Elements.At(2, 11), 1.0f) << c.what;  // rows without a sprinkler
    EXPECT_EQ(f.run.net.Values.DesignPressure, kDesignPressure) << c.what;
  }
}

struct OutcomeCase {
  const char* what;
  int16_t calc_mode;
  int16_t user_selected;
  float shortfall;  // psi below the design pressure of the one sprinkler
  int16_t key;      // answer to the prompt, if one is shown
  int16_t status;
  const char* message;
};

TEST(DemandNodeCheck, SetsTheReturnStatusForEveryOutcome) {
  const OutcomeCase cases[] = {
      {"plain calculation", 2, 0, 3.0f, 'R', 0, ""},
      {"confirmed, program's node", 1, 0, 0.0f, 'R', -12, ""},
      {"confirmed, user's node", 1, 3, 0.0f, 'R', 0, ""},
      {"ignored, program's node", 1, 0, 3.0f, kKeyEsc, -12,
       "PROGRAM SELECTED NODE 12 IS NOT THE HMD NODE"},
      {"ignored, user's node", 1, 3, 3.0f, kKeyEsc, 0, "USER SELECTED NODE 12 IS NOT THE HMD NODE"},
      {"recalculation, program's node", 1, 0, 3.0f, 'R', 3,
       "PROGRAM SELECTED NODE 12 IS NOT THE HMD NODE"},
      {"recalculation by an extended key", 1, 3, 3.0f, kExtendedKeyBase + 59, 3,
       "USER SELECTED NODE 12 IS NOT THE HMD NODE"},
  };
  for (const OutcomeCase& c : cases) {
    RunFixture f;
    FillSprinklers(f.run, {kDesignPressure - c.shortfall});
    f.screen.SetColours(15, 2);
    f.run.net.Values.CalcMode = c.calc_mode;
    f.run.params.UserSelectedNode = c.user_selected;
    f.keys.Type(c.key);
    for (int row : {24, 25}) f.screen.MoveCursor(row, 1), f.screen.Write(std::string(80, 'X'));
    CheckDemandNode(f.run);
    EXPECT_EQ(f.run.ReturnStatus, c.status) << c.what;
    const bool prompted = *c.message != '\0';
    EXPECT_EQ(f.keys.waits(), prompted ? 1 : 0) << c.what;
    if (prompted) {
      EXPECT_EQ(f.run.console.MessageText, c.message) << c.what;
    }
    // The prompt leaves columns 3 to 78 of both rows blank in the normal colours.
    for (int row : {24, 25}) {
      const std::string blanked = "XX" + std::string(76, ' ') + "XX";
      EXPECT_EQ(f.screen.Text(row), prompted ? blanked : std::string(80, 'X')) << c.what;
      if (prompted) {
        EXPECT_EQ(f.screen.At(row, 3), (Cell{' ', 7, 0})) << c.what;
        EXPECT_EQ(f.screen.At(row, 78), (Cell{' ', 7, 0})) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace vork
