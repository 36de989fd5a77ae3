// Data the laws cannot take: a device without its record ends through the failure message,
// a length or flow that would divide by zero ends in the error trap, never in an inf.
#include <gtest/gtest.h>

#include "driver/calculation.h"
#include "solver/solver_fixture.h"
#include "solver/test_network.h"

namespace vork {
namespace {

using testing::EndingOf;
using testing::LinkKind;
using testing::SolverFixture;
using testing::TestNetwork;

TestNetwork PumpNetwork() {
  TestNetwork net;
  net.supply = 5;
  net.nodes = {{20, 18}, {12, 60}, {30, 55, 0, 11.2f}, {5, 20, 0, 0, 0, true}};
  net.links = {{20, 5, LinkKind::kPipe, 4.026f, 40, 3},
               {12, 20, LinkKind::kPump},
               {12, 30, LinkKind::kPipe, 2.067f, 60, 3}};
  return net;
}

TEST(DeviceFaults, FailuresAndFaultsOfBadData) {
  {
    SolverFixture f;
    PumpNetwork().Load(f.run);
    f.run.net.Pumps[1][1] = 93;  // the rows carry 90
    EXPECT_TRUE(
        f.FailedWith(EndingOf([&] { CalculateHeads(f.run); }), "ERROR.  MISSING PUMP DATA"));
  }
  {
    SolverFixture f;
    PumpNetwork().Load(f.run);
    f.run.net.Elements.At(3, 14) = 80;  // a meter row with no meter loaded
    EXPECT_TRUE(f.FailedWith(EndingOf([&] { CalculateHeads(f.run); }),
                             "ERROR.  MISSING OR BAD METER DATA"));
  }
  {
    SolverFixture f;
    PumpNetwork().Load(f.run);
    ASSERT_EQ(f.run.net.Elements.At(2, 14), 3);
    f.run.net.Elements.At(2, 5) = 0;  // a pipe of length 0
    EXPECT_EQ(EndingOf([&] { CalculateHeads(f.run); }).fault, kFaultDivisionByZero);
  }
  {
    // A meter on the first row has no lead row.
    SolverFixture f;
    TestNetwork net;
    net.supply = 1;
    net.nodes = {{4, 53}, {5, 57}, {1, 60, 0, 0, 0, true}};
    net.links = {{4, 5, LinkKind::kMeter}, {5, 1, LinkKind::kPipe, 2.067f, 50, 3}};
    net.links[0].p0 = 5;
    net.links[0].q0 = 100;
    net.Load(f.run);
    EXPECT_EQ(EndingOf([&] { CalculateHeads(f.run); }).fault, kFaultDivisionByZero);
  }
}

}  // namespace
}  // namespace vork
