// The exit statuses of the engineer's programs (the stand-in menu program and the `vork`
// command), for batch use: one table, so that a script reads the same number from either.
#pragma once

#include <span>
#include <string>

namespace vork::menu {

inline constexpr int kExitConverged = 0;     // converged; the design adequate (or, without a
                                             // design basis, nothing failing); no warning
inline constexpr int kExitProjectFault = 2;  // project refused, or it or a file could not be read
inline constexpr int kExitFailed = 3;        // the calculation failed or was aborted, or its
                                             // results were not brought back: the project's
                                             // folder holds its last completed set
inline constexpr int kExitNotConfirmed = 4;  // converged, but a more demanding node was found
                                             // and no recalculation followed: not adequate
inline constexpr int kExitFlagged = 5;       // converged with a warning, the verdict unchanged
inline constexpr int kExitNotAdequate = 6;   // converged: design not adequate (without a design
                                             // basis: the supply check or the results fail)

struct ExitStatus {
  int status;
  // The calculation ran to its results (with or without findings on them); the others are a
  // project refused or a calculation that gave no results.
  bool completed;
  const char* meaning;  // in words, for the help texts and the manual pages
};

// Every status, in ascending order.
std::span<const ExitStatus> ExitStatuses();

// The entry of a status, or none (nullptr) when no program here ends with it.
const ExitStatus* FindExitStatus(int status);

// "EXIT STATUS 4: CONVERGED, BUT ..." in the words of the table; an unknown status is said so.
std::string ExitStatusLine(int status);

}  // namespace vork::menu
