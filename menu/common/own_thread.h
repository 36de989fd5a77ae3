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

// The texts of the pieces of items between the bounds, in their order, where `write(first,
// last)` makes that of the items [first, last), each item's apart from the others': written side
// by side, the first here.
template <typename Write>
std::vector<std::string> PiecesWritten(const std::vector<size_t>& bounds, const Write& write) {
  const size_t pieces = bounds.size() - 1;
  std::vector<std::function<std::string()>> writes;
  for (size_t piece = 0; piece < pieces; ++piece) {
    writes.push_back([&write, &bounds, piece] { return write(bounds[piece], bounds[piece + 1]); });
  }
  std::vector<std::future<std::string>> writing(pieces);
  for (size_t piece = 1; piece < pieces; ++piece) writing[piece] = OnOwnThread(writes[piece]);
  std::vector<std::string> texts(pieces);
  texts[0] = writes[0]();
  for (size_t piece = 1; piece < pieces; ++piece) {
    texts[piece] = MadeOrMake(writing[piece], writes[piece]);
  }
  return texts;
}

// The text of the items from bounds.front() to bounds.back(): the pieces PiecesWritten writes,
// joined in their order, the very text one call over them all makes.
template <typename Write>
std::string WrittenInPieces(const std::vector<size_t>& bounds, const Write& write) {
  std::vector<std::string> texts = PiecesWritten(bounds, write);
  if (texts.size() == 1) return std::move(texts[0]);
  size_t size = 0;
  for (const std::string& text : texts) size += text.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string& text : texts) joined += text;
  return joined;
}

}  // namespace vork::menu
