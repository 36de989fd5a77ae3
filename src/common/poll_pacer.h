// Keeps the keyboard poll cheap inside the solver's loops: the device is looked at only when a
// few milliseconds have passed since a look found nothing; in between, the coarse monotonic
// clock is read on every 64th poll only, and the others cost a counter.
#pragma once

#include <time.h>

#include <cstdint>

namespace vork {

// Milliseconds between two looks at an idle keyboard: fast enough that a key feels instant.
inline constexpr int64_t kKeyboardLookIntervalMs = 5;

class PollPacer {
 public:
  explicit PollPacer(int64_t interval_ms = kKeyboardLookIntervalMs) : interval_ms_(interval_ms) {}
  // True when the device should be looked at now. The solver polls every few hundred
  // nanoseconds, so reading the clock on one poll in 64 delays a key by some 25 microseconds.
  bool Due() {
    if (next_look_ms_ != 0 && ++calls_since_clock_ < kPollsPerClockRead) return false;
    calls_since_clock_ = 0;
    return NowMs() >= next_look_ms_;
  }
  // The common case of Due() without reading the clock: a poll that is surely not due, counted
  // as Due() counts it. When it answers false, Due() decides.
  bool SurelyNotDue() {
    if (next_look_ms_ == 0 || calls_since_clock_ + 1 >= kPollsPerClockRead) return false;
    ++calls_since_clock_;
    return true;
  }
  // A look found nothing: the next one waits for the interval.
  void Rest() { next_look_ms_ = NowMs() + interval_ms_; }
  // A look found something, or a prompt needs the device at once: the next poll looks.
  void Wake() { next_look_ms_ = 0; }

  // The coarse monotonic clock in milliseconds: a read from memory the kernel keeps, no
  // system call, with a resolution of a few milliseconds.
  static int64_t NowMs() {
    timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
    clock_gettime(CLOCK_MONOTONIC, &now);
#endif
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  }

 private:
  static constexpr int kPollsPerClockRead = 64;
  int64_t interval_ms_;
  int64_t next_look_ms_ = 0;
  int calls_since_clock_ = 0;
};

}  // namespace vork
