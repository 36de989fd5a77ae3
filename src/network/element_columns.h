// The columns of the element table, by name: one row per end of an element, its own node's
// values, the far node's head, and what the calculation makes of the element from the heads.
// Heads and pressures in psi, flows in gpm, diameters in inches, lengths in feet.
#pragma once

namespace vork::col {

inline constexpr int kElementNumber = 0;  // the element's number in the project
inline constexpr int kOwnNode = 1;        // the node whose row this is
inline constexpr int kFarNode = 2;        // the node at the element's other end
inline constexpr int kKFactor = 3;  // the own node's sprinkler (1: the default), on its first row
inline constexpr int kDiameter = 4;
inline constexpr int kLength = 5;
inline constexpr int kOwnHead = 6;      // total head of the own node, elevation included
inline constexpr int kElevation = 7;    // the own node's elevation head
inline constexpr int kOutflow = 8;      // the own node's outflow, on its first row
inline constexpr int kFarHead = 9;      // total head of the far node
inline constexpr int kDischarge = 10;   // the sprinkler's discharge at the own node's pressure
inline constexpr int kPressure = 11;    // the sprinkler's pressure: own head less elevation
inline constexpr int kFlow = 12;        // flow from the own node to the far node
inline constexpr int kDerivative = 13;  // the flow's derivative by the head difference
inline constexpr int kTypeCode = 14;    // pipe type (its C-factor), meter or pump code

}  // namespace vork::col
