// Empty stage until the hydraulic solver lands.
#include "solver/newton_iteration.h"

namespace vork {

void RunNewtonIteration(Run&) {}

}  // namespace vork
