// Work handed to a thread of its own where the system gives one, for the stages that make
// several large things from one input (the page's sheets, the exports, the set's files).
#pragma once

#include <atomic>
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace vork::menu {

// While one stands, every piece of work is made where it is asked for, as where no thread can
// be had: what the threads make is compared so with what one thread makes.
class OnOneThread {
 public:
  OnOneThread() { ++Standing(); }
  ~OnOneThread() { --Standing(); }
  OnOneThread(const OnOneThread&) = delete;
  OnOneThread& operator=(const OnOneThread&) = delete;
  static bool Stands() { return Standing() > 0; }

 private:
  static std::atomic<int>& Standing() {
    static std::atomic<int> standing{0};
    return standing;
  }
};

// The future of what `make` makes on a thread of its own; an empty future (not valid) where no
// thread could be had, and the caller makes it in its place.
template <typename Make>
std::future<std::invoke_result_t<Make&>> OnOwnThread(Make& make) {
  if (OnOneThread::Stands()) return {};
  try {
    return std::async(std::launch::async, make);
  } catch (const std::system_error&) {
    return {};
  }
}

// What the thread made, or, where it had none, what `make` makes here.
template <typename T, typename Make>
T MadeOrMake(std::future<T>& made, Make& make) {
  return made.valid() ? made.get() : make();
}

}  // namespace vork::menu
