// The element pass's helper thread: chunks handed out by one counter, the helper woken for a
// pass and, where it has not begun by the time this thread has taken every chunk, told off it.
#include "solver/pass_helper.h"

#include <memory>

namespace vork {

PassHelper* PassHelper::Get() {
  static const std::unique_ptr<PassHelper> helper(
      std::thread::hardware_concurrency() > 1 ? new PassHelper() : nullptr);
  return helper.get();
}

PassHelper::PassHelper() : thread_([this] { Serve(); }) {}

PassHelper::~PassHelper() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  posted_.notify_one();
  thread_.join();
}

void PassHelper::TakeChunks(const std::function<void(int)>& work, int chunks) {
  for (int k; (k = next_.fetch_add(1, std::memory_order_relaxed)) < chunks;) work(k);
}

void PassHelper::Share(int chunks, const std::function<void(int)>& work) {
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
    state_ = State::kPosted;
  }
  posted_.notify_one();
  TakeChunks(work, chunks);
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_ == State::kPosted) {
    state_ = State::kIdle;  // not begun: nothing left for it to do
  } else {
    finished_.wait(lock, [this] { return state_ == State::kIdle; });
  }
  work_ = nullptr;
}

void PassHelper::Serve() {
  for (;;) {
    const std::function<void(int)>* work;
    int chunks;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      posted_.wait(lock, [this] { return quit_ || state_ == State::kPosted; });
      if (quit_) return;
      state_ = State::kWorking;
      work = work_;
      chunks = chunks_;
    }
    TakeChunks(*work, chunks);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_ = State::kIdle;
    }
    finished_.notify_one();
  }
}

}  // namespace vork
