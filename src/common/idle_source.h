// A source of interrupts that can tell without a call that a poll surely finds nothing: the
// calculation polls once per row of its loops, so the common case must cost a counter. The
// keyboard is one; the calculation sees only this part of it.
#pragma once

#include "common/poll_pacer.h"

namespace vork {

class IdleSource {
 public:
  // A poll that surely finds nothing: the source has said that nothing can come before its
  // pacer's next look, and the pacer counts the poll as one of its own; or nothing can come
  // ever again.
  bool SurelyIdle() {
    return no_more_keys_ || (idle_pacer_ != nullptr && idle_pacer_->SurelyNotDue());
  }

 protected:
  ~IdleSource() = default;
  // Set while nothing can come but what the pacer's next look at the device finds.
  PollPacer* idle_pacer_ = nullptr;
  // Set once the input has ended for good and no key is kept back.
  bool no_more_keys_ = false;
};

}  // namespace vork
