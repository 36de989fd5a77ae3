// File presence, the stop for a missing required file, and silent deletion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vork {

struct Drives;

// -1 when a plain file of that DOS name is there, 0 when not. Never asks, never waits.
int16_t FileExists(const Drives& drives, std::string_view dos_name);

// -1 when the removable drive (1 for A, 2 for B) cannot be used, 0 otherwise.
int16_t ProbeDrive(const Drives& drives, int16_t drive);

// 0 when a plain file matching the pattern was found (its 8.3 name into name_found).
uint8_t FindFirstFile(const Drives& drives, std::string_view pattern, std::string& name_found);

// Ends the run with "MISSING FILE '" + name + "'".
[[noreturn]] void MissingFileStop(std::string_view dos_name);

// The file is there or the run ends with the missing-file stop naming it.
void RequireFile(const Drives& drives, std::string_view dos_name);

// Deletes a file, passing over any failure; answers the host's error code, low 8 bits.
int16_t DeleteFile(const Drives& drives, std::string_view dos_name);

}  // namespace vork
