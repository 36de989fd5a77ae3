// The helper threads: chunks handed out by one counter, the helpers woken for a pass and, where
// one has not begun by the time the others have taken every chunk, left out of it.
#include "common/helper_threads.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace vork {
namespace {

// Beyond a few helpers a pass gains little: the rows are short work, and each helper woken
// costs its wake-up on every pass.
constexpr unsigned kMostHelpers = 3;

}  // namespace

HelperThreads* HelperThreads::Get() {
  static const std::unique_ptr<HelperThreads> helpers = []() -> std::unique_ptr<HelperThreads> {
    const unsigned processors = std::thread::hardware_concurrency();
    if (processors <= 1) return nullptr;
    std::unique_ptr<HelperThreads> made(
        new HelperThreads(static_cast<int>(std::min(processors - 1, kMostHelpers))));
    return made->threads_.empty() ? nullptr : std::move(made);
  }();
  return helpers.get();
}

HelperThreads::HelperThreads(int helpers) {
  for (int i = 0; i < helpers; ++i) {
    try {
      threads_.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      break;  // the helpers the system gave serve alone
    }
  }
}

HelperThreads::~HelperThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void HelperThreads::TakeChunks(const std::function<void(int)>& work, int chunks) {
  for (int k; (k = next_.fetch_add(1, std::memory_order_relaxed)) < chunks;) work(k);
}

void HelperThreads::Share(int chunks, const std::function<void(int)>& work) {
  const std::unique_lock<std::mutex> serving(serving_, std::try_to_lock);
  if (!serving.owns_lock()) {
    for (int k = 0; k < chunks; ++k) work(k);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &work;
    chunks_ = chunks;
    next_.store(0, std::memory_order_relaxed);
    ++pass_;
    open_ = true;
  }
  posted_.notify_all();
  TakeChunks(work, chunks);
  std::unique_lock<std::mutex> lock(mutex_);
  open_ = false;  // a helper not begun by now has nothing left to do
  finished_.wait(lock, [this] { return working_ == 0; });
  work_ = nullptr;
}

void HelperThreads::Serve() {
  uint64_t served = 0;  // the last pass this helper took part in
  for (;;) {
    const std::function<void(int)>* work;
    int chunks;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      posted_.wait(lock, [&] { return quit_ || (open_ && pass_ != served); });
      if (quit_) return;
      served = pass_;
      ++working_;
      work = work_;
      chunks = chunks_;
    }
    TakeChunks(*work, chunks);
    bool last;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last = --working_ == 0;
    }
    if (last) finished_.notify_one();
  }
}

}  // namespace vork
