// Work handed to a thread of its own where the system gives one, for the stages that make
// several large things from one input (the page's sheets, the exports, the set's files).
#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace vork::menu {

// The future of what `make` makes on a thread of its own; an empty future (not valid) where no
// thread could be had, and the caller makes it in its place.
template <typename Make>
std::future<std::invoke_result_t<Make&>> OnOwnThread(Make& make) {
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
