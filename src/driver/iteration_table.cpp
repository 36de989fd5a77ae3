// Iteration table: its head and the ring of the last ten iterations, drawn on the screen.
#include "driver/iteration_table.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/print.h"

namespace vork {
namespace {

constexpr int16_t kTableColumn = 11;
constexpr int16_t kFirstLineRow = 9;
constexpr int kHistorySize = 10;
constexpr char kDoubleRule = static_cast<char>(205);  // code page 437 double horizontal line

// A number right-aligned in a field; one too wide for it is shown whole behind a "%", as a
// formatted print marks an overflowing field.
// Decimals are rounded to the nearest, an exact half going up (away from zero), as a formatted
// print does: 0.0625 shows as 0.063, where printf alone would round the tie to even.
std::string Field(double value, int width, int decimals) {
  char exact[512];
  std::snprintf(exact, sizeof exact, "%.200f", value);
  const std::string digits = exact;
  const size_t cut = digits.find('.') + 1 + static_cast<size_t>(decimals);
  const bool tie =
      digits[cut] == '5' && digits.find_first_not_of('0', cut + 1) == std::string::npos;
  if (tie) value += (value < 0 ? -0.5 : 0.5) * std::pow(10.0, -decimals);
  char text[512];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  std::string field = text;
  if (static_cast<int>(field.size()) > width) field = "%" + field;
  return field;
}

// The text of a table line, formatted again only when one of its figures differs from the
// ones it was last formatted from.
const std::string& LineText(ShownTableLine& line, int number, const IterationHistoryEntry& entry,
                            float allowable) {
  if (!line.formatted || line.number != number || line.average != entry.AverageImbalance ||
      line.maximum != entry.MaximumImbalance || line.allowable != allowable ||
      line.damping != entry.DampingFactor) {
    line = {true,
            number,
            entry.AverageImbalance,
            entry.MaximumImbalance,
            allowable,
            entry.DampingFactor,
            ""};
    line.text = Field(number, 6, 0) + " " + Field(entry.AverageImbalance, 15, 3) + " " +
                Field(entry.MaximumImbalance, 12, 3) + " " + Field(allowable, 12, 3) + " " +
                Field(entry.DampingFactor, 10, 0);
  }
  return line.text;
}

}  // namespace

void DrawIterationTableHead(Console& console) {
  PrintAt(console, kColourPrompt, 6, kTableColumn,
          "ITERATION      AVERAGE      MAXIMUM    ALLOWABLE    DAMPING");
  PrintAt(console, kColourPrompt, 7, kTableColumn,
          "NUMBER       IMBALANCE    IMBALANCE    IMBALANCE     FACTOR");
  PrintAt(console, kColourNormal, 8, kTableColumn, std::string(59, kDoubleRule));
}

void ShowIterationRow(Console& console, ProgressTable& table, const IterationRow& row) {
  SelectColour(console, kColourNormal);

  const IterationHistoryEntry entry{row.MaximumImbalance, row.AverageImbalance, row.DampingFactor};
  if (table.HistoryCount < kHistorySize) {
    table.IterationHistory[static_cast<size_t>(table.HistoryCount)] = entry;
    ++table.HistoryCount;
  } else {
    table.IterationHistory[static_cast<size_t>(table.HistoryStart)] = entry;
    table.HistoryStart = static_cast<int16_t>((table.HistoryStart + 1) % kHistorySize);
  }

  for (int line = 1; line <= table.HistoryCount; ++line) {
    int index = line + table.HistoryStart - 1;
    if (index > kHistorySize - 1) index -= kHistorySize;
    IterationHistoryEntry& shown = table.IterationHistory[static_cast<size_t>(index)];
    console.screen->MoveCursor(line + kFirstLineRow - 1, kTableColumn);
    console.screen->ShowCursor(false);
    // The buffer keeps the clamped values for every later redraw.
    if (shown.AverageImbalance > table.DisplayCeiling)
      shown.AverageImbalance = table.DisplayCeiling;
    if (shown.MaximumImbalance > table.DisplayCeiling)
      shown.MaximumImbalance = table.DisplayCeiling;
    const int number = row.number - table.HistoryCount + line;
    console.screen->Write(LineText(table.ShownLines[static_cast<size_t>(index)], number, shown,
                                   row.AllowableImbalance));
  }
  console.screen->ShowCursor(true);
}

void ClearIterationRows(Console& console, ProgressTable& table) {
  for (int line = 1; line <= table.HistoryCount; ++line) {
    PrintAt(console, kColourNormal, static_cast<int16_t>(line + kFirstLineRow - 1), kTableColumn,
            std::string(59, ' '));
  }
  table.HistoryCount = 0;
  table.HistoryStart = 0;
}

}  // namespace vork
