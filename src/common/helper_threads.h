// Helper threads for the long passes over a large network's rows (the element pass, the lines
// of the results file, the items of the network file): the rows are cut into chunks, and the
// calling thread and the helpers take them in turn until none is left. A helper that has not
// woken by then is not waited for, so a busy machine costs a pass nothing. The helpers serve
// the process, one pass at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vork {

class HelperThreads {
 public:
  // The process's helpers, started on first use; none on a machine with one processor or
  // where the system gives no thread.
  static HelperThreads* Get();

  // Calls work(k) for every chunk k from 0 to chunks - 1, each once, on this thread and the
  // helpers; returns when every call has returned. work must not throw. The helpers serve one
  // pass at a time: a pass on another thread meanwhile works its chunks alone.
  void Share(int chunks, const std::function<void(int)>& work);

  ~HelperThreads();
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;

 private:
  explicit HelperThreads(int helpers);
  void Serve();
  void TakeChunks(const std::function<void(int)>& work, int chunks);

  std::mutex serving_;  // held by the thread whose pass the helpers serve
  std::mutex mutex_;
  std::condition_variable posted_, finished_;
  uint64_t pass_ = 0;  // the number of the pass posted last
  bool open_ = false;  // the pass posted last still takes helpers
  int working_ = 0;    // helpers inside a pass
  bool quit_ = false;
  const std::function<void(int)>* work_ = nullptr;
  int chunks_ = 0;
  std::atomic<int> next_{0};
  std::vector<std::thread> threads_;  // last: they start once everything above is there
};

}  // namespace vork
