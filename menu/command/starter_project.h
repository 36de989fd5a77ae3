// The commented starter project `vork new` writes: a small tree system with its flow test that
// calculates as it stands, every key explained beside it, for the engineer to change into the
// system at hand.
#pragma once

#include <string>

namespace vork::command {

// The description of project `name` (1 to 8 letters or digits), its flow test dated `date`.
std::string StarterDescription(const std::string& name, const std::string& date);

}  // namespace vork::command
