// `vork check DIR|NAME.toml`: a project read and checked as a calculation would take it, and
// nothing written: every fault listed, each after the description's name, then the verdict
// (ready to calculate, or how many faults stand in the way) and the warnings.
#pragma once

#include <cstdio>
#include <string>

namespace vork::command {

// 0 when the project can be calculated, 2 (the status of a refused project) when not.
int CheckCommand(const std::string& given, std::FILE* out, std::FILE* err);

}  // namespace vork::command
