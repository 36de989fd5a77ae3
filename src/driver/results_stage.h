// The results stage of a run on the console and the run's drives: the demand-node check with
// its question, the results file, and the project file replaced with the new estimates.
#pragma once

namespace vork {

struct Run;

// Sets ReturnStatus: an HMD node number (recalculation asked), minus DesignNode, or 0. The
// question stands on rows 24 and 25 until a key is pressed.
void CheckDemandNode(Run& run);

// Writes the results file ProjectPath + ".OUT"; replaces node number 10000 and spreads outflows
// in the model.
void WriteResultsFile(Run& run);

// Rewrites the project file ProjectPath + ".VRK": node records, supply record, the residual
// warning with its pause. The copy is written beside the project file under a hidden name,
// flushed to the disk and renamed over it in one step, so that the old or the complete new file
// is there at any instant.
void UpdatePressureEstimates(Run& run);

}  // namespace vork
