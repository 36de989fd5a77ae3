// The results file ProjectPath + ".OUT" for the menu program.
#pragma once

namespace vork {

struct Run;

// Writes the results file; replaces node number 10000 and spreads outflows in the model.
void WriteResultsFile(Run& run);

}  // namespace vork
