// Checks, after a design-node calculation, whether the design node is the most demanding one.
#pragma once

#include <cstdint>
#include <string>

#include "network/element_table.h"

namespace vork {

// Asked when a more demanding node is found: whether to recalculate with it.
class RecalculationQuestion {
 public:
  // `message`: "USER (or PROGRAM) SELECTED NODE n IS NOT THE HMD NODE".
  virtual bool Recalculate(const std::string& message) = 0;

 protected:
  ~RecalculationQuestion() = default;
};

// The hand-back status after the check: in a design-node calculation the more demanding node's
// number when the recalculation is asked for, else minus the design node when the program chose
// it, else 0. Sprinklers within the tolerance below the design pressure are raised to it.
int16_t DemandNodeCheck(ElementTable& table, const NetworkValues& values,
                        int16_t user_selected_node, RecalculationQuestion& question);

}  // namespace vork
