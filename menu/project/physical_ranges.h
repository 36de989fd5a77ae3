// What a sprinkler system can hold: the range of every kind of number a project description
// gives. A value outside its range is a typing fault (a pressure of 1e12 psi, a length of 1e39
// ft), refused with its line before anything is worked out from it; inside, every figure the
// stand-in derives stays far from the limits of single precision, and every scale and loop
// over it stays small.
#pragma once

namespace vork::menu {

struct PhysicalRange {
  double low;
  double high;
  const char* unit;  // as the message names it, "PSI"; empty for a plain count
};

// Pressures of supplies, flow tests, pumps, meters and design points: far beyond the 300 psi
// that the strongest sprinkler components are rated for, and below the 327.67 psi the project
// file's estimates hold, so that a pressure found is never cut where it is kept.
inline constexpr PhysicalRange kPressureRange{0, 320, "PSI"};
// Flows: a supply, a fire pump, a hose stream or a node's outflow. The largest fire pumps
// deliver 5,000 gpm; a flow test at a water main rarely reaches 10,000.
inline constexpr PhysicalRange kFlowRange{0, 50000, "GPM"};
// Pipe lengths: a yard main of several miles at most.
inline constexpr PhysicalRange kLengthRange{0, 30000, "FT"};
// Inside diameters: from a quarter inch (a nozzle's drop) to a 48-inch main.
inline constexpr PhysicalRange kDiameterRange{0.25, 48, "INCHES"};
// Elevations, from a datum of the engineer's choosing: a site's height above sea level fits.
inline constexpr PhysicalRange kElevationRange{-30000, 30000, "FT"};
// Plan positions of the nodes, from an origin of the engineer's choosing on the drawings.
inline constexpr PhysicalRange kPlanPositionRange{-30000, 30000, "FT"};
// Sprinkler K-factors, gpm per square root of psi: the usual 1.4 to 40 and the unusual ones
// marked so; below 1 no sprinkler is made. A node's K-factor of 0 is a node without one.
inline constexpr PhysicalRange kKFactorRange{1, 100, ""};
inline constexpr PhysicalRange kNodeKFactorRange{0, 100, ""};
// The largest head correction the engineer accepts as converged.
inline constexpr PhysicalRange kImbalanceRange{0, 10, "PSI"};
// Velocities of water in pipe.
inline constexpr PhysicalRange kVelocityRange{0, 100, "FT/S"};
// The design basis: the design area, its density (storage densities stay well below 2 gpm per
// sq ft), the area one sprinkler protects, and a cushion in percent of the available pressure.
inline constexpr PhysicalRange kAreaRange{0, 1000000, "SQ FT"};
inline constexpr PhysicalRange kDensityRange{0, 10, "GPM/SQ FT"};
inline constexpr PhysicalRange kCoverageRange{0, 1000, "SQ FT"};
inline constexpr PhysicalRange kPercentRange{0, 99, "PERCENT"};

}  // namespace vork::menu
