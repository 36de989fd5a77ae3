// The fault numbers of the calculation and of the file operations in words, as the menu program
// reports them to the engineer: "ERROR 61: THE DISK IS FULL WRITING C:NET.OUT".
#pragma once

#include <cstdint>
#include <string>

namespace vork::menu {

// What the fault means, in capitals: "THE DISK IS FULL"; "A FAULT" for a number without a
// meaning of its own.
std::string FaultMeaning(int16_t number);

// "ERROR 61: THE DISK IS FULL WRITING C:NET.OUT" (doing is "WRITING", "READING", ...).
std::string FaultInWords(int16_t number, const std::string& doing, const std::string& file);

}  // namespace vork::menu
