// The polls of the iteration's loops, answered as the host answers them: a new damping factor
// is taken at once (and lowers the floor under it), an abort ends the calculation where it is.
// It is also the elimination's interrupts.
#pragma once

#include "solver/elimination.h"
#include "solver/iteration_host.h"
#include "solver/iteration_state.h"

namespace vork {

// Thrown from inside the iteration where it must end; RunNewtonIteration catches it and returns
// the outcome.
struct IterationStop {
  IterationEnd end;
};

[[noreturn]] inline void StopIteration(IterationEnd end) { throw IterationStop{end}; }

class IterationPolls final : public Interrupts {
 public:
  IterationPolls(IterationHost& host, IterationState& it) : host_(host), it_(it) {}

  // One poll: nothing at all while the host's source is surely idle.
  void Poll() override {
    if (host_.SurelyIdle()) return;
    Answer(host_.Poll(it_.IterationActive == 1));
  }

  IterationHost& host() { return host_; }

 private:
  void Answer(const PollAnswer& answer) {
    switch (answer.kind) {
      case PollAnswer::Kind::kGoOn:
        return;
      case PollAnswer::Kind::kAbort:
        StopIteration(IterationEnd::kAborted);
      case PollAnswer::Kind::kNewDampingFactor:
        if (it_.IterationActive != 1) return;  // asked for only while iterating
        it_.DampingFactor = answer.damping_factor;
        if (it_.DampingFactor < it_.MinDampingFactor) it_.MinDampingFactor = it_.DampingFactor;
        return;
    }
  }

  IterationHost& host_;
  IterationState& it_;
};

}  // namespace vork
