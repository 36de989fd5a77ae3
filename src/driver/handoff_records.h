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

// The outbound text of record 51, cut or padded to 28 characters.
std::string OutboundHandoffText(const Run& run);

}  // namespace vork
