// A converged calculation of two pipes and a sprinkler, as a results file and its project: the
// fixture of the report's tests and the exports' tests.
#pragma once

namespace vork::menu::testing {

// Supply 1 feeds node 2 by element 1, node 2 the sprinkler at node 3 by element 2. Node 2's
// rows run to node 3 first and to the supply last, so element 2 comes first in the file.
inline constexpr char kTwoPipeResults[] =
    "\"TWO PIPES & A SPRINKLER\"\r\n"
    " 3 , 1 , 0 , 1 , 0 , 0 , 2 , .01 , .001 , .0005 , 0 , 0 , 0 \r\n"
    " 2 , 3 , 20 , 0 , 0 , 50 \r\n"
    " 2 , 1 ,-20 , 0 , 0 , 50 \r\n"
    " 3 , 2 ,-20 , 20 , 0 ,-1.5 \r\n"
    " 2 , 0 , 0 , 0 , 50 , 2 , 1.049 ,-20 , .1 , 0 ,"
    " 3 , 3.16 , 12 , 20 ,-1.5 , 100 , 120 , 7.42 , 10 , .3 \r\n"
    " 2 , 0 , 0 , 0 , 50 , 1 , 2.067 , 20 , .01 , 0 ,"
    " 1 , 0 , 0 ,-20 , 60 , 100 , 150 , 1.91 , 1 , .02 \r\n"
    " 3 , 3.16 , 12 , 20 ,-1.5 , 2 , 1.049 , 20 , .1 , 5.19 ,"
    " 2 , 0 , 0 , 0 , 50 , 100 , 120 , 7.42 , 10 , .3 \r\n"
    " 3 ,-1.5 , 20 , 3.16 \r\n";

inline constexpr char kTwoPipeProject[] = R"(
[project]
name = "TWO"
title = "TWO PIPES & A SPRINKLER"
[calculation]
mode = "plain"
[[supply]]
node = 1
elevation = 0
pressure = 60
test = { static = 80, residual = 60, flow = 500, location = "HYDRANT <4>" }
hose_allowance = 100
[[node]]
number = 2
elevation = 0
[[node]]
number = 3
elevation = 12
k_factor = 3.16
[[pipe]]
from = 1
to = 2
diameter = 2.067
length = 100
type = 2
[[pipe]]
from = 2
to = 3
diameter = 1.049
length = 100
type = 3
)";

}  // namespace vork::menu::testing
