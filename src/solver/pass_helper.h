// A second thread for the element pass of a large network: the pass's rows are cut into
// chunks, and this thread and the helper take them in turn until none is left. A helper that
// has not woken by then is not waited for, so a busy machine costs the pass nothing. One
// helper serves the process, one pass at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vork {

class PassHelper {
 public:
  // The process's helper, started on first use; none on a machine with one processor.
  static PassHelper* Get();

  // Calls work(k) for every chunk k from 0 to chunks - 1, each once, on this thread and the
  // helper; returns when every call has returned. work must not throw. The helper serves one
  // pass at a time: a calculation on another thread meanwhile works its chunks alone.
  void Share(int chunks, const std::function<void(int)>& work);

  ~PassHelper();
  PassHelper(const PassHelper&) = delete;
  PassHelper& operator=(const PassHelper&) = delete;

 private:
  PassHelper();
  void Serve();
  void TakeChunks(const std::function<void(int)>& work, int chunks);

  enum class State { kIdle, kPosted, kWorking };
  std::mutex serving_;  // held by the thread whose pass the helper serves
  std::mutex mutex_;
  std::condition_variable posted_, finished_;
  State state_ = State::kIdle;
  bool quit_ = false;
  const std::function<void(int)>* work_ = nullptr;
  int chunks_ = 0;
  std::atomic<int> next_{0};
  std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace vork
