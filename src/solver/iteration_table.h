// The table of the last ten iterations on screen rows 6 to 18: iteration number, average and
// largest correction, allowable imbalance and damping factor.
#pragma once

namespace vork {

struct Run;

// The two heading lines and the double rule under them, drawn once before iterating.
void DrawIterationTableHead(Run& run);

// Records the iteration just finished in the ring of ten and redraws the table lines, oldest
// at the top. Called after IterationNumber has been raised for the next iteration.
void ShowIterationRow(Run& run);

// Empties the ring and blanks the table lines, for an iteration that starts again.
void ClearIterationRows(Run& run);

}  // namespace vork
