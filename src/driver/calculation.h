// The calculation stage of a run: the Newton iteration on the run's console, and the polls of
// the keyboard between the stages.
#pragma once

namespace vork {

struct Run;

// The iteration from the run's parameters and network, reporting on the console; the last
// damping factor goes back into the parameters. A failure ends the run with its message (the
// press-any-key pause and the hand-back with status 0), an abort with the hand-back.
void CalculateHeads(Run& run);

// One poll outside the iteration: Esc ends the run through the hand-back with status 0; the
// blank pauses; D is not taken.
void PollOutsideIteration(Run& run);

}  // namespace vork
