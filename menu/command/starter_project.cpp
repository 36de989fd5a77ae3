// The starter project's text.
#include "menu/command/starter_project.h"

namespace vork::command {
namespace {

constexpr char kStarter[] = R"(# A new sprinkler project, made by `vork new`: a small tree system that calculates as it stands.
# Change it into your system, then check it (`vork check FOLDER`) and calculate it
# (`vork calc FOLDER`). Units: elevations and lengths in feet, pipe sizes in inches, pressures
# in psi, flows in gpm. The designer's guide explains every key and how to model a system
# (/usr/share/doc/vork9/designers-guide.md, or docs/ in the source).

[project]
name = "@NAME@"          # 1 to 8 letters or digits: the files NAME.VRK, NAME.OUT, NAME.html
title = "NEW PROJECT - SMALL TREE SYSTEM"
location = "THE BUILDING'S ADDRESS"
designer = "THE DESIGNER"
# owner, building, contractor, authority: shown on the summary sheet as well

[calculation]
# "design-node": from the pressure the design sprinkler needs back to the pressure and flow
# the supply must give. "plain": from the pressure the supply gives (the supply's `pressure`)
# out to what every sprinkler gets.
mode = "design-node"
design_node = 22         # the hydraulically most remote sprinkler; the program checks it is
# design_pressure = 7    # psi at the design sprinkler; without it, what the basis asks of it
default_c_factor = 120   # Hazen-Williams C of every pipe that gives none (black steel, wet)
# velocity_limit = 20    # ft/s: faster pipes are warned of

# The design basis the results are checked against: every open sprinkler must give
# density x coverage at no less than min_pressure, and the open sprinklers must cover the area.
[design]
hazard = "light"         # "light", "ordinary group 1" or "2", "extra group 1" or "2", or a text
system = "wet"           # "wet", "dry", "preaction", "deluge" or "antifreeze"
density = 0.10           # gpm per sq ft over the design area
area = 520               # sq ft: four sprinklers of 13 x 10 ft each
coverage = 130           # sq ft per sprinkler (a node's own `coverage` wins)
# min_pressure = 7       # psi every open sprinkler needs at least
hose_outside = 100       # gpm for outside hose streams, added at the supply (hose_inside too)
# cushion = { psi = 5 }  # the margin the authority asks between supply and demand

# The water supply at the connection, with its flow test: the static pressure, the residual
# pressure while the test flow ran, and that flow. The demand is checked against it.
[[supply]]
node = 1
elevation = 0
test = { static = 70, residual = 55, flow = 800, location = "HYDRANT ON FRONT STREET", date = "@DATE@" }

# Nodes: the ends of pipes. A node with a k_factor is an open sprinkler; one without is a
# junction, or a sprinkler outside the design area, which stays closed and draws no water.
[[node]]
number = 2               # base of the riser
elevation = 0

[[node]]
number = 3               # top of the riser: the first branch line's tee on the cross main
elevation = 12

[[node]]
number = 4               # the end of the cross main: the second branch line's tee
elevation = 12

[[node]]
number = 11
elevation = 12
k_factor = 5.6

[[node]]
number = 12
elevation = 12
k_factor = 5.6

[[node]]
number = 21
elevation = 12
k_factor = 5.6

[[node]]
number = 22              # the design sprinkler: at the far end of the far branch line
elevation = 12
k_factor = 5.6

# Pipes: from one node to another, by nominal size (schedule 40 steel unless `schedule = 10`,
# or `diameter` for the inside diameter), length in ft, and the fittings whose equivalent
# length the program adds: elbow_45, elbow_90, elbow_90_long, tee (flow turned 90 degrees),
# butterfly_valve, gate_valve, check_valve.
[[pipe]]
from = 1                 # the underground lead-in, cement-lined
to = 2
nominal = 4
length = 60
c_factor = 140
fittings = { gate_valve = 1, elbow_90 = 1 }

[[pipe]]
from = 2                 # the riser, with its alarm check valve
to = 3
nominal = 2
length = 12
fittings = { check_valve = 1 }

[[pipe]]
from = 3                 # the cross main, straight through the first tee
to = 4
nominal = 2
length = 13

[[pipe]]
from = 3                 # the first branch line: the flow turns into it at the tee
to = 11
nominal = 1.25
length = 10
fittings = { tee = 1 }

[[pipe]]
from = 11
to = 12
nominal = 1
length = 12

[[pipe]]
from = 4                 # the second branch line, off the tee at the cross main's end
to = 21
nominal = 1.25
length = 10
fittings = { tee = 1 }

[[pipe]]
from = 21
to = 22
nominal = 1
length = 12
)";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string StarterDescription(const std::string& name, const std::string& date) {
  std::string text = kStarter;
  ReplaceAll(text, "@NAME@", name);
  ReplaceAll(text, "@DATE@", date);
  return text;
}

}  // namespace vork::command
