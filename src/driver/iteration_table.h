// The table of the last ten iterations on screen rows 6 to 18: iteration number, average and
// largest correction, allowable imbalance and damping factor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "solver/iteration_host.h"

namespace vork {

struct IterationHistoryEntry {
  float MaximumImbalance = 0;
  float AverageImbalance = 0;
  int16_t DampingFactor = 0;
};

// A table line as last formatted, with the figures it shows: a redraw formats again only a
// line whose figures changed.
struct ShownTableLine {
  bool formatted = false;
  int number = 0;
  float average = 0, maximum = 0, allowable = 0;
  int16_t damping = 0;
  std::string text;
};

// The ring of the last ten iterations shown.
struct ProgressTable {
  std::array<IterationHistoryEntry, 10> IterationHistory{};
  int16_t HistoryCount = 0;
  int16_t HistoryStart = 0;
  float DisplayCeiling = 9999999.0f;
  std::array<ShownTableLine, 10> ShownLines{};  // by ring index
};

// The two heading lines and the double rule under them, drawn once before iterating.
void DrawIterationTableHead(Console& console);

// Records the iteration just finished in the ring of ten and redraws the table lines, oldest
// at the top; the newest line shows row.number, the older ones the numbers before it.
void ShowIterationRow(Console& console, ProgressTable& table, const IterationRow& row);

// Empties the ring and blanks the table lines, for an iteration that starts again.
void ClearIterationRows(Console& console, ProgressTable& table);

}  // namespace vork
