// Work handed to a thread of its own where the system gives one, for the stages that make
// several large things from one input (the page's sheets, the exports, the set's files).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "menu/common/text.h"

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

// Where `count` items are cut into pieces of at least `least` items each, `most` pieces at the
// most: the bounds of the pieces, first 0 and last `count`.
inline std::vector<size_t> EvenBounds(size_t count, size_t least, size_t most) {
  const size_t pieces = std::clamp<size_t>(least == 0 ? most : count / least, 1, most);
  std::vector<size_t> bounds;
  for (size_t piece = 0; piece <= pieces; ++piece) bounds.push_back(count * piece / pieces);
  return bounds;
}

// What `make(first, last)` makes of each piece of items [first, last) between the bounds, in
// the pieces' order, each piece's apart from the others': made side by side, the first here.
template <typename Make>
auto PiecesMade(const std::vector<size_t>& bounds, const Make& make) {
  using Made = std::invoke_result_t<const Make&, size_t, size_t>;
  const size_t pieces = bounds.size() - 1;
  std::vector<std::function<Made()>> makes;
  for (size_t piece = 0; piece < pieces; ++piece) {
    makes.push_back([&make, &bounds, piece] { return make(bounds[piece], bounds[piece + 1]); });
  }
  std::vector<std::future<Made>> making(pieces);
  for (size_t piece = 1; piece < pieces; ++piece) making[piece] = OnOwnThread(makes[piece]);
  std::vector<Made> made;
  made.reserve(pieces);
  made.push_back(makes[0]());
  for (size_t piece = 1; piece < pieces; ++piece) {
    made.push_back(MadeOrMake(making[piece], makes[piece]));
  }
  return made;
}

// The text of the items from bounds.front() to bounds.back(): the pieces' texts PiecesMade
// makes, joined in their order, the very text one call over them all makes.
template <typename Write>
std::string WrittenInPieces(const std::vector<size_t>& bounds, const Write& write) {
  std::vector<std::string> texts = PiecesMade(bounds, write);
  if (texts.size() == 1) return std::move(texts[0]);
  return Concatenated(texts);
}

}  // namespace vork::menu
