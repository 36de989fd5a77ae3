// Record 51 of VORK.DEF (both directions), the calculation parameters of VORK.TMP and the
// colour table taken from two of them.
#pragma once

#include <string>

namespace vork {

struct Run;

void ReadHandoffRecord(Run& run);                            // from "VORK.DEF"
void ReadCalcParameters(Run& run, const std::string& dos_name);  // DataDrive + ":VORK.TMP"
void BuildColourTable(Run& run);
void WriteHandoffRecord(Run& run, const std::string& dos_name);  // ProgramDrive + ":VORK.DEF"

// Loads the network file (a DOS name such as "D:VORK.CAL") into the run's element table, which
// CreateElementTable made for the parameters' element count. The whole file is read and closed
// at once; the items are then taken from memory.
void LoadNetworkFile(Run& run, const std::string& dos_name);

// The outbound text of record 51, cut or padded to 28 characters.
std::string OutboundHandoffText(const Run& run);

}  // namespace vork
